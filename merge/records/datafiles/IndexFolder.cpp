// The index folder: names of new index files, pruning, and which files the
// engine may delete.
#include <sys/stat.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "FileUtils.h"
#include "IMachineAddress.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "SafePath.h"
#include "alerts/MessageKeys.h"
#include "core/PlainFileName.h"
#include "records/settings/SettingsFolders.h"
#include "core/PrefsSeam.h"
#include "files/FileCalls.h"
#include "files/FileNames.h"
#include "records/datafiles/IndexFile.h"
#include "strings/PMStringConversions.h"
#include "system/HostServices.h"

namespace {

constexpr int16_t kDefaultDefinitionNameMessage = 18;

// The paths are stored in canonical form by NoteCreatedIndexFile and looked up in the same form by
// IsRemovableIndexFile, so plain string equality is enough. The list lives until the process ends.
std::vector<std::string>& CreatedThisSession() {
    static std::vector<std::string> paths;
    return paths;
}

// An empty result means the path could not be made canonical; callers must test for it before
// comparing, since two failures would otherwise look equal.
std::string Canonical(const std::string& path) {
    std::string canonical;
    return SafePath::Canonicalize(path, &canonical) ? canonical : std::string();
}

// Drops the colons and appends the time: "0a:1b:2c:3d:4e:5f" at 1000 ms gives "0a1b2c3d4e5f1000".
// When the address cannot be read its text is empty and the name is the milliseconds alone.
std::string MachineUniqueName() {
    char address[32] = {};
    GetMachineAddressText(address);
    std::string name;
    for (const char* c = address; *c; ++c)
        if (*c != ':') name += *c;
    char milliseconds[32];
    std::snprintf(milliseconds, sizeof milliseconds, "%llu",
                  static_cast<unsigned long long>(toolkit::Host().UtcMilliseconds()));
    return name + milliseconds;
}

// The modification time in nanoseconds, so that files made within one
// second still order.
int64_t ModificationTime(const std::string& path) {
    struct stat info {};
    // A file whose time cannot be read counts as the oldest, so pruning takes it first.
    if (::stat(path.c_str(), &info) != 0) return 0;
    return static_cast<int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

}  // namespace

IDFile GetIndexFolder() {
    IDFile folder;
    GetPlugInDataFolder(&folder, kIndexFolderName);
    return folder;
}

int16_t GetMachineAddressText(char* text) {
    if (!text) return -1;
    text[0] = 0;
    InterfacePtr<IMachineAddress> machine(GetExecutionContextSession(), IID_IMACHINEADDRESS);
    const std::string address = machine ? machine->GetMachineAddress() : std::string();
    // Six pairs of digits and five colons make 17 characters; the copy below adds the terminating
    // null, hence the 18 bytes the caller must provide.
    if (address.size() != 17) return -1;
    std::memcpy(text, address.c_str(), address.size() + 1);
    return 0;
}

std::string MakeIndexFileName(const uint8_t* definitionName) {
    PStr255 defaultName;
    GetMessagePStr(defaultName, kDefaultDefinitionNameMessage);
    // Byte 0 of each name is its length. Comparing lengths first keeps memcmp within the bytes
    // both names have.
    const bool isDefault = definitionName && definitionName[0] == defaultName[0] &&
                           std::memcmp(definitionName + 1, defaultName + 1, defaultName[0]) == 0;
    if (EnginePrefs().singleDefinitionMode || isDefault || !IsPlainFileName(definitionName)) return MachineUniqueName();
    PMString name;
    MakePMStringFromPStr(name, definitionName, false);
    return name.GetUTF8String();
}

void PruneIndexFolder() {
    const IDFile folder = GetIndexFolder();
    std::vector<DirectoryEntry> entries;
    if (FileUtils::ListFolder(folder, false, &entries) != 0) return;
    struct Candidate {
        int64_t time;
        std::string path;
    };
    std::vector<Candidate> files;
    for (const DirectoryEntry& entry : entries) {
        // Subfolders and dot files are neither deleted nor counted against the maximum.
        if (entry.kind != DirectoryEntry::Kind::kFile || entry.name.empty() || entry.name[0] == '.') continue;
        files.push_back({ModificationTime(entry.file.GetPath()), entry.file.GetPath()});
    }
    // Newest first, so the loop below can delete from the back. Equal times fall back to the path,
    // which keeps the order the same from run to run.
    std::sort(files.begin(), files.end(), [](const Candidate& a, const Candidate& b) {
        return a.time != b.time ? a.time > b.time : a.path > b.path;
    });
    // The newest file is the index just made: it always stays.
    const std::size_t keep = static_cast<std::size_t>(std::max<int32_t>(EnginePrefs().maxIndexFiles, 1));
    // With 12 files and a maximum of 10, the two oldest go. The entry is popped even when its
    // deletion fails, so the loop still ends.
    while (files.size() > keep) {
        DeleteFile(files.back().path.c_str(), nullptr, 0);
        files.pop_back();
    }
}

void NoteCreatedIndexFile(const char* path) {
    if (!path) return;
    const std::string canonical = Canonical(path);
    // A path left out here can still pass IsRemovableIndexFile by its signature.
    if (!canonical.empty()) CreatedThisSession().push_back(canonical);
}

bool IsRemovableIndexFile(const char* path) {
    if (!path || !*path) return false;
    const std::string folder = Canonical(GetIndexFolder().GetPath());
    const std::string file = Canonical(path);
    // This comes before both proofs of origin, so neither the session list nor a signature can
    // make a file outside the folder, or the folder itself, removable.
    if (folder.empty() || file.empty() || file == folder || !SafePath::IsInsideFolder(folder, file)) return false;
    const auto& created = CreatedThisSession();
    // Accepted without opening it, so a file from this session qualifies even if its signature is
    // not written yet.
    if (std::find(created.begin(), created.end(), file) != created.end()) return true;
    int16_t descriptor = -1;
    if (OpenFile(file.c_str(), 1, &descriptor, nullptr, 0) != 0 || descriptor < 0) return false;
    uint8_t signature[4] = {};
    int32_t count = 4;
    // ReadFile stores the bytes really read in count; a file shorter than four bytes is refused.
    const bool read = ReadFile(descriptor, signature, &count, nullptr, 0) == 0 && count == 4;
    CloseFile(descriptor);
    // The same test as HasIndexSignature, a length byte of 3 and then "r14", made without reading
    // a whole header.
    return read && signature[0] == 3 && std::memcmp(signature + 1, "r14", 3) == 0;
}
