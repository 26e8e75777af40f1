// IPrintInsertPSProcProvider: text a plug-in inserts into the PostScript the
// host writes, found through the service registry under
// kPrintInsertPSProcService (PrintIDs.h).
//
// Contract: at each of the eight sections (kPSDocumentHeader ..
// kPSPageTrailer) every provider is called in registration order, with
// `positionFlag` 0 at the section's start and 1 at its end: the header,
// prolog and setup once, then per printed page its setup, content, content
// end and trailer, then the document trailer. What the provider writes into
// `stream` stands at that point. The header's texts follow the header
// comments. `handled` is the provider's answer; the host writes the text
// either way.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "PMString.h"
#include "PostScriptStream.h"
#include "PrintIDs.h"

class IPrintInsertPSProcProvider : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPRINTINSERTPSPROCPROVIDER;

    virtual PMString GetProviderName() const = 0;
    virtual void InsertPSProc(int16_t* handled, int32_t kind, int32_t positionFlag, PostScriptStream* stream) = 0;
};
