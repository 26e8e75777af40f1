// The selection-suite wrappers: each reaches its slot of the suite on the
// selection, hands an incoming status back untouched, and without the suite
// answers 0 with its getter's preset kept; the selection's kind, and its key
// change and merge, go by the suites there are.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "IActiveContext.h"
#include "ISelectionManager.h"
#include "core/prefs/AppPrefs.h"
#include "docops/suites/IVNCVSuiteFrame.h"
#include "docops/suites/IVNCVSuiteTable.h"
#include "docops/suites/IVNCVSuiteText.h"
#include "engine/convert/SelectionSuiteWrappers.h"
#include "records/sources/RecordEngine.h"

namespace {

// The vtable slot of a virtual member function (Itanium ABI: its offset in
// bytes plus one).
template <class F>
int SlotOf(F member) {
    // The first word of a pointer to a virtual member holds the byte offset plus one. With 8-byte
    // pointers, slot 4 lies at offset 32 and reads as 33, and (33 - 1) / 8 gives 4 again. A
    // pointer to a member that is not virtual holds an address, so the result would mean nothing.
    uintptr_t value = 0;
    std::memcpy(&value, &member, sizeof value);
    return static_cast<int>((value - 1) / sizeof(void*));
}

// One log serves all three recording suites, in call order, so a call that strays to the wrong
// suite shows up as well. It outlives each test and must be cleared before a measured call.
std::vector<int>& Hits() {
    static std::vector<int> hits;
    return hits;
}

// Logs the slot and answers 0, so a wrapper sees success and any other result must come from the
// wrapper itself. The slot number alone does not name the suite: 7 is one method in the text suite
// and another in the table suite.
template <class F>
int16_t Hit(F member) {
    Hits().push_back(SlotOf(member));
    return 0;
}

// The suites and the selection are plain members of the fixture's context, so counting references
// must do nothing; a release by a wrapper must not destroy them.
#define WRAPPER_TEST_UNKNOWN                                        \
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; } \
    void AddRef() const override {}                                 \
    void Release() const override {}

// Each override logs its own slot and leaves the output arguments alone. The pointers are taken
// through the interface, whose order of declaration sets the numbers: a virtual method added or
// moved there shifts the slots behind it, and the expected numbers in the wrapper table then fail.
class RecordingText : public IVNCVSuiteText {
public:
    WRAPPER_TEST_UNKNOWN
    using T = IVNCVSuiteText;
    // Says there is a text focus without logging it, so a wrapper that asks first leaves no extra
    // entry in the expected slots.
    int16_t HasTextFocus() const override { return 1; }
    int32_t GetTextFocus(int32_t&, int32_t&, UIDRef&) override { return Hit(&T::GetTextFocus); }
    int16_t TrimTextRange(int32_t&, int32_t&, int16_t, int16_t) override { return Hit(&T::TrimTextRange); }
    int16_t ApplyVarLink(int32_t, int32_t, const PMString*, int16_t, const dbLinkRec*, int32_t&, int32_t&,
                         int16_t) override {
        return Hit(&T::ApplyVarLink);
    }
    int16_t InsertSequenceNumbers(int32_t, int32_t, int32_t, const dbLinkRec*, int32_t, int32_t, int32_t,
                                  int16_t) override {
        return Hit(&T::InsertSequenceNumbers);
    }
    int16_t GetVarLink(int32_t, int32_t, int16_t, dbLinkRec*, int32_t&, int32_t&, int16_t) override {
        return Hit(&T::GetVarLink);
    }
    int16_t GetVarLinkAtStart(int32_t, int32_t, int16_t, dbLinkRec*, int32_t&, int32_t&, int16_t) override {
        return Hit(&T::GetVarLinkAtStart);
    }
    int16_t GetVarLinkAtEnd(int32_t, int32_t, int16_t, dbLinkRec*, int32_t&, int32_t&, int16_t) override {
        return Hit(&T::GetVarLinkAtEnd);
    }
    int16_t RemoveVarLinks(int32_t, int32_t, int16_t, int16_t) override { return Hit(&T::RemoveVarLinks); }
    int16_t MergeTextRange(int32_t, int32_t, int16_t, int16_t) override { return Hit(&T::MergeTextRange); }
    int16_t SetVarTableAttr(int32_t, int32_t, int16_t, VarTableAttrRec*, int16_t) override {
        return Hit(&T::SetVarTableAttr);
    }
    int16_t GetVarTableAttr(int32_t, int32_t, int16_t, VarTableAttrRec*, int16_t) override {
        return Hit(&T::GetVarTableAttr);
    }
    int16_t ClearVarTableAttr(int32_t, int32_t, int16_t, int16_t) override { return Hit(&T::ClearVarTableAttr); }
    int16_t ChangeKeys(int32_t, int32_t, int16_t, uint8_t*, int16_t) override { return Hit(&T::ChangeKeys); }
    int16_t RemoveDataTagAttribute(int32_t, int32_t, int16_t, int16_t) override {
        return Hit(&T::RemoveDataTagAttribute);
    }
    int16_t ProofTextRange(int32_t, int32_t, int16_t, int16_t) override { return Hit(&T::ProofTextRange); }
    int32_t InsertDataTag(tagDataRec&, uint8_t*) override { return Hit(&T::InsertDataTag); }
    int32_t ApplyToPanel(IPanelControlData*) override { return Hit(&T::ApplyToPanel); }
};

// Works like the text recorder, but the interface has its own order, so the same method name has
// another slot: the key change is 15 here and 16 in the text suite.
class RecordingTable : public IVNCVSuiteTable {
public:
    WRAPPER_TEST_UNKNOWN
    using T = IVNCVSuiteTable;
    // Not logged either, so the expected lists hold just the calls that do or read something.
    int16_t HasCellSelection() const override { return 1; }
    int32_t GetCellArea(GridArea&) override { return Hit(&T::GetCellArea); }
    int16_t ApplyVarLink(GridArea, int16_t, const dbLinkRec*, int32_t&, int32_t&, int16_t) override {
        return Hit(&T::ApplyVarLink);
    }
    int16_t InsertSequenceNumbers(GridArea, int16_t, const dbLinkRec*, int32_t, int32_t, int32_t, int16_t) override {
        return Hit(&T::InsertSequenceNumbers);
    }
    int16_t GetVarLink(GridArea, int16_t, dbLinkRec*, int32_t&, int32_t&, int16_t) override {
        return Hit(&T::GetVarLink);
    }
    int32_t FindNextDataTag(tagDataRec&, int32_t, int32_t, int16_t, uint8_t**, int32_t&, int32_t&) override {
        return Hit(&T::FindNextDataTag);
    }
    int32_t FindPreviousDataTag(tagDataRec&, int32_t, int32_t, int16_t, uint8_t**, int32_t&, int32_t&) override {
        return Hit(&T::FindPreviousDataTag);
    }
    int16_t RemoveVarLinks(GridArea, int16_t, int16_t) override { return Hit(&T::RemoveVarLinks); }
    int16_t MergeTableCells(GridArea, int16_t, int16_t) override { return Hit(&T::MergeTableCells); }
    int16_t SetVarTableAttr(GridArea, int16_t, VarTableAttrRec*, int16_t) override { return Hit(&T::SetVarTableAttr); }
    int16_t GetVarTableAttr(GridArea, int16_t, VarTableAttrRec*, int16_t) override { return Hit(&T::GetVarTableAttr); }
    int16_t ClearVarTableAttr(GridArea, int16_t, int16_t) override { return Hit(&T::ClearVarTableAttr); }
    int16_t ChangeKeys(GridArea, int16_t, uint8_t*, int16_t) override { return Hit(&T::ChangeKeys); }
    int16_t ProofTableCells(GridArea, int16_t, int16_t) override { return Hit(&T::ProofTableCells); }
    int32_t InsertDataTag(tagDataRec&, uint8_t*) override { return Hit(&T::InsertDataTag); }
    int32_t ApplyToPanel(IPanelControlData*) override { return Hit(&T::ApplyToPanel); }
};

// The order of the overrides here has no bearing on the slots. GetVarLink stands before
// ApplyVarLink in this class, yet the wrapper table expects 9 for the first and 8 for the second,
// since the interface decides.
class RecordingFrame : public IVNCVSuiteFrame {
public:
    WRAPPER_TEST_UNKNOWN
    using T = IVNCVSuiteFrame;
    // Answers 0 although the suite is offered. The selection's kind is still expected to be the
    // frame one, so it goes by the suite being there and not by this answer.
    int16_t HasTaggableFrames() const override { return 0; }
    int32_t SetFrameTag(const PMString&) override { return Hit(&T::SetFrameTag); }
    int16_t CanTagSelection() const override { return 0; }
    // The method returns nothing, so the logger's 0 is dropped.
    void GetFrameTagNames(K2Vector<PMString>&) override { Hit(&T::GetFrameTagNames); }
    int32_t GetSelectedItems(UIDList&, int16_t) override { return Hit(&T::GetSelectedItems); }
    int16_t GetVarLink(UIDList, int16_t, dbLinkRec*, int16_t) override { return Hit(&T::GetVarLink); }
    int16_t ApplyVarLink(UIDList, int16_t, const dbLinkRec*, int16_t) override { return Hit(&T::ApplyVarLink); }
    int16_t GetVarLinkAtStart(UIDList, int16_t, dbLinkRec*, int16_t) override { return Hit(&T::GetVarLinkAtStart); }
    int16_t GetVarLinkAtEnd(UIDList, int16_t, dbLinkRec*, int16_t) override { return Hit(&T::GetVarLinkAtEnd); }
    int16_t RemoveVarLinks(UIDList, int16_t, int16_t) override { return Hit(&T::RemoveVarLinks); }
    int16_t MergeFrames(UIDList, int16_t, int16_t) override { return Hit(&T::MergeFrames); }
    int16_t ChangeKeys(UIDList, int16_t, uint8_t*, int16_t) override { return Hit(&T::ChangeKeys); }
    int16_t ProofFrames(UIDList, int16_t, int16_t) override { return Hit(&T::ProofFrames); }
    int16_t ApplySarnetTag(UIDList, int16_t, const sarnetTagRec*, int16_t) override { return Hit(&T::ApplySarnetTag); }
    int16_t GetSarnetTag(UIDList, int16_t, sarnetTagRec*, int16_t) override { return Hit(&T::GetSarnetTag); }
    int16_t GetSarnetTagAtStart(UIDList, int16_t, sarnetTagRec*, int16_t) override {
        return Hit(&T::GetSarnetTagAtStart);
    }
    int16_t GetSarnetTagAtEnd(UIDList, int16_t, sarnetTagRec*, int16_t) override { return Hit(&T::GetSarnetTagAtEnd); }
    int16_t RemoveSarnetTags(UIDList, int16_t, int16_t) override { return Hit(&T::RemoveSarnetTags); }
    int16_t SetActionFrameAttr(UIDList, int16_t, ActionFrameAttrRec*, int16_t) override {
        return Hit(&T::SetActionFrameAttr);
    }
    int16_t GetActionFrameAttr(UIDList, int16_t, ActionFrameAttrRec*, int16_t) override {
        return Hit(&T::GetActionFrameAttr);
    }
    int16_t ClearActionFrameAttr(UIDList, int16_t, int16_t) override { return Hit(&T::ClearActionFrameAttr); }
};

// A selection carrying the suites switched on.
class TestSelection : public ISelectionManager {
public:
    WRAPPER_TEST_UNKNOWN
    IPMUnknown* QueryIntegratorSuite(PMIID suite) const override {
        // A suite is handed out just while its switch is on, and otherwise the answer is null, as
        // for a selection that lacks it. The pointer belongs to this object and carries no
        // reference of its own.
        if (suite == IID_IVNCVSUITETEXT && text) return &textSuite;
        if (suite == IID_IVNCVSUITETABLE && table) return &tableSuite;
        if (suite == IID_IVNCVSUITEFRAME && frame) return &frameSuite;
        return nullptr;
    }
    void DeselectAll() override {}
    void SelectionAttributeChanged(MessageID, const UIDList*, int32_t, const std::vector<PMIID>&) override {}
    // All three start switched off, so a test that switches nothing on has a selection without
    // suites.
    bool text = false, table = false, frame = false;
    // These are mutable because the query is const but must hand out pointers through which the
    // suites can be changed.
    mutable RecordingText textSuite;
    mutable RecordingTable tableSuite;
    mutable RecordingFrame frameSuite;
};

class TestContext : public IActiveContext {
public:
    WRAPPER_TEST_UNKNOWN
    IDocument* QueryContextDocument() const override { return nullptr; }
    // Gives the same selection on each call, so switches set by a test between two calls take
    // effect at once. Document and view are null, so the wrappers have nothing but the selection
    // to work from.
    ISelectionManager* QueryContextSelection() const override { return &selection; }
    IPMUnknown* QueryContextView() const override { return nullptr; }
    mutable TestSelection selection;
};

// These values are the test's own and differ from what GetSelectionSuiteKind answers, which is 2
// for text, 3 for table, 5 for frame and 1 for none.
enum SuiteKind { kText, kTable, kFrame };

// Brings wrappers with different parameters to one shape, a context and an incoming status, so
// that one loop can put them all through the same checks.
struct WrapperCase {
    const char* name;
    SuiteKind suite;
    int slot;
    std::function<int16_t(IActiveContext*, int16_t)> call;
};

// Outputs the getters fill; their presets are checked without the suite.
dbLinkRec gLink{};
// The start values differ from the presets on purpose: an area of 1, 1, 2, 2 is not the default
// one and 7 is not -1, so a getter that writes nothing is noticed.
GridArea gArea(1, 1, 2, 2);
int32_t gStart = 7, gLength = 7;
UIDRef gStory;
UIDList gItems;
// A Pascal string: length 1, then the character 7.
uint8_t gKey[4] = {1, '7'};

std::vector<WrapperCase> Wrappers() {
    // The lambdas capture these by value, since the locals are gone once the table is returned.
    // The text wrapper that takes an address gets that of its own captured copy, which lives as
    // long as the table row.
    const UIDList items;
    const GridArea area(0, 0, 1, 1);
    const PMString text("x", PMString::kNoTranslate);
    // Each row gives the suite a wrapper must use and the slot it must reach. The wrapper named
    // for slots 17 and 11 has two rows because its arguments decide: 0 and 3, a length, goes to
    // 17, while 2 and 0, a position without length, goes to 11. Null in place of the start and
    // length outputs must be accepted, though the suite methods take references.
    return {
        {"InsertSequenceNumbersViaTextSuite", kText, 7,
         [](IActiveContext* c, int16_t s) { return InsertSequenceNumbersViaTextSuite(c, 0, 1, 1, &gLink, 1, 1, 1, s); }},
        {"InsertSequenceNumbersViaTableSuite", kTable, 6,
         [area](IActiveContext* c, int16_t s) { return InsertSequenceNumbersViaTableSuite(c, area, &gLink, 1, 1, 1, s); }},
        {"ChangeKeysViaTextSuite", kText, 16, [](IActiveContext* c, int16_t s) { return ChangeKeysViaTextSuite(c, 0, 1, gKey, s); }},
        {"ChangeKeysViaFrameSuite", kFrame, 14,
         [items](IActiveContext* c, int16_t s) { return ChangeKeysViaFrameSuite(c, items, gKey, s); }},
        {"ChangeKeysViaTableSuite", kTable, 15,
         [area](IActiveContext* c, int16_t s) { return ChangeKeysViaTableSuite(c, area, gKey, s); }},
        {"InsertSequenceViaTextSuite", kText, 5,
         [](IActiveContext* c, int16_t s) { return InsertSequenceViaTextSuite(c, &gStart, &gLength, s); }},
        {"ApplyTextSuiteOp17Or11 (length)", kText, 17, [](IActiveContext* c, int16_t s) { return ApplyTextSuiteOp17Or11(c, 0, 3, s); }},
        {"ApplyTextSuiteOp17Or11 (position)", kText, 11, [](IActiveContext* c, int16_t s) { return ApplyTextSuiteOp17Or11(c, 2, 0, s); }},
        {"ApplyFrameSuiteOp12", kFrame, 12, [items](IActiveContext* c, int16_t s) { return ApplyFrameSuiteOp12(c, items, s); }},
        {"ApplyTableSuiteOp10", kTable, 10, [area](IActiveContext* c, int16_t s) { return ApplyTableSuiteOp10(c, area, s); }},
        {"GetVarLinkViaTextSuite", kText, 8,
         [](IActiveContext* c, int16_t s) { return GetVarLinkViaTextSuite(c, 0, 1, &gLink, nullptr, nullptr, s); }},
        {"GetVarLinkViaFrameSuite", kFrame, 9,
         [items](IActiveContext* c, int16_t s) { return GetVarLinkViaFrameSuite(c, items, &gLink, s); }},
        {"GetSelectedFramesViaFrameSuite", kFrame, 7,
         [](IActiveContext* c, int16_t s) { return GetSelectedFramesViaFrameSuite(c, &gItems, s); }},
        {"GetVarLinkViaTableSuite", kTable, 7,
         [area](IActiveContext* c, int16_t s) { return GetVarLinkViaTableSuite(c, area, &gLink, nullptr, nullptr, s); }},
        {"GetTableCellRangeViaTableSuite", kTable, 4,
         [](IActiveContext* c, int16_t s) { return GetTableCellRangeViaTableSuite(c, &gArea, s); }},
        {"GetVarLinkAtTextStartViaTextSuite", kText, 9,
         [](IActiveContext* c, int16_t s) { return GetVarLinkAtTextStartViaTextSuite(c, 0, &gLink, nullptr, nullptr, s); }},
        {"GetVarLinkAtTextEndViaTextSuite", kText, 10,
         [](IActiveContext* c, int16_t s) { return GetVarLinkAtTextEndViaTextSuite(c, 0, &gLink, nullptr, nullptr, s); }},
        {"GetTextTargetViaTextSuite", kText, 4,
         [](IActiveContext* c, int16_t s) { return GetTextTargetViaTextSuite(c, &gStart, &gLength, &gStory, s); }},
        {"ProofViaTextSuite", kText, 18, [](IActiveContext* c, int16_t s) { return ProofViaTextSuite(c, 0, 1, s); }},
        {"ApplyFrameSuiteOp15", kFrame, 15, [items](IActiveContext* c, int16_t s) { return ApplyFrameSuiteOp15(c, items, s); }},
        {"ProofViaTableSuite", kTable, 16, [area](IActiveContext* c, int16_t s) { return ProofViaTableSuite(c, area, s); }},
        {"ApplyVarLinkViaTextSuite", kText, 6,
         [text](IActiveContext* c, int16_t s) { return ApplyVarLinkViaTextSuite(c, 0, 1, &text, &gLink, nullptr, nullptr, s); }},
        {"ApplyVarLinkViaFrameSuite", kFrame, 8,
         [items](IActiveContext* c, int16_t s) { return ApplyVarLinkViaFrameSuite(c, items, &gLink, s); }},
        {"ApplyVarLinkViaTableSuite", kTable, 5,
         [area](IActiveContext* c, int16_t s) { return ApplyVarLinkViaTableSuite(c, area, &gLink, nullptr, nullptr, s); }},
        {"MergeViaTextSuite", kText, 12, [](IActiveContext* c, int16_t s) { return MergeViaTextSuite(c, 0, 1, s); }},
        {"MergeViaFrameSuite", kFrame, 13, [items](IActiveContext* c, int16_t s) { return MergeViaFrameSuite(c, items, s); }},
        {"MergeViaTableSuite", kTable, 11, [area](IActiveContext* c, int16_t s) { return MergeViaTableSuite(c, area, s); }},
    };
}

// Holds the context the wrappers are called with and brings the state they share, the preference,
// the hit log and the engine status, to a known start for each test.
class SelectionWrappers : public ::testing::Test {
protected:
    SelectionWrappers() {
        saved_ = AppPrefs().priceModeLinks;
        // While this is 0 the sequence insertion wrapper returns without reaching the suite, and
        // its row in the table would fail. The old value is kept and put back by the destructor.
        AppPrefs().priceModeLinks = 1;  // sequence insertion on
        Hits().clear();
        EngineStatus = 0;
    }
    ~SelectionWrappers() override {
        AppPrefs().priceModeLinks = saved_;
        // One test leaves an error here on purpose, and it would stop the selection's key change
        // and merge in later tests.
        EngineStatus = 0;
    }
    // Switches the other two off as well, so a wrapper that asks for the wrong suite gets null and
    // leaves the log empty.
    void Only(SuiteKind kind) {
        context_.selection.text = kind == kText;
        context_.selection.table = kind == kTable;
        context_.selection.frame = kind == kFrame;
    }
    TestContext context_;
    uint8_t saved_ = 0;
};

TEST_F(SelectionWrappers, EachReachesItsSlotKeepsAGivenStatusAndAnswersZeroWithoutItsSuite) {
    for (const WrapperCase& w : Wrappers()) {
        SCOPED_TRACE(w.name);
        Only(w.suite);
        Hits().clear();
        EXPECT_EQ(w.call(&context_, 0), 0);
        // Comparing the whole list also rules out a second call, not just a wrong one.
        EXPECT_EQ(Hits(), std::vector<int>{w.slot});

        Hits().clear();
        // The suite is present here, so the empty log shows that the incoming status alone held
        // the call back.
        EXPECT_EQ(w.call(&context_, 5), 5);
        EXPECT_TRUE(Hits().empty());

        // With no suite left, a getter must still fill its outputs. They are set to other values
        // first, because the earlier calls and rows share them.
        context_.selection.text = context_.selection.table = context_.selection.frame = false;
        gLink.loadState = 9;
        gArea = GridArea(1, 1, 2, 2);
        gStart = gLength = 7;
        EXPECT_EQ(w.call(&context_, 0), 0);
        EXPECT_TRUE(Hits().empty());
        const std::string name = w.name;
        // The search is tied to position 0, so this is a test for a prefix. It covers the five
        // link getters: by text, frame and table suite, and at a text's start and end.
        if (name.rfind("GetVarLink", 0) == 0) EXPECT_EQ(gLink.loadState, -1) << "the link's preset";
        if (name == "GetTableCellRangeViaTableSuite") EXPECT_EQ(gArea, GridArea()) << "the area's preset";
        if (name == "GetTextTargetViaTextSuite") EXPECT_EQ(gStart, -1) << "the range's preset";
    }
    // Guards the table itself: a wrapper that loses its row would otherwise go unchecked without a
    // failure.
    EXPECT_EQ(Wrappers().size(), 27u) << "the 26 wrappers, one of them in both its forms";
}

TEST_F(SelectionWrappers, SequenceInsertionReachesTheSuiteOnlyWhenSwitchedOn) {
    // The text suite is there, so the empty log can come from the preference alone. Both calls
    // answer 0, so a caller cannot tell from the result that nothing was done.
    Only(kText);
    AppPrefs().priceModeLinks = 0;
    EXPECT_EQ(InsertSequenceViaTextSuite(&context_, &gStart, &gLength, 0), 0);
    EXPECT_EQ(TrimTextSelectionViaTextSuite(&context_, &gStart, &gLength, 0), 0);
    EXPECT_TRUE(Hits().empty());
}

TEST_F(SelectionWrappers, TheSelectionsKindGoesTextTableFrameNone) {
    // Starts with all three suites and takes away the winner each time, so each answer shows which
    // one is next in line. A null context counts as a selection without suites and gives 1.
    context_.selection.text = context_.selection.table = context_.selection.frame = true;
    EXPECT_EQ(GetSelectionSuiteKind(&context_), 2);
    context_.selection.text = false;
    EXPECT_EQ(GetSelectionSuiteKind(&context_), 3);
    context_.selection.table = false;
    EXPECT_EQ(GetSelectionSuiteKind(&context_), 5);
    context_.selection.frame = false;
    EXPECT_EQ(GetSelectionSuiteKind(&context_), 1);
    EXPECT_EQ(GetSelectionSuiteKind(nullptr), 1);
}

TEST_F(SelectionWrappers, TheSelectionsKeyChangeAndMergeReadItThenWorkOnIt) {
    const struct {
        SuiteKind kind;
        std::vector<int> keys, merge;
    } cases[] = {{kText, {4, 16}, {4, 12}}, {kTable, {4, 15}, {4, 11}}, {kFrame, {7, 14}, {7, 13}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        Only(c.kind);
        Hits().clear();
        EXPECT_EQ(ChangeKeysOfSelection(&context_, gKey), 0);
        EXPECT_EQ(Hits(), c.keys);
        Hits().clear();
        EXPECT_EQ(MergeSelection(&context_), 0);
        EXPECT_EQ(Hits(), c.merge);
    }
    // An engine error stops after the read.
    Only(kText);
    Hits().clear();
    // The status is set before the call, yet the read through slot 4 still happens. What is held
    // back is the key change, and the status comes back as the result.
    EngineStatus = 3;
    EXPECT_EQ(ChangeKeysOfSelection(&context_, gKey), 3);
    EXPECT_EQ(Hits(), std::vector<int>{4});
}

}  // namespace
