/*
 * Lays text over pages of an existing PDF and writes the result over the input or to an allowed
 * output path. The paths are resolved and checked first, then the job text is parsed, and only
 * after both is the PDF opened. Items are worked through in job order with one page open at a
 * time; its text collects in an overlay file, which is laid over the page when an item names
 * another page or the items end. The document is written once, after the last overlay, and not at
 * all when a step before it failed.
 */
#include "PdfTextStamping.h"

#include "DriverState.h"
#include "FinishAlerts.h"
#include "JobRequests.h"
#include "PdfPostDocument.h"
#include "StampJob.h"
#include "TextStampPage.h"


#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The canonical form of `path`, or of its folder joined with its name when
// the file does not exist yet; empty when the folder does not exist.
std::string Canonical(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved)) return resolved;
    const fs::path p(path);
    // A bare name such as "a.pdf" has no folder part and is resolved against the current folder; a
    // path ending in a slash has no name and gives the empty result.
    const std::string folder = p.parent_path().empty() ? "." : p.parent_path().string();
    if (!::realpath(folder.c_str(), resolved) || p.filename().empty()) return {};
    return (fs::path(resolved) / p.filename()).string();
}

// Expects `path` to be canonical already and compares whole folder names, not text. For the root
// /jobs/a, a file in /jobs/a/b gives "b" and one in /jobs/a itself gives ".", both inside; one in
// /jobs/ab gives "../ab" and is outside. An unset root contains nothing.
bool Inside(const std::string& path, const std::string& root) {
    if (root.empty()) return false;
    const std::string canonicalRoot = Canonical(root);
    if (canonicalRoot.empty()) return false;
    const fs::path parent = fs::path(path).parent_path();
    auto r = fs::path(canonicalRoot).lexically_normal();
    auto rel = parent.lexically_relative(r);
    return !rel.empty() && *rel.begin() != "..";
}

// A file that cannot be opened or is shorter than five bytes fails on the count.
bool StartsAsPdf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char head[5] = {0};
    file.read(head, 5);
    return file.gcount() == 5 && std::string(head, 5) == "%PDF-";
}

// The page being stamped: its overlay is laid over the page when another
// page is opened or the job ends.
struct OpenPage {
    int number = 0;
    std::string overlayPath;
    std::unique_ptr<textstamp::TextStampPage> stamp;
};

// Without an open stamp this succeeds and does nothing, which covers the first item and a job with
// no usable item. The overlay is laid only if it could be finished. The number returns to 0, which
// no accepted item has, so the next item opens a page.
bool ClosePage(OpenPage& page, pdfpost::PdfPostDocument& doc, std::string& error) {
    if (!page.stamp) return true;
    bool ok = page.stamp->Finish(error) && doc.OverlayPage(page.number, page.overlayPath, error);
    page.stamp.reset();
    page.number = 0;
    return ok;
}

}  // namespace

int16_t KVTModifyPDFFile(const char* inputPath, const char* jsonText, const char* outputPath) {
    const std::string inputGiven = inputPath ? inputPath : "";
    const std::string json = jsonText ? jsonText : "";
    const std::string outputGiven = outputPath ? outputPath : "";

    // Where the client may read and write: checked before anything is read.
    const std::string input = inputGiven.empty() ? std::string() : Canonical(inputGiven);
    std::error_code ec;
    if (input.empty() || !fs::is_regular_file(input, ec) || !StartsAsPdf(input)) {
        FinishAlert("Unable to modify the specified PDF file. Error opening the file " + inputGiven);
        return -1;
    }
    std::string output = input;
    if (!outputGiven.empty()) {
        output = Canonical(outputGiven);
        // Naming the input as the output is refused; replacing the input takes an empty output
        // path.
        const bool allowed = !output.empty() && !fs::is_directory(output, ec) && output != input &&
                             (Inside(output, fs::path(input).parent_path().string()) ||
                              Inside(output, Driver().clientOutputFolder) || Inside(output, GetTempFilesPath()));
        if (!allowed) {
            FinishAlert("Unable to open destination file. Error creating the PDF output file.");
            return -1;
        }
    }

    std::vector<StampItem> items;
    switch (ParseStampJob(json, items)) {
        case StampJobResult::Ok: break;
        case StampJobResult::ParseError:
            FinishAlert("KVTModifyPDFFile: json parse error - " + json.substr(0, 200));
            return -1;
        case StampJobResult::TooLarge:
            FinishAlert("KVTModifyPDFFile: json parse error - the job is too large");
            return -1;
        case StampJobResult::NoVersion:
            FinishAlert("KVTModifyPDFFile(): JSON object missing member 'version'.");
            return -1;
        case StampJobResult::OtherVersion: return -1;
        case StampJobResult::NoText:
            FinishAlert("KVTModifyPDFFile(): JSON object missing member 'text'.");
            return -1;
    }

    std::string error;
    auto doc = pdfpost::PdfPostDocument::Open(input, error);
    if (!doc) {
        FinishAlert("Unable to modify the specified PDF file. Error opening the file " + inputGiven);
        return -1;
    }
    const int pageCount = doc->PageCount();
    // The overlays live in a private folder beside nothing the client names.
    char folderTemplate[] = "/tmp/corvane-stamp-XXXXXX";
    // mkdtemp fills in the X's in place, so `work` points into this array.
    const char* work = ::mkdtemp(folderTemplate);
    if (!work) {
        FinishAlert("Unable to open destination file. Error creating the PDF output file.");
        return -1;
    }
    // Removes the overlay folder on every return below; `page` is declared later and so is
    // destroyed first.
    struct Cleanup {
        std::string folder;
        ~Cleanup() {
            std::error_code e;
            fs::remove_all(folder, e);
        }
    } cleanup{work};

    OpenPage page;
    int overlays = 0;
    bool failed = false;
    for (const StampItem& item : items) {
        // A bad page number costs only its own item: the others are still stamped and the result
        // can still be 0.
        if (item.page < 1 || item.page > pageCount) {
            FinishAlert("KVTModifyPDFFile(): page " + std::to_string(item.page) + " is not a page of the file.");
            continue;
        }
        if (item.page != page.number) {
            if (!ClosePage(page, *doc, error)) {
                failed = true;
                break;
            }
            double width = 0, height = 0;
            doc->PageSize(item.page, width, height);
            page.number = item.page;
            // Numbered by opening, not by page: items for pages 1, 2, 1 make three overlays, each
            // under its own name.
            page.overlayPath = std::string(work) + "/overlay" + std::to_string(++overlays) + ".pdf";
            page.stamp = textstamp::TextStampPage::Create(page.overlayPath, width, height, error);
            if (!page.stamp) {
                failed = true;
                break;
            }
        }
        if (item.setsFont) page.stamp->SetFont(item.fontName, item.styleBits, item.fontSize);
        if (item.kind == StampItem::Kind::Box)
            page.stamp->WriteBoxText(item.left, item.top, item.right - item.left, item.bottom - item.top, item.align,
                                     item.value);
        else if (item.kind == StampItem::Kind::Point)
            page.stamp->WriteText(item.x, item.y, item.value);
    }
    // The last page has no following item to close it, so it is closed here, before the write.
    if (failed || !ClosePage(page, *doc, error) || !doc->Write(output, error)) {
        FinishAlert("Unable to open destination file. Error creating the PDF output file.");
        return -1;
    }
    return 0;
}
