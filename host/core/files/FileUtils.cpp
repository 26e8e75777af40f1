// FileUtils: folders, file facts and single-file changes. The tree
// operations are in FileTree.cpp.
#include "FileUtils.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "AtomicFileWriter.h"
#include "FileDescriptors.h"
#include "HostFolders.h"
#include "PathText.h"
#include "SafePath.h"

namespace host {
namespace {

// Empty means that no override is set and RealAppFolder decides.
std::string& AppFolderOverride() {
    static std::string folder;
    return folder;
}

// The folder of layouthost: the running executable when it is layouthost,
// else the folder of this library, which the build and the install put
// beside it (tests run from elsewhere and still see the real layout).
std::string RealAppFolder() {
    // The error_code form does not throw; on failure `self` is empty and `ec` is tested before it
    // is used.
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec && self.filename() == "layouthost") return self.parent_path().string();
    Dl_info info{};
    // dladdr finds the loaded object that contains this function's own address, and so the path of
    // the library.
    if (dladdr(reinterpret_cast<void*>(&RealAppFolder), &info) && info.dli_fname) {
        std::string library;
        if (SafePath::Canonicalize(info.dli_fname, &library)) return ParentPath(library);
    }
    return ec ? std::string("/") : self.parent_path().string();
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    // A relative HOME would depend on the current folder, so it is passed over for the user
    // database.
    if (home && home[0] == '/') return home;
    std::vector<char> buffer(16384);
    struct passwd entry;
    struct passwd* found = nullptr;
    // getpwuid_r answers 0 also when the user has no entry, so `found` must be tested too. The
    // strings of `entry` live in `buffer`; the return copies pw_dir into a string before the
    // buffer goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

// Removes the private temporary folder when the process ends.
struct PrivateTemporary {
    std::string path;
    PrivateTemporary() {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / "layouthost-XXXXXX").string();
        // mkdtemp creates the folder for this user alone and writes the final name over the X
        // characters in place. On failure `path` stays empty, and the destructor then removes
        // nothing.
        if (!ec && mkdtemp(pattern.data())) path = pattern;
    }
    ~PrivateTemporary() {
        if (!path.empty()) FileUtils::RemoveRecursively(IDFile(path), IDFile(path));
    }
};

bool Stat(const IDFile& file, struct stat* st) { return !file.IsEmpty() && ::stat(file.GetPath().c_str(), st) == 0; }

// Existing folders are looked at first: mkdir on a folder one may not write
// in would answer EACCES instead of EEXIST.
int32_t MakeFolder(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
    if (::mkdir(path.c_str(), 0777) == 0) return 0;
    if (errno != EEXIST) return errno;
    // Something else made the path between the stat and the mkdir. That is a success if it is a
    // folder.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

}  // namespace

void SetAppFolderOverride(const std::string& folder) { AppFolderOverride() = folder; }

std::string PrivateTemporaryFolder() {
    // Created on the first call and shared by all later ones; an empty result is kept too, so a
    // failed creation is not tried again.
    static PrivateTemporary folder;
    return folder.path;
}

}  // namespace host

void FileUtils::GetAppFolder(IDFile* folder) {
    if (!folder) return;
    const std::string& forced = host::AppFolderOverride();
    *folder = IDFile(forced.empty() ? host::RealAppFolder() : forced);
}

bool FileUtils::GetAppRoamingDataFolder(IDFile* folder, const std::string& subFolder) {
    if (!folder) return false;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // Only an absolute XDG_CONFIG_HOME counts; otherwise .config in the home folder is used. With
    // neither, `folder` is set empty and the answer is false.
    if (config && config[0] == '/') {
        base = config;
    } else {
        const std::string home = host::HomeFolder();
        if (!home.empty()) base = host::JoinPath(home, ".config");
    }
    *folder = IDFile(base);
    if (base.empty()) return false;
    if (!subFolder.empty()) AppendPath(folder, subFolder);
    return true;
}

void FileUtils::GetPlugInsFolder(IDFile* folder) {
    // A null `folder` needs no test here, as both calls ignore it.
    GetAppFolder(folder);
    AppendPath(folder, "Plug-Ins");
}

void FileUtils::GetScriptsFolder(IDFile* folder) {
    GetAppFolder(folder);
    AppendPath(folder, "Scripts");
}

void FileUtils::GetScriptsPanelFolder(IDFile* folder) {
    GetScriptsFolder(folder);
    AppendPath(folder, "Scripts Panel");
}

void FileUtils::AppendPath(IDFile* file, const std::string& component) {
    if (!file) return;
    *file = IDFile(file->IsEmpty() ? component : host::JoinPath(file->GetPath(), component));
}

// Two spellings of one place, for example through a link, compare equal once canonical. If either
// path cannot be resolved, the IDFile values are compared as they are.
bool FileUtils::IsEqual(const IDFile& a, const IDFile& b) {
    std::string left;
    std::string right;
    if (SafePath::Canonicalize(a.GetPath(), &left) && SafePath::Canonicalize(b.GetPath(), &right))
        return left == right;
    return a == b;
}

int32_t FileUtils::GetOpenFileType(const IDFile& file, int32_t startType) {
    struct stat st;
    // A file that cannot be examined leaves the caller's type unchanged, while one that exists but
    // does not match answers 0.
    if (!host::Stat(file, &st)) return startType;
    std::string extension = file.GetExtension();
    // Lowers ASCII letters only, whatever the locale, so "INDD" matches as well.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return S_ISREG(st.st_mode) && extension == "indd" ? kHostDocumentFileType : 0;
}

// True for anything but a folder, devices and pipes included. Links are followed, so a dangling
// link does not exist here.
bool FileUtils::DoesFileExist(const IDFile& file) {
    struct stat st;
    return host::Stat(file, &st) && !S_ISDIR(st.st_mode);
}

bool FileUtils::IsRegularFile(const IDFile& file) {
    struct stat st;
    return host::Stat(file, &st) && S_ISREG(st.st_mode);
}

int64_t FileUtils::GetFileSize(const IDFile& file) {
    struct stat st;
    // -1 tells a missing file or a folder from an empty file, which answers 0.
    if (!host::Stat(file, &st) || S_ISDIR(st.st_mode)) return -1;
    return static_cast<int64_t>(st.st_size);
}

bool FileUtils::GetModificationDate(const IDFile& file, uint32_t* date) {
    struct stat st;
    if (!host::Stat(file, &st)) return false;
    // With a null `date` the call only tells whether the file can be examined.
    if (date) *date = static_cast<uint32_t>(std::clamp<int64_t>(st.st_mtim.tv_sec, 0, UINT32_MAX));
    return true;
}

int32_t FileUtils::CreateFolderIfNeeded(const IDFile& folder, bool createParents) {
    const std::string& path = folder.GetPath();
    if (path.empty()) return ENOENT;
    if (!createParents) return host::MakeFolder(path);
    // Starting at 1 skips the slash of an absolute path. For "/a/b/c" the loop makes "/a" and
    // "/a/b", and the last call makes the whole path.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        if (int32_t error = host::MakeFolder(path.substr(0, slash))) return error;
    }
    return host::MakeFolder(path);
}

int32_t FileUtils::CopyFile(const IDFile& source, const IDFile& destination, bool overwrite) {
    struct stat from;
    struct stat to;
    if (!host::Stat(source, &from)) return errno;
    if (S_ISDIR(from.st_mode)) return EISDIR;
    if (destination.IsEmpty()) return ENOENT;
    // lstat also sees a dangling link, which therefore counts as an existing destination.
    if (::lstat(destination.GetPath().c_str(), &to) == 0) {
        if (!overwrite) return EEXIST;
        // Equal device and inode numbers mean that both names reach one file, through a hard or
        // symbolic link or another spelling.
        if (::stat(destination.GetPath().c_str(), &to) == 0 && to.st_dev == from.st_dev && to.st_ino == from.st_ino)
            return EINVAL;
    }
    const int in = ::open(source.GetPath().c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    AtomicFileWriter writer;
    int32_t error = writer.Open(destination.GetPath());
    if (!error)
        error = host::CopyDescriptor(in, [&](const char* bytes, std::size_t size) { return writer.Write(bytes, size); });
    ::close(in);
    // Passing `overwrite` on lets Commit refuse a destination that appeared after the check above.
    // If the copy failed, Commit is skipped and the writer's destructor removes the temporary
    // file.
    if (!error) error = writer.Commit(overwrite);
    return error;
}

int32_t FileUtils::RenameInFolder(const IDFile& file, const std::string& newName, IDFile* renamed) {
    if (file.IsEmpty() || !host::IsPlainName(newName)) return EINVAL;
    const std::string folder = host::ParentPath(file.GetPath());
    const IDFile target(folder.empty() ? newName : host::JoinPath(folder, newName));
    // An unchanged name skips the rename, since RENAME_NOREPLACE would find the file itself and
    // answer EEXIST.
    if (target != file && ::renameat2(AT_FDCWD, file.GetPath().c_str(), AT_FDCWD, target.GetPath().c_str(),
                                      RENAME_NOREPLACE) != 0)
        return errno;
    if (renamed) *renamed = target;
    return 0;
}

int32_t FileUtils::CreateUniqueTemporaryFile(const std::string& folderName, const std::string& fileName,
                                             IDFile* file) {
    if (!file) return EINVAL;
    *file = IDFile();
    if (!host::IsPlainName(folderName) || !host::IsPlainName(fileName)) return EINVAL;
    const std::string root = host::PrivateTemporaryFolder();
    if (root.empty()) return EACCES;
    const std::string folder = host::JoinPath(root, folderName);
    if (int32_t error = host::MakeFolder(folder)) return error;

    const auto dot = fileName.rfind('.');
    // A leading dot starts a hidden name, not an extension, so ".profile" is all stem.
    const bool hasExtension = dot != std::string::npos && dot != 0;
    const std::string stem = hasExtension ? fileName.substr(0, dot) : fileName;
    const std::string extension = hasExtension ? fileName.substr(dot) : std::string();
    for (int n = 1; n <= 10000; ++n) {
        // For "report.txt" the tries are "report.txt", "report-2.txt", "report-3.txt" and so on.
        const std::string name = n == 1 ? fileName : stem + "-" + std::to_string(n) + extension;
        const std::string path = host::JoinPath(folder, name);
        // Creating the file with O_EXCL is what reserves the name; a test followed by a create
        // could give two callers the same one. The file stays behind, empty, for the caller to
        // fill.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return errno;
        }
        ::close(fd);
        *file = IDFile(path);
        return 0;
    }
    return EEXIST;
}
