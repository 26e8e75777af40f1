// CPDFExportSetupProvider: the base of PDF export set-up providers
// (IPDFExportSetupProvider.h). It routes the begin, page and end events to
// BeginExport, PageEvent and EndExport and answers 1 to every other kind,
// so a provider written today keeps the export going when a later host
// sends kinds it does not know.
#pragma once

#include "IPDFExportSetupProvider.h"

class CPDFExportSetupProvider : public IPDFExportSetupProvider {
public:
    int32_t HandleExportEvent(IPDFExport* exporter, int32_t kind, int32_t index) override {
        switch (kind) {
            case kPDFExportBeginEvent:
                BeginExport(exporter);
                return 1;
            case kPDFExportPageEvent:
                return PageEvent(exporter, index);
            case kPDFExportEndEvent:
                EndExport(exporter);
                return 1;
            default:
                return 1;
        }
    }

protected:
    virtual void BeginExport(IPDFExport*) {}
    // 1 writes the page, 0 leaves it out.
    virtual int32_t PageEvent(IPDFExport*, int32_t) { return 1; }
    virtual void EndExport(IPDFExport*) {}
};
