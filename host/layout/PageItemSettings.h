// A page item's small stored settings: content kind, lock, visibility,
// master override permission and the anchor of an inline item.
// Setters are for the layout model only; each marks its object changed
// before it changes anything.
#pragma once

#include "CPMUnknown.h"
#include "HostExport.h"
#include "IFrameContentKind.h"
#include "IInlineData.h"
#include "IItemVisibility.h"
#include "ILockPosition.h"
#include "IMasterItemSetting.h"
#include "IPMStream.h"

namespace host::layout {

// The kind is a stored choice, whereas HasContent is answered from the tree; neither updates the
// other.
class HOST_API FrameContentKindImpl : public CPMUnknown<IFrameContentKind> {
public:
    using CPMUnknown::CPMUnknown;
    ContentKind GetContentKind() const override { return kind_; }
    bool HasContent() const override;

    void SetContentKind(ContentKind kind);
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    // A new frame starts unassigned, which PageItemImpl::GetKind reports as a shape.
    ContentKind kind_ = kUnassigned;
};

// Only records the flag; nothing in this class stops a locked item from being moved, so callers
// have to ask IsLocked.
class HOST_API LockPositionImpl : public CPMUnknown<ILockPosition> {
public:
    using CPMUnknown::CPMUnknown;
    bool IsLocked() const override { return locked_; }
    void SetLocked(bool locked);
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    bool locked_ = false;
};

// Stores the negative, hidden, so the default of false leaves a new item visible.
class HOST_API ItemVisibilityImpl : public CPMUnknown<IItemVisibility> {
public:
    using CPMUnknown::CPMUnknown;
    bool IsHidden() const override { return hidden_; }
    void SetHidden(bool hidden);
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    bool hidden_ = false;
};

class HOST_API MasterItemSettingImpl : public CPMUnknown<IMasterItemSetting> {
public:
    using CPMUnknown::CPMUnknown;
    bool GetAllowOverride() const override { return allow_; }
    // Unlike the setters of the classes above, this one belongs to the interface and can be called
    // through IMasterItemSetting.
    void SetAllowOverride(bool allow) override;
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    // Overriding is allowed unless it is switched off.
    bool allow_ = true;
};

// The frame and the index form one anchor, which is why a single setter takes both and they are
// stored together.
class HOST_API InlineDataImpl : public CPMUnknown<IInlineData> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetAnchorFrameUID() const override { return frame_; }
    int32_t GetAnchorIndex() const override { return index_; }
    void SetAnchor(UID frame, int32_t index);
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    UID frame_;
    int32_t index_ = 0;
};

}  // namespace host::layout
