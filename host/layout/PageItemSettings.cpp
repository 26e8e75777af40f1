/*
 * Stores the small settings of a page item and moves them to and from a stream. The setters of
 * single values go through Change, while the inline anchor has two fields and does its own
 * comparison and PreDirty. Each ReadWrite starts with the version and stops if that fails, leaving
 * the fields as they were.
 */
#include "PageItemSettings.h"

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

// Asks the tree for children and ignores kind_, so a frame of kind kText can still have no
// content.
bool FrameContentKindImpl::HasContent() const { return !Children(::GetDataBase(this), ::GetUID(this)).empty(); }

void FrameContentKindImpl::SetContentKind(ContentKind kind) { Change(this, kind_, kind); }

void FrameContentKindImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kVersion)) return;
    // The enum travels as an int32_t, so a stored number can be checked before it becomes a
    // ContentKind.
    int32_t kind = kind_;
    s->XferInt32(kind);
    if (s->IsReading()) {
        // The check relies on kUnassigned being the lowest and kGraphic the highest kind; a kind
        // added outside that range would be refused on reading.
        if (kind < kUnassigned || kind > kGraphic) FailStream(s);
        else kind_ = ContentKind(kind);
    }
}

void LockPositionImpl::SetLocked(bool locked) { Change(this, locked_, locked); }
void LockPositionImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (XferVersion(s, kVersion)) s->XferBool(locked_);
}

void ItemVisibilityImpl::SetHidden(bool hidden) { Change(this, hidden_, hidden); }
void ItemVisibilityImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (XferVersion(s, kVersion)) s->XferBool(hidden_);
}

void MasterItemSettingImpl::SetAllowOverride(bool allow) { Change(this, allow_, allow); }
void MasterItemSettingImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (XferVersion(s, kVersion)) s->XferBool(allow_);
}

// Frame and index change together under one PreDirty, and setting the same anchor again does
// nothing.
void InlineDataImpl::SetAnchor(UID frame, int32_t index) {
    if (frame == frame_ && index == index_) return;
    PreDirty(this);
    frame_ = frame;
    index_ = index;
}

void InlineDataImpl::ReadWrite(IPMStream* s, ImplementationID) {
    if (!XferVersion(s, kVersion)) return;
    s->XferUID(frame_);
    s->XferInt32(index_);
}

REGISTER_PERSISTENT_IMPLEMENTATION(FrameContentKindImpl, kFrameContentKindImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(LockPositionImpl, kLockPositionImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(ItemVisibilityImpl, kItemVisibilityImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(MasterItemSettingImpl, kMasterItemSettingImpl.Get());
REGISTER_PERSISTENT_IMPLEMENTATION(InlineDataImpl, kInlineDataImpl.Get());

}  // namespace host::layout
