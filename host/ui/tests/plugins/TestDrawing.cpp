// A test plug-in of the host's interface drawing: a page-item adornment
// that draws a box over its item's top edge on screen only, and two text
// adornments bound to the Corvane data-tag attribute class, drawn in
// priority order. Everything they are called with goes into the session's
// draw log.
#include <cstdio>

#include "CPMUnknown.h"
#include "IAdornmentShape.h"
#include "IGeometry.h"
#include "ISession.h"
#include "ITextAdornment.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "TestDrawingInterfaces.h"

namespace {

class DrawLog : public CPMUnknown<ITestDrawLog> {
public:
    using CPMUnknown::CPMUnknown;
    std::vector<TestTextCall>& TextCalls() override { return calls_; }
    std::vector<std::string>& Lines() override { return lines_; }
    void Clear() override {
        calls_.clear();
        lines_.clear();
    }

private:
    std::vector<TestTextCall> calls_;
    std::vector<std::string> lines_;
};

InterfacePtr<ITestDrawLog> Log() { return InterfacePtr<ITestDrawLog>(GetExecutionContextSession(), IID_ITESTDRAWLOG); }

void Note(const std::string& line) {
    if (auto log = Log()) log->Lines().push_back(line);
}

std::string Hex(int32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", unsigned(v));
    return text;
}

// A 20-point box standing on the item's top edge, from its left edge.
class FrameAdornment : public CPMUnknown<IAdornmentShape> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t GetDrawOrder() const override { return kAdornmentDrawOrderAfterContent; }
    void Draw(const UIDRef& item, const AdornmentDrawData& data, int32_t order, int32_t flags) override {
        Note("frame draw " + Hex(flags));
        if (order != kAdornmentDrawOrderAfterContent || (flags & kDrawKindMask) != kDrawOnScreen || !data.port) return;
        const PMRect box = GetPaintedBounds(item, ItemBounds(item), PMMatrix());
        const PortColor magenta = PortColor::RGB(1, 0, 1);
        data.port->MoveTo(PMPoint(box.Left(), box.Top()));
        data.port->LineTo(PMPoint(box.Right(), box.Top()));
        data.port->LineTo(PMPoint(box.Right(), box.Top() + 20));
        data.port->LineTo(PMPoint(box.Left(), box.Top() + 20));
        data.port->ClosePath();
        data.port->PaintPath(&magenta, nullptr, nullptr);
        data.port->DrawText("Nimbus Sans", 12, PortColor::RGB(0, 0, 0), PMPoint(box.Left(), box.Top() + 16), u"tag");
    }
    // The item's bounds grown 20 points upward.
    PMRect GetPaintedBounds(const UIDRef&, const PMRect& itemBounds, const PMMatrix&) override {
        return PMRect(itemBounds.Left(), itemBounds.Top() - 20, itemBounds.Right(), itemBounds.Bottom());
    }
    void Attached(const UIDRef& item) override { Note("attached " + std::to_string(item.GetUID().Get())); }
    void Detached(const UIDRef& item) override { Note("detached " + std::to_string(item.GetUID().Get())); }

private:
    static PMRect ItemBounds(const UIDRef& item) {
        InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
        return geometry ? geometry->GetPathBoundingBox() : PMRect();
    }
};

// Text adornments: each logs its call and draws a 1-point line under the
// run, the underline at the baseline, the mark 2 points lower.
template <int kPriority>
class TextAdornment : public CPMUnknown<ITextAdornment> {
public:
    using CPMUnknown::CPMUnknown;
    PMReal GetDrawPriority() const override { return kPriority; }
    PMRect GetInkBounds(const TextAdornmentRun& run) override {
        return PMRect(run.x, run.y + Offset(), run.x + run.width, run.y + Offset() + 1);
    }
    void Draw(const TextAdornmentRun& run, int32_t flags) override {
        TestTextCall call;
        call.adornment = kPriority > 0 ? "underline" : "mark";
        call.start = run.start;
        call.length = run.length;
        call.x = run.x, call.y = run.y, call.width = run.width;
        call.glyphs = run.glyphs;
        call.advances = run.advances;
        call.matrices = run.matrices;
        call.flags = flags;
        call.attribute = run.attribute.Get();
        if (auto log = Log()) log->TextCalls().push_back(call);
        if (!run.port || (flags & kDrawOutput)) return;
        const PMRect ink = GetInkBounds(run);
        const PortColor green = PortColor::RGB(0.06, 1, 0.06);
        run.port->MoveTo(PMPoint(ink.Left(), ink.Top()));
        run.port->LineTo(PMPoint(ink.Right(), ink.Top()));
        run.port->LineTo(PMPoint(ink.Right(), ink.Bottom()));
        run.port->LineTo(PMPoint(ink.Left(), ink.Bottom()));
        run.port->ClosePath();
        run.port->PaintPath(&green, nullptr, nullptr);
    }

private:
    static PMReal Offset() { return kPriority > 0 ? 1 : 3; }
};

using UnderlineAdornment = TextAdornment<5>;
using MarkAdornment = TextAdornment<-3>;

REGISTER_IMPLEMENTATION(DrawLog, 0x7E5301);
REGISTER_IMPLEMENTATION(FrameAdornment, 0x7E5310);
REGISTER_IMPLEMENTATION(UnderlineAdornment, 0x7E5311);
REGISTER_IMPLEMENTATION(MarkAdornment, 0x7E5312);

}  // namespace

DEFINE_PLUGIN("TestDrawing", 0x7E5300)
