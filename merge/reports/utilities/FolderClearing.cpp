/*
 * Removes a folder whole or deletes its entries one by one. The result is 0 in every case; only a
 * failed removal of the whole folder is shown to the user.
 */
#include "reports/utilities/FolderClearing.h"

#include <vector>

#include "FileUtils.h"
#include "alerts/Alerts.h"
#include "alerts/CaretParams.h"

int16_t ClearFolder(const IDFile& folder, bool removeWhole, bool includeSubfolders) {
    if (folder.IsEmpty()) return 0;
    if (removeWhole) {
        if (FileUtils::RemoveRecursively(folder, folder) != 0) {
            PMString text("0x1B9D00kVNCVUnableToDeleteFolderError", PMString::kTranslateDuringCall);
            // The key is translated before the path is put in, because the placeholder to replace
            // is in the translated text.
            text.Translate();
            const PMString path = FileUtils::IDFileToPMString(folder);
            ReplaceFirstCaretParamsPM(text, nullptr, &path, nullptr);
            ShowWarningAlertPM(text);
        }
        return 0;
    }
    std::vector<DirectoryEntry> entries;
    if (FileUtils::ListFolder(folder, false, &entries) != 0) return 0;
    for (const DirectoryEntry& entry : entries) {
        // A link to a folder does not count as a subfolder, so it is deleted even without
        // `includeSubfolders`.
        const bool subfolder = entry.kind == DirectoryEntry::Kind::kFolder && !entry.isSymbolicLink;
        if (subfolder && !includeSubfolders) continue;
        FileUtils::RemoveRecursively(entry.file, folder);
    }
    return 0;
}
