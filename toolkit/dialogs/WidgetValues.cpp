/*
 * Reads or sets one property of one widget per call, looking the widget up afresh each time and
 * keeping nothing between calls. Functions that work on the view itself (enabling, visibility,
 * frame, picture) use the borrowed pointer from FindPanelWidget, which must not be released. Those
 * that work on a value (state, text, number, selection, style) go through QueryWidgetData, whose
 * smart pointer gives its reference back at the end of the scope. Both lookups give null for a
 * missing panel or widget, so one test before use covers these cases.
 */
#include "dialogs/WidgetValues.h"

#include <cmath>
#include <limits>

#include "IEditBoxSelection.h"
#include "ITextControlData.h"
#include "ITextValue.h"
#include "ITriStateControlData.h"
#include "IWidgetTextStyle.h"
#include "dialogs/WidgetLookup.h"

void EnableWidget(const IPanelControlData* panel, WidgetID id, int16_t flag) {
    IControlView* view = FindPanelWidget(panel, id);
    if (!view) return;
    // Only 1 enables: another non-zero flag, such as 2 or -1, disables the widget.
    if (flag == 1) view->Enable(true, true);
    else view->Disable(true);
}

void ShowWidget(const IPanelControlData* panel, WidgetID id, int16_t flag) {
    IControlView* view = FindPanelWidget(panel, id);
    if (!view) return;
    if (flag == 1) view->Show(true);
    else view->Hide();
}

bool IsWidgetEnabled(const IPanelControlData* panel, WidgetID id) {
    const IControlView* view = FindPanelWidget(panel, id);
    return view && view->IsEnabled();
}

int32_t GetWidgetState(const IPanelControlData* panel, WidgetID id) {
    auto state = QueryWidgetData<ITriStateControlData>(panel, id);
    // A missing widget reads as the unknown state rather than as off, so IsWidgetOn is false for
    // it, but so is a comparison with 0.
    return state ? state->GetState() : ITriStateControlData::kUnknown;
}

void SetWidgetState(const IPanelControlData* panel, WidgetID id, int32_t state) {
    if (auto data = QueryWidgetData<ITriStateControlData>(panel, id)) data->SetState(state, true, true);
}

PMString GetWidgetText(const IPanelControlData* panel, WidgetID id) {
    auto text = QueryWidgetData<ITextControlData>(panel, id);
    return text ? text->GetString() : PMString();
}

void SetWidgetText(const IPanelControlData* panel, WidgetID id, PMString text) {
    if (auto data = QueryWidgetData<ITextControlData>(panel, id)) data->SetString(text, true, true);
}

void SetWidgetTextTranslatable(const IPanelControlData* panel, WidgetID id, PMString text, bool translatable) {
    // The mark is set before the text is handed over, so that the widget receives it; `text` is a
    // copy, and the caller's string keeps its own mark.
    text.SetTranslatable(translatable);
    SetWidgetText(panel, id, text);
}

int32_t GetWidgetFixedValue(const IPanelControlData* panel, WidgetID id) {
    auto value = QueryWidgetData<ITextValue>(panel, id);
    return value ? value->GetTextAsFixed() : 0;
}

void SetWidgetFixedValue(const IPanelControlData* panel, WidgetID id, int32_t fixed) {
    if (auto value = QueryWidgetData<ITextValue>(panel, id)) value->SetTextFromFixed(fixed, true, true);
}

int32_t GetWidgetIntValue(const IPanelControlData* panel, WidgetID id) {
    auto value = QueryWidgetData<ITextValue>(panel, id);
    if (!value) return 0;
    // Truncation drops the fraction toward zero: 2.7 gives 2 and -2.7 gives -2.
    const double v = std::trunc(value->GetTextAsValue());
    // NaN compares false with both limits below and would reach the cast.
    if (std::isnan(v)) return 0;
    // Converting a double outside the 32-bit range to an integer is undefined, so the limits are
    // applied before the cast; 3,000,000,000 gives 2,147,483,647.
    if (v >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    if (v <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

void GetWidgetRange(const IPanelControlData* panel, WidgetID id, int32_t* start, int32_t* end) {
    auto selection = QueryWidgetData<IEditBoxSelection>(panel, id);
    if (!selection) return;
    // Reading into locals lets a caller pass null for the end it does not need.
    int32_t s = 0, e = 0;
    selection->GetSelection(&s, &e);
    if (start) *start = s;
    if (end) *end = e;
}

void SetWidgetRange(const IPanelControlData* panel, WidgetID id, int32_t start, int32_t end) {
    if (auto selection = QueryWidgetData<IEditBoxSelection>(panel, id)) selection->Select(start, end);
}

void GetWidgetFrame(const IPanelControlData* panel, WidgetID id, PMRect* frame) {
    const IControlView* view = FindPanelWidget(panel, id);
    if (view && frame) *frame = view->GetFrame();
}

void SetWidgetFrame(const IPanelControlData* panel, WidgetID id, const PMRect& frame) {
    if (IControlView* view = FindPanelWidget(panel, id)) view->SetFrame(frame, true);
}

int32_t SetWidgetFrameBinding(const IPanelControlData* panel, WidgetID id, int32_t binding) {
    IControlView* view = FindPanelWidget(panel, id);
    if (!view) return 0;
    view->SetFrameBinding(binding);
    // 1 says only that the widget was found and the call made.
    return 1;
}

void SetWidgetRsrcID(const IPanelControlData* panel, WidgetID id, RsrcID rsrc) {
    if (IControlView* view = FindPanelWidget(panel, id)) view->SetRsrcID(rsrc, true);
}

void SetWidgetTextStyle(const IPanelControlData* panel, WidgetID id, int16_t style) {
    if (auto data = QueryWidgetData<IWidgetTextStyle>(panel, id)) data->SetStyle(style);
}
