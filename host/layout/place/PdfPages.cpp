// Page count and page boxes of a placed PDF, through qpdf.

// qpdf's pointers: std::shared_ptr throughout.
#define POINTERHOLDER_TRANSITION 4
#include <algorithm>
#include <cmath>
#include <string_view>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "PlaceReaders.h"

namespace host::place {
namespace {

bool Box(QPDFObjectHandle h, PMRect* out) {
    if (!h.isRectangle()) return false;
    const QPDFObjectHandle::Rectangle r = h.getArrayAsRectangle();
    const double x0 = std::min(r.llx, r.urx), x1 = std::max(r.llx, r.urx);
    const double y0 = std::min(r.lly, r.ury), y1 = std::max(r.lly, r.ury);
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return false;
    *out = PMRect(x0, y0, x1, y1);
    return true;
}

// A whole PDF file ends with its end-of-file marker; qpdf would rebuild a
// cut file from what is left and place a page that lost its content.
bool EndsWhole(const uint8_t* data, std::size_t size) {
    const std::size_t from = size > 1024 ? size - 1024 : 0;
    return std::string_view(reinterpret_cast<const char*>(data) + from, size - from).find("%%EOF") !=
           std::string_view::npos;
}

// A font's name without a subset tag ("ABCDEF+Name").
std::string FontName(QPDFObjectHandle font) {
    QPDFObjectHandle base = font.getKey("/BaseFont");
    std::string name = base.isName() ? base.getName().substr(1) : std::string();
    if (name.size() > 7 && name[6] == '+') name = name.substr(7);
    return name;
}

bool Embedded(QPDFObjectHandle font) {
    QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
    if (descendants.isArray() && descendants.getArrayNItems() > 0) font = descendants.getArrayItem(0);
    QPDFObjectHandle descriptor = font.getKey("/FontDescriptor");
    if (!descriptor.isDictionary()) return font.getKey("/Subtype").isName() && font.getKey("/Subtype").getName() == "/Type3";
    return descriptor.hasKey("/FontFile") || descriptor.hasKey("/FontFile2") || descriptor.hasKey("/FontFile3");
}

void PageFonts(QPDFPageObjectHelper& page, std::vector<std::string>* out) {
    QPDFObjectHandle resources = page.getAttribute("/Resources", false);
    if (!resources.isDictionary()) return;
    QPDFObjectHandle fonts = resources.getKey("/Font");
    if (!fonts.isDictionary()) return;
    for (const std::string& key : fonts.getKeys()) {
        QPDFObjectHandle font = fonts.getKey(key);
        if (!font.isDictionary() || Embedded(font)) continue;
        const std::string name = FontName(font);
        if (!name.empty() && std::find(out->begin(), out->end(), name) == out->end()) out->push_back(name);
    }
}

}  // namespace

PdfPageBoxes BoxesOfPage(QPDFPageObjectHelper& p) {
    PdfPageBoxes b;
    static const char* const kKeys[5] = {"/MediaBox", "/CropBox", "/BleedBox", "/TrimBox", "/ArtBox"};
    for (int i = 0; i < 5; ++i) {
        // Media and crop boxes are inherited from the page tree; the others are the page's own.
        QPDFObjectHandle h = i < 2 ? p.getAttribute(kKeys[i], false) : p.getObjectHandle().getKey(kKeys[i]);
        b.has[i] = Box(h, &b.box[i]);
    }
    if (!b.has[0]) b.box[0] = PMRect(0, 0, 612, 792), b.has[0] = true;  // the default letter page
    QPDFObjectHandle rotate = p.getAttribute("/Rotate", false);
    if (rotate.isInteger()) b.rotate = static_cast<int32_t>(((rotate.getIntValue() % 360) + 360) % 360);
    PageFonts(p, &b.fonts);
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
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processMemoryFile("placed file", reinterpret_cast<const char*>(data), size);
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        if (pages.empty() || pages.size() > std::size_t(kMaxPages)) {
            if (error) *error = pages.empty() ? "the PDF file has no pages" : "the PDF file has too many pages";
            return false;
        }
        *count = static_cast<int32_t>(pages.size());
        *page = std::clamp<int32_t>(*page, 0, *count - 1);
        *boxes = BoxesOfPage(pages[std::size_t(*page)]);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = std::string("the PDF file cannot be read: ") + e.what();
        return false;
    }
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
