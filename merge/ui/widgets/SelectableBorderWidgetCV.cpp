// The coloured box painted behind a selected item: the frame inset by one
// point, filled with the plug-in's selection blue.
#include "DVHostedWidgetView.h"
#include "PlugInRegistration.h"

namespace {

class SelectableBorderWidgetCV : public DVHostedWidgetView {
public:
    using DVHostedWidgetView::DVHostedWidgetView;

    void Draw(const WidgetDrawContext& context) override {
        GraphicsPort* port = context.port;
        if (!port) return;
        port->Save();
        const PMRect r(1, 1, context.frame.Width() - 1, context.frame.Height() - 1);
        port->MoveTo(PMPoint(r.Left(), r.Top()));
        port->LineTo(PMPoint(r.Right(), r.Top()));
        port->LineTo(PMPoint(r.Right(), r.Bottom()));
        port->LineTo(PMPoint(r.Left(), r.Bottom()));
        port->ClosePath();
        const PortColor fill = PortColor::RGB(0.4, 0.6, 0.8);
        port->PaintPath(&fill, nullptr, nullptr);
        port->Restore();
    }
    void ReadWrite(IPMStream* stream) override { DVHostedWidgetView::ReadWrite(stream); }
};

REGISTER_IMPLEMENTATION(SelectableBorderWidgetCV, 0x1B9E41);

}  // namespace
