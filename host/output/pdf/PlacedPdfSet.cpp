#include "PlacedPdfSet.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "IPDFPlacePrefs.h"
#include "PdfReadDocument.h"
#include "PdfWriter.h"
#include "PlaceReaders.h"

namespace host::pdf {

namespace {

// A placed page's objects go into the writer under numbers of its own.
class WriterSink : public pdfread::PdfObjectSink {
public:
    explicit WriterSink(PdfWriter& writer) : writer_(writer) {}
    int32_t Reserve() override { return writer_.ReserveObject(); }
    void Object(int32_t number, const std::string& body) override {
        writer_.BeginObject(number);
        writer_.Write(body);
        writer_.EndObject();
    }
    void Stream(int32_t number, const std::string& entries, std::string_view data) override {
        writer_.WriteStream(number, " " + entries + " ", data, false);
    }

private:
    PdfWriter& writer_;
};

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
    std::string why;
    const std::unique_ptr<pdfread::PdfReadDocument> pdf = pdfread::PdfReadDocument::OpenFile(canonical, &why);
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
    WriterSink sink(writer_);
    int32_t object = 0;
    pdfread::PdfRect shown;
    if (!pdf->PageForm(std::size_t(page), pdfread::PdfRect{chosen.Left(), chosen.Top(), chosen.Right(), chosen.Bottom()},
                       sink, &object, &shown, &why)) {
        form.error = "the placed file \"" + canonical + "\" cannot be read: " + why;
        return form;
    }
    form.box = PMRect(shown.left, shown.bottom, shown.right, shown.top);
    form.id = writer_.AddForm(object);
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
