#include "system/HostServices.h"

#include "strings/UTF8.h"

#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>

namespace toolkit {
namespace {

// Converts with iconv, one character at a time past anything the target
// lacks, so a single odd character never loses the rest of the text.
std::string Convert(const char* to, const char* from, std::string_view in, bool fromUTF8) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string();
    std::string out;
    char buffer[256];
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, dst - buffer);
        if (r != static_cast<size_t>(-1)) continue;
        if (errno == E2BIG) continue;
        if (errno != EILSEQ && errno != EINVAL) break;
        // Skip the one character the target lacks.
        size_t skip = 1;
        if (fromUTF8) {
            while (skip < srcLeft && (static_cast<unsigned char>(src[skip]) & 0xC0) == 0x80) ++skip;
        }
        src += skip;
        srcLeft -= skip;
        out.push_back('?');
    }
    iconv_close(cd);
    return out;
}

HostServices& Defaults() {
    static HostServices defaults;
    return defaults;
}

HostServices* gInstalled = nullptr;

}  // namespace

int64_t HostServices::UtcMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

bool HostServices::LocalTime(int64_t utcSeconds, std::tm& out) {
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    return localtime_r(&t, &out) != nullptr;
}

bool HostServices::IsKeyDown(HostKey) { return false; }

bool HostServices::ClipboardText(std::string&) { return false; }

void HostServices::Beep() {}

uint64_t HostServices::FreePhysicalMemory() {
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages < 0 || pageSize < 0) return 0;
    return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

char HostServices::DirectorySeparator() { return '/'; }

bool HostServices::IsExistingFile(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool HostServices::FileModificationDate(const std::string& path, uint32_t& date) {
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    date = static_cast<uint32_t>(st.st_mtime);
    return true;
}

std::string HostServices::ParentFolder(const std::string& path) {
    std::filesystem::path p(path);
    if (!p.has_relative_path()) return p.string();
    std::string parent = p.parent_path().string();
    return parent;
}

bool HostServices::ChooseFolder(const std::string&, const std::string&, std::string&) { return false; }

std::string HostServices::PlatformToUTF8(std::string_view bytes) {
    return Convert("UTF-8", "MACINTOSH", bytes, false);
}

std::optional<std::string> HostServices::UTF8ToPlatform(std::string_view utf8) {
    if (!IsValidUTF8(utf8)) return std::nullopt;
    return Convert("MACINTOSH", "UTF-8", utf8, true);
}

std::string HostServices::TranslateKey(const std::string& key) { return key; }

HostServices& Host() { return gInstalled ? *gInstalled : Defaults(); }

void SetHostServices(HostServices* services) { gInstalled = services; }

}  // namespace toolkit
