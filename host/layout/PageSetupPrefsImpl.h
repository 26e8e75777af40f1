// The document's page size and pages per spread.
// Setters are for the layout model only; each marks its object changed
// before it changes anything.
#pragma once

#include "CPMUnknown.h"
#include "HostExport.h"
#include "IPMStream.h"
#include "IPageSetupPrefs.h"

namespace host::layout {

class HOST_API PageSetupPrefsImpl : public CPMUnknown<IPageSetupPrefs> {
public:
    using CPMUnknown::CPMUnknown;
    PMReal GetPageWidth() const override { return width_; }
    PMReal GetPageHeight() const override { return height_; }
    int32_t GetPagesPerSpread() const override { return perSpread_; }
    void Set(PMReal width, PMReal height, int32_t pagesPerSpread) override;
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    PMReal width_ = 612;
    PMReal height_ = 792;
    int32_t perSpread_ = 1;
};

}  // namespace host::layout
