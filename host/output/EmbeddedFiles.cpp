/*
 * Gives embedded bytes a path on disk through one store shared by the whole process. A request for
 * an item first tries the path remembered for it, and otherwise goes through the digest lookup,
 * which writes the file when it has none. One mutex guards both maps and the folder name.
 */
#include "EmbeddedFiles.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

#include <openssl/sha.h>

#include "Database.h"

namespace host::pdf {

namespace {

class Store {
public:
    ~Store() {
        // An empty name means no folder was ever made, so there is nothing to remove.
        if (folder_.empty()) return;
        std::error_code ec;
        // The error code form does not report a failed removal by throwing, which a destructor
        // must not do.
        std::filesystem::remove_all(folder_, ec);
    }

    // The digest alone decides the file, and the name matters only when it is written: the same
    // bytes asked for as "a.png" and later as "b.png" both come back as the "a.png" path. Hashing
    // is done before the lock is taken, so large files do not hold up other threads.
    bool PathOf(const std::vector<uint8_t>& bytes, const std::string& name, std::string* path, std::string* error) {
        unsigned char digest[SHA256_DIGEST_LENGTH];
        SHA256(bytes.data(), bytes.size(), digest);
        static const char kHex[] = "0123456789abcdef";
        std::string hex;
        hex.reserve(2 * SHA256_DIGEST_LENGTH);
        // High half first: the byte 0xAF becomes "af".
        for (unsigned char c : digest) hex.push_back(kHex[c >> 4]), hex.push_back(kHex[c & 15]);

        std::lock_guard<std::mutex> lock(mutex_);
        std::error_code ec;
        if (auto found = files_.find(hex); found != files_.end()) {
            // Written again should something have removed it meanwhile.
            if (std::filesystem::is_regular_file(found->second, ec)) {
                *path = found->second;
                return true;
            }
            files_.erase(found);
        }
        if (folder_.empty()) {
            std::string pattern = (std::filesystem::temp_directory_path() / "corvane-embedded-XXXXXX").string();
            // mkdtemp replaces the X's in place, so it needs the string's own writable buffer,
            // which then holds the real folder name.
            if (!::mkdtemp(pattern.data())) {
                if (error) *error = "no temporary folder for the embedded file \"" + name + "\"";
                return false;
            }
            folder_ = pattern;
        }
        // The placed file's own name, never a path of its own.
        std::string leaf = std::filesystem::path(name).filename().string();
        // A name such as "pics/" has no last part, and the dot names would point at a folder, so
        // these get a fixed name.
        if (leaf.empty() || leaf == "." || leaf == "..") leaf = "placed";
        const std::filesystem::path folder = std::filesystem::path(folder_) / hex;
        const std::string file = (folder / leaf).string();
        std::filesystem::create_directories(folder, ec);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // Closing flushes the buffer, so a write that fails late, as on a full disk, shows in the
        // stream's state tested next.
        out.close();
        if (ec || !out) {
            // Nothing has been entered in the map yet, so after a failure the next request tries
            // to write again.
            std::filesystem::remove_all(folder, ec);
            if (error) *error = "the embedded file \"" + name + "\" cannot be written for output";
            return false;
        }
        files_.emplace(hex, file);
        *path = file;
        return true;
    }

    bool PathOfItem(IDataBase* db, UID item, const std::vector<uint8_t>& bytes, const std::string& name,
                    std::string* path, std::string* error) {
        Database* host = Database::From(db);
        if (!host) return PathOf(bytes, name, path, error);
        // Item numbers can repeat between databases, so the serial is part of the key.
        const std::pair<uint64_t, uint32_t> key{host->Serial(), item.Get()};
        {
            // This lock must end with its block: PathOf takes the same mutex, which is not
            // recursive.
            std::lock_guard<std::mutex> lock(mutex_);
            std::error_code ec;
            if (auto found = items_.find(key); found != items_.end() &&
                                               !host->ChangedSince(item, found->second.checkedAt) &&
                                               std::filesystem::is_regular_file(found->second.file, ec)) {
                *path = found->second.file;
                return true;
            }
        }
        // Read before digesting, so that a change made meanwhile counts as later than this mark
        // and the item is digested again.
        const uint64_t now = host->Changes();
        if (!PathOf(bytes, name, path, error)) return false;
        std::lock_guard<std::mutex> lock(mutex_);
        // Assignment replaces an outdated entry, where emplace would keep it.
        items_[key] = {now, *path};
        return true;
    }

private:
    struct ItemFile {
        uint64_t checkedAt;  // the database's change count when the item's bytes were digested
        std::string file;
    };
    std::map<std::pair<uint64_t, uint32_t>, ItemFile> items_;  // (database serial, item) -> file
    std::mutex mutex_;
    std::string folder_;
    std::map<std::string, std::string> files_;  // digest -> file
};

Store& TheStore() {
    // Built on first use, safely even from several threads, and destroyed at normal process exit,
    // which removes the folder.
    static Store store;
    return store;
}

}  // namespace

bool EmbeddedFilePath(const std::vector<uint8_t>& bytes, const std::string& name, std::string* path,
                      std::string* error) {
    return TheStore().PathOf(bytes, name, path, error);
}

bool EmbeddedFilePathOfItem(IDataBase* db, UID item, const std::vector<uint8_t>& bytes, const std::string& name,
                            std::string* path, std::string* error) {
    return TheStore().PathOfItem(db, item, bytes, name, path, error);
}

}  // namespace host::pdf
