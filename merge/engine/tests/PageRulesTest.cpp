// The rules module's page, box and link rules against the scripted rules
// stand-in: which pages are sent, which results are silent, how module
// errors end a job or ask the user, the option byte the module may change,
// the rule context read back, and the rule-name search.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "BusTestSupport.h"
#include "DocumentFixture.h"
#include "IDocument.h"
#include "InterfacePtr.h"
#include "NewDocumentSettings.h"
#include "UIRecord.h"
#include "bus/ModuleCodes.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "engine/bus/out/BusJobFlags.h"
#include "engine/bus/out/RulesModuleCalls.h"
#include "engine/walk/PageRules.h"
#include "engine/state/VNCVMergeState.h"
#include "records/settings/JobLog.h"
#include "records/sources/LinkValues.h"

namespace {

using standin::ScriptedAnswer;
using standin::Target;
using standin::Write;
using UIKind = host::ui::UIEvent::Kind;

// Builds a length-prefixed string. One byte holds the length, so texts must stay within 255 bytes.
// Where a test passes the data() of a temporary, the bytes live only until the end of that full
// expression.
std::vector<uint8_t> PStr(const std::string& text) {
    std::vector<uint8_t> bytes(text.size() + 1);
    bytes[0] = static_cast<uint8_t>(text.size());
    std::memcpy(bytes.data() + 1, text.data(), text.size());
    return bytes;
}

ScriptedAnswer Answer(int32_t result) {
    ScriptedAnswer answer;
    answer.result = result;
    return answer;
}

// A rule query's answer: the result, with the rule's name in the info block.
ScriptedAnswer RuleFound(int32_t result, const std::string& name) {
    ScriptedAnswer answer = Answer(result);
    // The name is written at byte 5 of the block reached through the record's field at offset 128.
    // The rule buffers handed to StorePageRule carry their name at the same byte.
    answer.writes.push_back({Target::kBehindRecord, 128, 5, PStr(name)});
    return answer;
}

// Merge state, preferences, job flags, log path and catalogue mode are all shared by the whole
// process. The fixture therefore puts each of them back, so that a test which changes one does not
// affect the next.
class PageRules : public ::testing::Test {
protected:
    PageRules() {
        ResetMergeState();
        // The preferences are saved before a test can change them, and the destructor writes this
        // copy back.
        saved_ = AppPrefs();
        BusJobFlags = BusJobFlagBytes{};
        rules_ = bustest::BusTestHost::Control(IID_IRULESMODULE);
    }
    ~PageRules() override {
        ResetMergeState();
        AppPrefs() = saved_;
        BusJobFlags = BusJobFlagBytes{};
        DisposeLogFilePath();
        RuleCatalogueMode() = 0;
    }
    void SetAnswer(int32_t selector, const ScriptedAnswer& answer) {
        ASSERT_TRUE(rules_->SetAnswer(selector, answer)) << selector;
    }
    // Returns copies in the order the calls were made, so back() is the latest call, and the
    // result stays valid after ClearCalls.
    std::vector<standin::RecordedCall> CallsOf(int32_t selector) const {
        std::vector<standin::RecordedCall> calls;
        for (const auto& call : rules_->Calls())
            if (call.selector == selector) calls.push_back(call);
        return calls;
    }
    static NewDocumentSettings Pages(int32_t pages) {
        NewDocumentSettings settings;
        settings.pageCount = pages;
        return settings;
    }
    // Runs the page rules in record mode 0 with no output buffers; only the page bounds vary.
    int16_t EvaluatePages(int32_t firstPage, int32_t lastPage) {
        InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc_.Doc()));
        return EvaluateDocumentRules(document.get(), 1, 99, firstPage, lastPage, 0, nullptr, nullptr, 0);
    }

    // The host is declared before the document so that it exists first and is destroyed last.
    bustest::BusTestHost host_{{"OutsideRules"}};
    hosttest::DocumentFixture doc_{0, Pages(5)};
    InterfacePtr<standin::IStandInControl> rules_;
    VNCVAppPrefsRec saved_{};
};

TEST_F(PageRules, PagesOutsideTheBoundsAreNeverSentAndBothZeroSendsEveryPage) {
    // Selector 2002 asks which rule a page has and 2007 evaluates it. Both need an answer, because
    // evaluation happens only once a rule has been found.
    SetAnswer(2002, RuleFound(0, "Cover"));
    SetAnswer(2007, Answer(0));
    struct Case {
        int32_t first, last;
        // Bounds are inclusive and count from 1. In a five-page document 5..5 sends the last page
        // only, and 6..9 sends nothing yet still returns 0.
        std::vector<int32_t> sent;
    } cases[] = {{2, 4, {2, 3, 4}}, {0, 0, {1, 2, 3, 4, 5}}, {5, 5, {5}}, {6, 9, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
        // The recorded calls pile up across cases, so they are cleared to let each count stand for
        // one case.
        rules_->ClearCalls();
        EXPECT_EQ(EvaluatePages(c.first, c.last), 0);
        std::vector<int32_t> sent;
        // The query record holds the page number at offset 32.
        for (const auto& call : CallsOf(2002)) sent.push_back(call.RecordField<int32_t>(32));
        EXPECT_EQ(sent, c.sent);
        ASSERT_EQ(CallsOf(2007).size(), c.sent.size());
        if (!c.sent.empty()) {
            // The context the module was given for the last page.
            RuleContext context{};
            const auto evaluations = CallsOf(2007);
            // Captured blocks are keyed by the offset of the record field that points to them; the
            // context hangs off offset 136.
            const auto behind = evaluations.back().behindRecord.find(136);
            ASSERT_NE(behind, evaluations.back().behindRecord.end());
            // The copy is limited to the shorter of the two sizes, so a short captured block
            // leaves the remaining fields zero.
            std::memcpy(&context, behind->second.data(), std::min(behind->second.size(), sizeof context));
            EXPECT_EQ(context.pageNumber, c.sent.back());
            EXPECT_EQ(context.spreadNumber, c.sent.back());
            // The name scripted as the answer to 2002 has to reach the evaluation through the
            // context.
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(context.ruleName + 1), context.ruleName[0]),
                      "Cover");
            // A page rule concerns no single item, so the context carries an invalid one.
            EXPECT_FALSE(context.item.GetUID().IsValid());
        }
    }
}

TEST_F(PageRules, RecordModesFillThePageWithinTheRecord) {
    SetAnswer(2002, RuleFound(0, "Cover"));
    SetAnswer(2007, Answer(0));
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc_.Doc()));
    EXPECT_EQ(EvaluateDocumentRules(document.get(), 1, 99, 0, 0, 3, nullptr, nullptr, 0), 0);
    EXPECT_TRUE(rules_->Calls().empty());  // record mode 3 asks nothing

    // With two spreads per record, the page within the record is (page - 1) % 2 + 1, so pages 1 to
    // 5 give 1, 2, 1, 2, 1; the last record is incomplete.
    MergeState.spreadsPerRecord = 2;
    EXPECT_EQ(EvaluateDocumentRules(document.get(), 1, 99, 0, 0, 2, nullptr, nullptr, 0), 0);
    std::vector<int32_t> within;
    for (const auto& call : CallsOf(2007)) {
        RuleContext context{};
        const auto& bytes = call.behindRecord.at(136);
        std::memcpy(&context, bytes.data(), std::min(bytes.size(), sizeof context));
        within.push_back(context.pageInRecord);
    }
    EXPECT_EQ(within, (std::vector<int32_t>{1, 2, 1, 2, 1}));
}

TEST_F(PageRules, AbsentRulesAndRulesNotFoundAreSilent) {
    // -1018 means the module did not handle the call and -1005 that the page has no rule. Both end
    // the query with result 0, and no evaluation is sent.
    for (int32_t silent : {-1018, -1005}) {
        SCOPED_TRACE(silent);
        rules_->ClearCalls();
        SetAnswer(2002, Answer(silent));
        EXPECT_EQ(EvaluatePages(0, 0), 0);
        EXPECT_TRUE(CallsOf(2007).empty());
    }
    // A box rule not found (-1004) and an evaluation that nobody processed.
    SetAnswer(2001, Answer(-1004));
    EXPECT_EQ(EvaluateItemRules(doc_.Doc(), 0, nullptr, nullptr, nullptr, 0), 0);
    // Now the rule is found but its evaluation, selector 2006, comes back as not processed, which
    // passes just like a missing rule.
    SetAnswer(2001, RuleFound(0, "Box"));
    SetAnswer(2006, Answer(-1018));
    EXPECT_EQ(EvaluateItemRules(doc_.Doc(), 0, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_TRUE(hosttest::UIEvents(UIKind::Alert).empty());
}

TEST_F(PageRules, SixModuleResultsEndTheJobWithoutAMessage) {
    SetAnswer(2002, RuleFound(0, "Cover"));
    // Each pair is the module's result and the job result it turns into. The caller receives the
    // general stop code -2000, and the precise reason is found only in MergeState.jobResult.
    const std::pair<int16_t, int32_t> cases[] = {{-1060, -6104}, {-1064, -6101}, {-1065, -6099},
                                                 {-1066, -6100}, {-1067, -6103}, {-1068, -6102}};
    for (const auto& [module, job] : cases) {
        SCOPED_TRACE(module);
        // Reset so that a job result left by the previous pair cannot satisfy the check.
        MergeState.jobResult = 0;
        rules_->ClearCalls();
        SetAnswer(2007, Answer(module));
        EXPECT_EQ(EvaluatePages(0, 0), -2000);
        EXPECT_EQ(MergeState.jobResult, job);
        EXPECT_EQ(CallsOf(2007).size(), 1u);  // no further page is looked at
    }
    EXPECT_TRUE(hosttest::UIEvents(UIKind::Alert).empty());
}

TEST_F(PageRules, ResultsZeroAndStopPassUnchangedAndQuietly) {
    EXPECT_EQ(ReportRuleError(PStr("R").data(), kLinkRule, 0), 0);
    // -2000 is the code for a stop already decided, so reporting it again must not ask the user a
    // second time.
    EXPECT_EQ(ReportRuleError(PStr("R").data(), kLinkRule, -2000), -2000);
    EXPECT_TRUE(hosttest::UIEvents(UIKind::Alert).empty());
}

TEST_F(PageRules, ARuleErrorAsksContinueOrAbort) {
    // The first button continues and turns the error into 0; the second aborts with -2000.
    struct Case {
        int press;
        int16_t expected;
    } cases[] = {{1, 0}, {2, -2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        // Alerts from the previous case would otherwise be counted in the check for exactly one.
        host::ui::Driver()->ClearEvents();
        hosttest::LoadUIScript(R"([ { "alert": { "kind": "question" }, "press": )" + std::to_string(c.press) +
                               " } ]");
        EXPECT_EQ(ReportRuleError(PStr("Price").data(), kPageRule, -1001), c.expected);
        const auto alerts = hosttest::UIEvents(UIKind::Alert);
        ASSERT_EQ(alerts.size(), 1u);
        // The alert text holds both the message for this error and the question whether to go on.
        EXPECT_NE(alerts[0].text.find("0x1B9E00kVNCVRuleErrorRecordNotFound"), std::string::npos) << alerts[0].text;
        EXPECT_NE(alerts[0].text.find("ContinuePrompt"), std::string::npos);
        EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    }
}

TEST_F(PageRules, AutomationWithoutAlertsStopsAndWritesTheJobLog) {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
    // not a string literal.
    char pattern[] = "/tmp/h30rules-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    ASSERT_EQ(SetLogFilePath((folder / "job.log").c_str()), 0);
    // In an automated job nobody can answer a question, so the error goes to the log and the job
    // stops. The prompt is left out of the log for the same reason.
    BusJobFlags.automation = 1;
    // The rule name may be null.
    EXPECT_EQ(ReportRuleError(nullptr, kBoxRule, -1013), -2000);
    EXPECT_TRUE(hosttest::UIEvents(UIKind::Alert).empty());
    std::ifstream in(folder / "job.log", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("GenericRuleManagerError"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("EvaluateRuleError"), std::string::npos);
    EXPECT_EQ(text.str().find("ContinuePrompt"), std::string::npos);
    // The log path is dropped before its folder is removed, so nothing can still write there.
    DisposeLogFilePath();
    std::filesystem::remove_all(folder);
}

TEST_F(PageRules, TheOptionByteIsStoredOnlyWhenTheOptionWasOn) {
    SetAnswer(2002, RuleFound(0, "Cover"));
    ScriptedAnswer changes = Answer(0);
    // The module changes one byte, at offset 572 of the context block it was given; the engine may
    // read it back into the preferences.
    changes.writes.push_back(Write(Target::kBehindRecord, 136, 572, uint8_t{7}));
    SetAnswer(2007, changes);
    // With the option off the module's 7 is ignored and 0 stays. With it on, the same answer
    // replaces 1 by 7.
    AppPrefs().rulesOption = 0;
    EXPECT_EQ(EvaluatePages(1, 1), 0);
    EXPECT_EQ(AppPrefs().rulesOption, 0);
    AppPrefs().rulesOption = 1;
    EXPECT_EQ(EvaluatePages(1, 1), 0);
    EXPECT_EQ(AppPrefs().rulesOption, 7);
}

TEST_F(PageRules, TheContextIsCopiedEvenOutsideAnOutputRun) {
    SetAnswer(2005, Answer(0));
    AppPrefs().fieldValueOption = 1;
    AppPrefs().outputTypeCode = 44;
    // The texts array holds bare pointers, so both strings need named variables that outlive the
    // call; temporaries would be gone before it.
    const auto key = PStr("K1");
    const auto span = PStr("3");
    const uint8_t* const texts[4] = {key.data(), span.data(), nullptr, nullptr};
    uint8_t* value = nullptr;
    int32_t length = 0;
    // This call fills the context that GetRuleContext reads back below; no context is passed
    // between the two by hand.
    EXPECT_EQ(EvaluateFrameRules(nullptr, PStr("Link").data(), &value, &length, 0, nullptr, 12, 0, texts, 0), 0);

    int32_t record = 0, page = 0, spreadNumber = 0, spanNumber = 0, type = 0;
    // 256 bytes hold the length byte and the longest text of 255.
    uint8_t name[256] = {}, firstRuleText[256] = {};
    RuleContextOutputs out;
    out.recordNumber = &record;
    out.pageNumber = &page;
    out.spreadNumber = &spreadNumber;
    out.spanNumber = &spanNumber;
    out.outputTypeCode = &type;
    out.ruleName = name;
    out.firstRuleText = firstRuleText;
    // The result says that no output is running, yet every output is filled. A caller must not
    // take an error here to mean untouched outputs.
    EXPECT_EQ(GetRuleContext(out), -6022);
    EXPECT_EQ(record, 11);  // less 1 under the field value option
    // The evaluation was given record 12, and the option lowers the reported number to 11.
    EXPECT_EQ(page, 1);
    EXPECT_EQ(spreadNumber, 1);
    // The span number is read from the second text, \"3\", and the first text comes back as
    // firstRuleText.
    EXPECT_EQ(spanNumber, 3);
    EXPECT_EQ(type, 44);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Link");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(firstRuleText + 1), firstRuleText[0]), "K1");
    MergeState.outputState = 1;
    EXPECT_EQ(GetRuleContext(out), 0);
    MergeState.outputState = 0;
    // Catalogue mode alone is enough for result 0, even with the output state back at 0.
    RuleCatalogueMode() = 1;
    EXPECT_EQ(GetRuleContext(out), 0);
}

TEST_F(PageRules, LinkRulesPassWithoutTheModuleAndSkipRecordModeThree) {
    uint8_t* value = nullptr;
    int32_t length = 0;
    // No answer scripted: the module leaves -1018, the rule passes.
    EXPECT_EQ(EvaluateFrameRules(nullptr, PStr("R").data(), &value, &length, 0, nullptr, 1, 0, nullptr, 0), 0);
    // The module was asked once, so the pass comes from its answer and not from a skipped call.
    EXPECT_EQ(CallsOf(2005).size(), 1u);
    rules_->ClearCalls();
    // An error is scripted so that a call made by mistake in record mode 3 would show up in the
    // result as well as in the call list.
    SetAnswer(2005, Answer(-1013));
    EXPECT_EQ(EvaluateFrameRules(nullptr, PStr("R").data(), &value, &length, 0, nullptr, 1, 3, nullptr, 0), 0);
    EXPECT_TRUE(CallsOf(2005).empty());
    SetAnswer(2005, Answer(5));  // a positive result comes back as it is
    EXPECT_EQ(EvaluateFrameRules(nullptr, PStr("R").data(), &value, &length, 0, nullptr, 1, 0, nullptr, 0), 5);
    // The link-value resolution's rules step is this evaluation.
    EXPECT_EQ(GetLinkValueHooks().evaluateFrameRules, &EvaluateLinkValueRule);
}

TEST_F(PageRules, RuleNamesIgnoreCaseAndTheSearchStopsAtAnEmptyName) {
    ScriptedAnswer named = Answer(0);
    // Selector 2017 returns a rule's name at the start of the block behind the field at offset 64.
    named.writes.push_back({Target::kBehindRecord, 64, 0, PStr("Total")});
    SetAnswer(2017, named);
    EXPECT_TRUE(IsRulesModulePresent());
    // 1 means found and is not a position: the match here is rule 0, and a match at rule 1 in the
    // next test gives 1 too.
    EXPECT_EQ(FindRuleByName(PStr("tOTAL").data()), 1);

    rules_->ClearCalls();
    ScriptedAnswer empty = Answer(0);
    empty.writes.push_back({Target::kBehindRecord, 64, 0, PStr("")});
    SetAnswer(2017, empty);
    // The scripted answer is the same for every index, so only the stop at an empty name ends this
    // search, after a single call.
    EXPECT_EQ(FindRuleByName(PStr("Total").data()), 0);
    EXPECT_EQ(CallsOf(2017).size(), 1u);
}

// A module with several rules: the search asks rule 0, 1, ... and finds a
// later name, in any case; a name it lacks ends at the empty name after the
// last rule.
TEST_F(PageRules, FindRuleByNameFindsALaterRuleAndStopsAfterTheLast) {
    for (const char* name : {"Cover", "Total", "Back"}) {
        // The name sits at byte 5 of the rule's block; the rest stays zero. Storing three rules
        // lets the module answer by index, with no scripted answer for 2017.
        uint8_t info[588] = {};
        const auto text = PStr(name);
        std::memcpy(info + 5, text.data(), text.size());
        ASSERT_EQ(StorePageRule(nullptr, 0, info), 0);
    }
    EXPECT_EQ(FindRuleByName(PStr("total").data()), 1);
    std::vector<int32_t> asked;
    // The index asked for is at offset 36. The search ends at the match, so rule 2 is never
    // requested.
    for (const auto& call : CallsOf(2017)) asked.push_back(call.RecordField<int32_t>(36));
    EXPECT_EQ(asked, (std::vector<int32_t>{0, 1}));

    rules_->ClearCalls();
    EXPECT_EQ(FindRuleByName(PStr("Missing").data()), 0);
    EXPECT_EQ(CallsOf(2017).size(), 4u);  // three names, then the empty one
}

// Without the rules module every call keeps -1018: no module, no rules,
// and every evaluation passes.
TEST(PageRulesWithoutModule, NothingIsFoundAndEverythingPasses) {
    // This test has no fixture, so it makes its own host with an empty plug-in list before it
    // touches the merge state.
    hosttest::TestHost host{hosttest::Only(hosttest::PlugInFolder(), {})};
    ResetMergeState();
    EXPECT_FALSE(IsRulesModulePresent());
    EXPECT_EQ(FindRuleByName(PStr("Total").data()), 0);
    uint8_t* value = nullptr;
    int32_t length = 0;
    EXPECT_EQ(EvaluateFrameRules(nullptr, PStr("R").data(), &value, &length, 0, nullptr, 1, 0, nullptr, 0), 0);
    hosttest::DocumentFixture doc{2};
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
    // The document and item checks go through the rule query first, so here they pass because no
    // rule can be found, whatever the document holds.
    EXPECT_EQ(EvaluateDocumentRules(document.get(), 1, 9, 0, 0, 0, nullptr, nullptr, 0), 0);
    EXPECT_EQ(EvaluateItemRules(doc.Item(0), 0, nullptr, nullptr, nullptr, 0), 0);
}

}  // namespace
