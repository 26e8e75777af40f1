// Quadrix's selection suites, both sides: the abstract sides on the
// abstract selection, the concrete sides on the text, layout and table
// selections, and the layout side's selection extension, which tells the
// selection's observers when the bar-code tag data of a selected item
// changes.
#include "suites/QDXMSuites.h"

#include "CPMUnknown.h"
#include "IActiveContext.h"
#include "ILayoutTarget.h"
#include "ISelectionManager.h"
#include "ISession.h"
#include "ITableTarget.h"
#include "ITextSelection.h"
#include "ITextTarget.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "QDXMIDs.h"
#include "SelectionExt.h"
#include "SuiteDispatch.h"
#include "items/PageItemLists.h"

// Returns null when the session has no active context, the context no selection, or the selection
// no such suite. The cast is valid because the suite is asked for by the IID that Suite itself
// declares. The pointer comes back raw; GetSelectedBarcodeFrame puts it into an InterfacePtr at
// once.
template <class Suite>
Suite* QueryQDXMSelectionSuite() {
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), IID_IACTIVECONTEXT);
    InterfacePtr<ISelectionManager> selection(context ? context->QueryContextSelection() : nullptr);
    return selection ? static_cast<Suite*>(selection->QueryIntegratorSuite(Suite::kDefaultIID)) : nullptr;
}
// The header only declares the template, so other source files link against these three
// instantiations. A further suite needs its own line here.
template IQDXMSuiteText* QueryQDXMSelectionSuite<IQDXMSuiteText>();
template IQDXMSuiteFrame* QueryQDXMSelectionSuite<IQDXMSuiteFrame>();
template IQDXMSuiteTable* QueryQDXMSelectionSuite<IQDXMSuiteTable>();

namespace {

// Holds no state and no selection logic: yes-or-no questions go through SuiteDispatch::Query,
// which hands back the answer, and calls that fill arguments or act on the selection go through
// Visit.
class QDXMSuiteTextASB : public CPMUnknown<IQDXMSuiteText> {
public:
    using CPMUnknown::CPMUnknown;
    bool HasTextTarget() const override {
        return SuiteDispatch::Query<IQDXMSuiteText>(this, [](IQDXMSuiteText* s) { return s->HasTextTarget(); });
    }
    int32_t GetTextSelection(int32_t& start, int32_t& length, UIDRef& story) override {
        // Cleared first because a concrete side without text focus writes nothing. Start and
        // length are not reset, so callers must test the story before they use the two numbers.
        story = UIDRef::gNull;
        // Captured by reference so that what the concrete side writes lands in the caller's
        // variables.
        SuiteDispatch::Visit<IQDXMSuiteText>(
            this, [&](IQDXMSuiteText* s) { s->GetTextSelection(start, length, story); });
        return 0;
    }
    int32_t SelectText(int32_t start, int32_t length, bool flag) override {
        SuiteDispatch::Visit<IQDXMSuiteText>(this, [=](IQDXMSuiteText* s) { s->SelectText(start, length, flag); });
        return 0;
    }
    bool TextHoldsTable() const override {
        return SuiteDispatch::Query<IQDXMSuiteText>(this, [](IQDXMSuiteText* s) { return s->TextHoldsTable(); });
    }
};

// Works on the text target found on its own object, queried anew in each call, so nothing is
// cached that a changed selection could make stale.
class QDXMSuiteTextCSB : public CPMUnknown<IQDXMSuiteText> {
public:
    using CPMUnknown::CPMUnknown;
    bool HasTextTarget() const override {
        InterfacePtr<ITextTarget> target(this, IID_ITEXTTARGET);
        return target && target->HasTextFocus();
    }
    int32_t GetTextSelection(int32_t& start, int32_t& length, UIDRef& story) override {
        InterfacePtr<ITextTarget> target(this, IID_ITEXTTARGET);
        // Leaves all three arguments as they came; the abstract side has already set the story to
        // the null reference.
        if (!target || !target->HasTextFocus()) return 0;
        start = target->GetStart();
        length = target->GetLength();
        story = target->GetStory();
        return 0;
    }
    int32_t SelectText(int32_t start, int32_t length, bool flag) override {
        InterfacePtr<ITextTarget> target(this, IID_ITEXTTARGET);
        InterfacePtr<ITextSelection> selection(this, IID_ITEXTSELECTION);
        if (!target || !selection || !target->HasTextFocus()) return 0;
        InterfacePtr<ITextModel> model(target->QueryTextModel());
        // The highest position allowed is one less than the story's length, so a story of length
        // 100 gives 99. A missing model or an empty story gives 0.
        const int32_t last = model && model->TotalLength() > 0 ? model->TotalLength() - 1 : 0;
        const int32_t from = start < 0 ? 0 : (start > last ? last : start);
        // Comparing length with the room left, rather than adding first, keeps a huge length from
        // overflowing. With last 99, start 95 and length 10, from is 95, the room is 4, and to
        // becomes 99. A zero or negative length gives to equal to from, a caret.
        const int32_t to = length <= 0 ? from : (length > last - from ? last : from + length);
        selection->SelectText(target->GetStory(), from, to, flag ? 1 : 0, nullptr);
        return 0;
    }
    bool TextHoldsTable() const override {
        InterfacePtr<ITextTarget> target(this, IID_ITEXTTARGET);
        return target && target->HoldsTable();
    }
};

class QDXMSuiteFrameASB : public CPMUnknown<IQDXMSuiteFrame> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t GetSelectedFrames(UIDList& items, bool flag) override {
        // The list is not cleared on this side; the layout side replaces its contents.
        SuiteDispatch::Visit<IQDXMSuiteFrame>(this, [&](IQDXMSuiteFrame* s) { s->GetSelectedFrames(items, flag); });
        return 0;
    }
};

// Serves two registrations: by itself as the concrete suite, and wrapped in SelectionExt as the
// extension that reports tag changes.
class QDXMSuiteFrameLayoutCSB : public CPMUnknown<IQDXMSuiteFrame>, public CSelectionHooks {
public:
    using SuiteInterface = IQDXMSuiteFrame;
    using CPMUnknown::CPMUnknown;

    int32_t GetSelectedFrames(UIDList& items, bool flag) override {
        InterfacePtr<ILayoutTarget> target(this, IID_ILAYOUTTARGET);
        // Without a layout target the caller's list becomes empty rather than keeping its old
        // items.
        items = target ? target->GetItemList(ILayoutTarget::kStandardFilters) : UIDList();
        NormalizeItemList(&items, flag ? 1 : 0);
        return 0;
    }

    // The same interface ID is tested in OnSelectionAttributeChanged; the two must stay in step,
    // or the changes asked for are filtered out again.
    std::vector<PMIID> CreateProtocolList() { return {IID_IQDXMFRAMETAGDATA}; }
    void OnSelectionAttributeChanged(ISelectionMessage* message, MessageID) {
        if (!message || !message->ConcernsData(IID_IQDXMFRAMETAGDATA)) return;
        const UIDList* changed = message->GetChangedItems();
        InterfacePtr<ILayoutTarget> target(this, IID_ILAYOUTTARGET);
        if (!changed || !target) return;
        // Uses the same filter as GetSelectedFrames but without NormalizeItemList, so changes are
        // matched against the items as selected.
        const UIDList selected = target->GetItemList(ILayoutTarget::kStandardFilters);
        // A UID identifies an item only within its database; without this test an equal number
        // from another document would count as a match.
        if (changed->GetDataBase() != selected.GetDataBase()) return;
        // One match is enough, so the suite is added at most once per call. With items 12 and 40
        // changed and 40 and 55 selected, the loop stops at 40.
        for (int32_t i = 0; i < changed->Length(); ++i)
            if (selected.Contains(changed->At(i))) return message->AddChangedSuite(IID_IQDXMSUITEFRAME);
    }
};
using QDXMSuiteFrameLayoutExt = SelectionExt<QDXMSuiteFrameLayoutCSB>;

class QDXMSuiteTableASB : public CPMUnknown<IQDXMSuiteTable> {
public:
    using CPMUnknown::CPMUnknown;
    bool HasTableTarget() const override {
        return SuiteDispatch::Query<IQDXMSuiteTable>(this, [](IQDXMSuiteTable* s) { return s->HasTableTarget(); });
    }
    int32_t GetSelectedCells(GridArea& cells) override {
        SuiteDispatch::Visit<IQDXMSuiteTable>(this, [&](IQDXMSuiteTable* s) { s->GetSelectedCells(cells); });
        return 0;
    }
};

class QDXMSuiteTableCSB : public CPMUnknown<IQDXMSuiteTable> {
public:
    using CPMUnknown::CPMUnknown;
    // The presence of a table target is the whole answer; no focus is asked for, unlike on the
    // text side.
    bool HasTableTarget() const override {
        InterfacePtr<ITableTarget> target(this, IID_ITABLETARGET);
        return target != nullptr;
    }
    int32_t GetSelectedCells(GridArea& cells) override {
        InterfacePtr<ITableTarget> target(this, IID_ITABLETARGET);
        // Without a target the caller's range stays as it was, so callers should initialise it or
        // ask HasTableTarget first.
        if (target) cells = target->GetRange();
        return 0;
    }
};

}  // namespace

// Binds each class to its implementation number. The next number, 0x169B24, is already used by
// QDXMFrameSlugScriptProvider.
REGISTER_IMPLEMENTATION(QDXMSuiteTextASB, 0x169B1D);
REGISTER_IMPLEMENTATION(QDXMSuiteTextCSB, 0x169B1E);
REGISTER_IMPLEMENTATION(QDXMSuiteFrameASB, 0x169B1F);
REGISTER_IMPLEMENTATION(QDXMSuiteFrameLayoutCSB, 0x169B20);
REGISTER_IMPLEMENTATION(QDXMSuiteFrameLayoutExt, 0x169B21);
REGISTER_IMPLEMENTATION(QDXMSuiteTableASB, 0x169B22);
REGISTER_IMPLEMENTATION(QDXMSuiteTableCSB, 0x169B23);
