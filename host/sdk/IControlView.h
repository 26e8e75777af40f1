// IControlView: what every widget (and every dialog and panel) shows: its
// frame, visibility, enabling, picture resource and frame binding.
//
// Contract:
// - The frame is in the coordinates of the widget's parent (a dialog's frame
//   in screen coordinates); left <= right and top <= bottom.
// - Hide keeps the widget's state; a hidden or disabled widget takes no
//   scripted or user input, but code may still set its values.
// - Invalidate asks for a redraw at the next update; ForceRedraw redraws at
//   once (the headless host counts redraws so tests can see them).
// - SetRsrcID changes the picture of an icon, picture or toggle widget; on
//   other widgets it is only kept.
// Main thread only.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMRect.h"

class IControlView : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ICONTROLVIEW;

    virtual WidgetID GetWidgetID() const = 0;
    virtual void SetWidgetID(WidgetID id) = 0;

    virtual void Show(bool doShow = true) = 0;
    virtual void Hide() = 0;
    // True when the widget and every panel above it are shown.
    virtual bool IsVisible() const = 0;

    virtual void Enable(bool doEnable = true, bool invalidate = true) = 0;
    virtual void Disable(bool invalidate = true) = 0;
    virtual bool IsEnabled() const = 0;

    virtual PMRect GetFrame() const = 0;
    virtual void SetFrame(const PMRect& frame, bool invalidate = true) = 0;
    // How the frame follows its parent's when the parent is resized; the
    // value is the resource's and is kept as given.
    virtual int32_t GetFrameBinding() const = 0;
    virtual void SetFrameBinding(int32_t binding) = 0;

    virtual RsrcID GetRsrcID() const = 0;
    virtual void SetRsrcID(RsrcID id, bool invalidate = true) = 0;

    virtual void Invalidate() = 0;
    virtual void ForceRedraw() = 0;
    // Invalidations and redraws so far.
    virtual int32_t GetRedrawCount() const = 0;
};
