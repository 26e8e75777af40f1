#include "SwatchImpls.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "ISpread.h"
#include "LayoutImplSupport.h"
#include "LayoutModel.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "StreamHelpers.h"

namespace host::layout {

using namespace stored;

UID SwatchListImpl::FindSwatch(const PMString& name) const {
    const IDataBase* db = ::GetDataBase(this);
    for (UID uid : list_.UIDs()) {
        InterfacePtr<ISwatch> swatch = Query<ISwatch>(db, uid);
        if (swatch && swatch->GetName() == name) return uid;
    }
    return kInvalidUID;
}

void SwatchListImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (XferVersion(s, kVersion)) list_.Xfer(s);
}

void SwatchImpl::GetCMYK(PMReal* c, PMReal* m, PMReal* y, PMReal* k) const {
    if (c) *c = cmyk_[0];
    if (m) *m = cmyk_[1];
    if (y) *y = cmyk_[2];
    if (k) *k = cmyk_[3];
}

void SwatchImpl::Set(const PMString& name, Kind kind, PMReal c, PMReal m, PMReal y, PMReal k, PMReal tint) {
    PreDirty(this);
    name_ = name;
    kind_ = kind;
    cmyk_[0] = c;
    cmyk_[1] = m;
    cmyk_[2] = y;
    cmyk_[3] = k;
    tint_ = tint;
}

void SwatchImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kVersion)) return;
    s->XferString(name_);
    int32_t kind = kind_;
    s->XferInt32(kind);
    if (s->IsReading()) {
        if (kind < kNone || kind > kPaper) FailStream(s);
        else kind_ = Kind(kind);
    }
    for (PMReal& v : cmyk_) XferFinite(s, v);
    XferFinite(s, tint_);
}

REGISTER_PERSISTENT_IMPLEMENTATION(SwatchListImpl, kSwatchListImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(SwatchImpl, kSwatchImpl.Get());

}  // namespace host::layout
