// IPrintSetupProvider: the hooks of a print, found through the service
// registry under kPrintSetupService (PrintIDs.h). The EPS export runs
// through the same print and calls them too.
//
// Contract: each hook gets an int16 status (in 0). Status 1 means the
// provider has set that step's data and the host takes it as set; 0 that
// the host goes on with its own values. Hooks come in this order, every
// provider in registration order at each:
//  1. PreparePrintData: before the job (print to file, the output file);
//  2. ApplyPrintData: the print data the job runs with;
//  3. CollectPrintJob: the pages; with status 1 the provider's selection
//     in `job` replaces the print data's page list;
//  4. StartPrint;
//  5. NotePrintPage before each printed page (its number from 1 in print
//     order); the page is rendered only after every provider returned,
//     from the document as it stands then;
//  6. EndPageRollBack after each printed page (a provider that changed the
//     document for the page takes its changes back here), EndPageKeep once
//     after the last page (a provider keeps what it changed);
//  7. EndPrint, also after a cancel or a failure.
// The default implementations answer 0 and change nothing.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "IPrintJob.h"
#include "PrintData.h"
#include "PrintIDs.h"

class IPrintSetupProvider : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPRINTSETUPPROVIDER;

    virtual void PreparePrintData(int16_t* status, PrintData* data) { (void)status, (void)data; }
    virtual void ApplyPrintData(int16_t* status, PrintData* data) { (void)status, (void)data; }
    virtual void CollectPrintJob(int16_t* status, PrintData* data, IPrintJob* job) { (void)status, (void)data, (void)job; }
    virtual void StartPrint(int16_t* status, PrintData* data) { (void)status, (void)data; }
    virtual void NotePrintPage(int16_t* status, PrintData* data, int32_t pageNumber) {
        (void)status, (void)data, (void)pageNumber;
    }
    virtual void EndPageRollBack(int16_t* status, PrintData* data) { (void)status, (void)data; }
    virtual void EndPageKeep(int16_t* status, PrintData* data) { (void)status, (void)data; }
    virtual void EndPrint(int16_t* status, PrintData* data) { (void)status, (void)data; }
};
