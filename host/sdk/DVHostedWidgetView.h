// Hosted widget views: a widget its plug-in draws (a coloured border, a
// swatch, a preview). The widget boss carries IHostedWidgetView (the
// plug-in's class, declared in its resources); the host calls Init when it
// builds the widget and Draw when it draws it, with the port's current
// transform in the widget's own coordinates (origin at its frame's top-left
// corner). ReadWrite streams the view's persistent state; the base's is
// the widget's frame.
#pragma once

#include "CPMUnknown.h"
#include "DrawingConstants.h"
#include "GraphicsPort.h"
#include "IControlView.h"
#include "IPMStream.h"
#include "InterfacePtr.h"
#include "PMRect.h"

struct WidgetDrawContext {
    GraphicsPort* port = nullptr;
    PMRect frame;   // the widget's frame, in its parent's coordinates
    int32_t flags = 0;
};

class IHostedWidgetView : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IHOSTEDWIDGETVIEW;
    virtual void Init() = 0;
    virtual void Draw(const WidgetDrawContext& context) = 0;
    virtual void ReadWrite(IPMStream* stream) = 0;
};

class DVHostedWidgetView : public CPMUnknown<IHostedWidgetView> {
public:
    using CPMUnknown::CPMUnknown;
    void Init() override {}
    void Draw(const WidgetDrawContext&) override {}
    // The frame, as four reals.
    void ReadWrite(IPMStream* stream) override {
        InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
        if (!stream || !view) return;
        const PMRect f = view->GetFrame();
        PMReal v[4] = {f.Left(), f.Top(), f.Right(), f.Bottom()};
        for (PMReal& x : v) stream->XferReal(x);
        if (stream->IsReading()) view->SetFrame(PMRect(v[0], v[1], v[2], v[3]), false);
    }
};
