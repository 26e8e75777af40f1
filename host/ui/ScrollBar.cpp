// Scroll bars bound to a text view, and the text view's scroll position.
#include <algorithm>
#include <cmath>

#include "CPMUnknown.h"
#include "Fixed16.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "IScrollBarControlData.h"
#include "ITextControlData.h"
#include "ITextValue.h"
#include "PlugInRegistration.h"
#include "WidgetNode.h"

namespace host::ui {
namespace {

constexpr double kTextViewLineHeight = 14;

class TextViewScroll : public CPMUnknown<ITextViewScroll> {
public:
    using CPMUnknown::CPMUnknown;
    // Counts line breaks, plus a last line that has none: "a" and "a\n" are both one line, "a\nb"
    // is two and empty text is none.
    int32_t GetLineCount() const override {
        InterfacePtr<ITextControlData> text(this, IID_ITEXTCONTROLDATA);
        if (!text) return 0;
        const PMString shown = text->GetString();
        const std::u16string& s = shown.UTF16();
        int32_t lines = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            // Steps over the first half of a CR LF pair, so that the pair counts as one break.
            if (s[i] == u'\r' && i + 1 < s.size() && s[i + 1] == u'\n') ++i;
            if (s[i] == u'\r' || s[i] == u'\n') ++lines;
        }
        if (!s.empty() && s.back() != u'\r' && s.back() != u'\n') ++lines;
        return lines;
    }
    int32_t GetVisibleLineCount() const override {
        InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
        const double height = view ? view->GetFrame().Height() : 0;
        // Only whole lines count: a height of 100 gives 7. At least one is reported, even without
        // a view or with no height.
        return std::max(1, int32_t(std::floor(height / kTextViewLineHeight)));
    }
    int32_t GetTopLine() const override { return top_; }
    void SetTopLine(int32_t line) override {
        if (line == top_) return;
        // Only the lower end is limited here; the scroll bar keeps to the upper end before it
        // calls.
        top_ = std::max(0, line);
        Invalidate(this);
    }

private:
    int32_t top_ = 0;
};

// The bar's value is the index of the top line in the bound view. Its range runs from 0 to a
// maximum worked out from the text on each use, so it is never stored.
class ScrollBarValue : public CPMUnknown<ITextValue> {
public:
    using CPMUnknown::CPMUnknown;
    double GetTextAsValue(bool* error) const override {
        if (error) *error = false;
        // Limited again on reading, because the text may have become shorter since the value was
        // set.
        return std::clamp(value_, 0, Maximum());
    }
    void SetTextFromValue(double value, bool invalidate, bool notify) override {
        // A value that isn't finite becomes 0, as it can't be rounded to a line; 2.6 becomes 3, if
        // the text reaches that far.
        value_ = std::isfinite(value) ? std::clamp(int32_t(std::lround(value)), 0, Maximum()) : 0;
        // The view scrolls before the message goes out, so an observer already finds the new top
        // line.
        if (InterfacePtr<IScrollBarControlData> bar(this, IID_ISCROLLBARCONTROLDATA); bar && bar->GetView())
            bar->GetView()->SetTopLine(value_);
        if (invalidate) Invalidate(this);
        if (notify) Broadcast(this, kValueChangedMessage, IID_ITEXTVALUE);
    }
    bool GetRange(double* minimum, double* maximum) const override {
        if (minimum) *minimum = 0;
        if (maximum) *maximum = Maximum();
        return true;
    }
    // The range is the text's; nothing to set.
    void SetRange(double, double) override {}
    // The fixed-point pair goes through the double versions, so limits and notification are the
    // same.
    int32_t GetTextAsFixed(bool* error) const override { return PMRealToFixed16(GetTextAsValue(error)); }
    void SetTextFromFixed(int32_t fixed, bool invalidate, bool notify) override {
        SetTextFromValue(Fixed16ToPMReal(fixed), invalidate, notify);
    }

private:
    int32_t Maximum() const {
        InterfacePtr<IScrollBarControlData> bar(this, IID_ISCROLLBARCONTROLDATA);
        return bar ? bar->GetMaximum() : 0;
    }
    int32_t value_ = 0;
};

class ScrollBarControlData : public CPMUnknown<IScrollBarControlData> {
public:
    using CPMUnknown::CPMUnknown;
    WidgetID GetBoundView() const override { return view_; }
    void SetBoundView(WidgetID view) override { view_ = view; }
    // Looks the bound view up through the panel that is the scroll bar's parent, on every call.
    // The result is null when no view is bound, none is found or it can't scroll, and callers must
    // test for that.
    ITextViewScroll* GetView() const override {
        IWidgetNode* node = NodeOf(this);
        InterfacePtr<IPanelControlData> siblings(node ? node->GetParentBoss() : nullptr, IID_IPANELCONTROLDATA);
        IControlView* view = siblings && view_.IsValid() ? siblings->FindWidget(view_) : nullptr;
        InterfacePtr<ITextViewScroll> scroll(view, IID_ITEXTVIEWSCROLL);
        return scroll.get();  // the widget tree holds the view
    }
    int32_t GetMaximum() const override {
        const ITextViewScroll* view = GetView();
        // The last top line that still fills the view: 50 lines with 7 visible give 43. Text that
        // fits gives 0, so the bar can't move.
        return view ? std::max(0, view->GetLineCount() - view->GetVisibleLineCount()) : 0;
    }

private:
    WidgetID view_;
};

REGISTER_IMPLEMENTATION(TextViewScroll, kTextViewScrollImpl.Get());
REGISTER_IMPLEMENTATION(ScrollBarValue, kScrollBarValueImpl.Get());
REGISTER_IMPLEMENTATION(ScrollBarControlData, kScrollBarControlDataImpl.Get());

}  // namespace
}  // namespace host::ui
