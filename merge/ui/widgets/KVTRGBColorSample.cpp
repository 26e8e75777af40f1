// The colour swatch beside the panel's colour options: it paints the colour
// its text holds ("r,g,b", fractions of 1) and, when its real-number data
// is a border width, a black border inside its frame.
#include <cstdlib>
#include <cstring>
#include <string>

#include "DVHostedWidgetView.h"
#include "IRealNumberData.h"
#include "ITextControlData.h"
#include "PlugInRegistration.h"

namespace {

// Only builds the closed path; the caller has to follow with PaintPath, which decides whether it
// is filled or stroked.
void RectPath(GraphicsPort* port, const PMRect& r) {
    port->MoveTo(PMPoint(r.Left(), r.Top()));
    port->LineTo(PMPoint(r.Right(), r.Top()));
    port->LineTo(PMPoint(r.Right(), r.Bottom()));
    port->LineTo(PMPoint(r.Left(), r.Bottom()));
    port->ClosePath();
}

class KVTRGBColorSample : public DVHostedWidgetView {
public:
    using DVHostedWidgetView::DVHostedWidgetView;

    // Fills the swatch first and strokes the border over it, so the border stays visible. Save and
    // Restore enclose all the painting, and the single early return comes before Save, which keeps
    // them paired.
    void Draw(const WidgetDrawContext& context) override {
        GraphicsPort* port = context.port;
        if (!port) return;
        port->Save();
        InterfacePtr<ITextControlData> text(this, IID_ITEXTCONTROLDATA);
        const std::string components = text ? text->GetString().GetUTF8String() : std::string();
        // With empty text nothing is painted, not even the border.
        if (!components.empty()) {
            double rgb[3] = {0, 0, 0};
            const char* at = components.c_str();
            // strtod stops at the comma by itself, and strchr then finds where the next number
            // starts. Components that are missing stay 0: "0.6,0.2" gives 0.6, 0.2, 0, and text
            // after a third comma is ignored.
            for (double& component : rgb) {
                if (!*at) break;
                component = std::strtod(at, nullptr);
                const char* comma = std::strchr(at, ',');
                if (!comma) break;
                at = comma + 1;
            }
            // The frame is moved to the origin, since the drawing uses the widget's own
            // coordinates; only the width and height of the context's frame matter.
            const PMRect frame(0, 0, context.frame.Width(), context.frame.Height());
            const PortColor fill = PortColor::RGB(rgb[0], rgb[1], rgb[2]);
            RectPath(port, frame);
            port->PaintPath(&fill, nullptr, nullptr);
            InterfacePtr<IRealNumberData> border(this, IID_IREALNUMBERDATA);
            const double width = border ? border->Get() : 0;
            // A small threshold instead of a comparison with 0, so that a tiny rounding remainder
            // does not draw a hairline.
            if (width > 1e-8) {
                const PortColor black = PortColor::RGB(0, 0, 0);
                PortStroke stroke;
                stroke.weight = width;
                // Inset by 1 because a stroke is centred on its path: at weight 2 it covers 0 to 2
                // from the edge and stays inside the frame. A 20 by 10 swatch gets the rectangle
                // 1, 1, 19, 9.
                RectPath(port, PMRect(1, 1, frame.Right() - 1, frame.Bottom() - 1));
                port->PaintPath(nullptr, &black, &stroke);
            }
        }
        port->Restore();
    }
};

REGISTER_IMPLEMENTATION(KVTRGBColorSample, 0x1B9E40);

}  // namespace
