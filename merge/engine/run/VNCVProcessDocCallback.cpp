/*
 * Handles one document of a batch: script veto, report selection, merge, then an optional saved
 * copy. The order matters, since the report must be selected before MergeDocument runs and the
 * copy must hold the merged content. A non-zero return hands the failure to the batch processor,
 * while a failed copy is told through EngineStatus and the stop word instead.
 */
#include "engine/run/VNCVProcessDocCallback.h"

#include "IDocFileHandler.h"
#include "IDocument.h"
#include "IDocumentUtils.h"
#include "GlobalErrorCode.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "engine/run/BatchCopyPath.h"
#include "engine/run/MergeRun.h"
#include "engine/run/ReportHooksSeam.h"
#include "records/settings/MergeModuleMode.h"
#include "records/sources/RecordEngine.h"
#include "strings/PStrCopy.h"

namespace {

constexpr int16_t kCopyNotSaved = 118;

// A save counts only if both the returned code and the global error are 0. The global error is
// cleared afterwards so that it does not spill into the next command.
bool SaveCopy(const UIDRef& document, const std::string& path) {
    InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
    InterfacePtr<IDocFileHandler> handler(utils ? utils->QueryDocFileHandler(document) : nullptr);
    if (!handler) return false;
    const int32_t saved = handler->SaveACopy(document, IDFile(path), 0);
    const int32_t error = GetGlobalErrorCode();
    ClearGlobalErrorCode();
    return saved == 0 && error == 0;
}

}  // namespace

int16_t VNCVProcessDocCallback::ProcessDocument(const IDFile& file, const UIDRef& document, int16_t lastDocument,
                                                int16_t* stopWord) {
    PStr255 name{};
    CopyCStrToPStr(name, file.GetName().c_str());
    InterfacePtr<IDocument> doc(document.GetDataBase() ? InstantiateAs<IDocument>(document) : nullptr);

    // A veto answers 0, so this document is skipped without reporting a failure.
    if (ReportHooks().runPreprocessingScript(MergeModuleMode == 1 ? "Catalog" : "VDP") != 0) return 0;
    const int16_t selected = ReportHooks().selectDocumentReport(name);
    if (selected != 0) return selected;

    int16_t mergedOk = 0;
    const int16_t merged = MergeDocument(doc.get(), name, lastDocument, stopWord, &mergedOk, 0);
    // With keepBatchReports on, reports stay loaded from document to document and are freed after
    // the last one. This comes before the status test, so a failed merge frees them too.
    if (!(AppPrefs().keepBatchReports && !lastDocument)) ReportHooks().freeAllReports();
    if (merged != 0) return merged;

    // No copy is made unless MergeDocument reported success through mergedOk.
    if (AppPrefs().saveBatchCopies && mergedOk && doc) {
        if (!SaveCopy(document, BatchCopyPath(file.GetPath(), AppPrefs().batchSuffix))) {
            EngineStatus = kCopyNotSaved;
            if (stopWord) *stopWord = 1;
        }
    }
    return 0;
}
