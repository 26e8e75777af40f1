// qpdf without its old pointer type: shared pointers only.
#define POINTERHOLDER_TRANSITION 4

#include "PlacedPdfSet.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include "IPDFPlacePrefs.h"
#include "PdfNumbers.h"
#include "PdfWriter.h"
#include "PlaceReaders.h"

namespace host::pdf {

namespace {

// Copies a qpdf object graph into the writer, each indirect object once
// under a new number.
class GraphCopier {
public:
    explicit GraphCopier(PdfWriter& writer) : writer_(writer) {}

    int32_t NumberOf(QPDFObjectHandle h) {
        const QPDFObjGen og = h.getObjGen();
        auto found = numbers_.find(og);
        if (found != numbers_.end()) return found->second;
        const int32_t id = writer_.ReserveObject();
        numbers_.emplace(og, id);
        queue_.push_back(h);
        return id;
    }

    void Value(QPDFObjectHandle h, std::string* out) {
        if (h.isIndirect()) {
            AppendInteger(out, NumberOf(h));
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
            Dictionary(h, out, false);
        } else if (h.isStream()) {
            out->append("null");  // streams are never direct
        } else {
            out->append(h.unparseResolved());
        }
    }

    void Dictionary(QPDFObjectHandle dict, std::string* out, bool stream) {
        out->append("<<");
        for (const std::string& key : dict.getKeys()) {
            // A stream's length is ours to write; nothing of a page tree
            // comes along.
            if ((stream && key == "/Length") || key == "/Parent") continue;
            out->push_back(' ');
            AppendName(out, key.substr(1));
            out->push_back(' ');
            Value(dict.getKey(key), out);
        }
        out->append(" >>");
    }

    // Writes everything reached so far and what it reaches in turn.
    void Drain() {
        while (!queue_.empty()) {
            QPDFObjectHandle h = queue_.back();
            queue_.pop_back();
            const int32_t id = numbers_.at(h.getObjGen());
            if (h.isStream()) {
                std::string dict;
                std::shared_ptr<Buffer> raw = h.getRawStreamData();
                QPDFObjectHandle streamDict = h.getDict();
                // Dictionary() leaves out /Length; WriteStream adds it.
                Dictionary(streamDict, &dict, true);
                dict = dict.substr(2, dict.size() - 4);  // the entries only
                writer_.WriteStream(
                    id, dict,
                    std::string_view(reinterpret_cast<const char*>(raw->getBuffer()), raw->getSize()), false);
            } else {
                std::string body;
                Body(h, &body);
                writer_.BeginObject(id);
                writer_.Write(body);
                writer_.EndObject();
            }
        }
    }

private:
    PdfWriter& writer_;
    std::map<QPDFObjGen, int32_t> numbers_;
    std::vector<QPDFObjectHandle> queue_;
};

// The numbers of an array of `n` numbers; `out` unchanged otherwise.
void Numbers(QPDFObjectHandle array, double* out, int n) {
    if (!array.isArray() || array.getArrayNItems() != n) return;
    for (int i = 0; i < n; ++i)
        if (!array.getArrayItem(i).isNumber()) return;
    for (int i = 0; i < n; ++i) out[i] = array.getArrayItem(i).getNumericValue();
}

bool FileKey(const std::string& path, std::string* canonical, uint64_t* size, int64_t* time, std::string* error) {
    std::error_code ec;
    const std::filesystem::path c = std::filesystem::canonical(path, ec);
    if (ec) {
        *error = "the placed file \"" + path + "\" is missing";
        return false;
    }
    *canonical = c.string();
    *size = std::filesystem::file_size(c, ec);
    *time = int64_t(std::filesystem::last_write_time(c, ec).time_since_epoch().count());
    return true;
}

}  // namespace

PlacedPdfSet::PlacedPdfSet(PdfWriter& writer) : writer_(writer) {}

PlacedPdfSet::~PlacedPdfSet() {
    if (!tempFolder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempFolder_, ec);
    }
}

PlacedPdfSet::Form PlacedPdfSet::Import(const Key& key) {
    const auto& [canonical, size, time, page, cropCode] = key;
    Form form;
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(canonical.c_str());
        std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
        if (page < 0 || page >= int32_t(pages.size())) {
            form.error = "the placed file \"" + canonical + "\" has no page " + std::to_string(page + 1);
            return form;
        }
        QPDFPageObjectHelper& placed = pages[std::size_t(page)];
        const PMRect chosen = place::ChoosePdfPageBox(place::BoxesOfPage(placed), cropCode);
        // Another crop code that comes to the same box shows the same form.
        const BoxKey boxKey(canonical, size, time, page, chosen.Left(), chosen.Top(), chosen.Right(), chosen.Bottom());
        if (auto same = boxForms_.find(boxKey); same != boxForms_.end()) return same->second;
        QPDFObjectHandle xobject = placed.getFormXObjectForPage(true);
        // The form shows the chosen box; qpdf's matrix turns and scales the
        // page as it would show.
        QPDFObjectHandle dict = xobject.getDict();
        dict.replaceKey("/BBox", QPDFObjectHandle::newArray(QPDFObjectHandle::Rectangle(
                                     chosen.Left(), chosen.Top(), chosen.Right(), chosen.Bottom())));
        // The form's box as it shows: its /BBox through its /Matrix.
        double r[4] = {0, 0, 0, 0}, m[6] = {1, 0, 0, 1, 0, 0};
        Numbers(dict.getKey("/BBox"), r, 4);
        Numbers(dict.getKey("/Matrix"), m, 6);
        const double xs[4] = {r[0], r[2], r[0], r[2]}, ys[4] = {r[1], r[1], r[3], r[3]};
        double left = 1e18, bottom = 1e18, right = -1e18, top = -1e18;
        for (int i = 0; i < 4; ++i) {
            const double x = m[0] * xs[i] + m[2] * ys[i] + m[4], y = m[1] * xs[i] + m[3] * ys[i] + m[5];
            left = std::min(left, x), right = std::max(right, x);
            bottom = std::min(bottom, y), top = std::max(top, y);
        }
        form.box = PMRect(left, bottom, right, top);
        GraphCopier copier(writer_);
        const int32_t object = copier.NumberOf(xobject);
        copier.Drain();
        form.id = writer_.AddForm(object);
        boxForms_.emplace(boxKey, form);
    } catch (const std::exception& e) {
        form.error = "the placed file \"" + canonical + "\" cannot be read: " + e.what();
        form.id = -1;
    }
    return form;
}

int32_t PlacedPdfSet::UsePdfPage(const std::string& path, int32_t page, int32_t cropCode, PMRect* box,
                                 std::string* error) {
    std::string canonical;
    uint64_t size = 0;
    int64_t time = 0;
    std::string why;
    if (!FileKey(path, &canonical, &size, &time, &why)) {
        if (error) *error = why;
        return -1;
    }
    const Key key(canonical, size, time, page, cropCode);
    auto found = forms_.find(key);
    if (found == forms_.end()) found = forms_.emplace(key, Import(key)).first;
    if (found->second.id < 0) {
        if (error) *error = found->second.error;
        return -1;
    }
    if (box) *box = found->second.box;
    return found->second.id;
}

int32_t PlacedPdfSet::UseEps(const std::string& path, PMRect* box, std::string* error) {
    std::error_code ec;
    const std::string canonical = std::filesystem::canonical(path, ec).string();
    if (ec) {
        if (error) *error = "the placed file \"" + path + "\" is missing";
        return -1;
    }
    auto done = converted_.find(canonical);
    if (done == converted_.end()) {
        if (tempFolder_.empty()) {
            std::string pattern = (std::filesystem::temp_directory_path() / "corvane-eps-XXXXXX").string();
            if (::mkdtemp(pattern.data())) tempFolder_ = pattern;
        }
        const std::string pdf = tempFolder_ + "/" + std::to_string(converted_.size()) + ".pdf";
        std::string why;
        const bool ok = !tempFolder_.empty() && ConvertEpsToPdf(ghostscript_, canonical, pdf, seconds_, &why);
        done = converted_.emplace(canonical, ok ? pdf : std::string()).first;
        if (!ok) conversionErrors_[canonical] = "the EPS file \"" + path + "\" cannot be converted: " + why;
    }
    if (done->second.empty()) {
        // Told once per file; later uses fail quietly.
        if (error) *error = conversionErrors_[canonical];
        conversionErrors_[canonical].clear();
        return -1;
    }
    // Ghostscript's page is the EPS's bounding box.
    return UsePdfPage(done->second, 0, IPDFPlacePrefs::kCropMedia, box, error);
}

}  // namespace host::pdf
