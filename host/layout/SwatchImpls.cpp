/*
 * Stores swatches, each with a name, kind, CMYK values, tint and RGB values, and the list that
 * finds them by name. The list holds only UIDs and asks each swatch object for its name. A
 * swatch's colour is set in two steps, since Set leaves the RGB values alone and SetRGB touches
 * nothing else.
 */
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

// The first match in list order wins, and UIDs that do not lead to an ISwatch are skipped.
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

// Each pointer may be null, so a caller can ask for just the components it needs.
void SwatchImpl::GetCMYK(PMReal* c, PMReal* m, PMReal* y, PMReal* k) const {
    if (c) *c = cmyk_[0];
    if (m) *m = cmyk_[1];
    if (y) *y = cmyk_[2];
    if (k) *k = cmyk_[3];
}

void SwatchImpl::GetRGB(PMReal* r, PMReal* g, PMReal* b) const {
    if (r) *r = rgb_[0];
    if (g) *g = rgb_[1];
    if (b) *b = rgb_[2];
}

void SwatchImpl::SetRGB(PMReal r, PMReal g, PMReal b) {
    PreDirty(this);
    rgb_[0] = r;
    rgb_[1] = g;
    rgb_[2] = b;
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

// Version 2 adds the RGB values; a version 1 swatch has none.
constexpr uint16_t kSwatchVersion = 2;

void SwatchImpl::ReadWrite(IPMStream* s, ImplementationID) {
    // Writing always uses the newest version; reading replaces this local with the stored one,
    // which then steers the rest.
    uint16_t version = kSwatchVersion;
    s->XferUInt16(version);
    if (s->IsReading() && version != 1 && version != kSwatchVersion) FailStream(s);
    if (s->Failed()) return;
    s->XferString(name_);
    int32_t kind = kind_;
    s->XferInt32(kind);
    // Version 1 knew kinds only up to kPaper, so a higher kind in such a stream is refused, while
    // version 2 allows up to kSpot.
    const int32_t highest = version == 1 ? kPaper : kSpot;
    if (s->IsReading()) {
        if (kind < kNone || kind > highest) FailStream(s);
        else kind_ = Kind(kind);
    }
    for (PMReal& v : cmyk_) XferFinite(s, v);
    XferFinite(s, tint_);
    // A version 1 stream ends after the tint; reading on would take bytes that belong to something
    // else.
    if (version >= 2) {
        for (PMReal& v : rgb_) XferFinite(s, v);
    }
}

REGISTER_PERSISTENT_IMPLEMENTATION(SwatchListImpl, kSwatchListImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(SwatchImpl, kSwatchImpl.Get());

}  // namespace host::layout
