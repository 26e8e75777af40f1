/*
 * Turns a file's path into its folder text; the document variant finds the document's file and
 * hands it to the file variant, and both blank the buffer first so that early exits leave an empty
 * text.
 */
#include "docops/documents/DocumentFolder.h"

#include <cstring>
#include <filesystem>
#include <string>

#include "IDataBase.h"
#include "IDocument.h"
#include "InterfacePtr.h"

int16_t GetFileFolderPath(const IDFile& file, char* buffer, int32_t size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    if (file.GetPath().empty()) return 0;
    std::string folder = std::filesystem::path(file.GetPath()).parent_path().string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    // "/docs/" has 6 characters, so it needs a size of at least 7; the copy takes the ending zero
    // along.
    if (folder.size() < static_cast<size_t>(size)) std::memcpy(buffer, folder.c_str(), folder.size() + 1);
    return 0;
}

int16_t GetDocumentFolderPath(const UIDRef& document, char* buffer, int32_t size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    IDataBase* db = document.GetDataBase();
    if (!db) return 0;
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    if (!doc) doc.reset(InstantiateAs<IDocument>(UIDRef(db, db->GetRootUID())));
    if (!doc) return 0;
    return GetFileFolderPath(doc->GetDocumentFile(), buffer, size);
}
