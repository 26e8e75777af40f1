// The suites' abstract sides over three recording concrete sides: the
// order they are called in, the command sequence around a command, where
// a command stops and what a failure takes back.
#include <map>

#include "ICommandProcessor.h"
#include "IIntegratorTarget.h"
#include "PlugInRegistration.h"
#include "docops/suites/IVNCVSuiteFrame.h"
#include "docops/suites/IVNCVSuiteText.h"
#include "links/tests/DataTagSupport.h"

namespace datatagtest {
namespace {

// What the recording sides saw: "<side> <operation> depth <sequence depth>".
struct DispatchLog {
    // Calls are kept in the order they arrive and nothing clears them by itself, so a test that
    // dispatches more than once empties the list between dispatches.
    std::vector<std::string> calls;
    // Keyed by the side's name alone, not by the operation: a preset holds for whatever that side
    // is asked until the map is replaced. A side with no entry answers 0.
    std::map<std::string, int32_t> answers;
    // A default UIDRef has no database, which keeps the sides from inserting anything. A test that
    // wants to see changes kept or rolled back has to set it.
    UIDRef story;
};

// Tests read this before dispatching and compare against that base, so a logged depth of base + 1
// means the dispatch opened one sequence and an equal depth means it opened none.
int32_t SequenceDepth() { return Session<ICommandProcessor>()->GetSequenceDepth(); }

// The part every recording side shares: notes the call, inserts one
// character into the log's story when it has one (a change the dispatch's
// sequence must keep or take back) and gives the preset answer.
class Recorder {
public:
    // The log is borrowed, not owned, and has to outlive the recorder. Sides share one log, which
    // is what makes the order between them visible.
    Recorder(std::string name, DispatchLog* log) : name_(std::move(name)), log_(log) {}

protected:
    // The call is logged before the insert and before the answer is looked up, so a failing side
    // still appears in the log and still leaves one character behind for the rollback to remove.
    int32_t Hit(const char* operation) const {
        log_->calls.push_back(name_ + " " + operation + " depth " + std::to_string(SequenceDepth()));
        if (log_->story.GetDataBase()) Insert(log_->story, 0, u"x");
        // A lookup with find leaves the map as it is, where the index operator would add an entry
        // for each side that has no preset.
        const auto answer = log_->answers.find(name_);
        return answer == log_->answers.end() ? 0 : answer->second;
    }

private:
    std::string name_;
    DispatchLog* log_;
};

// Operations with a 16-bit result cast the preset down: 70000 would come out as 70000 - 65536 =
// 4464. Presets beyond the 16-bit range therefore suit only the operations that return int32_t.
class RecordingTextSide : public IVNCVSuiteText, public Recorder {
public:
    using Recorder::Recorder;
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    // Reference counting does nothing because the sides live by value inside the selection. Their
    // lifetime is the selection's, whatever the dispatch does with its interface pointers.
    void AddRef() const override {}
    void Release() const override {}

    int16_t HasTextFocus() const override { return int16_t(Hit("HasTextFocus")); }
    // The output arguments stay untouched, so a test can judge only the returned number, not a
    // range or a story.
    int32_t GetTextFocus(int32_t&, int32_t&, UIDRef&) override { return Hit("GetTextFocus"); }
    int16_t TrimTextRange(int32_t&, int32_t&, int16_t, int16_t) override { return int16_t(Hit("TrimTextRange")); }
    int16_t ApplyVarLink(int32_t, int32_t, const PMString*, int16_t, const dbLinkRec*, int32_t&, int32_t&,
                         int16_t) override {
        return int16_t(Hit("ApplyVarLink"));
    }
    int16_t InsertSequenceNumbers(int32_t, int32_t, int32_t, const dbLinkRec*, int32_t, int32_t, int32_t,
                                  int16_t) override {
        return int16_t(Hit("InsertSequenceNumbers"));
    }
    int16_t GetVarLink(int32_t, int32_t, int16_t, dbLinkRec*, int32_t&, int32_t&, int16_t) override {
        return int16_t(Hit("GetVarLink"));
    }
    int16_t GetVarLinkAtStart(int32_t, int32_t, int16_t, dbLinkRec*, int32_t&, int32_t&, int16_t) override {
        return int16_t(Hit("GetVarLinkAtStart"));
    }
    int16_t GetVarLinkAtEnd(int32_t, int32_t, int16_t, dbLinkRec*, int32_t&, int32_t&, int16_t) override {
        return int16_t(Hit("GetVarLinkAtEnd"));
    }
    int16_t RemoveVarLinks(int32_t, int32_t, int16_t, int16_t) override { return int16_t(Hit("RemoveVarLinks")); }
    int16_t MergeTextRange(int32_t, int32_t, int16_t, int16_t) override { return int16_t(Hit("MergeTextRange")); }
    int16_t SetVarTableAttr(int32_t, int32_t, int16_t, VarTableAttrRec*, int16_t) override {
        return int16_t(Hit("SetVarTableAttr"));
    }
    int16_t GetVarTableAttr(int32_t, int32_t, int16_t, VarTableAttrRec*, int16_t) override {
        return int16_t(Hit("GetVarTableAttr"));
    }
    int16_t ClearVarTableAttr(int32_t, int32_t, int16_t, int16_t) override { return int16_t(Hit("ClearVarTableAttr")); }
    int16_t ChangeKeys(int32_t, int32_t, int16_t, uint8_t*, int16_t) override { return int16_t(Hit("ChangeKeys")); }
    int16_t RemoveDataTagAttribute(int32_t, int32_t, int16_t, int16_t) override {
        return int16_t(Hit("RemoveDataTagAttribute"));
    }
    int16_t ProofTextRange(int32_t, int32_t, int16_t, int16_t) override { return int16_t(Hit("ProofTextRange")); }
    int32_t InsertDataTag(tagDataRec&, uint8_t*) override { return Hit("InsertDataTag"); }
    int32_t ApplyToPanel(IPanelControlData*) override { return Hit("ApplyToPanel"); }
};

class RecordingFrameSide : public IVNCVSuiteFrame, public Recorder {
public:
    using Recorder::Recorder;
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}

    int16_t HasTaggableFrames() const override { return int16_t(Hit("HasTaggableFrames")); }
    int32_t SetFrameTag(const PMString&) override { return Hit("SetFrameTag"); }
    int16_t CanTagSelection() const override { return int16_t(Hit("CanTagSelection")); }
    // The operation returns nothing, so the preset answer is dropped here. The pushed name is the
    // trace the caller sees: one entry for each side that was reached.
    void GetFrameTagNames(K2Vector<PMString>& names) override {
        Hit("GetFrameTagNames");
        names.push_back(PMString("seen"));
    }
    int32_t GetSelectedItems(UIDList&, int16_t) override { return Hit("GetSelectedItems"); }
    int16_t ApplyVarLink(UIDList, int16_t, const dbLinkRec*, int16_t) override { return int16_t(Hit("ApplyVarLink")); }
    int16_t GetVarLink(UIDList, int16_t, dbLinkRec*, int16_t) override { return int16_t(Hit("GetVarLink")); }
    int16_t GetVarLinkAtStart(UIDList, int16_t, dbLinkRec*, int16_t) override {
        return int16_t(Hit("GetVarLinkAtStart"));
    }
    int16_t GetVarLinkAtEnd(UIDList, int16_t, dbLinkRec*, int16_t) override { return int16_t(Hit("GetVarLinkAtEnd")); }
    int16_t RemoveVarLinks(UIDList, int16_t, int16_t) override { return int16_t(Hit("RemoveVarLinks")); }
    int16_t MergeFrames(UIDList, int16_t, int16_t) override { return int16_t(Hit("MergeFrames")); }
    int16_t ChangeKeys(UIDList, int16_t, uint8_t*, int16_t) override { return int16_t(Hit("ChangeKeys")); }
    int16_t ProofFrames(UIDList, int16_t, int16_t) override { return int16_t(Hit("ProofFrames")); }
    int16_t ApplySarnetTag(UIDList, int16_t, const sarnetTagRec*, int16_t) override {
        return int16_t(Hit("ApplySarnetTag"));
    }
    int16_t GetSarnetTag(UIDList, int16_t, sarnetTagRec*, int16_t) override { return int16_t(Hit("GetSarnetTag")); }
    int16_t GetSarnetTagAtStart(UIDList, int16_t, sarnetTagRec*, int16_t) override {
        return int16_t(Hit("GetSarnetTagAtStart"));
    }
    int16_t GetSarnetTagAtEnd(UIDList, int16_t, sarnetTagRec*, int16_t) override {
        return int16_t(Hit("GetSarnetTagAtEnd"));
    }
    int16_t RemoveSarnetTags(UIDList, int16_t, int16_t) override { return int16_t(Hit("RemoveSarnetTags")); }
    int16_t SetActionFrameAttr(UIDList, int16_t, ActionFrameAttrRec*, int16_t) override {
        return int16_t(Hit("SetActionFrameAttr"));
    }
    int16_t GetActionFrameAttr(UIDList, int16_t, ActionFrameAttrRec*, int16_t) override {
        return int16_t(Hit("GetActionFrameAttr"));
    }
    int16_t ClearActionFrameAttr(UIDList, int16_t, int16_t) override { return int16_t(Hit("ClearActionFrameAttr")); }
};

// An abstract selection of three concrete sides "a", "b", "c" (in the
// integrator's order), carrying the real abstract side of `Suite` made
// from its registration node.
template <class Suite, class Side>
class ThreeSideSelection : public IIntegratorTarget {
public:
    // The three sides are constructed before the body runs, so they exist by the time the abstract
    // side is created with this selection as its argument. If no node has the ID, both pointers
    // stay null and Abstract() returns null, which the tests assert against first.
    ThreeSideSelection(ImplementationID asbID, DispatchLog* log) : sides_{Side("a", log), Side("b", log), Side("c", log)} {
        // The search keeps the address of the matching node for the destructor, so the node has to
        // outlive the selection. Should two nodes carry the same ID, the later one is used.
        for (const ImplementationNode& node : plugin_registration::Nodes())
            if (node.id == asbID) node_ = &node;
        if (node_) asb_ = node_->create(this);
    }
    // The abstract side goes back to the node that created it. This body runs before the members
    // are destroyed, so the concrete sides still exist while the abstract one is taken down.
    ~ThreeSideSelection() {
        if (node_ && asb_) node_->destroy(asb_);
    }
    // A copy would hold the same abstract side, which would then be destroyed twice and would
    // still point back to the first selection.
    ThreeSideSelection(const ThreeSideSelection&) = delete;
    ThreeSideSelection& operator=(const ThreeSideSelection&) = delete;

    Suite* Abstract() const { return static_cast<Suite*>(asb_); }
    // Without sides the selection holds nothing of the suite's kind.
    void Empty() { empty_ = true; }

    // The abstract side is given this object at creation and can ask it for the integrator target,
    // the one interface it answers for. Anything else gets null.
    IPMUnknown* QueryInterface(PMIID iid) const override {
        if (iid == IID_IINTEGRATORTARGET) return const_cast<ThreeSideSelection*>(this);
        return nullptr;
    }
    void AddRef() const override {}
    void Release() const override {}
    // Parts are returned in array order, a, b, c. The logs expect c, b, a, so the reversal has to
    // come from the dispatch under test and not from here.
    std::vector<InterfacePtr<IPMUnknown>> GetTarget(PMIID suite) const override {
        std::vector<InterfacePtr<IPMUnknown>> parts;
        if (empty_ || suite != Suite::kDefaultIID) return parts;
        // The cast goes through Suite to choose the suite's own IPMUnknown base, so casting that
        // pointer back to Suite reaches the same side. The const is removed because this method is
        // const while the operations are not.
        for (const Side& side : sides_)
            parts.emplace_back(static_cast<IPMUnknown*>(static_cast<Suite*>(const_cast<Side*>(&side))));
        return parts;
    }

private:
    Side sides_[3];
    const ImplementationNode* node_ = nullptr;
    IPMUnknown* asb_ = nullptr;
    bool empty_ = false;
};

class SuiteDispatchTest : public DataTagTest {
protected:
    // Gives the story known text, so that inserted characters show up in front of it and a
    // rollback can be checked by comparing the whole string.
    void SetUp() override { ASSERT_EQ(Insert(story, 0, u"base"), 0); }
    int32_t UndoSteps() { return Session<ICommandProcessor>()->GetUndoStepCount(doc.DB()); }
    // Builds the strings in exactly the form Hit writes them, so the two formats must change
    // together. The sides are listed in the expected order of calls, not in array order.
    std::vector<std::string> Calls(std::initializer_list<const char*> sides, const char* operation, int32_t depth) {
        std::vector<std::string> calls;
        for (const char* side : sides)
            calls.push_back(std::string(side) + " " + operation + " depth " + std::to_string(depth));
        return calls;
    }

    DispatchLog log;
};

TEST_F(SuiteDispatchTest, ACommandCallsTheSidesLastToFirstInOneSequenceAndAFailureTakesItAllBack) {
    ThreeSideSelection<IVNCVSuiteText, RecordingTextSide> selection(ImplementationID{0x1B9B08}, &log);
    IVNCVSuiteText* suite = selection.Abstract();
    ASSERT_TRUE(suite);
    log.story = story;
    const int32_t outside = SequenceDepth();
    // Taken after the fixture's own insert, so that only what the dispatches add is counted.
    const int32_t steps = UndoSteps();

    EXPECT_EQ(suite->RemoveVarLinks(0, 1, 0, 0), 0);
    EXPECT_EQ(log.calls, Calls({"c", "b", "a"}, "RemoveVarLinks", outside + 1));
    // Each side inserts one x at index 0, so three calls turn "base" into "xxxbase". This text is
    // also the state that the failing cases below must return to.
    EXPECT_EQ(Text(story), u"xxxbase");
    EXPECT_EQ(UndoSteps(), steps + 1) << "three sides' changes, one undo step";
    EXPECT_EQ(GetGlobalErrorCode(), 0);

    struct Case {
        const char* what;
        std::map<std::string, int32_t> answers;
        std::vector<std::string> sides;
        int32_t result;
    };
    // In the second case both c and b are set to fail, but c is called first, so 9 is returned and
    // b's 4 is never asked for. In the third case all three sides have already inserted when a
    // fails, so the rollback has the most to undo.
    const Case cases[] = {
        {"the middle side fails", {{"b", 5}}, {"c", "b"}, 5},
        {"the last side fails first", {{"c", 9}, {"b", 4}}, {"c"}, 9},
        {"the first side called last fails", {{"a", 3}}, {"c", "b", "a"}, 3},
    };
    for (const Case& c : cases) {
        log.calls.clear();
        log.answers = c.answers;
        EXPECT_EQ(suite->RemoveVarLinks(0, 1, 0, 0), c.result) << c.what;
        std::vector<std::string> expected;
        for (const std::string& side : c.sides)
            expected.push_back(side + " RemoveVarLinks depth " + std::to_string(outside + 1));
        EXPECT_EQ(log.calls, expected) << c.what;
        // In the first case c and b have each inserted an x by the time b fails. Without the
        // rollback the text would read "xxxxxbase".
        EXPECT_EQ(Text(story), u"xxxbase") << c.what << ": the sides' changes were rolled back";
        EXPECT_EQ(UndoSteps(), steps + 1) << c.what;
        // The error code is global, so one left by a failed dispatch would carry over into the
        // next case.
        ClearGlobalErrorCode();
    }

    // The 32-bit form: the same course with 32-bit answers.
    log.calls.clear();
    // 70000 does not fit in 16 bits, so getting it back unchanged shows that the answer is not
    // narrowed anywhere on its way through the dispatch.
    log.answers = {{"b", 70000}};
    int32_t start = 0, length = 0;
    UIDRef focused;
    EXPECT_EQ(suite->GetTextFocus(start, length, focused), 70000);
    EXPECT_EQ(log.calls, Calls({"c", "b"}, "GetTextFocus", outside + 1));
    EXPECT_EQ(Text(story), u"xxxbase");
    ClearGlobalErrorCode();
    // Checks that the sequences opened above were closed again, those of the failed dispatches
    // included.
    EXPECT_EQ(SequenceDepth(), outside);
}

TEST_F(SuiteDispatchTest, AQueryStopsAtTheFirstAnswerAndAnEmptySelectionOpensNoSequence) {
    ThreeSideSelection<IVNCVSuiteText, RecordingTextSide> selection(ImplementationID{0x1B9B08}, &log);
    IVNCVSuiteText* suite = selection.Abstract();
    ASSERT_TRUE(suite);
    const int32_t outside = SequenceDepth();
    // With no presets each side answers 0, so the query has no reason to stop and reaches all
    // three. The logged depth equals the outer one because a query opens no sequence.
    EXPECT_EQ(suite->HasTextFocus(), 0);
    EXPECT_EQ(log.calls, Calls({"c", "b", "a"}, "HasTextFocus", outside));
    log.calls.clear();
    // Both b and a would answer 1, but the order is c, b, a: c's 0 lets the query go on, b's 1
    // ends it, and a is not called.
    log.answers = {{"b", 1}, {"a", 1}};
    EXPECT_EQ(suite->HasTextFocus(), 1);
    EXPECT_EQ(log.calls, Calls({"c", "b"}, "HasTextFocus", outside));

    // No side of the suite's kind: 0, no call, no sequence, no undo step.
    selection.Empty();
    log.calls.clear();
    // The presets are nonzero so that a side called by mistake would show up in the result as well
    // as in the log.
    log.answers = {{"a", 4}, {"b", 4}, {"c", 4}};
    const int32_t steps = UndoSteps();
    EXPECT_EQ(suite->RemoveVarLinks(0, 1, 0, 0), 0);
    EXPECT_EQ(suite->ApplyToPanel(nullptr), 0);
    EXPECT_EQ(suite->HasTextFocus(), 0);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_EQ(GetGlobalErrorCode(), 0);
}

TEST_F(SuiteDispatchTest, AVisitCallsEverySideWithoutASequenceWhateverTheyAnswer) {
    ThreeSideSelection<IVNCVSuiteFrame, RecordingFrameSide> selection(ImplementationID{0x1B9D09}, &log);
    IVNCVSuiteFrame* suite = selection.Abstract();
    ASSERT_TRUE(suite);
    const int32_t outside = SequenceDepth();
    // An answer of 2 from c would end a command or a query at once. The visit still goes on to b
    // and a, and the answers do not become an error code either.
    log.answers = {{"c", 2}, {"b", 3}};
    K2Vector<PMString> names;
    suite->GetFrameTagNames(names);
    EXPECT_EQ(log.calls, Calls({"c", "b", "a"}, "GetFrameTagNames", outside));
    EXPECT_EQ(names.size(), 3u) << "every side adds to the caller's own list";
    EXPECT_EQ(GetGlobalErrorCode(), 0);
}

}  // namespace
}  // namespace datatagtest
