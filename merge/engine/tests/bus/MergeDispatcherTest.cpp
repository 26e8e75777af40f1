// The merge plug-in's dispatcher: its frame (result, reply status, missing
// records), the epilogue's engine-error report and automation flag, the mode
// each selector binds, the no-work selectors, the one outstanding
// asynchronous request, the module interfaces on the session and the script
// module call.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "BusTestSupport.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "TestHome.h"
#include "TestHost.h"
#include "UIRecord.h"
#include "bus/IModuleInterface.h"
#include "core/tests/LinkedCorvane.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleRoutes.h"
#include "bus/ModuleRouter.h"
#include "engine/bus/out/BusJobFlags.h"
#include "engine/bus/out/DriverCalls.h"
#include "engine/bus/out/MergeCompletion.h"
#include "engine/bus/in/MergeDispatcher.h"
#include "core/menus/ProductModeSwitch.h"
#include "engine/bus/out/ScriptModuleCall.h"
#include "engine/bus/in/SelectorTable.h"
#include "engine/state/VNCVMergeState.h"
#include "records/settings/JobLog.h"
#include "records/settings/MergeModuleMode.h"
#include "records/sources/RecordEngine.h"

namespace {

using host::ui::UIEvent;

// The selectors the dispatcher answers, and those that bind a mode.
const std::vector<int32_t> kAllSelectors = {
    59,   302,  305,  401,  503,  504,  506,  508,  512,  525,  528,  529,  530,  531,  532,  533,  534,  537,
    538,  539,  540,  541,  542,  543,  546,  547,  548,  549,  550,  553,  556,  557,  558,  559,  560,  561,
    562,  566,  567,  568,  569,  570,  571,  572,  573,  575,  576,  579,  580,  581,  582,  583,  584,  585,
    586,  587,  588,  589,  590,  591,  592,  593,  594,  595,  596,  597,  598,  599,  609,  610,  611,  612,
    613,  614,  615,  616,  617,  618,  619,  620,  621,  622,  623,  624,  625,  626,  627,  1203, 1204, 1205,
    1206, 1207, 1208, 1209, 1210, 1211, 1212, 1213, 1214, 1216, 1217, 1218, 1219, 1220, 1221, 1222, 1223, 1229,
    1230, 1231, 1232, 1233, 1234, 1235, 1237, 1238, 1239, 1240, 1241, 1242, 1244, 1246, 1248, 1250, 1251, 1252,
    1253, 1254, 1255, 1256, 1257, 1258, 1260, 1261, 1262, 1263, 1264, 1265, 1266, 1267, 1268, 1269, 1270, 1271,
    1272, 1273, 1274, 1275, 1277, 1278, 1279, 1288, 1289, 1290, 1291, 1292, 1293, 1294, 1296, 1297, 1306, 1404,
    1405, 1406, 1407, 2021, 2024, 2025};
// From either start mode, these leave MergeModuleMode at 0: 1208 called in mode 1 ends in mode 0.
// Selector 1263 ends there too but is kept out, because it is the switch itself and the test that
// walks the whole table names it separately.
const std::set<int32_t> kCorvaneBound = {506,  508,  541,  579,  593,  594,  596,  597,  598,  610,  611,  613,
                                         626,  627,  1203, 1204, 1205, 1206, 1207, 1208, 1209, 1210, 1211, 1212,
                                         1213, 1216, 1220, 1221, 1222, 1229, 1230, 1231, 1232, 1235, 1240, 1241,
                                         1246, 1248, 1250, 1251, 1255, 1257, 1258, 1261, 1270, 1271, 1293, 1294};
// The counterpart for mode 1: 1238 called in mode 0 ends in mode 1. A selector in neither set,
// such as 571, keeps the mode it was called in, so a newly bound selector has to be entered in one
// of the two sets or the walk expects no change.
const std::set<int32_t> kVendoraBound = {550,  553,  557,  558,  559,  560,  561,  562,  566,  567,  590,  591,
                                         592,  599,  624,  625,  1233, 1238, 1242, 1244, 1254, 1264, 1265, 1266,
                                         1267, 1268, 1269, 1272, 1273};
// These differ from the handled selectors in what a missing reply record means: they answer 0
// where a handled one answers -1.
const std::set<int32_t> kOldStyle = {503, 512, 525, 528, 529, 546, 556, 569, 585, 609, 619, 1292, 2021, 2024, 2025};
// Requests that may finish after the call returns. Like the handled ones they need a reply record,
// since the sender code that names the requester is read from it.
const std::set<int32_t> kDeferred = {530, 531, 532, 533, 534, 570, 572};

// A reply record and an argument record filled with a pattern, so that any
// byte the dispatcher writes shows.
struct Records {
    ModuleReplyRecord reply{};
    ModuleArgsRecord args{};
    // The two patterns differ, so bytes copied from one record into the other would also show.
    // Filling by memset covers padding as well, which makes any two fresh Records equal byte for
    // byte and lets a test compare against an untouched second one with memcmp.
    Records() {
        std::memset(&reply, 0xA5, sizeof reply);
        std::memset(&args, 0x5A, sizeof args);
    }
};

// Reads the first four bytes of the reply, although the status field itself is an int16. For -6006
// the field holds 0xE88A and the whole word must be 0xFFFFE88A; had only two bytes been written,
// the upper half would still hold the 0xA5 pattern and the comparison would fail.
int32_t StatusWord(const ModuleReplyRecord& reply) {
    int32_t word = 0;
    std::memcpy(&word, &reply, sizeof word);
    return word;
}

// A host over the linked plug-in, so that alerts show its texts.
class Dispatcher : public ::testing::Test {
protected:
    // As a member it is built before the constructor body and destroyed after the destructor body,
    // so both Reset calls run while the host is up.
    hosttest::TestHost host_{mergetest::LinkedCorvane()};

    Dispatcher() {
        host::ui::Driver()->SetReportStream(nullptr);
        Reset();
    }
    ~Dispatcher() override { Reset(); }
    // The state cleared here is global and outlives a test, hence the call before and after each
    // one. MergeState is not among it: a test that sets its page counters puts them back itself.
    static void Reset() {
        EngineStatus = 0;
        // Byte 0 is the length of the text, so zeroing it empties the string whatever bytes
        // follow.
        EngineErrorText[0] = 0;
        BusJobFlags = BusJobFlagBytes{};
        MergeModuleMode = 0;
        SetPendingRequester(0);
        DisposeLogFilePath();
    }
    // The preset is what the result field holds on entry. It is neither 0 nor -1, the two results
    // these tests expect, so either value found afterwards must have been written during the call.
    static ModuleCallBlock Block(int32_t selector, void* reply, void* args, int32_t preset = -1018) {
        return ModuleCallBlock{preset, selector, reply, args};
    }
    static std::vector<UIEvent> Alerts() { return hosttest::UIEvents(UIEvent::Kind::Alert); }
};

TEST_F(Dispatcher, SelectorsOutsideTheTableAnswerZeroAndTouchNothing) {
    // Besides values far outside, the list probes the gaps: 1215 lies between 1214 and 1216, 1307
    // directly follows 1306, and 2022 falls between 2021 and 2024. A lookup that settled for the
    // nearest row would be caught here.
    for (int32_t selector : {400, 0, -5, 1215, 1306 + 1, 2022, 9999}) {
        Records r;
        const Records before;
        ModuleCallBlock block = Block(selector, &r.reply, &r.args);
        DispatchMergeCommand(&block);
        EXPECT_EQ(block.result, 0) << selector;
        EXPECT_EQ(std::memcmp(&r.reply, &before.reply, sizeof r.reply), 0) << selector;
        EXPECT_EQ(std::memcmp(&r.args, &before.args, sizeof r.args), 0) << selector;
    }
    // With both records null the answer is still 0, so this path may not touch either of them. A
    // null block is accepted too; there only the function's own return value is left to check.
    ModuleCallBlock bare = Block(400, nullptr, nullptr, -2);
    DispatchMergeCommand(&bare);
    EXPECT_EQ(bare.result, 0);
    EXPECT_EQ(DispatchMergeCommand(nullptr), 0);
}

TEST_F(Dispatcher, VersionProbeWritesFiveTwelveOnlyIntoAnArgumentRecord) {
    Records r;
    const Records before;
    ModuleCallBlock block = Block(401, &r.reply, &r.args, -2);
    DispatchMergeCommand(&block);
    EXPECT_EQ(block.result, 0);
    EXPECT_EQ(r.args.versionMajor, 5);
    EXPECT_EQ(r.args.versionMinor, 12);
    EXPECT_EQ(std::memcmp(&r.reply, &before.reply, sizeof r.reply), 0);

    // Without an argument record there is nowhere to put the version. The call still answers 0 and
    // must not fall back on the reply record, which keeps its pattern.
    Records none;
    ModuleCallBlock withoutArgs = Block(401, &none.reply, nullptr, -2);
    DispatchMergeCommand(&withoutArgs);
    EXPECT_EQ(withoutArgs.result, 0);
    EXPECT_EQ(std::memcmp(&none.reply, &before.reply, sizeof none.reply), 0);
}

TEST_F(Dispatcher, HandledSelectorsWriteTheirStatusSignExtended) {
    struct Case {
        int32_t selector;
        int32_t status;
    } cases[] = {
        {1306, 0},      // no work
        {59, 1},        // the item-group walk, without a document to walk
        {1208, -6006},  // the lookup without its outputs
    };
    for (const Case& c : cases) {
        Records r;
        ModuleCallBlock block = Block(c.selector, &r.reply, nullptr);
        DispatchMergeCommand(&block);
        // The result only says that the selector was handled; how the work went is in the status.
        // Selector 1208 shows the difference with result 0 and status -6006.
        EXPECT_EQ(block.result, 0) << c.selector;
        EXPECT_EQ(StatusWord(r.reply), c.status) << c.selector;
        EXPECT_EQ(r.reply.status, static_cast<int16_t>(c.status)) << c.selector;
    }
}

TEST_F(Dispatcher, WithoutAReplyAHandledSelectorStaysMinusOneAndDoesNoWork) {
    // These start values make unwanted work visible: 621 would set the counter to 0, 1263 would
    // set the mode to 0, and 530 would leave or complete a request. The argument record is
    // supplied, so the missing reply is the one reason for the -1.
    MergeState.printedSidePages = 7;
    MergeModuleMode = 1;
    ModuleArgsRecord args{};
    for (int32_t selector : {621, 1208, 1263, 530}) {
        ModuleCallBlock block = Block(selector, nullptr, &args);
        DispatchMergeCommand(&block);
        EXPECT_EQ(block.result, -1) << selector;
    }
    EXPECT_EQ(MergeState.printedSidePages, 7);  // 621 did not run
    EXPECT_EQ(MergeModuleMode, 1);           // 1263 did not switch
    EXPECT_EQ(PendingRequester(), 0u);       // 530 was not taken

    // The pending engine error is reported all the same.
    EngineStatus = 33;
    // The epilogue runs even when the selector itself was turned away with -1. Exactly one alert
    // is expected, which also shows that the four calls above, made with no error pending, raised
    // none.
    ModuleCallBlock block = Block(621, nullptr, nullptr);
    DispatchMergeCommand(&block);
    EXPECT_EQ(EngineStatus, 0);
    const auto alerts = Alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].text, "There is not enough memory for a field value.");
    // Reset does not cover this counter, so the 7 would otherwise leak into later tests.
    MergeState.printedSidePages = 0;
}

TEST_F(Dispatcher, OldStyleAndRegistrationSelectorsDoNothingWithoutAReply) {
    ModuleArgsRecord args{};
    // Two registration selectors and three old-style ones, called just as in the test above, where
    // the handled ones answer -1.
    for (int32_t selector : {302, 305, 503, 556, 2025}) {
        ModuleCallBlock block = Block(selector, nullptr, &args);
        DispatchMergeCommand(&block);
        EXPECT_EQ(block.result, 0) << selector;
    }
}

TEST_F(Dispatcher, ThePendingErrorTakesTheEnginesTextAndIsClearedAfterEveryCall) {
    EngineStatus = 64;
    // The engine's text carries its length in front: 5, then the five letters, with no closing
    // zero. The message for status 64 must show exactly those letters in quotes.
    EngineErrorText[0] = 5;
    std::memcpy(EngineErrorText + 1, "Books", 5);
    // Selector 400 is not in the table, so this also shows that the epilogue does not depend on a
    // selector being found.
    ModuleCallBlock probe = Block(400, nullptr, nullptr);
    DispatchMergeCommand(&probe);
    EXPECT_EQ(EngineStatus, 0);
    EXPECT_EQ(EngineErrorText[0], 0);
    auto alerts = Alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].text.find("\"Books\""), std::string::npos) << alerts[0].text;

    // The alert record keeps growing through the test, so a count that is still 1 means the second
    // call added nothing. That holds because the first call cleared both the status and the text
    // length.
    DispatchMergeCommand(&probe);  // nothing pending: nothing shown
    EXPECT_EQ(Alerts().size(), 1u);
}

TEST_F(Dispatcher, InAutomationThePendingErrorIsLoggedAndShownOnlyWhenAskedFor) {
    const std::filesystem::path log = hosttest::TestHome::Current() / "job.log";
    ASSERT_EQ(SetLogFilePath(log.c_str()), 0);
    BusJobFlags.automation = 1;
    EngineStatus = 33;
    Records r;
    ModuleCallBlock block = Block(1306, &r.reply, nullptr);
    // The function's return value is the automation flag, not the outcome; the outcome stays in
    // block.result and in the reply.
    EXPECT_EQ(DispatchMergeCommand(&block), 1);  // the automation flag after the call
    EXPECT_EQ(EngineStatus, 0);
    // An alert may be recorded as long as it was not shown, so an empty list passes as well.
    for (const UIEvent& e : Alerts()) EXPECT_FALSE(e.shown) << e.text;

    BusJobFlags.showAlerts = 1;
    // The first call cleared the status, so the error has to be set again for the second report.
    EngineStatus = 33;
    DispatchMergeCommand(&block);
    const auto alerts = Alerts();
    ASSERT_FALSE(alerts.empty());
    EXPECT_TRUE(alerts.back().shown);

    // The same line must stand in the log twice, each ended by a carriage return and a line feed:
    // showAlerts decides whether the user sees the message, not whether it is logged.
    std::ifstream in(log);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "There is not enough memory for a field value.\r\nThere is not enough memory for a field value.\r\n");
}

TEST_F(Dispatcher, AfterOpeningADataFileTheAutomationFlagIsCleared) {
    BusJobFlags.automation = 1;
    Records r;
    // The control case: 571 leaves the flag alone and the call returns 1. Selector 1209 clears it
    // before the return value is taken, so that call returns 0.
    ModuleCallBlock other = Block(571, &r.reply, nullptr);
    EXPECT_EQ(DispatchMergeCommand(&other), 1);
    EXPECT_EQ(BusJobFlags.automation, 1);
    ModuleCallBlock open = Block(1209, &r.reply, nullptr);
    EXPECT_EQ(DispatchMergeCommand(&open), 0);
    EXPECT_EQ(BusJobFlags.automation, 0);
    // Also when the call came without a reply.
    BusJobFlags.automation = 1;
    ModuleCallBlock bare = Block(1209, nullptr, nullptr);
    EXPECT_EQ(DispatchMergeCommand(&bare), 0);
    EXPECT_EQ(BusJobFlags.automation, 0);
}

TEST_F(Dispatcher, TheTableHoldsEverySelectorInItsFrame) {
    // Comparing as a vector checks order and duplicates along with membership. The table must run
    // in the ascending order of kAllSelectors, so a new selector goes into both at the same
    // position.
    std::vector<int32_t> listed;
    for (const SelectorRow& row : MergeSelectorTable()) {
        listed.push_back(row.selector);
        // The tests are tried from top to bottom and anything unnamed counts as handled; a
        // selector that needs another frame has to be entered in its set above.
        const SelectorFrame expected = row.selector == 302 || row.selector == 305 ? SelectorFrame::kRegistration
                                       : row.selector == 401                       ? SelectorFrame::kVersion
                                       : kOldStyle.count(row.selector)             ? SelectorFrame::kOldStyle
                                       : kDeferred.count(row.selector)             ? SelectorFrame::kDeferred
                                                                                   : SelectorFrame::kHandled;
        EXPECT_EQ(row.frame, expected) << row.selector;
    }
    EXPECT_EQ(listed, kAllSelectors);
}

// Every selector, from each mode, with and without an argument record: the
// mode it leaves the plug-in in, and a handled answer where it has one.
TEST_F(Dispatcher, EverySelectorBindsItsModeAndCopesWithoutArguments) {
    for (int32_t selector : kAllSelectors) {
        for (int16_t startMode : {int16_t{0}, int16_t{1}}) {
            for (bool withArgs : {false, true}) {
                // Each selector runs four times, from two modes with and without arguments.
                // Clearing first keeps a waiting request, a pending error or a flag of the
                // previous run from changing the next one.
                Reset();
                MergeModuleMode = startMode;
                ModuleReplyRecord reply{};
                ModuleArgsRecord args{};  // every pointer null, every number 0
                ModuleCallBlock block = Block(selector, &reply, withArgs ? &args : nullptr);
                DispatchMergeCommand(&block);
                // 1262 and 1263 are the direct switches themselves.
                const int16_t expectedMode = kCorvaneBound.count(selector) || selector == 1263   ? 0
                                             : kVendoraBound.count(selector) || selector == 1262 ? 1
                                                                                                 : startMode;
                EXPECT_EQ(MergeModuleMode, expectedMode) << selector << " from mode " << startMode;
                // A reply record is given in every run, so no frame has cause to answer -1. A
                // handler that finds null pointers reports that in the status, not here.
                EXPECT_EQ(block.result, 0) << selector;
            }
        }
    }
    Reset();
}

TEST_F(Dispatcher, AVendoraSelectorLeavesThePlugInInTheVendoraMode) {
    Records r;
    // The binding is not undone when a call ends. From mode 0, selector 1238 gives 1, the unbound
    // 571 leaves 1, and 1208 brings back 0.
    ModuleCallBlock vendora = Block(1238, &r.reply, nullptr);
    DispatchMergeCommand(&vendora);
    EXPECT_EQ(MergeModuleMode, 1);
    ModuleCallBlock unbound = Block(571, &r.reply, nullptr);
    DispatchMergeCommand(&unbound);
    EXPECT_EQ(MergeModuleMode, 1);  // it stays
    ModuleCallBlock corvane = Block(1208, &r.reply, nullptr);
    DispatchMergeCommand(&corvane);
    EXPECT_EQ(MergeModuleMode, 0);
}

TEST_F(Dispatcher, TheDirectModeSwitchesChangeNothingInTheirOwnMode) {
    Records r;
    // The fixture starts in mode 0, so 1263 asks for the mode already in force and nothing has to
    // change. 1262 then makes a real switch from 0 to 1; both answer status 0.
    ModuleCallBlock toCorvane = Block(1263, &r.reply, nullptr);
    DispatchMergeCommand(&toCorvane);
    EXPECT_EQ(StatusWord(r.reply), 0);
    EXPECT_EQ(MergeModuleMode, 0);
    ModuleCallBlock toVendora = Block(1262, &r.reply, nullptr);
    DispatchMergeCommand(&toVendora);
    EXPECT_EQ(StatusWord(r.reply), 0);
    EXPECT_EQ(MergeModuleMode, 1);
}

TEST_F(Dispatcher, NoWorkSelectorsAnswerStatusZeroAndNothingElse) {
    for (int32_t selector : {571, 1306}) {
        Records r;
        const Records before;
        ModuleCallBlock block = Block(selector, &r.reply, &r.args);
        DispatchMergeCommand(&block);
        EXPECT_EQ(block.result, 0);
        EXPECT_EQ(StatusWord(r.reply), 0);
        // The first four bytes are the status word and may change; from byte 4 on the reply must
        // still hold its pattern.
        EXPECT_EQ(std::memcmp(reinterpret_cast<uint8_t*>(&r.reply) + 4, reinterpret_cast<const uint8_t*>(&before.reply) + 4,
                              sizeof r.reply - 4),
                  0);
        EXPECT_EQ(std::memcmp(&r.args, &before.args, sizeof r.args), 0);
    }
}

TEST_F(Dispatcher, FinishingAnOutputJobResetsTheStartingSideNumberOnly) {
    // Both counters get nonzero values, so that clearing the second along with the first would
    // show: 12 has to become 0 while 6 stays.
    MergeState.printedSidePages = 12;
    MergeState.printedSheetPages = 6;
    Records r;
    ModuleCallBlock block = Block(621, &r.reply, nullptr);
    DispatchMergeCommand(&block);
    EXPECT_EQ(StatusWord(r.reply), 0);
    EXPECT_EQ(MergeState.printedSidePages, 0);
    EXPECT_EQ(MergeState.printedSheetPages, 6);
    // The other counter is already 0 through the call; this one has to be put back by hand.
    MergeState.printedSheetPages = 0;
}

TEST_F(Dispatcher, OneAsynchronousRequestIsOutstandingAndAnotherRequesterIsRefused) {
    // Sends one request in the name of the given driver, which the dispatcher knows by the reply's
    // senderCode. The result is expected to be 0 even for a refusal, since that is told in the
    // status.
    auto request = [](int32_t selector, ModuleCode sender) {
        ModuleReplyRecord reply{};
        reply.senderCode = sender;
        ModuleCallBlock block{-1018, selector, &reply, nullptr};
        DispatchMergeCommand(&block);
        EXPECT_EQ(block.result, 0);
        return StatusWord(reply);
    };
    // A request of the PDF driver waits (a save whose signal has not come).
    BeginDeferredRequest(kCodePDFDriver, 533);

    // A refusal must leave the waiting request whole: both its requester and its selector 533 are
    // checked afterwards.
    EXPECT_EQ(request(530, kCodeOPSDriver), -6022);  // another driver while one waits
    EXPECT_EQ(PendingRequester(), kCodePDFDriver);
    EXPECT_EQ(MergeCompletion().completedSelector, 533);

    // The same driver replaces its own: taken, and (nothing to open) completed.
    EXPECT_EQ(request(531, kCodePDFDriver), 0);
    EXPECT_EQ(MergeCompletion().completedSelector, 531);
    EXPECT_EQ(PendingRequester(), 0u);
}

// What a driver or an add-on reaches over its own router.
TEST_F(Dispatcher, BothModuleCodesOnTheSessionLeadIntoTheDispatcher) {
    // The preset of -2 makes the check meaningful: a 0 in the block means that the call got
    // through to the dispatcher. The router's own return value is tested apart from it.
    for (ModuleCode code : {kCodeCorvane, kCodeVendora}) {
        ModuleArgsRecord args{};
        ModuleCallBlock probe{-2, 400, nullptr, &args};
        EXPECT_EQ(RouteModuleCall(kAdministratorModuleRoutes, code, 0, &probe), 0);
        EXPECT_EQ(probe.result, 0);
        ModuleCallBlock version{-2, 401, nullptr, &args};
        EXPECT_EQ(RouteModuleCall(kAdministratorModuleRoutes, code, 0, &version), 0);
        EXPECT_EQ(version.result, 0);
        EXPECT_EQ(args.versionMajor, 5);
        EXPECT_EQ(args.versionMinor, 12);
    }
    // The mode follows the selector, not the code.
    ModuleReplyRecord reply{};
    ModuleCallBlock vendora{-1018, 1238, &reply, nullptr};
    // Sent under the Corvane code, 1238 still ends in mode 1.
    RouteModuleCall(kDriverModuleRoutes, kCodeCorvane, 0, &vendora);
    EXPECT_EQ(vendora.result, 0);
    EXPECT_EQ(MergeModuleMode, 1);
}

TEST(DispatcherCompletion, TheRefusedRequesterGetsNoCompletionAndTheWaitingOneDoes) {
    // Both drivers are present as fakes, so a completion that went to the wrong one would be
    // recorded there.
    bustest::BusTestHost host(std::initializer_list<std::string>{"FakePDFDriver", "FakeOPSDriver"});
    BeginDeferredRequest(kCodePDFDriver, 533);
    ModuleReplyRecord reply{};
    reply.senderCode = kCodeOPSDriver;
    ModuleCallBlock block{-1018, 533, &reply, nullptr};
    DispatchMergeCommand(&block);
    EXPECT_EQ(StatusWord(reply), -6022);
    // Waiting and refused request both use 533, so the selector in the completion cannot tell them
    // apart; who received it does. The waiting driver gets one call, 402, with 533 at byte 4 of
    // its record, and the other driver gets none.
    SendDeferredCompletion(0, 0);
    const auto pdf = bustest::BusTestHost::Control(IID_IPDFDRIVERMODULE)->Calls();
    ASSERT_EQ(pdf.size(), 1u);
    EXPECT_EQ(pdf[0].selector, 402);
    EXPECT_EQ(pdf[0].RecordField<int32_t>(4), 533);
    EXPECT_TRUE(bustest::BusTestHost::Control(IID_IOPSDRIVERMODULE)->Calls().empty());
}

TEST(ScriptModule, RunsTheScriptThroughZVQSAndAnswersTheResult) {
    {
        // This host lives in a scope of its own so that it is gone before the second host starts.
        bustest::BusTestHost host({});
        // A name with its length in front: 6, then the six letters of pre.js, the rest of the 256
        // bytes zero.
        const uint8_t name[256] = {6, 'p', 'r', 'e', '.', 'j', 's'};
        char* text = nullptr;
        int32_t length = 0;
        EXPECT_EQ(RunScriptThroughModule(name, nullptr, &text, &length), -1);  // no script module
    }
    bustest::BusTestHost host{{"OutsideScript"}};
    auto script = bustest::BusTestHost::Control(IID_ISCRIPTMODULE);
    standin::ScriptedAnswer missing;
    missing.result = kScriptFileNotFound;
    ASSERT_TRUE(script->SetAnswer(1201, missing));
    const uint8_t name[256] = {6, 'p', 'r', 'e', '.', 'j', 's'};
    IDFile folder("/tmp");
    char* text = nullptr;
    int32_t length = 0;
    EXPECT_EQ(RunScriptThroughModule(name, &folder, &text, &length), kScriptFileNotFound);
    const auto calls = script->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].selector, 1201);
    // The block goes out holding -1, the same value the caller gets when there is no script module
    // at all.
    EXPECT_EQ(calls[0].preset, -1);
    // The record goes along but stays all zero; everything the module needs travels in the
    // arguments. Those are compared as addresses, so the caller's own name buffer and output
    // variables must be passed on, not copies.
    EXPECT_EQ(calls[0].record, std::vector<uint8_t>(368, 0));
    EXPECT_EQ(calls[0].Arg(1), name);
    EXPECT_EQ(calls[0].Arg(2), &folder);
    EXPECT_EQ(calls[0].Arg(3), &text);
    EXPECT_EQ(calls[0].Arg(4), &length);
    EXPECT_EQ(calls[0].Arg(5), nullptr);
}

}  // namespace
