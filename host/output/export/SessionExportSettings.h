// The session's PDF export settings (IPDFExportPrefs on the session) for the
// host's own export code. Without a session the defaults are read and a
// change goes nowhere.
#pragma once

#include "ISession.h"
#include "IPDFExportPrefs.h"
#include "InterfacePtr.h"

namespace host::pdf {

inline PDFExportSettings CurrentPDFExportSettings() {
    InterfacePtr<IPDFExportPrefs> prefs(GetExecutionContextSession(), IID_IPDFEXPORTPREFS);
    return prefs ? prefs->Get() : PDFExportSettings();
}

inline void SetCurrentPDFExportSettings(const PDFExportSettings& settings) {
    InterfacePtr<IPDFExportPrefs> prefs(GetExecutionContextSession(), IID_IPDFEXPORTPREFS);
    if (prefs) prefs->Set(settings);
}

}  // namespace host::pdf
