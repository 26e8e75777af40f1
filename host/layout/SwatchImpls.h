// The document's swatches and their list.
// Setters are for the layout model only; each marks its object changed
// before it changes anything.
#pragma once

#include "CPMUnknown.h"
#include "HostExport.h"
#include "IPMStream.h"
#include "ISwatch.h"
#include "ISwatchList.h"
#include "LayoutLists.h"

namespace host::layout {

// Holds only the UIDs, so an index here is a position in the list, while name and colour stay with
// each swatch object.
class HOST_API SwatchListImpl : public CPMUnknown<ISwatchList> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t GetSwatchCount() const override { return list_.Count(); }
    UID GetNthSwatchUID(int32_t index) const override { return list_.At(index); }
    UID FindSwatch(const PMString& name) const override;

    // Gives the stored vector itself: what is added or removed through it shows in GetSwatchCount
    // and GetNthSwatchUID at once.
    UIDVector& List() { return list_; }
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    UIDVector list_;
};

class HOST_API SwatchImpl : public CPMUnknown<ISwatch> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetName() const override { return name_; }
    Kind GetKind() const override { return kind_; }
    void GetCMYK(PMReal* c, PMReal* m, PMReal* y, PMReal* k) const override;
    void GetRGB(PMReal* r, PMReal* g, PMReal* b) const override;
    PMReal GetTint() const override { return tint_; }

    void Set(const PMString& name, Kind kind, PMReal c, PMReal m, PMReal y, PMReal k, PMReal tint);
    // Set has no RGB parameters, so these three values come through a call of their own.
    void SetRGB(PMReal r, PMReal g, PMReal b);
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    PMString name_;
    Kind kind_ = kProcess;
    // Cyan, magenta, yellow, black; NewSwatchCmd brings each into 0 to 100 before CreateSwatch.
    PMReal cmyk_[4] = {0, 0, 0, 0};
    // NewSwatchCmd brings these into 0 to 255, and passes zeros unless the kind is kRGB.
    PMReal rgb_[3] = {0, 0, 0};
    // In percent, so a swatch that was never set has its full colour.
    PMReal tint_ = 100;
};

}  // namespace host::layout
