// CVPDPDFExportProvider: the driver's PDF export set-up provider. The host
// calls it before each page of a page list that repeats the working
// document's pages once per record and copy; it merges the next batch of
// records whenever the previous batch's pages are written, decides which
// pages stay in the output, records the exported pages for the finishing
// of the file and, for PDF/VT, builds the document-part tree.
//
// Does nothing (answers 1) unless the driver's export is active.
#pragma once

#include <cstdint>
#include <vector>

#include "IPDFExportSetupProvider.h"
#include "UIDRef.h"

class IPDFExport;

class CVPDPDFExportProvider : public IPDFExportSetupProvider {
public:
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    int32_t HandleExportEvent(IPDFExport* exporter, int32_t kind, int32_t index) override;

    const UIDRef& ExportedDocument() const { return document_; }

private:
    void BeginDocumentParts(IPDFExport* exporter);
    int32_t HandleExportPage(IPDFExport* exporter, int32_t index);
    void EndDocumentParts(IPDFExport* exporter, int32_t pageCount);
    bool PartsOn() const { return pdfVT_ && documentParts_; }
    // The previous page joins the pending pages when it reaches the output.
    void NotePreviousPage(int32_t index);
    void AttachPendingPages(IPDFExport* exporter);

    UIDRef document_;
    int32_t pagesPerRecord_ = 1;
    uint8_t pdfVT_ = 0, documentParts_ = 0;
    int32_t rootPart_ = 0, recordPart_ = 0;
    std::vector<int32_t> pending_;
    uint8_t previousKeep_ = 0;
};

CVPDPDFExportProvider& DriverPDFExportProvider();

// The document-part metadata the root carries.
struct PDFPartMetadata;
std::vector<PDFPartMetadata> BuildDocumentPartMetadata();
