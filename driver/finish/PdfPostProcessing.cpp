/*
 * Rebuilds an exported PDF from its page list, in one of two ways. Either the pages marked as
 * omitted are dropped and one document is written beside the source, or each run of entries with
 * the same page set becomes a file of its own. Both open the source, pick 1-based page numbers
 * that must lie within its page count, set the producer text and write the result. A failure is
 * shown as an alert and returned as -1.
 */
#include "PdfPostProcessing.h"

#include "DriverRangeNames.h"
#include "DriverTexts.h"
#include "FinishAlerts.h"
#include "JobReportTexts.h"
#include "JobRequests.h"
#include "JobWork.h"
#include "PMString.h"
#include "PdfPostDocument.h"
#include "ProgressDialogs.h"

#include <cctype>
#include <filesystem>

namespace {

bool EndsWithPdf(const std::string& name) {
    if (name.size() < 4) return false;
    std::string end = name.substr(name.size() - 4);
    // The cast keeps bytes above 127 from reaching tolower as negative values, for which its
    // behaviour is undefined.
    for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return end == ".pdf";
}

void ExtractionProgress(int32_t percent) {
    PMString text(DriverKey("ExtractingPDFFilesProgressMsg").c_str());
    UpdateProgressDialog(0, text, percent, 10, Work().showProgress, 0, nullptr, 0);
}

}  // namespace

int RemoveOmittedPages(const std::string& sourcePath, const std::vector<ExportedPageEntry>& pages,
                       int32_t /*pagesPerPageSet*/, bool /*buildDocumentParts*/, int32_t /*extraGStateFlags*/,
                       const std::string& outputName) {
    std::string error;
    auto doc = pdfpost::PdfPostDocument::Open(sourcePath, error);
    if (!doc) {
        FinishAlert("Unable to remove omitted pages from the PDF output file. Error opening the file " + sourcePath);
        return -1;
    }
    const int count = doc->PageCount();
    // From the back, so that the numbers of earlier pages stay valid; the
    // pages go in one step so that outlines and document parts are pruned
    // once.
    std::vector<bool> removed(static_cast<size_t>(count) + 1, false);
    // The flags are indexed by page number, so slot 0 is unused and a page listed twice is simply
    // marked twice. With 5 pages of which 2 and 4 are omitted, keep becomes 1, 3, 5.
    for (auto it = pages.rbegin(); it != pages.rend(); ++it) {
        if (!it->omitted) continue;
        // A number outside the document is reported and passed over; it must not reach the index
        // below. The other pages are still handled.
        if (it->pageNumber > count || it->pageNumber < 1) {
            FinishAlert("Error deleting omitted page from PDF output file. Invalid page number: " +
                        std::to_string(it->pageNumber));
            continue;
        }
        removed[static_cast<size_t>(it->pageNumber)] = true;
    }
    std::vector<int> keep;
    // Pages that have no entry in the list are kept, since only an omitted entry sets a flag.
    for (int page = 1; page <= count; ++page)
        if (!removed[static_cast<size_t>(page)]) keep.push_back(page);
    if (!doc->KeepPages(keep, error) || !doc->SetProducer(kPdfProducerText, error)) {
        FinishAlert("Unable to remove omitted pages. Error creating the PDF output file.");
        return -1;
    }
    const std::filesystem::path output = std::filesystem::path(sourcePath).parent_path() / outputName;
    // outputName must be a bare file name. For "sub/x.pdf" the last component is "x.pdf", which
    // differs from the whole, so nothing is written outside the source's folder.
    if (outputName.empty() || output.filename() != std::filesystem::path(outputName) ||
        !doc->Write(output.string(), error)) {
        FinishAlert("Unable to remove omitted pages. Error creating the PDF output file.");
        return -1;
    }
    return 0;
}

// The two numbers take the places of first and last record in the name parts. The result may be
// empty, which the caller has to treat as a failure.
std::string MakeExtractedFilePath(int32_t first, int32_t second, const std::string& nameText) {
    JobWork& w = Work();
    RangeNameParts parts;
    parts.folder = w.keepOutputFile ? w.jobFolder : GetTempFilesPath();
    parts.baseName = w.jobName;
    parts.firstRecord = first;
    parts.lastRecord = second;
    // A name from the name boxes gets ".pdf" only if it lacks it in any letter case: "Smith"
    // becomes "Smith.pdf", while "Smith.PDF" stays.
    if (!nameText.empty()) parts.nameText = EndsWithPdf(nameText) ? nameText : nameText + ".pdf";
    std::string path = MakeRangeOutputPath(parts);
    if (!path.empty() && !EndsWithPdf(path)) {
        // The merge plug-in's name without its extension: give it one,
        // still unique.
        parts.nameText = std::filesystem::path(path).filename().string() + ".pdf";
        // The second call starts from the file name that the first one returned, so that name is
        // kept and only gains its extension.
        path = MakeRangeOutputPath(parts);
    }
    return path;
}

int16_t ExtractPagesToFiles(const std::string& sourcePath, const std::vector<ExportedPageEntry>& pages) {
    // An empty path or page list ends here without an alert; the alerts below are for a source
    // that was really tried.
    if (sourcePath.empty() || pages.empty()) return -1;
    std::string error;
    auto source = pdfpost::PdfPostDocument::Open(sourcePath, error);
    if (!source) {
        FinishAlert("Unable to extract pages from the PDF output file. Error opening the file " + sourcePath);
        return -1;
    }
    const int count = source->PageCount();

    JobWork& w = Work();
    const size_t n = pages.size();
    std::string failure;
    size_t i = 0;
    while (i < n && pages[i].omitted) ++i;
    ExtractionProgress(0);
    while (i < n && failure.empty()) {
        // Counts list entries, not files: at entry 3 of 8 this gives 37.
        ExtractionProgress(static_cast<int32_t>(i * 100 / n));
        // The skipping of omitted entries before the loop and at its end makes this an entry that
        // is not omitted. A page set whose pages are all omitted therefore gets no file. The entry
        // also supplies the numbers and the name for the whole set.
        const ExportedPageEntry& head = pages[i];
        const int32_t pageSet = head.pageSetIndex;
        std::vector<int> keep;
        // A group is a run of neighbouring entries: sets 7, 7, 8 give two files, but 7, 8, 7 would
        // give three, so the list has to be ordered by page set.
        for (; i < n && pages[i].pageSetIndex == pageSet; ++i) {
            if (pages[i].omitted) continue;
            const int number = pages[i].pageNumber;
            // Numbers must rise strictly within a set; 3, 5, 5 fails on the repeated page. Omitted
            // entries were passed over above and are not checked.
            if (number < 1 || number > count || (!keep.empty() && number <= keep.back())) {
                failure = "Unable to extract pages from the PDF output file. Error importing page to the new PDF file.";
                break;
            }
            keep.push_back(number);
        }
        // The break above leaves only the inner loop; this one stops before a file is made from an
        // incomplete set of pages.
        if (!failure.empty()) break;
        const std::string path = MakeExtractedFilePath(head.batchOffset, head.pageSetIndex, head.nameText);
        // The source is read once; each file takes copies of its own pages.
        auto doc = path.empty() ? nullptr : source->ExtractPages(keep, error);
        // Covers both an empty path, for which nothing was extracted, and an extraction that
        // failed.
        if (!doc) {
            failure = "Unable to extract pages from the PDF output file. Error creating the file " + path;
            break;
        }
        if (!doc->SetProducer(kPdfProducerText, error)) {
            failure = "Unable to extract pages from the PDF output file. Error importing page to the new PDF file.";
            break;
        }
        // A failure here ends the run, but files of earlier page sets stay on disk and remain
        // listed and counted.
        if (!doc->Write(path, error)) {
            failure = "Unable to extract pages from the PDF output file. Error creating the file " + path;
            break;
        }
        // Listed and counted only once the file is on disk.
        AppendReportTextLines(w.filesWritten, head.nameText.empty()
                                                  ? std::filesystem::path(path).filename().string()
                                                  : head.nameText);
        ++w.filesWrittenCount;
        while (i < n && pages[i].omitted) ++i;
    }
    // Failures break out of the loop instead of returning, so this final progress call is made for
    // them as well, before the alert.
    ExtractionProgress(-1);
    if (!failure.empty()) {
        FinishAlert(failure);
        return -1;
    }
    return 0;
}
