/*
 * Tells a picture's format from its first bytes and tries the matching reader on the data. The
 * file check loads the whole file and hands its bytes to the data check, which picks the reader by
 * signature. A reason string carries the outcome back, and file verdicts outlast the call in a
 * map, where an empty reason stands for a picture that can be drawn.
 */
#include "PictureCheck.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include <png.h>

#include "JpegHeader.h"
#include "PngImage.h"
#include "TiffImage.h"

namespace host::pdf {

PictureFormat PictureFormatOf(const std::string& data) {
    if (data.size() >= 2 && uint8_t(data[0]) == 0xFF && uint8_t(data[1]) == 0xD8) return PictureFormat::kJpeg;
    if (data.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(data.data()), 0, 8) == 0)
        return PictureFormat::kPng;
    // The length is given because both signatures hold a NUL, at which a plain C string comparison
    // would stop.
    if (data.size() >= 4 && (data.compare(0, 4, "II*\0", 4) == 0 || data.compare(0, 4, "MM\0*", 4) == 0))
        return PictureFormat::kTiff;
    return PictureFormat::kNone;
}

bool PictureDataCanBeDrawn(const std::string& data, std::string* why) {
    // Serves only as the target of the decode; the pixels are dropped on return.
    DecodedImage decoded;
    switch (PictureFormatOf(data)) {
        case PictureFormat::kJpeg: {
            JpegHeader header;
            return ReadJpegHeader(reinterpret_cast<const uint8_t*>(data.data()), data.size(), &header, why);
        }
        case PictureFormat::kPng: return DecodePng(data, &decoded, why);
        case PictureFormat::kTiff: return DecodeTiff(data, &decoded, why);
        case PictureFormat::kNone: break;
    }
    if (why) *why = "is no JPEG, PNG or TIFF file";
    return false;
}

bool PictureFileCanBeDrawn(const std::string& path, std::string* why) {
    std::error_code ec;
    const uint64_t size = std::filesystem::file_size(path, ec);
    // Asked only when the size was read, since a successful second call would reset ec and hide
    // the first error.
    const auto time = ec ? 0 : std::filesystem::last_write_time(path, ec).time_since_epoch().count();
    if (ec) {
        if (why) *why = "cannot be read";
        return false;
    }
    using Key = std::tuple<std::string, uint64_t, int64_t>;
    static std::map<Key, std::string> verdicts;  // empty: drawn
    const Key key(path, size, int64_t(time));
    if (auto found = verdicts.find(key); found != verdicts.end()) {
        if (why) *why = found->second;
        return found->second.empty();
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream buffer;
    buffer << in.rdbuf();
    std::string reason;
    // A refusal must leave some text here, or the map would later answer it as drawable.
    if (!in) reason = "cannot be read";
    else if (!PictureDataCanBeDrawn(std::move(buffer).str(), &reason) && reason.empty()) reason = "cannot be drawn";
    // A long session places files of many jobs: past its bound the list
    // starts again.
    if (verdicts.size() >= 4096) verdicts.clear();
    verdicts.emplace(key, reason);
    if (why) *why = reason;
    return reason.empty();
}

}  // namespace host::pdf
