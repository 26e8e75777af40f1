/*
 * Turns pages of placed PDF files, and EPS files converted to PDF, into form XObjects of the
 * writer, answering a form ID or -1 with a reason. UseEps converts the file and then goes through
 * UsePdfPage, which looks the page up by file state, page and crop code and calls Import on a
 * miss. Import collects the page's objects in a WriterSink, checks their fonts, and only then
 * flushes them and registers the form. Failed imports are remembered under that full key, while
 * the lookup by box holds successful ones only.
 */
#include "PlacedPdfSet.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <vector>

#include "IPDFPlacePrefs.h"
#include "PdfReadDocument.h"
#include "PdfWriter.h"
#include "PlaceReaders.h"

namespace host::pdf {

namespace {

// A placed page's objects, under numbers of the writer's own, held until
// the page is known to be placed, then written. The fonts they define
// without their program are noted on the way.
class WriterSink : public pdfread::PdfObjectSink {
public:
    explicit WriterSink(PdfWriter& writer) : writer_(writer) {}
    // Numbers come from the writer at once, so the bodies held here can already refer to each
    // other by their final numbers.
    int32_t Reserve() override { return writer_.ReserveObject(); }
    void Object(int32_t number, const std::string& body) override {
        NoteFont(body);
        objects_.push_back({number, body, std::string(), false});
    }
    // The data is copied because it is written only at Flush, after the reader's view may have
    // gone; stream entries are not searched for fonts.
    void Stream(int32_t number, const std::string& entries, std::string_view data) override {
        objects_.push_back({number, " " + entries + " ", std::string(data), true});
    }
    void Flush() {
        for (const Held& o : objects_) {
            if (o.stream) {
                writer_.WriteStream(o.number, o.text, o.data, false);
            } else {
                // Written on its own rather than through WriteObject, which may pack it into an
                // object stream: an imported object may be the number a stream's /Length refers
                // to, and the sink does not tell those apart.
                writer_.BeginObject(o.number);
                writer_.Write(o.text);
                writer_.EndObject();
            }
        }
        objects_.clear();
    }
    const std::set<std::string>& UnembeddedFonts() const { return unembedded_; }

private:
    struct Held {
        int32_t number;
        std::string text, data;
        bool stream;
    };
    // A simple font with no descriptor (the base fonts) or a descriptor
    // with no font program: the reader must find the font itself.
    void NoteFont(const std::string& body) {
        // Compiled once for all calls. The \b after /Font keeps /FontDescriptor and /FontFile from
        // counting as a font. A body with /Type /Font /Subtype /Type1 /BaseFont /Helvetica and no
        // /FontDescriptor notes "Helvetica". A composite font (Type0) does not match as simple; it
        // is caught through the descriptor of its descendant font.
        static const std::regex font(R"(/Type\s*/Font\b)"), simple(R"(/Subtype\s*/(Type1|TrueType|MMType1)\b)"),
            descriptor(R"(/Type\s*/FontDescriptor\b)"), baseFont(R"(/BaseFont\s*/([^\s/\[\]<>()]+))"),
            fontName(R"(/FontName\s*/([^\s/\[\]<>()]+))");
        std::smatch name;
        // The plain search for /FontFile also finds /FontFile2 and /FontFile3, so a descriptor
        // with any of the three counts as embedded.
        if (std::regex_search(body, descriptor)) {
            if (body.find("/FontFile") == std::string::npos && std::regex_search(body, name, fontName))
                unembedded_.insert(name[1]);
        } else if (std::regex_search(body, font) && std::regex_search(body, simple) &&
                   body.find("/FontDescriptor") == std::string::npos && std::regex_search(body, name, baseFont)) {
            unembedded_.insert(name[1]);
        }
    }
    PdfWriter& writer_;
    std::vector<Held> objects_;
    std::set<std::string> unembedded_;
};

// Resolves links and relative parts, so that two paths to one file share a key; size and time make
// a changed file a new key.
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
        // The error_code form reports a failed removal without throwing, which a destructor must
        // not do.
        std::filesystem::remove_all(tempFolder_, ec);
    }
}

PlacedPdfSet::Form PlacedPdfSet::Import(const Key& key) {
    const auto& [canonical, size, time, page, cropCode] = key;
    Form form;
    std::string why;
    const std::unique_ptr<pdfread::PdfReadDocument> pdf = pdfread::PdfReadDocument::OpenFile(canonical, &why);
    // The page index is 0-based and the message counts from 1: index 4 in a four-page file is
    // reported as "no page 5". A file that did not open falls through to the next test, which
    // reports it with the reason from OpenFile.
    if (pdf && (page < 0 || std::size_t(page) >= pdf->PageCount())) {
        form.error = "the placed file \"" + canonical + "\" has no page " + std::to_string(page + 1);
        return form;
    }
    pdfread::PdfPageInfo info;
    if (!pdf || !pdf->Page(std::size_t(page), &info, &why)) {
        form.error = "the placed file \"" + canonical + "\" cannot be read: " + why;
        return form;
    }
    const PMRect chosen = place::ChoosePdfPageBox(place::BoxesOfPage(info), cropCode);
    // Another crop code that comes to the same box shows the same form.
    const BoxKey boxKey(canonical, size, time, page, chosen.Left(), chosen.Top(), chosen.Right(), chosen.Bottom());
    if (auto same = boxForms_.find(boxKey); same != boxForms_.end()) return same->second;
    // Lives for this import only: a return before Flush drops the held objects, and none of them
    // reaches the output.
    WriterSink sink(writer_);
    int32_t object = 0;
    pdfread::PdfRect shown;
    if (!pdf->PageForm(std::size_t(page), pdfread::PdfRect{chosen.Left(), chosen.Top(), chosen.Right(), chosen.Bottom()},
                       sink, &object, &shown, &why)) {
        form.error = "the placed file \"" + canonical + "\" cannot be read: " + why;
        return form;
    }
    // A page whose fonts are not in it prints only where the same fonts
    // are installed: said for each font, and under a print standard, which
    // takes none such, the page is not placed.
    if (!sink.UnembeddedFonts().empty()) {
        std::string names;
        for (const std::string& n : sink.UnembeddedFonts()) {
            writer_.AddWarning("the placed file \"" + canonical + "\" uses the font " + n + ", which it does not embed");
            names += (names.empty() ? "" : ", ") + n;
        }
        if (writer_.UnderStandard()) {
            form.error = "the placed file \"" + canonical + "\" is left out: a PDF/X file takes no font that is not "
                         "embedded (" + names + ")";
            return form;
        }
    }
    sink.Flush();
    // Takes the box PageForm reports, not the one asked for.
    form.box = PMRect(shown.left, shown.bottom, shown.right, shown.top);
    form.id = writer_.AddForm(object);
    // Entered only after the form exists, so a hit above can be returned without looking at its
    // error.
    boxForms_.emplace(boxKey, form);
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
    // The result is stored even when the import failed, so a bad page used on many records is
    // opened once and answers the same error each time.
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
        // The folder is made at the first EPS. mkdtemp fills in the X's of pattern in place, so
        // the name is taken afterwards; on failure tempFolder_ stays empty and the next new EPS
        // tries again.
        if (tempFolder_.empty()) {
            std::string pattern = (std::filesystem::temp_directory_path() / "corvane-eps-XXXXXX").string();
            if (::mkdtemp(pattern.data())) tempFolder_ = pattern;
        }
        // The map gains an entry for every EPS, failed ones too, so its size gives a fresh name
        // each time: 0.pdf, then 1.pdf. The converted file has to stay until the set is destroyed,
        // because each later use resolves its path again in UsePdfPage.
        const std::string pdf = tempFolder_ + "/" + std::to_string(converted_.size()) + ".pdf";
        std::string why;
        const bool ok = !tempFolder_.empty() && ConvertEpsToPdf(ghostscript_, canonical, pdf, seconds_, &why);
        // An empty path marks a failed conversion, which is therefore not tried again.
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
