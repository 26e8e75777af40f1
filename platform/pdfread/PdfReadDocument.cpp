/*
 * Opens a PDF from memory or disk with qpdf and answers two kinds of question about a page: its
 * boxes, rotation and the names of fonts it lacks the files for, or the page itself as a form
 * XObject. Both ways of opening read the page list once, and later calls index into it from 0. For
 * a form, the page becomes a stream inside the opened document, and a graph copier then walks
 * everything it uses into the caller's sink under the sink's own numbers. Library exceptions are
 * caught in the calls that parse and turned into a failure result with an optional error text.
 */
#include "PdfReadDocument.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>

namespace pdfread {

namespace {

// Corners may come in any order: [612 792 0 0] gives 0, 0, 612, 792. On false `out` is left
// untouched.
bool Box(QPDFObjectHandle h, PdfRect* out) {
    if (!h.isRectangle()) return false;
    const QPDFObjectHandle::Rectangle r = h.getArrayAsRectangle();
    const double x0 = std::min(r.llx, r.urx), x1 = std::max(r.llx, r.urx);
    const double y0 = std::min(r.lly, r.ury), y1 = std::max(r.lly, r.ury);
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return false;
    *out = PdfRect{x0, y0, x1, y1};
    return true;
}

// A font's name without a subset tag ("ABCDEF+Name").
std::string FontName(QPDFObjectHandle font) {
    QPDFObjectHandle base = font.getKey("/BaseFont");
    // The library's names start with a slash, which is dropped here.
    std::string name = base.isName() ? base.getName().substr(1) : std::string();
    // Only the length and the plus sign at index 6 are tested, so "ABCDEF+" with nothing after it
    // stays whole.
    if (name.size() > 7 && name[6] == '+') name = name.substr(7);
    return name;
}

// A composite font keeps its descriptor on its descendant, so that one is examined instead. With
// no descriptor only a Type3 font counts as embedded, since its glyphs are content streams in the
// font itself; a standard font named without a descriptor does not.
bool Embedded(QPDFObjectHandle font) {
    QPDFObjectHandle descendants = font.getKey("/DescendantFonts");
    if (descendants.isArray() && descendants.getArrayNItems() > 0) font = descendants.getArrayItem(0);
    QPDFObjectHandle descriptor = font.getKey("/FontDescriptor");
    if (!descriptor.isDictionary()) return font.getKey("/Subtype").isName() && font.getKey("/Subtype").getName() == "/Type3";
    return descriptor.hasKey("/FontFile") || descriptor.hasKey("/FontFile2") || descriptor.hasKey("/FontFile3");
}

void PageFonts(QPDFPageObjectHelper& page, std::vector<std::string>* out) {
    // Inherited resources count too; false asks for no private copy, since nothing is changed
    // here.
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

// The numbers of an array of `n` numbers; `out` unchanged otherwise.
void Numbers(QPDFObjectHandle array, double* out, int n) {
    if (!array.isArray() || array.getArrayNItems() != n) return;
    // All elements are checked before the first is stored, so a bad array never leaves `out` half
    // written.
    for (int i = 0; i < n; ++i)
        if (!array.getArrayItem(i).isNumber()) return;
    for (int i = 0; i < n; ++i) out[i] = array.getArrayItem(i).getNumericValue();
}

// Copies an object graph into the sink, each indirect object once under a
// new number.
class GraphCopier {
public:
    explicit GraphCopier(PdfObjectSink& sink) : sink_(sink) {}

    // Needs an indirect object: direct ones all have the id 0 0 and would share one number. The
    // number is recorded before the object is written, so two objects that refer to each other are
    // each queued once and the walk ends.
    int32_t NumberOf(QPDFObjectHandle h) {
        const QPDFObjGen og = h.getObjGen();
        auto found = numbers_.find(og);
        if (found != numbers_.end()) return found->second;
        const int32_t id = sink_.Reserve();
        numbers_.emplace(og, id);
        queue_.push_back(h);
        return id;
    }

    // Writes everything reached so far and what it reaches in turn.
    void Drain() {
        // The last object reached is written first, so objects arrive at the sink out of number
        // order. Using a queue keeps long chains of references from deepening the call stack.
        while (!queue_.empty()) {
            QPDFObjectHandle h = queue_.back();
            queue_.pop_back();
            const int32_t id = numbers_.at(h.getObjGen());
            if (h.isStream()) {
                std::string entries;
                Entries(h.getDict(), &entries, true);
                // The data stays encoded, which matches the /Filter entry copied with the
                // dictionary. The view passed below is only guaranteed for the duration of the
                // call.
                std::shared_ptr<Buffer> raw = h.getRawStreamData();
                sink_.Stream(id, entries,
                             std::string_view(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize()));
            } else {
                std::string body;
                Body(h, &body);
                sink_.Object(id, body);
            }
        }
    }

private:
    void Value(QPDFObjectHandle h, std::string* out) {
        // The source's generation is dropped: an object given number 7 is written as "7 0 R".
        if (h.isIndirect()) {
            out->append(std::to_string(NumberOf(h)));
            out->append(" 0 R");
            return;
        }
        Body(h, out);
    }

    // An object's own text, its members by value or reference.
    void Body(QPDFObjectHandle h, std::string* out) {
        if (h.isArray()) {
            out->push_back('[');
            for (int i = 0, n = h.getArrayNItems(); i < n; ++i) {
                out->push_back(' ');
                Value(h.getArrayItem(i), out);
            }
            out->append(" ]");
        } else if (h.isDictionary()) {
            out->append("<<");
            Entries(h, out, false);
            out->append(" >>");
        } else if (h.isStream()) {
            out->append("null");  // streams are never direct
        } else {
            // Plain unparsing of an indirect object would give its reference in the source; this
            // writes the value.
            out->append(h.unparseResolved());
        }
    }

    void Entries(QPDFObjectHandle dict, std::string* out, bool stream) {
        for (const std::string& key : dict.getKeys()) {
            // A stream's length is the writer's; nothing of a page tree
            // comes along.
            if ((stream && key == "/Length") || key == "/Parent") continue;
            // A stream's entries start with empty text and get no leading space; a dictionary's
            // follow "<<" and do.
            if (!out->empty()) out->push_back(' ');
            // Keys are held decoded, so a space in a name has to be escaped again as #20.
            out->append(QPDFObjectHandle::newName(key).unparse());
            out->push_back(' ');
            Value(dict.getKey(key), out);
        }
    }

    PdfObjectSink& sink_;
    std::map<QPDFObjGen, int32_t> numbers_;
    // Objects numbered but not yet written.
    std::vector<QPDFObjectHandle> queue_;
};

}  // namespace

struct PdfReadDocument::Impl {
    QPDF pdf;
    // Declared after `pdf`, so they are destroyed before the document they refer to.
    std::vector<QPDFPageObjectHelper> pages;
};

PdfReadDocument::PdfReadDocument(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
PdfReadDocument::~PdfReadDocument() = default;

// The library does not copy the buffer and reads objects from it on demand, so `data` must outlive
// the document. `description` stands in for a file name in error messages.
std::unique_ptr<PdfReadDocument> PdfReadDocument::OpenMemory(const uint8_t* data, std::size_t size,
                                                             const std::string& description, std::string* error) {
    try {
        auto impl = std::make_unique<Impl>();
        impl->pdf.setSuppressWarnings(true);
        impl->pdf.processMemoryFile(description.c_str(), reinterpret_cast<const char*>(data), size);
        impl->pages = QPDFPageDocumentHelper(impl->pdf).getAllPages();
        return std::unique_ptr<PdfReadDocument>(new PdfReadDocument(std::move(impl)));
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
}

std::unique_ptr<PdfReadDocument> PdfReadDocument::OpenFile(const std::string& path, std::string* error) {
    try {
        auto impl = std::make_unique<Impl>();
        impl->pdf.setSuppressWarnings(true);
        impl->pdf.processFile(path.c_str());
        // Listing the pages here makes an unreadable page tree fail the opening, not a later call.
        impl->pages = QPDFPageDocumentHelper(impl->pdf).getAllPages();
        return std::unique_ptr<PdfReadDocument>(new PdfReadDocument(std::move(impl)));
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return nullptr;
    }
}

std::size_t PdfReadDocument::PageCount() const { return impl_->pages.size(); }

bool PdfReadDocument::Page(std::size_t index, PdfPageInfo* info, std::string* error) {
    if (index >= impl_->pages.size()) {
        // The message counts from 1: index 3 of a three-page file is reported as page 4.
        if (error) *error = "there is no page " + std::to_string(index + 1);
        return false;
    }
    try {
        QPDFPageObjectHelper& p = impl_->pages[index];
        // Filled locally and moved out at the end, so a failure leaves `info` as it was.
        PdfPageInfo b;
        // The order fixes each box's index in the result, and the two inheritable boxes must stay
        // first for the test on `i` below.
        static const char* const kKeys[5] = {"/MediaBox", "/CropBox", "/BleedBox", "/TrimBox", "/ArtBox"};
        for (int i = 0; i < 5; ++i) {
            // Media and crop boxes are inherited from the page tree; the others are the page's own.
            QPDFObjectHandle h = i < 2 ? p.getAttribute(kKeys[i], false) : p.getObjectHandle().getKey(kKeys[i]);
            b.has[i] = Box(h, &b.box[i]);
        }
        QPDFObjectHandle rotate = p.getAttribute("/Rotate", false);
        // The remainder of a negative number is negative, hence the added turn: -90 becomes 270,
        // and 450 becomes 90.
        if (rotate.isInteger()) b.rotate = static_cast<int32_t>(((rotate.getIntValue() % 360) + 360) % 360);
        PageFonts(p, &b.fonts);
        *info = std::move(b);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

// `number` and `shown` are set only on success, but the sink may already have received objects
// when a failure occurs.
bool PdfReadDocument::PageForm(std::size_t index, const PdfRect& box, PdfObjectSink& sink, int32_t* number,
                               PdfRect* shown, std::string* error) {
    if (index >= impl_->pages.size()) {
        if (error) *error = "there is no page " + std::to_string(index + 1);
        return false;
    }
    try {
        QPDFObjectHandle xobject = impl_->pages[index].getFormXObjectForPage(true);
        // The form shows the chosen box; the library's matrix turns and
        // scales the page as it would show.
        QPDFObjectHandle dict = xobject.getDict();
        // /BBox applies before /Matrix, so `box` is in the page's unrotated coordinates.
        dict.replaceKey("/BBox", QPDFObjectHandle::newArray(
                                     QPDFObjectHandle::Rectangle(box.left, box.bottom, box.right, box.top)));
        // The form's box as it shows: its /BBox through its /Matrix.
        double r[4] = {0, 0, 0, 0}, m[6] = {1, 0, 0, 1, 0, 0};
        Numbers(dict.getKey("/BBox"), r, 4);
        // Without a /Matrix the identity set above remains.
        Numbers(dict.getKey("/Matrix"), m, 6);
        const double xs[4] = {r[0], r[2], r[0], r[2]}, ys[4] = {r[1], r[1], r[3], r[3]};
        PdfRect out{1e18, 1e18, -1e18, -1e18};
        // A turn can make any corner the lowest or leftmost, so all four are mapped. Box 0 0 200
        // 100 through matrix 0 -1 1 0 0 200 sends (x, y) to (y, 200 - x), giving 0 0 100 200.
        for (int i = 0; i < 4; ++i) {
            const double x = m[0] * xs[i] + m[2] * ys[i] + m[4], y = m[1] * xs[i] + m[3] * ys[i] + m[5];
            out.left = std::min(out.left, x), out.right = std::max(out.right, x);
            out.bottom = std::min(out.bottom, y), out.top = std::max(out.top, y);
        }
        GraphCopier copier(sink);
        // This queues the form as the root; without it the drain would have nothing to write.
        const int32_t id = copier.NumberOf(xobject);
        copier.Drain();
        *number = id;
        *shown = out;
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

}  // namespace pdfread
