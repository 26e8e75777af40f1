/*
 * Holds the document's page size and pages per spread, and reads or writes them after a version
 * check. Set does not check the values it is given, so a caller must pass usable ones.
 */
#include "PageSetupPrefsImpl.h"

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

void PageSetupPrefsImpl::Set(PMReal width, PMReal height, int32_t pagesPerSpread) {
    // Equal values return before PreDirty, so setting the same page setup does not mark the
    // document's preferences as changed.
    if (width == width_ && height == height_ && pagesPerSpread == perSpread_) return;
    PreDirty(this);
    width_ = width;
    height_ = height;
    perSpread_ = pagesPerSpread;
}

void PageSetupPrefsImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kVersion)) return;
    // Width, height and count are stored in this order for both directions.
    XferFinite(s, width_);
    XferFinite(s, height_);
    s->XferInt32(perSpread_);
}

REGISTER_PERSISTENT_IMPLEMENTATION(PageSetupPrefsImpl, kPageSetupPrefsImpl.Get());

}  // namespace host::layout
