#include "records/datafiles/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

bool MapFileForReading(int16_t descriptor, int64_t size, MappedFile* mapped, bool sequential) {
    if (!mapped) return false;
    *mapped = MappedFile{nullptr, 0, 0};
    if (descriptor < 0 || size <= 0) return false;
    void* at = ::mmap(nullptr, static_cast<size_t>(size), PROT_READ, MAP_PRIVATE, descriptor, 0);
    if (at == MAP_FAILED) return false;
    if (sequential) ::madvise(at, static_cast<size_t>(size), MADV_SEQUENTIAL);
    *mapped = MappedFile{static_cast<const uint8_t*>(at), size, 0};
    return true;
}

void ReleaseMappedPages(const MappedFile& mapped, int64_t upTo) { ReleaseMappedRange(mapped, 0, upTo); }

void ReleaseMappedRange(const MappedFile& mapped, int64_t from, int64_t to) {
    if (!mapped.bytes || to <= from) return;
    static const int64_t page = ::sysconf(_SC_PAGESIZE);
    const int64_t start = (from + page - 1) / page * page;
    const int64_t end = (to < mapped.size ? to : mapped.size) / page * page;
    if (end > start)
        ::madvise(const_cast<uint8_t*>(mapped.bytes) + start, static_cast<size_t>(end - start), MADV_DONTNEED);
}

bool WatchMappedFile(MappedFile* mapped, int16_t descriptor) {
    if (!mapped || !mapped->bytes || descriptor < 0) return false;
    if (mapped->watch) return true;
    const int kept = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (kept < 0) return false;
    mapped->watch = kept + 1;
    return true;
}

bool MappedFileIsWhole(const MappedFile& mapped) {
    if (!mapped.bytes || !mapped.watch) return true;
    // The file's end as the system holds it now, the same size fstat reads
    // (network file systems refresh it for both), at a third of the cost:
    // it is asked before every record read. The watch descriptor is ours
    // alone, so moving its offset disturbs no reader.
    const off_t end = ::lseek(mapped.watch - 1, 0, SEEK_END);
    return end >= 0 && static_cast<int64_t>(end) >= mapped.size;
}

void UnmapFile(MappedFile* mapped) {
    if (!mapped) return;
    if (mapped->watch) ::close(mapped->watch - 1);
    if (mapped->bytes) ::munmap(const_cast<uint8_t*>(mapped->bytes), static_cast<size_t>(mapped->size));
    *mapped = MappedFile{nullptr, 0, 0};
}
