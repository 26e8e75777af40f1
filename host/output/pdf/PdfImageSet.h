// PdfImageSet: the images of one PDF file. An image file is written once,
// the first time it is used, however often it is placed: files are keyed by
// their identity (canonical path, size, modification time). JPEG is passed
// through unchanged (DCTDecode); PNG and baseline TIFF are decoded and
// Flate-compressed, alpha as a soft mask. Under a print standard RGB is
// ICCBased and a picture's own ICC profile is kept.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "HostExport.h"

namespace host::pdf {

class PdfWriter;
struct DecodedImage;

struct ImageInfo {
    int32_t width = 0;   // pixels
    int32_t height = 0;
};

class HOST_API PdfImageSet {
public:
    explicit PdfImageSet(PdfWriter& writer) : writer_(writer) {}

    // The image's index (its resource name is /Im<index>) with its size;
    // -1 with `error` when the file cannot be read or is no image we place.
    int32_t Use(const std::string& path, ImageInfo* info, std::string* error);
    int32_t ObjectOf(int32_t image) const { return objects_.at(std::size_t(image - 1)); }
    int32_t Count() const { return static_cast<int32_t>(objects_.size()); }
    // The image has a soft mask (drawing it blends).
    bool SoftMasked(int32_t image) const { return softMasked_.at(std::size_t(image - 1)) != 0; }

private:
    int32_t WriteJpeg(const std::string& data, ImageInfo* info, std::string* error);
    int32_t WritePng(const std::string& data, ImageInfo* info, std::string* error);
    int32_t WriteTiff(const std::string& data, ImageInfo* info, std::string* error);
    int32_t WriteDecoded(const DecodedImage& image, const std::string& profile, ImageInfo* info);
    // The /ColorSpace value for `components` with an embedded `profile`
    // (may be empty); empty when RGB cannot be written under the standard.
    std::string Space(int32_t components, const std::string& profile);

    using Key = std::tuple<std::string, uint64_t, int64_t>;
    PdfWriter& writer_;
    std::map<Key, std::pair<int32_t, ImageInfo>> byFile_;
    std::vector<int32_t> objects_;
    std::vector<char> softMasked_;  // by index - 1
};

}  // namespace host::pdf
