#include "ZipArchiveWriter.h"

#include <zip.h>

namespace ziparchive {

struct ZipArchiveWriter::Impl {
    zip_t* archive = nullptr;
};

namespace {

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
    zip_source_t* source = zip_source_file(impl_->archive, sourcePath.c_str(), 0, 0);
    if (!source) {
        error = ArchiveError(impl_->archive);
        return false;
    }
    const zip_int64_t index = zip_file_add(impl_->archive, storedName.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        error = ArchiveError(impl_->archive);
        return false;
    }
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
    const bool found = zip_stat(archive, storedName.c_str(), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
                       stat.size == size;
    zip_discard(archive);
    return found;
}

}  // namespace ziparchive
