#include <cstring>

#include "PlaceReaders.h"

using namespace std::literals;

namespace host::place {
namespace {

bool Starts(const uint8_t* data, std::size_t size, std::string_view prefix) {
    return size >= prefix.size() && std::memcmp(data, prefix.data(), prefix.size()) == 0;
}

bool EndsWithEps(std::string_view name) {
    if (name.size() < 4) return false;
    std::string_view tail = name.substr(name.size() - 4);
    return tail[0] == '.' && (tail[1] | 0x20) == 'e' && (tail[2] | 0x20) == 'p' && (tail[3] | 0x20) == 's';
}

// A name a picture file goes by: such a file is never placed as text, so a
// picture that no reader accepts is refused instead of showing its bytes.
bool HasPictureExtension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || name.size() - dot > 6) return false;
    char ext[6] = {0};
    for (std::size_t i = dot + 1, n = 0; i < name.size(); ++i, ++n) ext[n] = char(name[i] | 0x20);
    static constexpr std::string_view kPictures[] = {"png", "jpg", "jpeg", "jpe", "tif", "tiff", "gif", "bmp",
                                                     "psd", "eps", "epsf", "ai", "pdf", "svg", "webp", "pct",
                                                     "pict", "heic", "jp2", "dcs"};
    for (std::string_view known : kPictures)
        if (known == ext) return true;
    return false;
}

}  // namespace

PlacedFileInfo::Kind DetectFileKind(const uint8_t* data, std::size_t size, std::string_view name) {
    if (size == 0) return PlacedFileInfo::kUnknown;
    if (Starts(data, size, "\x89PNG\r\n\x1a\n"sv)) return PlacedFileInfo::kPNG;
    if (Starts(data, size, "\xFF\xD8\xFF"sv)) return PlacedFileInfo::kJPEG;
    if (Starts(data, size, "II*\0"sv) || Starts(data, size, "MM\0*"sv)) return PlacedFileInfo::kTIFF;
    if (Starts(data, size, "%PDF-"sv)) return PlacedFileInfo::kPDF;
    if (Starts(data, size, "\xC5\xD0\xD3\xC6"sv)) return PlacedFileInfo::kEPS;
    if (Starts(data, size, "Corvane document"sv)) return PlacedFileInfo::kHostDocument;
    // PostScript text: the header line, or DSC comments without it.
    std::size_t at = 0;
    while (at < size && (data[at] == '\r' || data[at] == '\n' || data[at] == ' ' || data[at] == '\t')) ++at;
    if (Starts(data + at, size - at, "%!PS-Adobe"sv) || Starts(data + at, size - at, "%%"sv)) return PlacedFileInfo::kEPS;
    if (Starts(data + at, size - at, "/plotwispParams"sv) && EndsWithEps(name)) return PlacedFileInfo::kEPS;
    // Text: no NUL byte in what we looked at, and not named as a picture.
    if (std::memchr(data, 0, size) != nullptr || HasPictureExtension(name)) return PlacedFileInfo::kUnknown;
    return PlacedFileInfo::kText;
}

}  // namespace host::place
