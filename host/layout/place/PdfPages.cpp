// Page count and page boxes of a placed PDF, through qpdf.

#include <algorithm>
#include <string_view>

#include "PdfReadDocument.h"
#include "PlaceReaders.h"

namespace host::place {
namespace {

// A whole PDF file ends with its end-of-file marker; qpdf would rebuild a
// cut file from what is left and place a page that lost its content.
bool EndsWhole(const uint8_t* data, std::size_t size) {
    const std::size_t from = size > 1024 ? size - 1024 : 0;
    return std::string_view(reinterpret_cast<const char*>(data) + from, size - from).find("%%EOF") !=
           std::string_view::npos;
}

}  // namespace

PdfPageBoxes BoxesOfPage(const pdfread::PdfPageInfo& page) {
    PdfPageBoxes b;
    for (int i = 0; i < 5; ++i) {
        b.has[i] = page.has[i];
        if (b.has[i]) b.box[i] = PMRect(page.box[i].left, page.box[i].bottom, page.box[i].right, page.box[i].top);
    }
    if (!b.has[0]) b.box[0] = PMRect(0, 0, 612, 792), b.has[0] = true;  // the default letter page
    b.rotate = page.rotate;
    b.fonts = page.fonts;
    return b;
}

bool ReadPdfPages(const uint8_t* data, std::size_t size, int32_t* page, int32_t* count, PdfPageBoxes* boxes,
                  std::string* error) {
    if (size < 8 || std::string_view(reinterpret_cast<const char*>(data), 5) != "%PDF-") {
        if (error) *error = "not a PDF file";
        return false;
    }
    if (!EndsWhole(data, size)) {
        if (error) *error = "the PDF file is truncated";
        return false;
    }
    std::string why;
    const std::unique_ptr<pdfread::PdfReadDocument> pdf =
        pdfread::PdfReadDocument::OpenMemory(data, size, "placed file", &why);
    const std::size_t pages = pdf ? pdf->PageCount() : 0;
    if (pdf && (pages == 0 || pages > std::size_t(kMaxPages))) {
        if (error) *error = pages == 0 ? "the PDF file has no pages" : "the PDF file has too many pages";
        return false;
    }
    pdfread::PdfPageInfo info;
    if (pdf) {
        *count = static_cast<int32_t>(pages);
        *page = std::clamp<int32_t>(*page, 0, *count - 1);
    }
    if (!pdf || !pdf->Page(std::size_t(*page), &info, &why)) {
        if (error) *error = "the PDF file cannot be read: " + why;
        return false;
    }
    *boxes = BoxesOfPage(info);
    return true;
}

PMRect ChoosePdfPageBox(const PdfPageBoxes& b, int32_t code) {
    // Box index of each crop code: the content codes use the crop box, which
    // is what a viewer shows of the page.
    static const int kIndex[8] = {1, 1, 4, 1, 3, 2, 0, 1};
    const int wanted = code >= 0 && code < 8 ? kIndex[code] : 1;
    PMRect box = b.has[wanted] ? b.box[wanted] : b.has[1] ? b.box[1] : b.box[0];
    // A box reaches no further than the media box.
    if (wanted != 0) {
        const PMRect& m = b.box[0];
        box = PMRect(std::max(box.Left(), m.Left()), std::max(box.Top(), m.Top()), std::min(box.Right(), m.Right()),
                     std::min(box.Bottom(), m.Bottom()));
        if (box.Right() < box.Left() || box.Bottom() < box.Top()) box = m;
    }
    return box;
}

PMRect ChoosePdfBox(const PdfPageBoxes& b, int32_t code) {
    const PMRect box = ChoosePdfPageBox(b, code);
    double w = box.Right() - box.Left(), h = box.Bottom() - box.Top();
    if (b.rotate == 90 || b.rotate == 270) std::swap(w, h);
    return PMRect(0, 0, w, h);
}

}  // namespace host::place
