// The data interfaces of the widgets: texts, numbers, states, drop-down
// items, progress and pictures.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "CPMUnknown.h"
#include "Fixed16.h"
#include "IBooleanControlData.h"
#include "IControlView.h"
#include "IDropDownListController.h"
#include "IEditBoxAttributes.h"
#include "IEditBoxSelection.h"
#include "IPanelControlData.h"
#include "IPictureSetData.h"
#include "IProgressBarControlData.h"
#include "ProgressEcho.h"
#include "IRealNumberData.h"
#include "IStringListControlData.h"
#include "ITextControlData.h"
#include "ITextValue.h"
#include "ITriStateControlData.h"
#include "IWidgetTextStyle.h"
#include "PlugInRegistration.h"
#include "WidgetData.h"
#include "WidgetNode.h"

namespace host::ui {

// The whole trimmed text has to be one number: from_chars stops at the first character it can't
// use, and a rest left over makes the call fail. So " +2.5 " is trimmed, loses its plus and gives
// 2.5, while "1e3" stops at the e and "1 000" at the inner blank. On failure `out` keeps its old
// value.
bool ParseDecimal(const std::string& text, double* out) {
    std::size_t first = text.find_first_not_of(" \t");
    std::size_t last = text.find_last_not_of(" \t");
    // Empty and all-blank texts end here, before `last + 1` is worked out; in that case both
    // searches give npos.
    if (first == std::string::npos) return false;
    const char* begin = text.data() + first;
    const char* end = text.data() + last + 1;
    if (*begin == '+') ++begin;  // from_chars takes no plus sign
    double value = 0;
    auto [stop, ec] = std::from_chars(begin, end, value, std::chars_format::fixed);
    // from_chars also reads words such as "inf" and "nan", which the finite check turns away.
    if (ec != std::errc() || stop != end || !std::isfinite(value)) return false;
    *out = value;
    return true;
}

namespace {

// Keeps the text, while its length limit and its selection live in other interfaces of the same
// boss. Each of those is asked for and checked, so a boss without them can use this class too.
class TextControlData : public CPMUnknown<ITextControlData> {
public:
    using CPMUnknown::CPMUnknown;

    void SetString(const PMString& text, bool invalidate, bool notify) override {
        text_ = text;
        InterfacePtr<IEditBoxAttributes> limits(this, IID_IEDITBOXATTRIBUTES);
        // A limit of 0 means no limit. With a limit of 5, "abcdefg" is kept as "abcde".
        if (limits && limits->GetMaxNumChars() > 0 && text_.CharCount() > limits->GetMaxNumChars()) {
            // The cut replaces the string, so the flag of the whole text is saved first and put
            // back on the piece.
            const bool translatable = text_.IsTranslatable();
            text_ = text_.Substring(0, limits->GetMaxNumChars());
            text_.SetTranslatable(translatable);
        }
        // The old selection could reach past the new text, so it becomes a caret behind the last
        // character. text_ has to be final by now, since Select reads the length back through
        // GetString.
        InterfacePtr<IEditBoxSelection> selection(this, IID_IEDITBOXSELECTION);
        if (selection) selection->Select(text_.CharCount(), text_.CharCount());
        if (invalidate) Invalidate(this);
        if (notify) Broadcast(this, kTextChangedMessage, IID_ITEXTCONTROLDATA);
    }
    PMString GetString() const override { return text_; }

private:
    PMString text_;
};

class EditBoxAttributes : public CPMUnknown<IEditBoxAttributes> {
public:
    using CPMUnknown::CPMUnknown;

    int32_t GetMaxNumChars() const override { return max_; }
    void SetMaxNumChars(int32_t count) override {
        // Negative counts become 0. max_ has to be stored before the text is written back below,
        // because SetString asks for the limit.
        max_ = std::max<int32_t>(count, 0);
        InterfacePtr<ITextControlData> text(this, IID_ITEXTCONTROLDATA);
        // Writing the text back onto itself lets SetString do the cut. The box is redrawn, but
        // observers get no text message, and raising the limit later doesn't bring the lost
        // characters back.
        if (text && max_ > 0 && text->GetString().CharCount() > max_) text->SetString(text->GetString(), true, false);
    }

private:
    int32_t max_ = 0;
};

class EditBoxSelection : public CPMUnknown<IEditBoxSelection> {
public:
    using CPMUnknown::CPMUnknown;

    // Keeps 0 <= start <= end <= text length, measured at the time of the call. With 5 characters,
    // Select(9, 2) is clamped to 5 and 2 and then swapped to 2 and 5. Without text data the length
    // counts as 0.
    void Select(int32_t start, int32_t end) override {
        InterfacePtr<ITextControlData> text(this, IID_ITEXTCONTROLDATA);
        const int32_t length = text ? text->GetString().CharCount() : 0;
        start = std::clamp(start, 0, length);
        end = std::clamp(end, 0, length);
        if (end < start) std::swap(start, end);
        start_ = start;
        end_ = end;
    }
    // Either pointer may be null when only one end is wanted.
    void GetSelection(int32_t* start, int32_t* end) const override {
        if (start) *start = start_;
        if (end) *end = end_;
    }

private:
    int32_t start_ = 0;
    int32_t end_ = 0;
};

// A number view of the boss's text. The value itself isn't stored, only the range: reading parses
// the current text and writing replaces it.
class TextValue : public CPMUnknown<ITextValue> {
public:
    using CPMUnknown::CPMUnknown;

    // The result is 0 for the text "0" and also for a text that is no number, so a caller that
    // must tell them apart passes `error`. The range plays no part in reading.
    double GetTextAsValue(bool* error) const override {
        InterfacePtr<ITextControlData> text(this, IID_ITEXTCONTROLDATA);
        double value = 0;
        const bool ok = text && ParseDecimal(text->GetString().GetUTF8String(), &value);
        if (error) *error = !ok;
        return ok ? value : 0;
    }
    void SetTextFromValue(double value, bool invalidate, bool notify) override {
        // This has to come before the clamp, whose comparisons would let NaN through. With a range
        // of 1 to 10, NaN and both infinities become 0 here and then 1.
        if (!std::isfinite(value)) value = 0;
        if (hasRange_) value = std::clamp(value, minimum_, maximum_);
        InterfacePtr<ITextControlData> text(this, IID_ITEXTCONTROLDATA);
        // The text is set without its own message, so observers hear of the change once, as
        // kValueChangedMessage.
        if (text) text->SetString(ValueText(value), invalidate, false);
        if (notify) Broadcast(this, kValueChangedMessage, IID_ITEXTVALUE);
    }
    bool GetRange(double* minimum, double* maximum) const override {
        if (!hasRange_) return false;
        if (minimum) *minimum = minimum_;
        if (maximum) *maximum = maximum_;
        return true;
    }
    void SetRange(double minimum, double maximum) override {
        // std::clamp needs the lower bound first, so bounds given the wrong way round are swapped.
        // The text already shown stays; the new range counts from the next SetTextFromValue on.
        if (maximum < minimum) std::swap(minimum, maximum);
        minimum_ = minimum;
        maximum_ = maximum;
        hasRange_ = true;
    }
    int32_t GetTextAsFixed(bool* error) const override { return PMRealToFixed16(GetTextAsValue(error)); }
    // Takes the same path as a real number, so the range and the messages are the same.
    void SetTextFromFixed(int32_t fixed, bool invalidate, bool notify) override {
        SetTextFromValue(Fixed16ToPMReal(fixed), invalidate, notify);
    }

private:
    static PMString ValueText(double value) {
        PMString text = PMString::AsNumber(value);
        text.SetTranslatable(false);
        return text;
    }

    double minimum_ = 0;
    double maximum_ = 0;
    bool hasRange_ = false;
};

class TriStateControlData : public CPMUnknown<ITriStateControlData> {
public:
    using CPMUnknown::CPMUnknown;

    int32_t GetState() const override { return state_; }
    // A state outside kUnselected to kSelected is moved to the nearer bound. Other radio buttons
    // are cleared before the message goes out, so an observer finds the group already settled.
    void SetState(int32_t state, bool invalidate, bool notify) override {
        state_ = std::clamp<int32_t>(state, kUnselected, kSelected);
        if (state_ == kSelected) DeselectOtherRadios();
        if (invalidate) Invalidate(this);
        if (!notify) return;
        const MessageID change = state_ == kSelected   ? kTrueStateMessage
                                 : state_ == kUnknown ? kUnknownStateMessage
                                                      : kFalseStateMessage;
        Broadcast(this, change, IID_ITRISTATECONTROLDATA);
    }

private:
    // Radio buttons of one panel exclude each other.
    void DeselectOtherRadios() {
        IWidgetNode* node = NodeOf(this);
        // A widget without a parent has no group to clear. That is also the case while BuildWidget
        // applies a spec, because the panel takes the widget only afterwards.
        if (!node || node->GetKind() != WidgetKind::RadioButton || !node->GetParentBoss()) return;
        InterfacePtr<IPanelControlData> panel(node->GetParentBoss(), IID_IPANELCONTROLDATA);
        for (int32_t i = 0; panel && i < panel->Length(); ++i) {
            IControlView* other = panel->GetWidget(i);
            IWidgetNode* otherNode = NodeOf(other);
            // Bosses are compared, not pointers: `other` is a control view and `this` is tri-state
            // data, so their addresses can differ within one boss.
            if (SameObject(other, this) || !otherNode || otherNode->GetKind() != WidgetKind::RadioButton) continue;
            InterfacePtr<ITriStateControlData> state(other, IID_ITRISTATECONTROLDATA);
            // Setting kUnselected doesn't lead back into DeselectOtherRadios, so the recursion
            // ends after one step. The cleared buttons are redrawn but send no message.
            if (state && state->GetState() != kUnselected) state->SetState(kUnselected, true, false);
        }
    }

    int32_t state_ = kUnselected;
};

class BooleanControlData : public CPMUnknown<IBooleanControlData> {
public:
    using CPMUnknown::CPMUnknown;

    // A toggle keeps its state in its tri-state data, so both views agree;
    // a push button springs back at once.
    bool IsSelected() const override {
        InterfacePtr<ITriStateControlData> state(this, IID_ITRISTATECONTROLDATA);
        // A boss without tri-state data reads as not selected, even right after Select.
        return state && state->GetState() == ITriStateControlData::kSelected;
    }
    void Select(bool invalidate, bool notify) override { Set(true, invalidate, notify); }
    void Deselect(bool invalidate, bool notify) override { Set(false, invalidate, notify); }

private:
    // The tri-state data is set silently, so one call gives at most one redraw and one message for
    // this widget, here on the boolean protocol. Going through SetState also clears the other
    // radio buttons of the panel.
    void Set(bool on, bool invalidate, bool notify) {
        InterfacePtr<ITriStateControlData> state(this, IID_ITRISTATECONTROLDATA);
        if (state)
            state->SetState(on ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, false, false);
        if (invalidate) Invalidate(this);
        if (notify) Broadcast(this, on ? kTrueStateMessage : kFalseStateMessage, IID_IBOOLEANCONTROLDATA);
    }
};

// Holds the selection and one enabled flag per item, but not the items. The string list reports
// insertions, removals and clearing through DropDownListState, which keeps enabled_ as long as the
// list.
class DropDownListController : public CPMUnknown<IDropDownListController>, public DropDownListState {
public:
    using CPMUnknown::CPMUnknown;

    int32_t GetSelected() const override { return selected_; }
    bool Select(int32_t index, bool invalidate, bool notify) override {
        // The limit comes from the live item list. A bad index keeps the old selection and sends
        // nothing.
        if (index < 0 || index >= Count()) return false;
        selected_ = index;
        Changed(invalidate, notify);
        return true;
    }
    bool Deselect(bool invalidate, bool notify) override {
        selected_ = kNoSelection;
        Changed(invalidate, notify);
        return true;
    }
    void EnableItem(int32_t index, bool enable) override {
        if (index >= 0 && index < static_cast<int32_t>(enabled_.size())) enabled_[index] = enable;
    }
    bool IsItemEnabled(int32_t index) const override {
        return index >= 0 && index < static_cast<int32_t>(enabled_.size()) && enabled_[index];
    }

    // `index` must lie between 0 and the present size, which AddString sees to. New items start
    // enabled. With item 2 selected, an insertion at 1 moves the selection to 3, so the same item
    // stays selected; an insertion at 3 leaves it at 2. kNoSelection must lie below every index,
    // or it would be shifted too.
    void ItemInserted(int32_t index) override {
        enabled_.insert(enabled_.begin() + index, true);
        if (selected_ >= index) ++selected_;
    }
    // With item 3 selected, removing item 1 moves the selection to 2, and removing item 3 ends it.
    // No message is sent from here; the string list sends its own afterwards.
    void ItemRemoved(int32_t index) override {
        enabled_.erase(enabled_.begin() + index);
        if (selected_ == index) selected_ = kNoSelection;
        else if (selected_ > index) --selected_;
    }
    void ItemsCleared() override {
        enabled_.clear();
        selected_ = kNoSelection;
    }

private:
    int32_t Count() const {
        InterfacePtr<IStringListControlData> items(this, IID_ISTRINGLISTCONTROLDATA);
        return items ? items->Length() : 0;
    }
    // The message goes out on the string list's protocol, so an observer there hears of selection
    // and item changes alike and tells them apart by the message.
    void Changed(bool invalidate, bool notify) {
        if (invalidate) Invalidate(this);
        if (notify) Broadcast(this, kPopupChangedMessage, IID_ISTRINGLISTCONTROLDATA);
    }

    int32_t selected_ = kNoSelection;
    std::vector<bool> enabled_;
};

// Inserting, removing and clearing keep one order: the items first, then the controller's state,
// then redraw and message. Observers therefore find a selection that fits the items.
class StringListControlData : public CPMUnknown<IStringListControlData> {
public:
    using CPMUnknown::CPMUnknown;

    int32_t Length() const override { return static_cast<int32_t>(items_.size()); }
    PMString GetString(int32_t index) const override {
        return index >= 0 && index < Length() ? items_[index] : PMString();
    }
    // Of equal texts the first one counts; -1 means not found.
    int32_t GetIndex(const PMString& text) const override {
        for (int32_t i = 0; i < Length(); ++i)
            if (items_[i] == text) return i;
        return -1;
    }
    void AddString(const PMString& text, int32_t index, bool invalidate, bool notify) override {
        // An index outside the list, negative ones included, means the end.
        if (index < 0 || index > Length()) index = Length();
        items_.insert(items_.begin() + index, text);
        if (DropDownListState* state = State()) state->ItemInserted(index);
        Changed(invalidate, notify);
    }
    void SetString(int32_t index, const PMString& text, bool invalidate, bool notify) override {
        if (index < 0 || index >= Length()) return;
        // Only the text changes. Selection and enabled flag belong to the index, so the controller
        // needn't be told.
        items_[index] = text;
        Changed(invalidate, notify);
    }
    void RemoveString(int32_t index, bool invalidate, bool notify) override {
        if (index < 0 || index >= Length()) return;
        items_.erase(items_.begin() + index);
        if (DropDownListState* state = State()) state->ItemRemoved(index);
        Changed(invalidate, notify);
    }
    void Clear(bool invalidate, bool notify) override {
        items_.clear();
        if (DropDownListState* state = State()) state->ItemsCleared();
        Changed(invalidate, notify);
    }

private:
    // The cast goes sideways, from the controller interface to the other base of
    // DropDownListController. It gives null when the boss has no controller or one of a class
    // without DropDownListState. The pointer stays usable after the InterfacePtr lets go, because
    // the controller belongs to this same boss.
    DropDownListState* State() const {
        InterfacePtr<IDropDownListController> controller(this, IID_IDROPDOWNLISTCONTROLLER);
        return dynamic_cast<DropDownListState*>(controller.get());
    }
    void Changed(bool invalidate, bool notify) {
        if (invalidate) Invalidate(this);
        if (notify) Broadcast(this, kStringListChangedMessage, IID_ISTRINGLISTCONTROLDATA);
    }

    std::vector<PMString> items_;
};

// Both setters keep minimum_ <= value_ <= maximum_.
class ProgressBarControlData : public CPMUnknown<IProgressBarControlData> {
public:
    using CPMUnknown::CPMUnknown;
    static constexpr std::size_t kHistoryKept = kProgressValuesKept;

    void SetRange(int32_t minimum, int32_t maximum, bool invalidate) override {
        if (maximum < minimum) std::swap(minimum, maximum);
        minimum_ = minimum;
        maximum_ = maximum;
        // The value follows the new range without a history entry or a message.
        value_ = std::clamp(value_, minimum_, maximum_);
        if (invalidate) Invalidate(this);
    }
    int32_t GetMinimum() const override { return minimum_; }
    int32_t GetMaximum() const override { return maximum_; }
    // The history holds clamped values, repeats included. If kHistoryKept were 100, a history of
    // 200 would be cut to its last 99 and the new value would make it 100. Cutting only at double
    // the size means the entries are moved once in many calls, not on each.
    void SetValue(int32_t value, bool invalidate, bool notify) override {
        value_ = std::clamp(value, minimum_, maximum_);
        // A bar shown for a whole job moves a few times every record: only
        // the latest values are kept, or the history would grow with the job.
        if (history_.size() >= 2 * kHistoryKept)
            history_.erase(history_.begin(), history_.end() - static_cast<std::ptrdiff_t>(kHistoryKept - 1));
        history_.push_back(value_);
        if (invalidate) Invalidate(this);
        if (notify) Broadcast(this, kValueChangedMessage, IID_IPROGRESSBARCONTROLDATA);
        // Runs whatever the two flags say, so a silent SetValue is echoed too.
        EchoProgress(this, value_, minimum_, maximum_);
    }
    int32_t GetValue() const override { return value_; }
    // This is the live vector: the next SetValue can move or drop its entries, so a caller that
    // needs them longer has to copy them.
    const std::vector<int32_t>& GetValueHistory() const override { return history_; }

private:
    int32_t minimum_ = 0;
    int32_t maximum_ = 100;
    int32_t value_ = 0;
    std::vector<int32_t> history_;
};

class PictureSetData : public CPMUnknown<IPictureSetData> {
public:
    using CPMUnknown::CPMUnknown;
    RsrcID GetFirstPicture() const override { return first_; }
    RsrcID GetSecondPicture() const override { return second_; }
    // Only stores the IDs; unlike the setters of the two classes below, it asks for no redraw.
    void SetPictures(RsrcID first, RsrcID second) override {
        first_ = first;
        second_ = second;
    }

private:
    RsrcID first_, second_;
};

class WidgetTextStyle : public CPMUnknown<IWidgetTextStyle> {
public:
    using CPMUnknown::CPMUnknown;
    int16_t GetStyle() const override { return style_; }
    void SetStyle(int16_t style) override {
        style_ = style;
        Invalidate(this);
    }

private:
    int16_t style_ = 0;
};

class RealNumberData : public CPMUnknown<IRealNumberData> {
public:
    using CPMUnknown::CPMUnknown;
    double Get() const override { return value_; }
    // The value is kept exactly as given, with no range or finite check, and no message is sent.
    void Set(double value) override {
        value_ = value;
        Invalidate(this);
    }

private:
    double value_ = 0;
};

// The classes above sit in an unnamed namespace, so other source files can't name them; these
// lines tie each one to its implementation ID.
REGISTER_IMPLEMENTATION(TextControlData, kTextControlDataImpl.Get());
REGISTER_IMPLEMENTATION(EditBoxAttributes, kEditBoxAttributesImpl.Get());
REGISTER_IMPLEMENTATION(EditBoxSelection, kEditBoxSelectionImpl.Get());
REGISTER_IMPLEMENTATION(TextValue, kTextValueImpl.Get());
REGISTER_IMPLEMENTATION(TriStateControlData, kTriStateControlDataImpl.Get());
REGISTER_IMPLEMENTATION(BooleanControlData, kBooleanControlDataImpl.Get());
REGISTER_IMPLEMENTATION(DropDownListController, kDropDownListControllerImpl.Get());
REGISTER_IMPLEMENTATION(StringListControlData, kStringListControlDataImpl.Get());
REGISTER_IMPLEMENTATION(ProgressBarControlData, kProgressBarControlDataImpl.Get());
REGISTER_IMPLEMENTATION(PictureSetData, kPictureSetDataImpl.Get());
REGISTER_IMPLEMENTATION(WidgetTextStyle, kWidgetTextStyleImpl.Get());
REGISTER_IMPLEMENTATION(RealNumberData, kRealNumberDataImpl.Get());

}  // namespace
}  // namespace host::ui
