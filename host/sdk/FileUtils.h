// FileUtils: the host's folders and file-system operations.
//
// Contract:
// - Paths are UTF-8 with "/" (IDFile.h). Calls that answer int32_t answer 0
//   on success and otherwise the errno value of the step that failed; they
//   never throw.
// - Folders: the application folder is the folder of the layouthost
//   executable; "Plug-Ins" and "Scripts" lie in it. The roaming data folder
//   is $XDG_CONFIG_HOME (an absolute value only), else ~/.config. The folder
//   getters create nothing.
// - Dates are seconds since 1970 (UTC) as unsigned 32-bit values, 0 when
//   unknown; only comparisons between two of them mean anything.
// - Tree operations (ListFolder, RemoveRecursively, CopyRecursively) never
//   follow symbolic links: a link is listed, removed or skipped as a link,
//   never walked into (the folder a caller names may itself be a link).
//   Removal and copy stay inside the root they are given.
// - Texts are UTF-8 std::string; the calls the system makes with host
//   strings have PMString forms.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "DirectoryEntry.h"
#include "HostExport.h"
#include "IDFile.h"
#include "PMString.h"

class HOST_API FileUtils {
public:
    // Kind answered by GetOpenFileType for a document of the host.
    static constexpr int32_t kHostDocumentFileType = 1;

    // Folders ------------------------------------------------------------
    static char GetDirectorySeperator() noexcept { return '/'; }
    static void GetAppFolder(IDFile* folder);
    // The roaming folder, with `subFolder` appended when it is not empty.
    // False (and `folder` empty) when no home folder is known.
    static bool GetAppRoamingDataFolder(IDFile* folder, const std::string& subFolder);
    // Application folder / "Plug-Ins".
    static void GetPlugInsFolder(IDFile* folder);
    // Application folder / "Scripts", and its "Scripts Panel".
    static void GetScriptsFolder(IDFile* folder);
    static void GetScriptsPanelFolder(IDFile* folder);

    // Paths --------------------------------------------------------------
    // Joins `component` to the path with one separator between them.
    static void AppendPath(IDFile* file, const std::string& component);
    static std::string GetFileName(const IDFile& file) { return file.GetName(); }
    // True when the two name the same entry: equal canonical paths.
    static bool IsEqual(const IDFile& a, const IDFile& b);
    static void AppendPath(IDFile* file, const char* component) { AppendPath(file, std::string(component)); }
    static void AppendPath(IDFile* file, const PMString& component) { AppendPath(file, component.GetUTF8String()); }
    // The file's native path text, never translated.
    static PMString IDFileToPMString(const IDFile& file) {
        return PMString::FromUTF8(file.GetPath(), nullptr, PMString::kNoTranslate);
    }
    // kHostDocumentFileType for an existing file with the extension "indd"
    // (any case), 0 for any other existing entry; `startType` when the path
    // names nothing.
    static int32_t GetOpenFileType(const IDFile& file, int32_t startType = 0);

    // Facts --------------------------------------------------------------
    // True for an existing entry that is not a folder.
    static bool DoesFileExist(const IDFile& file);
    // True only for a regular file (a link counts by what it points to):
    // folders, devices, pipes and sockets are not files a caller may open
    // as data.
    static bool IsRegularFile(const IDFile& file);
    static bool IsDirectory(const IDFile& file) { return file.IsFolder(); }
    static IDFile GetParentDirectory(const IDFile& file) { return file.GetFolder(); }
    // The size in bytes, or -1 when the file cannot be examined.
    static int64_t GetFileSize(const IDFile& file);
    // False when the entry cannot be examined.
    static bool GetModificationDate(const IDFile& file, uint32_t* date);

    // Changes ------------------------------------------------------------
    // Creates the folder when missing (with createParents, every missing
    // level); an existing folder answers 0, an existing file ENOTDIR.
    static int32_t CreateFolderIfNeeded(const IDFile& folder, bool createParents = false);
    // Copies a file's bytes. The copy is written beside the destination and
    // renamed into place, so a failed copy leaves the destination as it was.
    // Without overwrite an existing destination answers EEXIST; copying a
    // file onto itself answers EINVAL.
    static int32_t CopyFile(const IDFile& source, const IDFile& destination, bool overwrite = true);
    // Renames the entry within its folder. `newName` must be a plain name
    // (no "/", not "." or ".."); an existing entry of that name answers
    // EEXIST and is left alone. On success `renamed` (may be null) names it.
    static int32_t RenameInFolder(const IDFile& file, const std::string& newName, IDFile* renamed = nullptr);
    // Creates a new, empty file (mode 0600) named `fileName` in a folder
    // `folderName` inside the host's private temporary folder (removed when
    // the process ends). When that name is taken the file gets "-2", "-3" ...
    // before its extension. Both names must be plain names.
    static int32_t CreateUniqueTemporaryFile(const std::string& folderName, const std::string& fileName,
                                             IDFile* file);

    // Trees --------------------------------------------------------------
    // Lists the folder's entries sorted by name; with `recursive`, each
    // sub-folder's entries follow the sub-folder's own entry. `entries` is
    // replaced. Entries that vanish while listing are left out.
    static int32_t ListFolder(const IDFile& folder, bool recursive, std::vector<DirectoryEntry>* entries);
    // Removes `target` and everything below it. `target` must lie inside
    // `root` (or be it) after canonicalisation, else EACCES and nothing is
    // removed. A symbolic link is removed itself, never what it points to.
    // With keepTarget a folder is emptied but kept. Single failures do not
    // stop the removal; the first one is answered.
    static int32_t RemoveRecursively(const IDFile& target, const IDFile& root, bool keepTarget = false);
    // Copies the folder `source` to `destination` (created with its missing
    // levels), which must lie inside `destinationRoot` and not inside
    // `source` (else EACCES). Entries for which `include` (may be empty)
    // answers false are skipped, a skipped folder with all below it.
    // Symbolic links are skipped. Existing files are replaced.
    static int32_t CopyRecursively(const IDFile& source, const IDFile& destination, const IDFile& destinationRoot,
                                   const std::function<bool(const DirectoryEntry&)>& include = {});
};
