// The picture import provider: PNG, JPEG and TIFF files, judged by the same
// bounded header readers as placing, and drawn scaled into a caller's pixel
// buffer by its picture reader. It imports no text: a picture is placed.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "CPMUnknown.h"
#include "IImageReader.h"
#include "IImportProvider.h"
#include "JpegImage.h"
#include "PlaceImport.h"
#include "PlaceReaders.h"
#include "PlugInRegistration.h"
#include "PngImage.h"
#include "TiffImage.h"

namespace {

using host::place::PictureHeader;

// The whole stream, up to the placing limit; false on a read error or a
// larger stream. The stream is rewound either way.
bool ReadPictureStream(IImportStream* stream, std::vector<uint8_t>* out) {
    // Cleared first, so old bytes never mix with new ones. After a failure out may hold part of
    // the stream, so callers must test the result before using it.
    out->clear();
    if (!stream || !stream->Rewind()) return false;
    uint8_t chunk[16 * 1024];
    bool ok = true;
    for (;;) {
        const int64_t n = stream->Read(chunk, sizeof chunk);
        if (n < 0) {
            ok = false;
            break;
        }
        // Only a read of 0 bytes ends the loop; a short read just adds fewer bytes.
        if (n == 0) break;
        // Tested before the insert, so the vector never grows past the limit. A stream of exactly
        // the limit still passes.
        if (static_cast<int64_t>(out->size()) + n > host::place::kMaxPlacedFileSize) {
            ok = false;
            break;
        }
        out->insert(out->end(), chunk, chunk + n);
    }
    stream->Rewind();
    return ok;
}

// The picture kind of whole, well-formed picture bytes, or kUnknown with
// the reason.
PlacedFileInfo::Kind WholePictureKind(const std::vector<uint8_t>& data, std::string* error) {
    // The kind comes from the bytes, then the matching header reader walks the whole structure.
    // The header itself is dropped, as only the verdict matters here. The error pointer must not
    // be null, since the default case writes through it.
    const PlacedFileInfo::Kind kind = host::place::DetectFileKind(data.data(), data.size(), "");
    PictureHeader header;
    bool ok = false;
    switch (kind) {
        case PlacedFileInfo::kPNG: ok = host::place::ReadPngHeader(data.data(), data.size(), &header, error); break;
        case PlacedFileInfo::kJPEG: ok = host::place::ReadJpegHeader(data.data(), data.size(), &header, error); break;
        case PlacedFileInfo::kTIFF: ok = host::place::ReadTiffHeader(data.data(), data.size(), &header, error); break;
        default: *error = "the file is no PNG, JPEG or TIFF picture"; break;
    }
    return ok ? kind : PlacedFileInfo::kUnknown;
}

// Expects a kind that WholePictureKind has accepted. The default case fails without setting a
// reason.
bool DecodePicture(PlacedFileInfo::Kind kind, const std::vector<uint8_t>& data, host::pdf::DecodedImage* image,
                   std::string* error) {
    // The decoders take a std::string, so the file is held twice in memory while decoding.
    const std::string bytes(data.begin(), data.end());
    switch (kind) {
        case PlacedFileInfo::kPNG: return host::pdf::DecodePng(bytes, image, error);
        case PlacedFileInfo::kTIFF: return host::pdf::DecodeTiff(bytes, image, error);
        case PlacedFileInfo::kJPEG:
            // This decoder has no error parameter, so the reason is supplied here.
            if (host::pdf::DecodeJpeg(bytes, image)) return true;
            *error = "the JPEG data cannot be decoded";
            return false;
        default: return false;
    }
}

// One source pixel as RGB (grey spread, CMYK as plain inks).
void PictureRgb(const host::pdf::DecodedImage& image, std::size_t i, double rgb[3]) {
    // The uint8_t cast keeps a byte of 0xFF at 255, and so at 1.0, even where the stored element
    // is a signed char.
    const auto v = [&](int k) {
        return uint8_t(image.pixels[i * std::size_t(image.components) + std::size_t(k)]) / 255.0;
    };
    if (image.components == 1) {
        rgb[0] = rgb[1] = rgb[2] = v(0);
    } else if (image.components == 3) {
        for (int k = 0; k < 3; ++k) rgb[k] = v(k);
    } else {
        // Reached with four components, as the reader refuses other counts beforehand. Each ink
        // darkens its own channel and black darkens all three: cyan 0.5 with black 0.2 gives red
        // 0.5 * 0.8 = 0.4.
        for (int k = 0; k < 3; ++k) rgb[k] = (1 - v(k)) * (1 - v(3));
    }
}

class PictureImportProvider : public CPMUnknown<IImportProvider> {
public:
    using CPMUnknown::CPMUnknown;

    int32_t GetFormatCount() const override { return 1; }
    PMString GetFormatName(int32_t index) const override {
        return index == 0 ? PMString("Picture Import Filter", PMString::kNoTranslate) : PMString();
    }
    // Reads the whole stream and walks its structure, so a cut-off picture is declined here,
    // before anything is decoded. The bytes are examined only if the read succeeded.
    int32_t CanImportThisStream(IImportStream* stream) override {
        std::vector<uint8_t> data;
        std::string why;
        return ReadPictureStream(stream, &data) && WholePictureKind(data, &why) != PlacedFileInfo::kUnknown ? 2 : 0;
    }
    // Always fails, and sets story to null so that the caller cannot go on with an old reference.
    ErrorCode ImportIntoNewStory(IDataBase*, IImportStream*, UIDRef* story, std::string* error) override {
        if (story) *story = UIDRef::gNull;
        if (error) *error = "a picture is placed into a frame, not imported as text";
        return kFailure;
    }
};

class PictureImageReader : public CPMUnknown<IImageReader> {
public:
    using CPMUnknown::CPMUnknown;

    bool ReadScaledImage(IImportStream* stream, int32_t width, int32_t height, uint8_t* rgb,
                         std::string* error) override {
        // Read always gets a real string to write its reason to, so it needs no null checks. On
        // success the caller's error is emptied, which clears an earlier message.
        std::string why;
        const bool ok = Read(stream, width, height, rgb, &why);
        if (error) *error = ok ? std::string() : why;
        return ok;
    }

private:
    // Every check and the decoding come before the first write to rgb, so a failure leaves the
    // buffer as it was. The buffer must hold width * height * 3 bytes, which cannot be checked
    // here.
    static bool Read(IImportStream* stream, int32_t width, int32_t height, uint8_t* rgb, std::string* why) {
        if (!rgb || width <= 0 || height <= 0) return *why = "no pixel buffer to draw into", false;
        std::vector<uint8_t> data;
        if (!ReadPictureStream(stream, &data)) return *why = "the file cannot be read", false;
        const PlacedFileInfo::Kind kind = WholePictureKind(data, why);
        if (kind == PlacedFileInfo::kUnknown) return false;
        host::pdf::DecodedImage image;
        if (!DecodePicture(kind, data, &image, why)) return false;
        if (image.width <= 0 || image.height <= 0 ||
            (image.components != 1 && image.components != 3 && image.components != 4))
            return *why = "the picture has no pixels that can be shown", false;
        // The largest size that fits, keeping the proportions, centred;
        // each target pixel takes the source pixel under its centre.
        const double scale = std::min(double(width) / image.width, double(height) / image.height);
        // A 400 by 200 picture in a 100 by 100 target has scale 0.25 and becomes 100 by 50, with
        // top 25. The clamp keeps very thin pictures visible: 1000 by 1 would round to a height of
        // 0 and is raised to 1.
        const int32_t w = std::clamp(int32_t(std::lround(image.width * scale)), 1, width);
        const int32_t h = std::clamp(int32_t(std::lround(image.height * scale)), 1, height);
        const int32_t left = (width - w) / 2, top = (height - h) / 2;
        const std::size_t count = std::size_t(image.width) * std::size_t(image.height);
        // Transparency is used only when there is exactly one alpha value per pixel; otherwise the
        // picture counts as opaque, and alpha is never indexed out of range.
        const bool alpha = image.alpha.size() == count;
        for (int32_t y = 0; y < h; ++y) {
            // With 200 source rows on 50 target rows, row 0 takes source row 2 (0.5 * 200 / 50)
            // and row 49 takes 198. The min keeps rounding from stepping past the last row.
            const int32_t sy = std::min(image.height - 1, int32_t((y + 0.5) * image.height / h));
            for (int32_t x = 0; x < w; ++x) {
                const int32_t sx = std::min(image.width - 1, int32_t((x + 0.5) * image.width / w));
                const std::size_t i = std::size_t(sy) * std::size_t(image.width) + std::size_t(sx);
                double c[3];
                PictureRgb(image, i, c);
                const double a = alpha ? uint8_t(image.alpha[i]) / 255.0 : 1.0;
                // Target rows are packed, width * 3 bytes each without padding.
                uint8_t* out = rgb + (std::size_t(top + y) * std::size_t(width) + std::size_t(left + x)) * 3;
                // Blends with what the buffer already holds, so the caller must fill in the
                // background first; the margins around the picture are not touched. White with
                // alpha 128 over 0 gives 128.
                for (int k = 0; k < 3; ++k) out[k] = uint8_t(std::lround(c[k] * 255 * a + out[k] * (1 - a)));
            }
        }
        return true;
    }
};

REGISTER_IMPLEMENTATION(PictureImportProvider, kPictureImportProviderImpl.Get());
REGISTER_IMPLEMENTATION(PictureImageReader, kPictureImageReaderImpl.Get());

}  // namespace
