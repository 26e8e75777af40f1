// ITextImportPrefs: the application-wide text-import preferences on the
// session workspace (interface 0x8A0A).
//
// Contract: two 16-bit values, persistent with the workspace, both 0 in a
// new workspace. Callers that import text may switch them around an import
// and put them back after it; no importer of this host reads a value yet.
// Set always succeeds and marks the workspace changed only when a value
// changes.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"

inline constexpr PMIID IID_ITEXTIMPORTPREFS{0x8A0A};
inline constexpr ImplementationID kTextImportPrefsImpl{0x7F1576};

class ITextImportPrefs : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITEXTIMPORTPREFS;

    virtual int16_t GetFirst() const = 0;
    virtual int16_t GetSecond() const = 0;
    virtual void Set(int16_t first, int16_t second) = 0;
};
