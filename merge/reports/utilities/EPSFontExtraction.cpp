/*
 * Finds the font resources of an EPS file by their begin and end markers and hands each byte range
 * to a callback, which writes it to a font file or reads it into memory. ScanEPSFonts drives both:
 * it finds a begin marker, reads the name behind it, finds the end marker, then calls the
 * callback. The descriptor's file position is shared state: FindInFile starts from it and moves
 * it, so the scan sets it again before the next search. One scan buffer serves the searches and,
 * in the extraction, the copying too.
 */
#include "reports/utilities/EPSFontExtraction.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "alerts/CaretParams.h"
#include "alerts/MessageKeys.h"
#include "dialogs/ProgressWindow.h"
#include "engine/run/output/RequestHooks.h"
#include "engine/state/job/OutputFileNames.h"
#include "memory/PhysicalMemory.h"
#include "memory/Pointers.h"

namespace {

constexpr char kEPSFontBegin[] = "%%BeginResource: font ";
constexpr char kEPSFontEnd[] = "%%EndResource";
constexpr std::size_t kEPSScanMinimum = 100000;
constexpr std::size_t kEPSScanMost = 8u << 20;  // the chunked search needs no more
constexpr int16_t kEPSFontMessage = 218;
constexpr std::size_t kEPSFontNameMost = 63;

// A length-prefixed copy of a marker.
struct EPSMarker {
    unsigned char text[32];
    // Byte 0 gets the length, the form FindInFile expects. A marker may have 31 bytes at most; the
    // begin marker has 22.
    explicit EPSMarker(const char* marker) {
        const std::size_t length = std::strlen(marker);
        text[0] = static_cast<unsigned char>(length);
        std::memcpy(text + 1, marker, length);
    }
};

// Longer text is cut at `capacity` bytes. The destination needs one byte more than that for the
// length, and the capacity may not exceed 255, the most a length byte can hold.
void SetEPSPStr(unsigned char* destination, std::size_t capacity, const std::string& text) {
    const std::size_t length = std::min(text.size(), capacity);
    destination[0] = static_cast<unsigned char>(length);
    std::memcpy(destination + 1, text.data(), length);
}

void ShowEPSFontProgress(PStr255 progressText, const std::string& name, int64_t offset, int64_t size) {
    PStr255 local;
    unsigned char* text = progressText ? progressText : local;
    GetMessagePStr(text, kEPSFontMessage);
    PStr255 value;
    SetEPSPStr(value, 255, name);
    ReplaceCaretParams(text, value, nullptr, nullptr);
    // The result is held between 1 and 100: offset 500 of 2000 gives 25, offset 0 gives 1. A size
    // of 0 or an unknown one gives 100 and avoids the division by zero.
    const int16_t percent = size > 0 ? static_cast<int16_t>(std::clamp<int64_t>(offset * 100 / size, 1, 100)) : 100;
    ShowProgressWindow(text, percent, 1, 0, 0, 0);
}

// The name after a begin marker at `begin`: the bytes before the first one
// below 32, at most 63 of them.
std::string EPSFontNameAt(int fd, int64_t begin) {
    unsigned char bytes[255];
    // Reading with pread leaves the file position alone. A failed read gives -1, the loop below
    // then does not run and the name is empty.
    const ssize_t got = ::pread(fd, bytes, sizeof bytes, begin + static_cast<int64_t>(std::strlen(kEPSFontBegin)));
    std::string name;
    for (ssize_t i = 0; i < got && bytes[i] >= 32 && name.size() < kEPSFontNameMost; ++i)
        name += static_cast<char>(bytes[i]);
    return name;
}

// The scan shared by the extraction and the request's reader: for each
// begin marker, `onFont` (name, begin, end or -1) answers the entry's
// status, or -1 to stop.
template <class OnFont>
void ScanEPSFonts(int fd, uint8_t* buffer, std::size_t bufferSize, PStr255 progressText, OnFont onFont) {
    const EPSMarker begin(kEPSFontBegin);
    const EPSMarker end(kEPSFontEnd);
    struct stat info {};
    const int64_t size = ::fstat(fd, &info) == 0 ? info.st_size : 0;
    ::lseek(fd, 0, SEEK_SET);
    for (;;) {
        // After a finished font this search starts at its end marker, which cannot match the begin
        // marker, so no resource is found twice.
        const int64_t at = FindInFile(fd, begin.text, buffer, bufferSize);
        if (at < 0) break;
        const std::string name = EPSFontNameAt(fd, at);
        ShowEPSFontProgress(progressText, name, at, size);
        ::lseek(fd, at, SEEK_SET);
        // The position was set back to the begin marker because the search before left it behind a
        // whole chunk, which may already contain the end marker.
        const int64_t stop = FindInFile(fd, end.text, buffer, bufferSize);
        // The callback may move the file position, as CopyFileRange does, so the position for the
        // next search is set after it and not before.
        if (onFont(name, at, stop) < 0) break;
        if (stop < 0) continue;  // the search reached the end: the next one finds nothing
        ::lseek(fd, stop, SEEK_SET);
        ShowEPSFontProgress(progressText, name, stop, size);
    }
    ShowEPSFontProgress(progressText, {}, size, size);
}

}  // namespace

void DisposeFontEntries(FontEntry* head) {
    while (head) {
        // The link is read before the entry is freed, as it lies inside that memory.
        FontEntry* next = head->next;
        DisposePtr(head);
        head = next;
    }
}

std::string FontFileName(const std::string& fontName) {
    // The cut to 63 bytes leaves room for the suffix: a name that keeps its 63 bytes gives 67 with
    // ".pfa", just what fileName in FontEntry holds behind its length byte.
    std::string plain = CleanFileNamePart(fontName.substr(0, kEPSFontNameMost));
    if (plain.empty() || plain == ".") plain = "font";
    return plain + ".pfa";
}

uint8_t* AllocateScanBuffer(std::size_t* size) {
    *size = 0;
    const std::size_t free = static_cast<std::size_t>(std::max<int32_t>(GetFreePhysicalMemory(), 0));
    const std::size_t usable = free - free / 4;
    // The second test is the stricter one: 400,000 bytes free give 300,000 usable and 100,000
    // left, which passes, while 399,996 leave 99,999 and are refused.
    if (usable < kEPSScanMinimum || free / 4 < kEPSScanMinimum) return nullptr;
    uint8_t* buffer = nullptr;
    // Starting from 8 MiB, the halving makes its last attempt at 131,072 bytes, since the next
    // half, 65,536, is below the minimum.
    std::size_t want = std::min(usable, kEPSScanMost);
    while (want >= kEPSScanMinimum && !(buffer = static_cast<uint8_t*>(std::malloc(want)))) want /= 2;
    if (!buffer) return nullptr;
    // An allocation can succeed and still leave too little for the rest of the program, so free
    // memory is measured again. A low value gets a second reading before the buffer is given back.
    int32_t after = GetFreePhysicalMemory();
    if (after < static_cast<int32_t>(kEPSScanMinimum)) after = GetFreePhysicalMemory();
    if (after < static_cast<int32_t>(kEPSScanMinimum)) {
        std::free(buffer);
        return nullptr;
    }
    *size = want;
    return buffer;
}

int64_t FindInFile(int fd, const unsigned char* pattern, uint8_t* buffer, std::size_t bufferSize) {
    const std::size_t length = pattern ? pattern[0] : 0;
    // The buffer must be larger than the pattern: each full chunk moves the search on by the
    // difference, and with equal sizes it would read the same place forever.
    if (length == 0 || !buffer || bufferSize <= length) return -1;
    int64_t position = ::lseek(fd, 0, SEEK_CUR);
    if (position < 0) return -1;
    for (;;) {
        ssize_t got = 0;
        do got = ::read(fd, buffer, bufferSize);
        while (got < 0 && errno == EINTR);
        if (got <= 0) return -1;
        const std::size_t read = static_cast<std::size_t>(got);
        if (read >= length) {
            const uint8_t* first = buffer;
            const uint8_t* last = buffer + read;
            const uint8_t* hit = std::search(first, last, pattern + 1, pattern + 1 + length);
            if (hit != last) return position + (hit - first);
        }
        // A chunk that does not fill the buffer is taken as the last one of the file.
        if (read < bufferSize) return -1;
        // The next chunk begins one pattern length before the end of this one, so a pattern split
        // by the border lies whole in it. With a buffer of 100,000 and a pattern of 22 bytes, the
        // second chunk starts at 99,978.
        position += static_cast<int64_t>(read - length);
        if (::lseek(fd, position, SEEK_SET) < 0) return -1;
    }
}

int32_t CopyFileRange(int source, const char* destination, uint8_t* buffer, std::size_t bufferSize, int64_t start,
                      int64_t end) {
    // FindInFile answers -1 for "not found", so its results can be passed here as offsets without
    // a test.
    if (start < 0 || end < 0 || start >= end || !destination) return -1;
    uint8_t* owned = nullptr;
    if (!buffer || bufferSize == 0) {
        // `owned` stays null when the caller brought a buffer, so the std::free calls below
        // release only one taken here.
        owned = buffer = AllocateScanBuffer(&bufferSize);
        if (!buffer) return -1;
    }
    // Created or replaced whole; a link in the font's place is refused.
    const int to = ::open(destination, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (to < 0) {
        const int32_t error = errno;
        std::free(owned);
        return error;
    }
    int32_t error = 0;
    if (::lseek(source, start, SEEK_SET) < 0) error = errno;
    for (int64_t left = end - start; error == 0 && left > 0;) {
        const ssize_t got = ::read(source, buffer, static_cast<std::size_t>(std::min<int64_t>(left, bufferSize)));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) error = errno;
        if (got <= 0) break;
        // A write may take fewer bytes than it was offered, so the rest is offered again. An
        // interrupted write leaves `written` unchanged and is simply repeated.
        for (ssize_t written = 0; error == 0 && written < got;) {
            const ssize_t put = ::write(to, buffer + written, static_cast<std::size_t>(got - written));
            if (put < 0 && errno != EINTR) error = errno;
            if (put > 0) written += put;
        }
        left -= got;
    }
    // Closing can report a write error that came late, so it counts too, but an earlier error is
    // kept.
    if (::close(to) != 0 && error == 0) error = errno;
    std::free(owned);
    return error;
}

int16_t ExtractEPSFonts(const char* epsPath, const char* folder, PStr255 progressText, FontEntry** list,
                        bool deleteEPS, int32_t* counter) {
    if (!epsPath || !list) return 0;
    struct stat info {};
    if (::stat(epsPath, &info) != 0) return 0;
    // `tail` addresses the link to fill next, not the last entry, so an empty list and one with
    // entries from earlier calls are extended the same way.
    FontEntry** tail = list;
    while (*tail) tail = &(*tail)->next;
    std::size_t bufferSize = 0;
    uint8_t* buffer = AllocateScanBuffer(&bufferSize);
    if (!buffer) return -1;
    const int fd = ::open(epsPath, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int16_t error = static_cast<int16_t>(errno);
        std::free(buffer);
        return error;
    }
    std::string destination;
    if (folder && *folder) {
        destination = folder;
    } else {
        // The slash is kept: "/a/b.eps" gives "/a/". A path without a slash gives an empty folder,
        // and the fonts then go to the current directory.
        destination = epsPath;
        const std::size_t slash = destination.rfind('/');
        destination = slash == std::string::npos ? std::string() : destination.substr(0, slash + 1);
    }
    if (!destination.empty() && destination.back() != '/') destination += '/';

    int32_t added = 0;
    ScanEPSFonts(fd, buffer, bufferSize, progressText, [&](const std::string& name, int64_t begin, int64_t end) {
        // The cleared memory makes `next` null, so the list is properly ended after each append.
        // When no memory is left, the scan stops and the entries already linked stay with the
        // caller.
        auto* entry = static_cast<FontEntry*>(NewPtrClear(sizeof(FontEntry)));
        if (!entry) return -1;
        entry->status = 1;
        SetEPSPStr(entry->fontName, kEPSFontNameMost, name);
        SetEPSPStr(entry->fileName, 67, FontFileName(name));
        *tail = entry;
        tail = &entry->next;
        ++added;
        // The path is built from the name stored in the entry, so the file on disk and the name
        // reported to the caller agree.
        const std::string path =
            destination + std::string(reinterpret_cast<const char*>(entry->fileName + 1), entry->fileName[0]);
        // Both searches for this font are done, so the copy may overwrite the scan buffer. Status
        // 3 is positive, so a failed font is recorded and the scan goes on to the next.
        if (end < 0 || CopyFileRange(fd, path.c_str(), buffer, bufferSize, begin, end) != 0) entry->status = 3;
        return static_cast<int>(entry->status);
    });
    if (counter) *counter += added;
    ::close(fd);
    std::free(buffer);
    if (!deleteEPS) return 0;
    return ::unlink(epsPath) == 0 ? 0 : static_cast<int16_t>(errno);
}

int16_t ReadEPSFontResources(const std::string& epsPath, std::vector<EPSFontResource>* fonts) {
    if (!fonts) return 0;
    std::size_t bufferSize = 0;
    uint8_t* buffer = AllocateScanBuffer(&bufferSize);
    if (!buffer) return -1;
    const int fd = ::open(epsPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int16_t error = static_cast<int16_t>(errno);
        std::free(buffer);
        return error;
    }
    ScanEPSFonts(fd, buffer, bufferSize, nullptr, [&](const std::string& name, int64_t begin, int64_t end) {
        // A font without an end marker is left out of the result; the positive answer lets the
        // scan continue.
        if (end < 0) return 3;
        EPSFontResource font{FontFileName(name), std::vector<uint8_t>(static_cast<std::size_t>(end - begin))};
        // The bytes run from the begin marker up to the end marker. A short read drops the font,
        // so no partly filled one reaches the list.
        if (::pread(fd, font.bytes.data(), font.bytes.size(), begin) != static_cast<ssize_t>(font.bytes.size()))
            return 3;
        // A second font of one name replaces the first, as its file would.
        auto same = std::find_if(fonts->begin(), fonts->end(),
                                 [&](const EPSFontResource& known) { return known.name == font.name; });
        if (same != fonts->end())
            *same = std::move(font);
        else
            fonts->push_back(std::move(font));
        return 1;
    });
    ShowProgressWindow(nullptr, -1, 1, 0, 0, 0);
    ::close(fd);
    std::free(buffer);
    return 0;
}
