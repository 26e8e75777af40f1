#include "records/utilities/DefinitionsCopy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/PathStrings.h"

namespace {

DefinitionSetWriter writer = WriteRecordDefinitionSetTo;

// The target may be written: see the header.
bool IsAcceptableTarget(const std::string& path) {
    if (path.empty() || path[0] != '/' || path.back() == '/' || HasParentComponent(path)) return false;
    const std::string folder = path.substr(0, path.rfind('/'));
    struct stat info{};
    if (::stat(folder.empty() ? "/" : folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
    return S_ISREG(info.st_mode);
}

void ReleaseSets(RecordDefinitionSet* sets) {
    while (sets) {
        RecordDefinitionSet* set = sets;
        if (set->next == set) {
            sets = nullptr;
        } else {
            set->previous->next = set->next;
            set->next->previous = set->previous;
            sets = set->next;
        }
        set->next = set->previous = set;
        ReleaseRecordDefinitionSet(set);
    }
}

// Writes through a private folder beside the target, so that nothing of the
// target's folder is touched until the finished file is renamed into place.
int16_t WriteBeside(RecordDefinitionSet* set, const std::string& path) {
    const std::size_t slash = path.rfind('/');
    std::string scratch = path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".XXXXXX";
    if (!::mkdtemp(scratch.data())) return 49;
    const std::string written = scratch + "/" + path.substr(slash + 1);
    // The writer exchanges its work file with an existing target.
    int16_t result = 49;
    if (std::FILE* empty = std::fopen(written.c_str(), "wb")) {
        std::fclose(empty);
        result = writer(set, written.c_str(), 0);
    }
    if (result == 0 && std::rename(written.c_str(), path.c_str()) != 0) result = 49;
    if (result != 0) result = 49;
    // Whatever the writer left behind goes with the scratch folder.
    std::remove(written.c_str());
    std::remove((scratch + "/rds.tmp").c_str());
    ::rmdir(scratch.c_str());
    return result;
}

}  // namespace

void SetDefinitionSetWriter(DefinitionSetWriter replacement) {
    writer = replacement ? replacement : WriteRecordDefinitionSetTo;
}

int16_t CopyRecordDefinitionsToFolder(const char* path) {
    if (!path || !path[0]) return -1;
    const std::string target(path);
    if (!IsAcceptableTarget(target)) return 48;
    RecordDefinitionSet* sets = nullptr;
    const int16_t read = LoadRecordDefinitionFile(0, &sets, nullptr, 0);
    if (read != 0 || !sets) {
        ReleaseSets(sets);
        return read != 0 ? read : 49;
    }
    const int16_t result = WriteBeside(sets, target);
    ReleaseSets(sets);
    return result;
}
