// FileUtils' tree operations: listing, removal and copy.
//
// Every walk goes from descriptor to descriptor (openat with O_NOFOLLOW),
// so a symbolic link, also one swapped in while the walk runs, is never
// entered: it is listed, removed or skipped as a link.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "FileDescriptors.h"
#include "FileUtils.h"
#include "PathText.h"
#include "SafePath.h"

namespace host {
namespace {

// One name in a folder with the lstat-like facts that decide whether a walk may enter it.
struct RawEntry {
    std::string name;
    struct stat st;  // of the entry itself, links not followed
};

// Owns a descriptor and closes it on every way out, early returns included. It cannot be copied,
// as two owners would close the same number twice.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }

private:
    int fd_;
};

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// With O_NOFOLLOW and O_DIRECTORY together, the open fails if the name has become a link or a file
// since it was listed.
int OpenChildFolder(int parent, const std::string& name) {
    return ::openat(parent, name.c_str(), kFolderFlags | O_NOFOLLOW);
}

// The entries of an open folder sorted by name; 0 or errno. Entries that
// vanish between reading and examining are left out.
int32_t ReadEntries(int folder, std::vector<RawEntry>* entries) {
    entries->clear();
    // closedir closes the descriptor given to fdopendir, so the stream gets a duplicate and the
    // caller's `folder` stays usable. The duplicate shares its read position with the original,
    // hence the rewind before reading.
    const int copy = ::dup(folder);
    if (copy < 0) return errno;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        // Saved first, because close may change errno.
        const int32_t error = errno;
        ::close(copy);
        return error;
    }
    ::rewinddir(dir);
    while (const dirent* d = ::readdir(dir)) {
        const std::string name = d->d_name;
        if (name == "." || name == "..") continue;
        RawEntry entry{name, {}};
        if (::fstatat(folder, name.c_str(), &entry.st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        entries->push_back(std::move(entry));
    }
    ::closedir(dir);
    // readdir gives no useful order; sorting makes listings and walks repeatable.
    std::sort(entries->begin(), entries->end(), [](const RawEntry& a, const RawEntry& b) { return a.name < b.name; });
    return 0;
}

// Times before 1970 become 0 and those past 32 bits become UINT32_MAX, rather than wrapping.
uint32_t DateOf(const struct stat& st) {
    return static_cast<uint32_t>(std::clamp<int64_t>(st.st_mtim.tv_sec, 0, UINT32_MAX));
}

// `folderPath` leads to the full path in `file`, `prefix` to the path relative to the top of the
// walk. At the top the prefix is empty and relativePath is the bare name.
DirectoryEntry MakeEntry(int folder, const RawEntry& raw, const std::string& folderPath, const std::string& prefix) {
    DirectoryEntry entry;
    entry.name = raw.name;
    entry.relativePath = prefix.empty() ? raw.name : JoinPath(prefix, raw.name);
    entry.file = IDFile(JoinPath(folderPath, raw.name));
    struct stat st = raw.st;
    // For a link, the kind, size and date come from what it points to, and only isSymbolicLink
    // tells that it is one.
    if (S_ISLNK(st.st_mode)) {
        entry.isSymbolicLink = true;
        if (::fstatat(folder, raw.name.c_str(), &st, 0) != 0) return entry;  // dangling: kOther
    }
    entry.kind = S_ISREG(st.st_mode)   ? DirectoryEntry::Kind::kFile
                 : S_ISDIR(st.st_mode) ? DirectoryEntry::Kind::kFolder
                                       : DirectoryEntry::Kind::kOther;
    entry.size = entry.kind == DirectoryEntry::Kind::kFile ? static_cast<int64_t>(st.st_size) : 0;
    entry.modificationDate = DateOf(st);
    return entry;
}

// The facts in `raw` are those of the entry itself, so a link to a folder answers false here,
// although MakeEntry gives it the kind kFolder. The walks rely on this to stay out of links.
bool IsRealFolder(const RawEntry& raw) { return S_ISDIR(raw.st.st_mode); }

// A folder comes before its contents in `out`. A subfolder that cannot be opened or read keeps its
// own entry but adds no children, and no error is reported.
void ListAt(int folder, const std::string& folderPath, const std::string& prefix, bool recursive,
            std::vector<DirectoryEntry>* out) {
    std::vector<RawEntry> raws;
    if (ReadEntries(folder, &raws) != 0) return;
    for (const RawEntry& raw : raws) {
        out->push_back(MakeEntry(folder, raw, folderPath, prefix));
        if (!recursive || !IsRealFolder(raw)) continue;
        // Copies: the recursion grows `out` and moves its entries.
        const std::string childPath = out->back().file.GetPath();
        const std::string childPrefix = out->back().relativePath;
        Descriptor child(OpenChildFolder(folder, raw.name));
        if (child.ok()) ListAt(child.get(), childPath, childPrefix, true, out);
    }
}

// Empties an open folder; keeps going after failures and answers the first.
int32_t RemoveContents(int folder) {
    std::vector<RawEntry> raws;
    // `folder` must already be open; its own removal is left to the caller, which is how
    // RemoveRecursively can keep the top folder.
    if (int32_t error = ReadEntries(folder, &raws)) return error;
    int32_t first = 0;
    for (const RawEntry& raw : raws) {
        int32_t error = 0;
        if (IsRealFolder(raw)) {
            Descriptor child(OpenChildFolder(folder, raw.name));
            error = child.ok() ? RemoveContents(child.get()) : errno;
            // Removal is tried even after a failure inside. The earlier error is kept because it
            // names the cause, where this call would mostly add that the folder is not empty.
            if (::unlinkat(folder, raw.name.c_str(), AT_REMOVEDIR) != 0 && !error) error = errno;
        } else if (::unlinkat(folder, raw.name.c_str(), 0) != 0) {
            error = errno;
        }
        if (!first) first = error;
    }
    return first;
}

// An existing file of that name is truncated and rewritten in place. A link at either end fails
// the open, so nothing is read or written through it. A failed copy can leave a partial file
// behind.
int32_t CopyRegularFile(int fromFolder, int toFolder, const std::string& name) {
    Descriptor in(::openat(fromFolder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!in.ok()) return errno;
    Descriptor out(
        ::openat(toFolder, name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666));
    if (!out.ok()) return errno;
    return CopyDescriptor(in.get(), [&](const char* bytes, std::size_t size) { return WriteAll(out.get(), bytes, size); });
}

int32_t CopyContents(int from, int to, const std::string& fromPath, const std::string& prefix,
                     const std::function<bool(const DirectoryEntry&)>& include) {
    std::vector<RawEntry> raws;
    // Unlike RemoveContents, the copy stops at the first error and leaves what was copied so far.
    if (int32_t error = ReadEntries(from, &raws)) return error;
    for (const RawEntry& raw : raws) {
        if (S_ISLNK(raw.st.st_mode)) continue;
        const bool folder = IsRealFolder(raw);
        if (!folder && !S_ISREG(raw.st.st_mode)) continue;  // devices, pipes, sockets
        const DirectoryEntry entry = MakeEntry(from, raw, fromPath, prefix);
        // Refusing a folder skips everything below it, since the recursion is never reached. An
        // empty `include` accepts all entries.
        if (include && !include(entry)) continue;
        if (!folder) {
            if (int32_t error = CopyRegularFile(from, to, raw.name)) return error;
            continue;
        }
        // A folder that already exists is merged into. EEXIST may also mean a file or a link of
        // that name, in which case opening the target below fails.
        if (::mkdirat(to, raw.name.c_str(), 0777) != 0 && errno != EEXIST) return errno;
        Descriptor source(OpenChildFolder(from, raw.name));
        if (!source.ok()) return errno;
        Descriptor target(OpenChildFolder(to, raw.name));
        if (!target.ok()) return errno;
        if (int32_t error = CopyContents(source.get(), target.get(), entry.file.GetPath(), entry.relativePath, include))
            return error;
    }
    return 0;
}

// The canonical form of `file` with its last component left as it is, so
// that a link there is handled as the link, not as what it points to.
bool CanonicalKeepingLast(const IDFile& file, std::string* out) {
    const std::string name = file.GetName();
    // A name that IsPlainName refuses cannot be set aside and joined on again, so the whole path
    // is resolved.
    if (!IsPlainName(name)) return SafePath::Canonicalize(file.GetPath(), out);
    const std::string parent = ParentPath(file.GetPath());
    std::string folder;
    // A bare name has an empty parent, which means the current folder.
    if (!SafePath::Canonicalize(parent.empty() ? "." : parent, &folder)) return false;
    *out = JoinPath(folder, name);
    return true;
}

}  // namespace
}  // namespace host

int32_t FileUtils::ListFolder(const IDFile& folder, bool recursive, std::vector<DirectoryEntry>* entries) {
    if (!entries) return EINVAL;
    entries->clear();
    if (folder.IsEmpty()) return ENOENT;
    // No O_NOFOLLOW here: the folder asked for may itself be reached through a link, while links
    // found inside it are not entered.
    host::Descriptor top(::open(folder.GetPath().c_str(), host::kFolderFlags));
    if (!top.ok()) return errno;
    host::ListAt(top.get(), folder.GetPath(), std::string(), recursive, entries);
    return 0;
}

int32_t FileUtils::RemoveRecursively(const IDFile& target, const IDFile& root, bool keepTarget) {
    std::string rootPath;
    std::string targetPath;
    if (!SafePath::Canonicalize(root.GetPath(), &rootPath) || !host::CanonicalKeepingLast(target, &targetPath))
        return EINVAL;
    // Containment is tested on canonical paths, so ".." or a link in the parents cannot lead out
    // of the root. Nothing has been changed on disk at this point.
    if (!host::PathContains(rootPath, targetPath)) return EACCES;
    struct stat st;
    // lstat looks at the last component itself, so a link to a folder is unlinked below and its
    // target left alone.
    if (::lstat(targetPath.c_str(), &st) != 0) return errno;
    if (!S_ISDIR(st.st_mode)) return ::unlink(targetPath.c_str()) == 0 ? 0 : errno;
    int32_t error;
    {
        // The inner block closes the folder before the rmdir that follows. O_NOFOLLOW covers a
        // swap for a link since the lstat.
        host::Descriptor folder(::open(targetPath.c_str(), host::kFolderFlags | O_NOFOLLOW));
        if (!folder.ok()) return errno;
        error = host::RemoveContents(folder.get());
    }
    // As in RemoveContents, an error from inside outranks the failure to remove a folder that is
    // still not empty.
    if (!keepTarget && ::rmdir(targetPath.c_str()) != 0 && !error) error = errno;
    return error;
}

int32_t FileUtils::CopyRecursively(const IDFile& source, const IDFile& destination, const IDFile& destinationRoot,
                                   const std::function<bool(const DirectoryEntry&)>& include) {
    std::string from;
    std::string to;
    std::string rootPath;
    if (!SafePath::Canonicalize(source.GetPath(), &from) || !SafePath::Canonicalize(destination.GetPath(), &to) ||
        !SafePath::Canonicalize(destinationRoot.GetPath(), &rootPath))
        return EINVAL;
    // A destination inside the source is refused as well: copying /a to /a/b would make the walk
    // find its own output.
    if (!host::PathContains(rootPath, to) || host::PathContains(from, to)) return EACCES;
    host::Descriptor in(::open(from.c_str(), host::kFolderFlags));
    if (!in.ok()) return errno;
    if (int32_t error = CreateFolderIfNeeded(IDFile(to), true)) return error;
    host::Descriptor out(::open(to.c_str(), host::kFolderFlags | O_NOFOLLOW));
    if (!out.ok()) return errno;
    // Entries are given to `include` with paths built on the source as the caller wrote it, not on
    // its canonical form.
    return host::CopyContents(in.get(), out.get(), source.GetPath(), std::string(), include);
}
