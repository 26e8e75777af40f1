// Readers of placed files: each looks only at what placement needs and
// checks every length against the bytes it was given. The bytes come from
// files that records name, so nothing here trusts a size, an offset or a
// count before checking it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "HostExport.h"
#include "IPlacedContent.h"
#include "PMRect.h"

namespace pdfread {
struct PdfPageInfo;
}

namespace host::place {

// Pixel sizes above this, or page counts above kMaxPages, are refused.
inline constexpr int32_t kMaxPixels = 1 << 20;
inline constexpr int32_t kMaxPages = 1 << 20;

// The kind from the content's signature; `name` decides only for PostScript
// text that begins with a parameter block alone (".eps").
HOST_API PlacedFileInfo::Kind DetectFileKind(const uint8_t* data, std::size_t size, std::string_view name);

struct PictureHeader {
    int32_t width = 0, height = 0;
    double ppiX = 72, ppiY = 72;
};
// False with `error` when the file is not a whole picture of its kind (a
// truncated file among them).
HOST_API bool ReadPngHeader(const uint8_t* data, std::size_t size, PictureHeader* out, std::string* error);
HOST_API bool ReadJpegHeader(const uint8_t* data, std::size_t size, PictureHeader* out, std::string* error);
HOST_API bool ReadTiffHeader(const uint8_t* data, std::size_t size, PictureHeader* out, std::string* error);

// The EPS bounding box: %%HiResBoundingBox, else %%BoundingBox, else
// %%CropBox; "(atend)" values come from the trailer. False when the file
// has none of them (the box is then empty). A binary EPS header is
// followed to its PostScript section.
HOST_API bool ReadEpsBox(const uint8_t* data, std::size_t size, PMRect* box);
// Narrows a binary EPS to its PostScript section (the offset and length its
// header gives); other data stays whole. False when the header points
// outside the data.
HOST_API bool EpsPostScriptSection(const uint8_t** data, std::size_t* size);

// The fonts an EPS file needs and does not supply, from its DSC resource
// comments (the trailer's for "(atend)"), in order, each once.
HOST_API void ReadEpsFonts(const uint8_t* data, std::size_t size, std::vector<std::string>* fonts);

// A page's boxes in PDF user space; `has` says which the page (or its
// parents) gives. Index: 0 media, 1 crop, 2 bleed, 3 trim, 4 art.
struct PdfPageBoxes {
    PMRect box[5];
    bool has[5] = {};
    int32_t rotate = 0;
    std::vector<std::string> fonts;  // the page's fonts without an embedded font file
};
// The page count and the boxes of page `page` (from 0, clamped to the
// pages there are, `page` then set to the page read). False with `error`
// when qpdf cannot read the file, it has no pages, or it is truncated.
HOST_API bool ReadPdfPages(const uint8_t* data, std::size_t size, int32_t* page, int32_t* count, PdfPageBoxes* boxes,
                           std::string* error);
// The boxes of one page as read (the letter page when it gives no media box).
HOST_API PdfPageBoxes BoxesOfPage(const pdfread::PdfPageInfo& page);
// The box crop code `code` takes (see IPDFPlacePrefs), falling back to the
// crop box, then the media box, and reaching no further than the media box;
// in the page's user space.
HOST_API PMRect ChoosePdfPageBox(const PdfPageBoxes& boxes, int32_t code);
// The same box turned by the page's rotation and moved to 0,0.
HOST_API PMRect ChoosePdfBox(const PdfPageBoxes& boxes, int32_t code);

}  // namespace host::place
