/*
 * Finds the job document's file through the driver's job record and cuts its path into the folder
 * and base name used for output. Both parts come from one helper, whose empty answer means there
 * is no file.
 */
#include "DriverDocumentFiles.h"

#include <filesystem>

#include "DriverState.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "InterfacePtr.h"
#include "UIDRef.h"

namespace {

// The job document's file path; empty when there is no document or file.
std::string JobDocumentFile() {
    const DriverJobRecord& record = Driver().job.record;
    IDataBase* db = record.targetDocument.GetDataBase();
    if (!db) return {};
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(record.targetDocument));
    // When the target reference itself yields no IDocument, the root object of its database is
    // tried.
    if (!document) document.reset(InstantiateAs<IDocument>(UIDRef(db, db->GetRootUID())));
    if (!document) return {};
    return document->GetDocumentFile().GetPath();
}

}  // namespace

bool GetJobDocumentFolderPath(std::string& path) {
    const std::string file = JobDocumentFile();
    if (file.empty()) return false;
    std::string folder = std::filesystem::path(file).parent_path().string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    path = folder;
    return true;
}

void GetDocumentBaseName(PMString& name) {
    const DriverGlobals& d = Driver();
    const unsigned char* client = d.clientBaseName;
    if (d.job.record.automated && client[0]) {
        name.SetPlatformString(std::string(reinterpret_cast<const char*>(client + 1), client[0]));
    } else {
        const std::string file = JobDocumentFile();
        // stem drops only the last extension, so "/jobs/a.b.indd" gives "a.b".
        name = PMString::FromUTF8(file.empty() ? std::string() : std::filesystem::path(file).stem().string(), nullptr,
                                  PMString::kNoTranslate);
    }
    name.SetTranslatable(false);
}
