// IPDFExportSetupProvider: a per-page hook of the PDF export, found through
// the service registry under kPDFExportSetupService (PDFExportIDs.h).
//
// Contract: HandleExportEvent is called for every provider with
// - kPDFExportBeginEvent before the first page (index -1);
// - kPDFExportPageEvent before each entry of the page list, `index` being
//   the entry's position in the list (0-based; the document page it names
//   is IPDFExport::DocumentPageIndexAt). The page is rendered only after
//   every provider has returned, from the document as it stands then; it is
//   written only when none answered 0;
// - kPDFExportEndEvent at the end, also after a stop or a cancel.
// Other kinds may come; providers answer them 1.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "PDFExportIDs.h"

class IPDFExport;

class IPDFExportSetupProvider : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPDFEXPORTSETUPPROVIDER;

    virtual int32_t HandleExportEvent(IPDFExport* exporter, int32_t kind, int32_t index) = 0;
};
