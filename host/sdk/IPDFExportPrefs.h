// IPDFExportPrefs: the session's current PDF export settings.
//
//   InterfacePtr<IPDFExportPrefs> prefs(GetExecutionContextSession(), IID_IPDFEXPORTPREFS);
//
// Contract:
// - Each session starts from the default settings (PDFExportSettings.h).
// - Get answers the settings as they stand; an export takes a copy bound to
//   its document, so later changes do not reach an export under way.
// - Set replaces them; the session's settings are bound to no document, so
//   the binding of `settings` is dropped.
// Main thread only.
#pragma once

#include "IPMUnknown.h"
#include "PDFExportIDs.h"
#include "PDFExportSettings.h"

class IPDFExportPrefs : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPDFEXPORTPREFS;

    virtual const PDFExportSettings& Get() const = 0;
    virtual void Set(const PDFExportSettings& settings) = 0;
};
