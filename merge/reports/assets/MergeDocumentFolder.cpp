/*
 * Answers the folder of the current job's source file when one is set and that of the document
 * otherwise, as raw buffer text or as a trimmed string.
 */
#include "reports/assets/MergeDocumentFolder.h"

#include "docops/documents/DocumentFolder.h"
#include "engine/state/records/JobSourceFile.h"

int16_t GetMergeDocumentFolder(const UIDRef& document, char* buffer, int32_t size) {
    if (!JobSourceFile().IsEmpty()) return GetFileFolderPath(JobSourceFile(), buffer, size);
    return GetDocumentFolderPath(document, buffer, size);
}

std::string MergeDocumentFolderPath(const UIDRef& document) {
    char buffer[1024];
    GetMergeDocumentFolder(document, buffer, sizeof buffer);
    // Trimming stops at one character, so "/a/b/" becomes "/a/b" while the root stays "/".
    std::string folder(buffer);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}
