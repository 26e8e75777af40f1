// The item label adornments: a short label in a filled box beside a page
// item in layout views, in "Helvetica" (the host's metric twin when it is
// not installed as such): the print parameter of a control box, the PDF
// page (and crop) a frame places, and the chart tag of an item. They keep
// no state: every draw builds the label again. Labels that come from a
// document are shown as they are, never translated.
#include <algorithm>
#include <string>

#include "CPMUnknown.h"
#include "IAdornmentShape.h"
#include "IFontManager.h"
#include "IGeometry.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "docops/documents/DocumentQueries.h"
#include "docops/marks/ControlBoxes.h"
#include "docops/marks/ItemMarks.h"
#include "engine/walk/sarnet/SarnetTagBlocks.h"

namespace {

// Values closer to zero than this count as zero. The tests check both sides, so a tiny negative
// metric is caught too.
constexpr PMReal kLabelTolerance = 0.00000001;

struct ItemLabel {
    std::u16string text;  // with its spaces
    PMReal size = 18;
    PortColor box, ink;
    int32_t placement = 0;  // 0 above the top-left corner, 1 left, 2 below, 3 right of the bottom-right
    PMReal zeroHeight = 27;  // the box height taken for a font that reports none
};

struct LabelMetrics {
    FontFace face;
    PMReal width = 0, ascent = 0, descent = 0;
};

// Tries Helvetica first, then the host's default family. On false `out` may be partly filled, and
// both callers drop it: the draw shows nothing and the bounds stay those of the item.
bool MeasureItemLabel(const std::u16string& text, PMReal size, LabelMetrics* out) {
    InterfacePtr<IFontManager> fonts(GetExecutionContextSession(), IID_IFONTMANAGER);
    if (!fonts) return false;
    if (!fonts->FindFont(PMString("Helvetica", PMString::kNoTranslate), PMString(), &out->face) &&
        !fonts->FindFont(fonts->GetDefaultFontFamily(), PMString(), &out->face))
        return false;
    if (!fonts->GetFontMetrics(out->face, size, &out->ascent, &out->descent)) return false;
    out->width = fonts->GetStringWidth(out->face, size, WideString(std::u16string_view(text)));
    return true;
}

// The two blanks are the label's only side padding, because the box is exactly as wide as the
// measured string.
std::u16string Spaced(const PMString& text) { return u" " + text.UTF16() + u" "; }

// The label box's rectangle for the baseline start `at`.
PMRect LabelBox(const PMPoint& at, const LabelMetrics& m) {
    // Y grows downward, so the ascent is subtracted. A baseline start at (100, 50) with width 40,
    // ascent 9 and descent 3 gives a box from (100, 41) to (140, 53).
    return PMRect(at.X(), at.Y() - m.ascent, at.X() + m.width, at.Y() + m.descent);
}

void DrawItemLabel(const UIDRef& item, const AdornmentDrawData& data, const ItemLabel& label) {
    // An empty text is how the Label methods say that the item has nothing to show.
    if (label.text.empty() || !data.port) return;
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
    if (!geometry) return;
    LabelMetrics m;
    if (!MeasureItemLabel(label.text, label.size, &m)) return;
    // A label with zeroHeight 18 gets an ascent of 18 when the font reports none, so with a zero
    // descent its box is as high as the room LabelPaintedBounds reserves. This must come before
    // the placement, which uses the ascent.
    if (label.zeroHeight == 18 && m.ascent < kLabelTolerance && m.ascent > -kLabelTolerance) m.ascent = 18;
    const PMRect b = geometry->GetPathBoundingBox();
    PMPoint at;
    // Each case picks the baseline that makes the box touch the item. For placement 0 with an item
    // top of 200, ascent 9 and descent 3, the baseline is 197 and the box runs from 188 to 200,
    // ending on the item's top edge.
    switch (label.placement) {
    case 0: at = PMPoint(b.Left(), b.Top() - m.descent); break;
    case 1: at = PMPoint(b.Left() - m.width, b.Top() + m.ascent); break;
    case 2: at = PMPoint(b.Left(), b.Bottom() + m.ascent); break;
    case 3: at = PMPoint(b.Right(), b.Bottom() - m.descent); break;
    // The placement can come straight from a document's tag, so a value outside 0 to 3 draws
    // nothing.
    default: return;
    }
    const PMRect box = LabelBox(at, m);
    GraphicsPort* port = data.port;
    port->MoveTo(PMPoint(box.Left(), box.Top()));
    port->LineTo(PMPoint(box.Right(), box.Top()));
    port->LineTo(PMPoint(box.Right(), box.Bottom()));
    port->LineTo(PMPoint(box.Left(), box.Bottom()));
    port->ClosePath();
    PortStroke hairline;
    port->PaintPath(&label.box, &label.box, &hairline);
    // The text goes on after the box, which would otherwise cover it, and starts at the same
    // baseline point the box was built from.
    port->DrawText(m.face.family.GetUTF8String(), label.size, label.ink, at, label.text);
}

// The item's bounds grown by the label box as placed above the top-left
// corner; an empty label is measured as 255 digits so the bounds cover any.
PMRect LabelPaintedBounds(const PMRect& itemBounds, const ItemLabel& label) {
    std::u16string text = label.text;
    // The digits run 1 to 9, then 0, and repeat; the last of the 255 is a 5.
    if (text.empty())
        for (int i = 0; i < 255; ++i) text += static_cast<char16_t>(u'0' + (i + 1) % 10);
    LabelMetrics m;
    if (!MeasureItemLabel(text, label.size, &m)) return itemBounds;
    PMReal height = m.ascent + m.descent;
    // This replaces the summed height, not the ascent: with zeroHeight 27 and a font reporting 0
    // and 0, the bounds grow 27 upward.
    if (height < kLabelTolerance && height > -kLabelTolerance) height = label.zeroHeight;
    // Only the top and right edges can move. For an item from x 100 to 300 with its top at 200, a
    // label 250 wide and 12 high gives top 188 and right 350; a label 40 wide leaves the right
    // edge at 300.
    return PMRect(itemBounds.Left(), std::min(itemBounds.Top(), itemBounds.Top() - height),
                  std::max(itemBounds.Right(), itemBounds.Left() + m.width), itemBounds.Bottom());
}

// Either of the two flags is enough to hide the label. The PDF page label does not use this test
// but compares the draw kind instead.
bool ShowsItemLabel(int32_t drawOrder, const AdornmentDrawData& data, int32_t drawFlags) {
    return drawOrder == kAdornmentDrawOrderAfterContent && data.port &&
           (drawFlags & (kDrawHideNonPrinting | kDrawOutput)) == 0;
}

const PortColor kLabelBlack = PortColor::RGB(0, 0, 0);
// 0.99609375 is 255/256, so the two strong channels stay just below 1.
const PortColor kLabelYellow = PortColor::RGB(0.99609375, 0.99609375, 0);

// The shared operations of the three labels; `Label` builds the label.
template <class Derived>
class ItemLabelAdornment : public CPMUnknown<IAdornmentShape> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t GetDrawOrder() const override { return kAdornmentDrawOrderAfterContent; }
    // The cast reaches the derived class's Label without a virtual call, so each derived class
    // needs a public Label(item). None of Draw's display conditions are checked here, so the
    // bounds keep their room while the label is hidden.
    PMRect GetPaintedBounds(const UIDRef& item, const PMRect& itemBounds, const PMMatrix&) override {
        return LabelPaintedBounds(itemBounds, static_cast<Derived*>(this)->Label(item));
    }
};

class VNCVControlBoxTextAdornment : public ItemLabelAdornment<VNCVControlBoxTextAdornment> {
public:
    using ItemLabelAdornment::ItemLabelAdornment;
    void Draw(const UIDRef& item, const AdornmentDrawData& data, int32_t drawOrder, int32_t drawFlags) override {
        if (ShowsItemLabel(drawOrder, data, drawFlags)) DrawItemLabel(item, data, Label(item));
    }
    ItemLabel Label(const UIDRef& item) const {
        ItemLabel label;
        label.box = kLabelBlack;
        label.ink = kLabelYellow;
        // Starting at -1 makes a role that was never filled in fail the test below.
        int32_t role = -1;
        if (GetControlBoxKind(item, &role) == 1 && role >= 0) {
            const PMString name = GetPrintParameterLabel(role);
            // Without this check an empty name would become two blanks, which count as text and
            // would draw a bare black box.
            if (!name.IsEmpty()) label.text = Spaced(name);
        }
        return label;
    }
};

PMString CropName(int32_t crop) {
    // The position in the table is the crop number, so the order must not change: crop 4 takes the
    // fifth key, the one ending in ItemCropKey.
    static const char* const kCropKeys[] = {
        "0x1B9D00kVNCVPDFPlacePrefsCropToPopupMenuUseDefaultItemKey", "0x1B9D00kVNCVPDFPlacePrefsCropToBBoxVisibleKey",
        "0x1B9D00kVNCVPDFPlacePrefsCropToBBoxAllKey",                 "0x1B9D00kVNCVPDFPlacePrefsCropToPopupItemArtKey",
        "0x1B9D00kVNCVPDFPlacePrefsCropToPopupItemCropKey",          "0x1B9D00kVNCVPDFPlacePrefsCropToPopupItemTrimKey",
        "0x1B9D00kVNCVPDFPlacePrefsCropToPopupItemBleedKey",         "0x1B9D00kVNCVPDFPlacePrefsCropToPopupItemMediaKey",
    };
    if (crop < 0 || crop > 7) return PMString();
    return PMString(kCropKeys[crop], PMString::kTranslateDuringCall);
}

class VNCVPDFPageTextAdornment : public ItemLabelAdornment<VNCVPDFPageTextAdornment> {
public:
    using ItemLabelAdornment::ItemLabelAdornment;
    void Draw(const UIDRef& item, const AdornmentDrawData& data, int32_t drawOrder, int32_t drawFlags) override {
        if (drawOrder != kAdornmentDrawOrderAfterContent || !data.port || (drawFlags & kDrawKindMask) != kDrawOnScreen)
            return;
        DrawItemLabel(item, data, Label(item));
    }
    ItemLabel Label(const UIDRef& item) const {
        ItemLabel label;
        label.size = 12;
        label.box = PortColor::RGB(0, 0.62109375, 0.9296875);
        label.ink = kLabelBlack;
        label.zeroHeight = 18;
        // A crop still at -1 leaves out the bracketed part of the label.
        int32_t page = 0, crop = -1;
        int16_t transparent = 0, json = 0;
        if (GetFramePdfPageNumber(item, &page, &crop, &transparent, &json) != 0) return label;
        // Page 3 with crop 4 gives a blank, the translated page word, " 3 " and then the crop name
        // in brackets with a closing blank. The blank after the number thus also separates it from
        // the bracket.
        PMString text(" ", PMString::kNoTranslate);
        text.Append(PMString("0x1B9B00kVNCVPDFPageNumberAdornmentLabelTextKey", PMString::kTranslateDuringCall));
        text.Append(PMString((" " + std::to_string(page) + " ").c_str(), PMString::kNoTranslate));
        if (crop >= 0) {
            text.Append(PMString("[", PMString::kNoTranslate));
            text.Append(CropName(crop));
            text.Append(PMString("] ", PMString::kNoTranslate));
        }
        label.text = text.UTF16();
        return label;
    }
};

class VNCVSarnetChartTagTextAdornment : public ItemLabelAdornment<VNCVSarnetChartTagTextAdornment> {
public:
    using ItemLabelAdornment::ItemLabelAdornment;
    void Draw(const UIDRef& item, const AdornmentDrawData& data, int32_t drawOrder, int32_t drawFlags) override {
        // The display setting is asked at each draw, so switching it needs no change to the item.
        if (ShowsItemLabel(drawOrder, data, drawFlags) && AreSarnetChartTagsDisplayed())
            DrawItemLabel(item, data, Label(item));
    }
    ItemLabel Label(const UIDRef& item) const {
        ItemLabel label;
        label.box = kLabelBlack;
        label.ink = kLabelYellow;
        sarnetTagRec tag{};
        // A failed read and a tag without a name both end in the empty label.
        if (ReadItemSarnetTag(item, &tag) != 0 || tag.name[0] == 0) return label;
        PMString name;
        name.SetPlatformString(SarnetTagName(tag));
        label.text = Spaced(name);
        // The tag's kind serves directly as the placement code, 0 to 3.
        label.placement = tag.kind;
        return label;
    }
};

}  // namespace

REGISTER_IMPLEMENTATION(VNCVControlBoxTextAdornment, 0x1B9E29);
REGISTER_IMPLEMENTATION(VNCVPDFPageTextAdornment, 0x1B9E31);
REGISTER_IMPLEMENTATION(VNCVSarnetChartTagTextAdornment, 0x1B9E1C);
