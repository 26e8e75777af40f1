// The toolkit calls the stored formats use: length-prefixed strings, pointer,
// handle and pool memory over the session's memory service, and the
// status-passing file reads and writes.
//
// Until the shared toolkit provides them this header carries small local
// versions with the toolkit's names and contracts; it is the one place to
// re-point at the toolkit's own headers. Sizes reported here are the sizes
// asked for (the memory service itself reports the heap's usable size).
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "IMemoryAllocator.h"
#include "ISession.h"
#include "InterfacePtr.h"

using MemHandle = char**;
using PStr255 = unsigned char[256];

// ---- memory ---------------------------------------------------------------

namespace toolkit_seam {

// Holds the error word that MemError reports. As a static inside an inline function it is one word
// shared by the whole program. Later calls overwrite it, so it has to be read straight after the
// call it is meant for.
inline int16_t& ErrorWord() {
    static int16_t word = 0;
    return word;
}

// Each block carries its requested size in front of the caller's bytes.
constexpr std::size_t kHeader = 16;

// Asks the service for the header plus the caller's bytes, stores the size in front and returns
// the address just behind the header. A request for 100 bytes allocates 116 and returns the raw
// address plus 16. Null means that the session gave no memory service or that the service had no
// memory.
inline void* RawAllocate(std::size_t size, bool clear) {
    InterfacePtr<IMemoryAllocator> memory(GetExecutionContextSession(), IID_IMEMORYALLOCATOR);
    if (!memory) return nullptr;
    void* raw = clear ? memory->Allocate2(size + kHeader) : memory->Allocate(size + kHeader);
    if (!raw) return nullptr;
    std::memcpy(raw, &size, sizeof size);
    return static_cast<uint8_t*>(raw) + kHeader;
}

// Steps back over the header to the address the service handed out, so a block must come from
// RawAllocate; a pointer from elsewhere would be freed at the wrong address.
inline void RawFree(void* block) {
    if (!block) return;
    InterfacePtr<IMemoryAllocator> memory(GetExecutionContextSession(), IID_IMEMORYALLOCATOR);
    if (memory) memory->Free(static_cast<uint8_t*>(block) - kHeader);
}

// Reads the size recorded in the header, which is the requested size or the smaller one SetPtrSize
// stored later. Null counts as 0 bytes.
inline std::size_t RawSize(const void* block) {
    if (!block) return 0;
    std::size_t size = 0;
    std::memcpy(&size, static_cast<const uint8_t*>(block) - kHeader, sizeof size);
    return size;
}

}  // namespace toolkit_seam

// A null result is the sign of failure here; the error word is 0 either way.
inline void* NewPtr(uint32_t size) {
    toolkit_seam::ErrorWord() = 0;
    return toolkit_seam::RawAllocate(size, false);
}

// Unlike NewPtr, this leaves the error word as the previous call set it.
inline void* NewPtrClear(uint32_t size) { return toolkit_seam::RawAllocate(size, true); }

inline void DisposePtr(void* block) {
    toolkit_seam::ErrorWord() = 0;
    toolkit_seam::RawFree(block);
}

// The recorded size is unsigned and wider than the result, so larger sizes are capped at INT32_MAX
// instead of turning negative.
inline int32_t GetPtrSize(void* block) {
    toolkit_seam::ErrorWord() = 0;
    const std::size_t size = toolkit_seam::RawSize(block);
    return size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
}

// Shrinks a block in place (it never moves); growing is not possible here.
inline void SetPtrSize(void* block, uint32_t size) {
    // Only the recorded size changes; the memory behind it stays allocated. The new size is also
    // the limit for the next call: a block cut from 100 to 40 bytes refuses 60 afterwards. A
    // refused size leaves the block alone and the error word at 0.
    toolkit_seam::ErrorWord() = 0;
    if (block && size <= toolkit_seam::RawSize(block)) {
        const std::size_t s = size;
        std::memcpy(static_cast<uint8_t*>(block) - toolkit_seam::kHeader, &s, sizeof s);
    }
}

// The word is signed inside and unsigned here, so -108 reads as 65428.
inline uint16_t MemError() { return static_cast<uint16_t>(toolkit_seam::ErrorWord()); }

// A handle is two blocks: the data, and a master block holding the data's address. The error word
// is set to -108 first so that both early returns report it, and is cleared once the two blocks
// exist. A negative size is treated as 0.
inline MemHandle NewHandle(int32_t size) {
    toolkit_seam::ErrorWord() = -108;
    void* data = toolkit_seam::RawAllocate(static_cast<std::size_t>(size < 0 ? 0 : size), false);
    if (!data) return nullptr;
    auto** master = static_cast<char**>(toolkit_seam::RawAllocate(sizeof(void*), false));
    // Without a master block nothing would refer to the data any more, so it is freed before
    // giving up.
    if (!master) {
        toolkit_seam::RawFree(data);
        return nullptr;
    }
    *master = static_cast<char*>(data);
    toolkit_seam::ErrorWord() = 0;
    return master;
}

// The data goes first because its address is read from the master block, which is gone after the
// second call.
inline void DisposeHandle(MemHandle handle) {
    toolkit_seam::ErrorWord() = 0;
    if (!handle) return;
    toolkit_seam::RawFree(*handle);
    toolkit_seam::RawFree(handle);
}

// Works on the data block, not the master block; a null handle gives 0.
inline int32_t GetHandleSize(MemHandle handle) {
    toolkit_seam::ErrorWord() = 0;
    return handle ? GetPtrSize(*handle) : 0;
}

// Moves the contents to a new block even when shrinking. The handle itself stays valid, but
// pointers taken from *handle before the call no longer are. When memory is short the old data and
// size remain and the error word is -108.
inline void SetHandleSize(MemHandle handle, int32_t newSize) {
    const std::size_t size = newSize < 0 ? 0 : static_cast<std::size_t>(newSize);
    toolkit_seam::ErrorWord() = 0;
    if (!handle || !*handle) return;
    toolkit_seam::ErrorWord() = -108;
    auto* fresh = static_cast<char*>(toolkit_seam::RawAllocate(size, false));
    if (!fresh) return;
    const std::size_t old = toolkit_seam::RawSize(*handle);
    // Copies the smaller of the two sizes: going from 10 to 25 bytes copies 10 and leaves 15
    // unset, going from 25 to 10 also copies 10.
    std::memcpy(fresh, *handle, old < size ? old : size);
    toolkit_seam::RawFree(*handle);
    *handle = fresh;
    toolkit_seam::ErrorWord() = 0;
}

// Appends by growing the handle and copying behind the old end: with 10 bytes held and a length of
// 5, the handle becomes 15 bytes and the copy starts at offset 10. The source must not lie in the
// handle's own data, because SetHandleSize frees that block before the copy.
inline int16_t PtrAndHand(const void* source, MemHandle handle, int32_t length) {
    if (!handle) return -109;
    const int32_t old = GetHandleSize(handle);
    SetHandleSize(handle, old + length);
    // With no source the call just resizes the handle, and the outcome of that is left in the
    // error word.
    if (!source) return 0;
    if (toolkit_seam::ErrorWord() != 0) return toolkit_seam::ErrorWord();
    if (length > 0) std::memcpy(*handle + old, source, static_cast<std::size_t>(length));
    toolkit_seam::ErrorWord() = 0;
    return 0;
}

// Pools: the head points to the newest page; each page records 512 blocks.
struct PoolPage {
    // Leads to the next older page, or null on the oldest.
    PoolPage* next;
    uint32_t count;
    void* blocks[512];
};

// Looks for room in the newest page alone; gaps in older pages are not filled again. The 513th
// block of a full page therefore starts a new page, which becomes the head.
inline void* NewPoolPtr(uint32_t size, void** head) {
    auto* page = static_cast<PoolPage*>(*head);
    if (!page || page->count == 512) {
        auto* fresh = static_cast<PoolPage*>(NewPtr(sizeof(PoolPage)));
        if (!fresh) return nullptr;
        fresh->next = page;
        fresh->count = 0;
        *head = page = fresh;
    }
    void* block = NewPtr(size);
    if (!block) return nullptr;
    page->blocks[page->count++] = block;
    return block;
}

// Searches from the newest page back, so recent blocks are found fastest. A block that the pool
// does not record is left alone and not freed.
inline void DisposePoolPtr(void* block, void** head) {
    if (!block || !*head) return;
    PoolPage* previous = nullptr;
    for (auto* page = static_cast<PoolPage*>(*head); page; previous = page, page = page->next) {
        for (uint32_t i = 0; i < page->count; ++i) {
            if (page->blocks[i] != block) continue;
            DisposePtr(block);
            // The page's last entry fills the gap, which keeps entries 0 to count - 1 in use
            // without holes but not in order. Removing entry 0 of 3 moves entry 2 to its place and
            // leaves a count of 2.
            page->blocks[i] = page->blocks[--page->count];
            // A page that loses its last block is unlinked and freed as well; this is how the head
            // finally becomes null and ends the loop in DisposePool.
            if (page->count == 0) {
                if (previous)
                    previous->next = page->next;
                else
                    *head = page->next;
                DisposePtr(page);
            }
            return;
        }
    }
}

inline void DisposePool(void** head) {
    while (auto* page = static_cast<PoolPage*>(*head)) DisposePoolPtr(page->blocks[page->count - 1], head);
}

// ---- strings --------------------------------------------------------------

inline int16_t CopyPStr(unsigned char* destination, const unsigned char* source) {
    // The count includes the length byte, so up to 256 bytes are written and the destination needs
    // that room. memmove allows the two strings to overlap.
    std::memmove(destination, source, source[0] + 1u);
    return source[0];
}

// Folds the letters A to Z alone; bytes above 127 must match exactly. The result tells equal from
// different and gives no order.
inline int16_t EqualPStrNoCase(const unsigned char* a, const unsigned char* b) {
    if (a[0] != b[0]) return -1;
    for (int i = 1; i <= a[0]; ++i) {
        uint8_t x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<uint8_t>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<uint8_t>(y + 32);
        if (x != y) return -1;
    }
    return 0;
}

// Orders by unsigned byte value, then by length, with null taken as the empty string.
inline int16_t ComparePStr(const unsigned char* a, const unsigned char* b) {
    static const unsigned char empty[1] = {0};
    if (!a) a = empty;
    if (!b) b = empty;
    const int n = a[0] < b[0] ? a[0] : b[0];
    for (int i = 1; i <= n; ++i) {
        // A zero byte ends the text early: two strings that agree up to a zero at the same place
        // are equal whatever follows it.
        if (a[i] == 0 || b[i] == 0) {
            if (a[i] == b[i]) return 0;
            return a[i] == 0 ? -1 : 1;
        }
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    if (a[0] == b[0]) return 0;
    return a[0] < b[0] ? -1 : 1;
}

// 0 and the value, or the 1-based position of the offending byte (32 for a
// run of more than 32 digits); the value is untouched on failure.
inline int16_t ParseDecimalLong(const void* characters, int32_t length, int32_t* value) {
    auto* text = static_cast<const unsigned char*>(characters);
    bool negative = false;
    if (length > 0 && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        ++text;
        --length;
    }
    // The length no longer counts the sign, so a sign followed by 32 digits still passes.
    if (length > 32) return 32;
    int64_t result = 0;
    // Scans from the end, so the position reported is that of the last bad byte, counted after the
    // sign: "-1x2" gives 2. Checking everything before converting keeps the value untouched on
    // failure. Empty text passes and yields 0.
    for (int32_t i = length - 1; i >= 0; --i)
        if (text[i] < '0' || text[i] > '9') return static_cast<int16_t>(i + 1);
    for (int32_t i = 0; i < length; ++i) {
        result = result * 10 + (text[i] - '0');
        // Capping after each digit keeps the 64-bit sum from overflowing on long runs. The lowest
        // result is therefore -2147483647.
        if (result > INT32_MAX) result = INT32_MAX;
    }
    *value = static_cast<int32_t>(negative ? -result : result);
    return 0;
}

// ---- files ----------------------------------------------------------------

inline int16_t OpenFile(const char* path, int16_t permission, int16_t* file, int16_t* error, int16_t status) {
    // An earlier failure passes straight through, so calls can be chained and the first error
    // survives.
    if (status) return status;
    if (!path || !file) return 0;
    if (error) *error = 0;
    // Permissions 0 and 3 open for reading and writing, 2 for writing, and others for reading. No
    // flag creates a missing file.
    const int flags = (permission == 0 || permission == 3) ? O_RDWR : permission == 2 ? O_WRONLY : O_RDONLY;
    const int fd = ::open(path, flags | O_CLOEXEC);
    *file = static_cast<int16_t>(fd);
    if (fd < 0) {
        if (error) *error = static_cast<int16_t>(errno);
        return -2;
    }
    return 0;
}

inline void CloseFile(int16_t file) {
    // Ignores 0 and negative numbers, so the -1 of a failed open may be passed.
    if (file > 0) ::close(file);
}

inline int16_t ReadFile(int16_t file, void* buffer, int32_t* count, int16_t* error, int16_t status) {
    if (status) return status;
    if (error) *error = 0;
    int32_t total = 0;
    while (total < *count) {
        // Larger requests go out in pieces: 100000 bytes are read as 65534 and then 34466.
        const int32_t want = *count - total < 65535 ? *count - total : 65534;
        const ssize_t got = ::read(file, static_cast<uint8_t*>(buffer) + total, static_cast<std::size_t>(want));
        if (got < 0) {
            if (error) *error = static_cast<int16_t>(errno);
            *count = total;
            return -5;
        }
        // The end of the file is not a failure: the status stays 0, the error is -1 and the count
        // tells how much was read.
        if (got == 0) {
            if (error) *error = -1;
            break;
        }
        total += static_cast<int32_t>(got);
    }
    *count = total;
    return 0;
}

inline int16_t WriteFile(int16_t file, const void* data, int32_t* count, int16_t* error, int16_t status) {
    if (status) return status;
    if (error) *error = 0;
    int32_t total = 0;
    while (total < *count) {
        const int32_t want = *count - total < 65535 ? *count - total : 65534;
        const ssize_t put = ::write(file, static_cast<const uint8_t*>(data) + total, static_cast<std::size_t>(want));
        if (put < 0) {
            if (error) *error = static_cast<int16_t>(errno);
            *count = total;
            return -6;
        }
        total += static_cast<int32_t>(put);
        // A write that the system cuts short counts as failure even though there is no errno; the
        // error stays 0 and the count tells how much went out.
        if (put < want) {
            *count = total;
            return -6;
        }
    }
    *count = total;
    return 0;
}
