// IPageSetupPrefs: the page set-up of a document (interface 1301, on the
// document's workspace): the size new pages get and how many pages a new
// spread has. A new document takes them from its NewDocumentSettings. The
// values are stored with the document.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMReal.h"

class IPageSetupPrefs : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPAGESETUPPREFS;

    virtual PMReal GetPageWidth() const = 0;
    virtual PMReal GetPageHeight() const = 0;
    virtual int32_t GetPagesPerSpread() const = 0;
    // Changes outside undo; for setting a document up.
    virtual void Set(PMReal width, PMReal height, int32_t pagesPerSpread) = 0;
};
