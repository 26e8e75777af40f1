/*
 * Turns picture files into image XObjects in the PDF and hands out 1-based indices for them. Use
 * looks the file up by its key and, on a miss, reads it whole, picks a writer by its content and
 * remembers the result. JPEG bytes go out as they are, while PNG and TIFF are decoded first and
 * share WriteDecoded. Both paths ask Space for the colour space before they reserve an object, so
 * a refused picture leaves no reserved number unwritten. A failure returns -1 and is not
 * remembered, so the next Use of that file tries again.
 */
#include "PdfImageSet.h"

#include "PngImage.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "IccProfiles.h"
#include "JpegHeader.h"
#include "PdfNumbers.h"
#include "PdfWriter.h"
#include "PictureCheck.h"
#include "TiffImage.h"

namespace host::pdf {

namespace {

// An empty file still succeeds with an empty `out`: inserting no characters sets the fail bit on
// `buffer`, not on `in`.
bool ReadWhole(const std::string& path, std::string* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    *out = std::move(buffer).str();
    return !in.bad();
}

// The entries come without enclosing brackets so that callers can append more keys. `space` is
// inserted verbatim, as a name or as a reference such as "12 0 R".
std::string ImageDict(int32_t width, int32_t height, const char* space, int32_t bits) {
    std::string dict = " /Type /XObject /Subtype /Image /Width ";
    AppendInteger(&dict, width);
    dict.append(" /Height ");
    AppendInteger(&dict, height);
    dict.append(" /ColorSpace ");
    dict.append(space);
    dict.append(" /BitsPerComponent ");
    AppendInteger(&dict, bits);
    return dict;
}

}  // namespace

// Plain PDF keeps device colour; under a standard RGB is ICCBased, in the
// picture's own profile when it brings a usable one, else in the default RGB
// profile, and grey or CMYK keep an embedded profile of their own.
std::string PdfImageSet::Space(int32_t components, const std::string& profile) {
    const char* device = components == 1 ? "/DeviceGray" : components == 3 ? "/DeviceRGB" : "/DeviceCMYK";
    if (!writer_.UnderStandard()) return device;
    int32_t object = profile.empty() ? 0 : writer_.IccColorSpaceObject(profile, components);
    // An empty profile string asks for the default RGB profile, used when the picture has no
    // profile or its own was refused.
    if (object == 0 && components == 3) object = writer_.IccColorSpaceObject(std::string(), 3);
    // Only RGB fails here, with an empty string that callers must check; grey and CMYK fall back
    // to their device space.
    if (object == 0) return components == 3 ? std::string() : std::string(device);
    std::string ref;
    AppendInteger(&ref, object);
    return ref + " 0 R";
}

int32_t PdfImageSet::Use(const std::string& path, ImageInfo* info, std::string* error) {
    std::error_code ec;
    const std::filesystem::path canonical = std::filesystem::canonical(path, ec);
    if (ec) {
        if (error) *error = "the picture \"" + path + "\" is missing";
        return -1;
    }
    const uint64_t size = std::filesystem::file_size(canonical, ec);
    const auto time = std::filesystem::last_write_time(canonical, ec).time_since_epoch().count();
    // Two spellings of one path share an entry through the canonical path, while a file changed
    // between uses gets a new key and is written again.
    const Key key(canonical.string(), size, int64_t(time));
    if (auto found = byFile_.find(key); found != byFile_.end()) {
        if (info) *info = found->second.second;
        return found->second.first;
    }
    std::string data;
    if (!ReadWhole(canonical.string(), &data)) {
        if (error) *error = "the picture \"" + path + "\" cannot be read";
        return -1;
    }
    ImageInfo got;
    std::string why;
    int32_t index = -1;
    switch (PictureFormatOf(data)) {
        case PictureFormat::kJpeg: index = WriteJpeg(data, &got, &why); break;
        case PictureFormat::kPng: index = WritePng(data, &got, &why); break;
        case PictureFormat::kTiff: index = WriteTiff(data, &got, &why); break;
        case PictureFormat::kNone: why = "is no JPEG, PNG or TIFF file"; break;
    }
    // WriteDecoded has no error parameter, so its refusal arrives here with `why` still empty.
    if (index < 0 && why.empty()) why = "cannot be written in the file's colour space";
    if (index < 0) {
        if (error) *error = "the picture \"" + path + "\" " + why;
        return -1;
    }
    byFile_.emplace(key, std::make_pair(index, got));
    if (info) *info = got;
    return index;
}

int32_t PdfImageSet::WriteJpeg(const std::string& data, ImageInfo* info, std::string* error) {
    JpegHeader header;
    if (!ReadJpegHeader(reinterpret_cast<const uint8_t*>(data.data()), data.size(), &header, error)) return -1;
    const std::string space = Space(header.components, JpegIccProfile(data));
    if (space.empty()) {
        *error = "has a colour profile that cannot be written";
        return -1;
    }
    std::string dict = ImageDict(header.width, header.height, space.c_str(), 8);
    // Adobe CMYK JPEGs store their inks inverted; this array maps sample 0 to 1 and 255 to 0.
    if (header.components == 4 && header.adobe) dict.append(" /Decode [1 0 1 0 1 0 1 0]");
    dict.append(" /Filter /DCTDecode");
    const int32_t object = writer_.ReserveObject();
    writer_.WriteStream(object, dict, data, false);
    objects_.push_back(object);
    softMasked_.push_back(0);
    info->width = header.width;
    info->height = header.height;
    // The size after the push is the index: the first image gets 1, and ObjectOf(1) reads slot 0.
    // `softMasked_` must grow in step with `objects_`.
    return static_cast<int32_t>(objects_.size());
}

int32_t PdfImageSet::WritePng(const std::string& data, ImageInfo* info, std::string* error) {
    DecodedImage decoded;
    if (!DecodePng(data, &decoded, error)) return -1;
    return WriteDecoded(decoded, PngIccProfile(data), info);
}

int32_t PdfImageSet::WriteTiff(const std::string& data, ImageInfo* info, std::string* error) {
    DecodedImage decoded;
    if (!DecodeTiff(data, &decoded, error)) return -1;
    // No profile is passed on, so under a standard an RGB TIFF takes the default profile.
    return WriteDecoded(decoded, std::string(), info);
}

int32_t PdfImageSet::WriteDecoded(const DecodedImage& image, const std::string& profile, ImageInfo* info) {
    const std::string space = Space(image.components, profile);
    if (space.empty()) return -1;
    std::string dict = ImageDict(image.width, image.height, space.c_str(), 8);
    if (!image.alpha.empty()) {
        const int32_t mask = writer_.ReserveObject();
        // A soft mask must be DeviceGray, so it bypasses Space. It is not added to `objects_` and
        // so gets no index of its own.
        writer_.WriteStream(mask, ImageDict(image.width, image.height, "/DeviceGray", 8), image.alpha, true);
        dict.append(" /SMask ");
        AppendInteger(&dict, mask);
        dict.append(" 0 R");
    }
    const int32_t object = writer_.ReserveObject();
    writer_.WriteStream(object, dict, image.pixels, true);
    objects_.push_back(object);
    softMasked_.push_back(image.alpha.empty() ? 0 : 1);
    info->width = image.width;
    info->height = image.height;
    return static_cast<int32_t>(objects_.size());
}

}  // namespace host::pdf
