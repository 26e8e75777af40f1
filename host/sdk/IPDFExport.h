// IPDFExport: a running PDF export as its set-up providers see it.
//
// Contract: valid during the provider calls of one export only. The
// document is the one being exported ("the root of the database being
// exported"); PagesWritten counts the pages written so far, so at the end
// event a provider sees when fewer pages were written than the list holds.
#pragma once

#include <cstdint>
#include <vector>

#include "UIDRef.h"

class IPDFDocumentParts;

class IPDFExport {
public:
    virtual ~IPDFExport() = default;
    virtual UIDRef GetDocument() const = 0;
    virtual const std::vector<int32_t>& GetPageList() const = 0;
    // The document page index of page-list entry `position`; -1 when out of range.
    virtual int32_t DocumentPageIndexAt(int32_t position) const = 0;
    virtual int32_t PagesWritten() const = 0;
    // The document-part tree the export writes (PDF/VT preparation).
    virtual IPDFDocumentParts* GetDocumentParts() = 0;
};
