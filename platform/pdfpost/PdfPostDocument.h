// PdfPostDocument: one PDF opened for post-processing (pages removed or
// copied into new files, the producer entry set, a page overlaid).
//
// Contract:
// - Open reads the file; nothing is changed on disk until Write, which
//   writes a temporary file beside the target and renames it over the
//   target, so a failed write leaves any old file as it was.
// - Page numbers count from 1. Removing a page also removes the outline
//   entries and the document-part (PDF/VT) leaves that point only at it;
//   a document part keeps the pages that remain.
// - Every failure answers false with a readable reason in `error`; no
//   exception leaves this class. Not thread-safe; one thread per document.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace pdfpost {

class PdfPostDocument {
public:
    ~PdfPostDocument();
    PdfPostDocument(const PdfPostDocument&) = delete;
    PdfPostDocument& operator=(const PdfPostDocument&) = delete;

    // Null (and `error`) when the file cannot be read as a PDF.
    static std::unique_ptr<PdfPostDocument> Open(const std::string& path, std::string& error);

    int PageCount() const;
    // The count the page tree's root states, read without visiting a page,
    // so that a file of 100,000 pages is counted in a few megabytes rather
    // than loaded whole; -1 when the root states none.
    int StatedPageCount() const;
    // Width and height of the page's media box in points.
    bool PageSize(int pageNumber, double& width, double& height) const;
    // Removes page `pageNumber` (later pages move up).
    bool DeletePage(int pageNumber, std::string& error);
    // Keeps only the listed pages (1-based, ascending, each once) and drops
    // every other page, with the catalogue entries that point at them.
    bool KeepPages(const std::vector<int>& pageNumbers, std::string& error);
    // A new document of the listed pages only (1-based, ascending, each
    // once), copied with what they use and the catalogue's output intents
    // and metadata and the document information; it has the document parts
    // of its pages (each with its metadata, under copies of the nodes above
    // them) and the outline items that go to its pages (with the items
    // above them as headings). Its cost grows with the pages it takes, not
    // with this document's (the outline is read once). Null (and `error`)
    // on a bad page number.
    std::unique_ptr<PdfPostDocument> ExtractPages(const std::vector<int>& pageNumbers, std::string& error);
    // The document-information "/Producer" entry.
    bool SetProducer(const std::string& utf8, std::string& error);
    // Draws page 1 of the PDF at `overlayPath` over page `pageNumber`, as a
    // form XObject placed at the page's origin.
    bool OverlayPage(int pageNumber, const std::string& overlayPath, std::string& error);
    // Writes the document to `path` through a temporary file and a rename.
    bool Write(const std::string& path, std::string& error);

private:
    struct Impl;
    explicit PdfPostDocument(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace pdfpost
