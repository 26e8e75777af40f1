/*
 * Writes ZIP archives through libzip and reads them back. The writer holds one open archive:
 * AddFile registers sources by path, and Close makes libzip read, compress and write them all, so
 * the source files must stay in place until then. The archive pointer is null once Close has run,
 * whether it succeeded or not, and later calls are refused. The two free functions open an archive
 * read-only, with libzip's consistency check, and discard the handle when done.
 */
#include "ZipArchiveWriter.h"

#include <zip.h>

namespace ziparchive {

struct ZipArchiveWriter::Impl {
    zip_t* archive = nullptr;
};

namespace {

// The text belongs to the archive, so it is copied into a string here; callers must ask for it
// before they discard the archive.
std::string ArchiveError(zip_t* archive) {
    const char* text = archive ? zip_strerror(archive) : nullptr;
    return text ? text : "ZIP error";
}

}  // namespace

ZipArchiveWriter::ZipArchiveWriter(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

ZipArchiveWriter::~ZipArchiveWriter() {
    if (impl_->archive) zip_discard(impl_->archive);
}

std::unique_ptr<ZipArchiveWriter> ZipArchiveWriter::Create(const std::string& path, std::string& error) {
    int code = 0;
    // ZIP_TRUNCATE: the new archive never takes entries of an old one; the
    // old file stays until zip_close renames the finished archive over it.
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!archive) {
        // Without an archive there is only the code, so a temporary error object turns it into
        // text. The text must be copied before zip_error_fini releases it.
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        error = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->archive = archive;
    return std::unique_ptr<ZipArchiveWriter>(new ZipArchiveWriter(std::move(impl)));
}

bool ZipArchiveWriter::AddFile(const std::string& sourcePath, const std::string& storedName, std::string& error) {
    if (!impl_->archive) {
        error = "the archive is closed";
        return false;
    }
    // Start 0 and length 0 take the whole file.
    zip_source_t* source = zip_source_file(impl_->archive, sourcePath.c_str(), 0, 0);
    if (!source) {
        error = ArchiveError(impl_->archive);
        return false;
    }
    // On success the archive owns the source; on failure it is still ours and must be freed.
    // Without ZIP_FL_OVERWRITE, a name already in the archive is an error.
    const zip_int64_t index = zip_file_add(impl_->archive, storedName.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        error = ArchiveError(impl_->archive);
        return false;
    }
    // The last 0 picks the default compression level.
    if (zip_set_file_compression(impl_->archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) != 0) {
        error = ArchiveError(impl_->archive);
        return false;
    }
    return true;
}

bool ZipArchiveWriter::Close(std::string& error) {
    if (!impl_->archive) {
        error = "the archive is closed";
        return false;
    }
    // A successful zip_close frees the archive, so the pointer is cleared to keep the destructor
    // from discarding it again. A failed one leaves it open, so it is discarded here, after its
    // error text is taken.
    if (zip_close(impl_->archive) != 0) {
        error = ArchiveError(impl_->archive);
        zip_discard(impl_->archive);
        impl_->archive = nullptr;
        return false;
    }
    impl_->archive = nullptr;
    return true;
}

bool VerifyZipEntry(const std::string& path, const std::string& storedName, uint64_t size) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) return false;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // Compares the size recorded in the archive's directory; the entry's data is not unpacked. The
    // name must match in full, including case.
    const bool found = zip_stat(archive, storedName.c_str(), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
                       stat.size == size;
    zip_discard(archive);
    return found;
}

bool ReadZipEntries(const std::string& path, const std::string& suffix, uint64_t limit,
                    std::vector<std::pair<std::string, std::string>>* entries, std::string& error) {
    entries->clear();
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive) {
        zip_error_t why;
        zip_error_init_with_code(&why, code);
        error = path + ": " + zip_error_strerror(&why);
        zip_error_fini(&why);
        return false;
    }
    uint64_t total = 0;
    bool ok = true;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; ok && i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
            error = path + ": entry " + std::to_string(i) + " cannot be read";
            ok = false;
            break;
        }
        // Copied because the name in stat belongs to the archive.
        const std::string name = stat.name;
        // The length test comes first, since the subtraction would wrap for a name shorter than
        // the suffix. For job.ppml and .ppml the comparison starts at 8 - 5 = 3.
        if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        // total never exceeds limit, so the subtraction cannot wrap. With a limit of 4000 and 7
        // bytes read, 3993 are left. The check precedes the allocation, so a huge recorded size
        // reserves no memory.
        if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > limit - total) {
            error = path + ": " + name + " is larger than " + std::to_string(limit) + " bytes allow";
            ok = false;
            break;
        }
        std::string bytes(static_cast<std::size_t>(stat.size), '\0');
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        // An entry that does not open counts as -1 and takes the same error path as a short read.
        const zip_int64_t read = file ? zip_fread(file, bytes.data(), stat.size) : -1;
        if (file) zip_fclose(file);
        if (read < 0 || static_cast<zip_uint64_t>(read) != stat.size) {
            error = path + ": " + name + " does not read whole";
            ok = false;
            break;
        }
        total += stat.size;
        entries->emplace_back(name, std::move(bytes));
    }
    zip_discard(archive);
    // The caller gets all matching entries or none.
    if (!ok) entries->clear();
    return ok;
}

}  // namespace ziparchive
