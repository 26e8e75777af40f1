// The wire form of every outgoing call of the merge plug-in, checked byte by
// byte by the recording receivers, and what each call returns.
#include <gtest/gtest.h>

#include <vector>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "BusTestSupport.h"
#include "DocumentFixture.h"
#include "IDocFileHandler.h"
#include "IDocumentUtils.h"
#include "IGeometry.h"
#include "SessionHelpers.h"
#include "ToolRun.h"
#include "UIRecord.h"
#include "IShellOpen.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "WireCheck.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"
#include "bus/ModuleRouter.h"
#include "bus/wire/OptimizerRectList.h"
#include "engine/bus/out/AddOnCalls.h"
#include "engine/bus/out/BusJobFlags.h"
#include "engine/bus/out/OutsideModuleCalls.h"
#include "engine/bus/out/RulesModuleCalls.h"
#include "strings/UTF8.h"

using namespace wire;

namespace {

// One sender and what its receiver should record. A form gives the selector, the preset result,
// the record size with 0 for none, whether an argument record goes along, and the fields to
// compare. R names a byte offset in the record and P an argument position counted from 1, both
// holding the value itself. RLocal and PLocal stand for a pointer to the sender's own copy, so
// there the value behind the pointer is compared.
struct Row {
    const char* name;
    PMIID receiver;
    std::function<int16_t()> send;
    Form form;
};

// Every receiver the merge plug-in sends to, as a stand-in or a fake; the
// administrator and the pre-rendering plug-in are the real ones.
class AllReceivers : public ::testing::Test {
protected:
    // Run asserts that it finds the receiver of each row, so a row for a new receiver needs its
    // name in this list first.
    bustest::BusTestHost host{{"OutsideRules", "OutsideBarcodeFormats", "OutsideAssetFetch", "OutsideScript",
                               "OutsideZVQY", "OutsideZvq7", "OutsideFrameTagging", "FakeQuadrix", "FakeTessary",
                               "FakeTabulon", "Administrator", "Pruvo"}};

    // Clearing before each send means the one recorded call belongs to this row; a sender that
    // sends twice or not at all fails on the count. A failed ASSERT leaves only this function: the
    // rows after it are skipped, but the calling test goes on behind its call to Run. What the
    // sender returns is not looked at here.
    void Run(const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            auto control = bustest::BusTestHost::Control(row.receiver);
            ASSERT_TRUE(control);
            control->ClearCalls();
            row.send();
            const auto calls = control->Calls();
            ASSERT_EQ(calls.size(), 1u);
            Check(calls[0], row.form);
        }
    }

    // Distinct values, so that a field in the wrong place shows.
    UIDRef item{reinterpret_cast<IDataBase*>(0xDB00D1), UID(4711)};
    UIDRef target{reinterpret_cast<IDataBase*>(0xDB00D2), UID(815)};
    void* document = reinterpret_cast<void*>(0xD0C0);
    void* textModel = reinterpret_cast<void*>(0x7E47);
    const char* definitionName = "Customers";
    uint8_t ruleInfo[588] = {};
    uint8_t ruleContext[1608] = {};
    uint8_t ruleName[256] = {};
    // Tests cut this into addresses at offsets 0, 8, 16 and 24, so that two pointer fields
    // exchanged by mistake do not compare equal.
    uint8_t buffer[64] = {};
    // The rule actions block the rules module fills (67,784 bytes).
    std::vector<uint8_t> ruleActions = std::vector<uint8_t>(67784);
    K2Vector<int32_t> kinds;
    int16_t ruleType = 0;
    int32_t numberA = 0;
    int32_t numberB = 0;
    int32_t numberC = 0;
    int16_t word = 0;
    uint8_t flags[5] = {};
    PMReal left = 1.5;
    PMReal top = 2.5;
    IDFile file{"/tmp/group.ty"};
    PMString text{"frame data"};
};

// The value a sender puts into the block's result before the receiver sees it. The Quadrix rows
// and 1100 go out with kNA, the other rows with kNH.
constexpr int32_t kNH = kModulePresetNotHandled;
constexpr int32_t kNA = kModulePresetNoAnswer;
const uint32_t kReply = sizeof(ModuleReplyRecord);
// Expected at byte 360 of the reply record in each Quadrix row, even in 1331, which passes no
// arguments. The frame tagging and script rows send the same kind of record, but their forms do
// not ask for the code.
const Expect kSenderZVQ8 = R(360, kMergeProductCode);
// A reference to the global, not a copy: the forms take addresses through it, and so demand that
// senders pass pointers to the live flags.
const BusJobFlagBytes& kFlags = BusJobFlags;

TEST_F(AllReceivers, RulesModuleRequests) {
    BusJobFlags = BusJobFlagBytes{1, 0};
    void* value = buffer;
    void* length = &numberA;
    void* actions = ruleActions.data();
    void* result = buffer + 16;
    void* data = buffer + 24;
    // The rows that evaluate a rule or run a text rule carry these as arguments 1 and 2. The rows
    // for 2001 and 2002 use argument 1 for the list of kinds instead.
    const Expect jobFlagArgs[] = {P(1, &kFlags.automation), P(2, &kFlags.showAlerts)};
    // All of these but 401, 2028, 2029 and 2030 send a 208-byte record, in which a kind of value
    // keeps its offset: in 2002 the document is at 88, the page number 7 at 32 and the rule info
    // at 128. Small numbers travel in two ways: 2005 and 2006 hold at 160 a pointer to their
    // int16, while 2007 has its 2 in place at 176. For 2017 the type pointer at 40 and the index
    // 12 at 36 are listed only in the row that passes a type.
    std::vector<Row> rows = {
        {"401", IID_IRULESMODULE, [] { return ProbeRulesModule(); }, {401, kNH, 0, false, {}}},
        {"2000", IID_IRULESMODULE, [&] { return CheckRuleWithModule(definitionName, ruleName); },
         {2000, kNH, 208, false, {R(48, (const void*)definitionName), R(64, (const void*)ruleName)}}},
        {"2001", IID_IRULESMODULE, [&] { return AskItemRule(&item, ruleInfo, &kinds); },
         {2001, kNH, 208, true, {R(96, item), R(128, (void*)ruleInfo), P(1, &kinds)}}},
        {"2002", IID_IRULESMODULE, [&] { return AskPageRule(document, 7, ruleInfo, &kinds); },
         {2002, kNH, 208, true, {R(88, document), R(32, int32_t{7}), R(128, (void*)ruleInfo), P(1, &kinds)}}},
        {"2003", IID_IRULESMODULE, [&] { return StoreItemRule(&item, ruleInfo); },
         {2003, kNH, 208, false, {R(96, item), R(128, (void*)ruleInfo)}}},
        {"2004", IID_IRULESMODULE, [&] { return StorePageRule(document, 3, ruleInfo); },
         {2004, kNH, 208, false, {R(88, document), R(32, int32_t{3}), R(128, (void*)ruleInfo)}}},
        {"2005", IID_IRULESMODULE,
         [&] { return EvaluateLinkRule(ruleContext, value, length, 4, result, actions, int16_t{-3}); },
         {2005, kNH, 208, true,
          {R(136, (void*)ruleContext), R(0, value), R(8, length), R(16, int32_t{4}), R(144, result),
           R(152, actions), RLocal(160, int16_t{-3}), jobFlagArgs[0], jobFlagArgs[1]}}},
        {"2006", IID_IRULESMODULE, [&] { return EvaluateItemRule(ruleContext, result, actions, int16_t{9}); },
         {2006, kNH, 208, true,
          {R(136, (void*)ruleContext), R(144, result), R(152, actions), RLocal(160, int16_t{9}), jobFlagArgs[0],
           jobFlagArgs[1]}}},
        {"2007", IID_IRULESMODULE,
         [&] { return EvaluatePageRule(document, ruleContext, result, actions, int16_t{2}); },
         {2007, kNH, 208, true,
          {R(88, document), R(136, (void*)ruleContext), R(144, result), R(152, actions), R(176, int16_t{2}),
           jobFlagArgs[0], jobFlagArgs[1]}}},
        {"2014", IID_IRULESMODULE, [&] { return CallRulesModule2014(value, length); },
         {2014, kNH, 208, false, {R(0, value), R(8, length)}}},
        {"2015", IID_IRULESMODULE, [&] { return LoadRuleData(definitionName, data, 77); },
         {2015, kNH, 208, false, {R(48, (const void*)definitionName), RLocal(0, data), RLocal(8, int32_t{77})}}},
        {"2017 with a type", IID_IRULESMODULE,
         [&] { return GetRuleAt(definitionName, ruleName, &ruleType, 12); },
         {2017, kNH, 208, false,
          {R(48, (const void*)definitionName), R(64, (void*)ruleName), R(40, (void*)&ruleType), R(36, int32_t{12})}}},
        {"2017 without a type", IID_IRULESMODULE,
         [&] { return GetRuleAt(definitionName, ruleName, nullptr, 0); },
         {2017, kNH, 208, false, {R(48, (const void*)definitionName), R(64, (void*)ruleName)}}},
        {"2028", IID_IRULESMODULE, [] { return ShowRulesPalette(); }, {2028, kNH, 0, false, {}}},
        {"2029", IID_IRULESMODULE, [] { return HideRulesPalette(); }, {2029, kNH, 0, false, {}}},
        {"2030", IID_IRULESMODULE, [] { return int16_t(RulesPaletteShown()); }, {2030, kNH, 2440, false, {}}},
        {"2031", IID_IRULESMODULE, [] { return NotifyRulesReloaded(); }, {2031, kNH, 208, false, {}}},
        {"2032", IID_IRULESMODULE, [&] { return DropItemRule(&item); }, {2032, kNH, 208, false, {R(96, item)}}},
        {"2033", IID_IRULESMODULE, [&] { return DropPageRule(document, 5); },
         {2033, kNH, 208, false, {R(88, document), R(32, int32_t{5})}}},
        {"2034", IID_IRULESMODULE, [] { return NotifyRulesDefaultsRestored(); }, {2034, kNH, 208, false, {}}},
        {"2035", IID_IRULESMODULE, [&] { return GetRuleReferences(definitionName, ruleName, &numberA, &numberB); },
         {2035, kNH, 208, false,
          {R(48, (const void*)definitionName), R(64, (const void*)ruleName), R(184, (void*)&numberA),
           R(192, (void*)&numberB)}}},
        {"2036", IID_IRULESMODULE, [&] { return GetDocumentRuleReferences(document, &numberA); },
         {2036, kNH, 208, false, {R(88, document), R(200, (void*)&numberA)}}},
    };
    // These three senders share one signature and one layout and differ only in the selector, so
    // one row shape serves them all.
    for (int32_t selector : {2022, 2023, 2037}) {
        using Sender = int16_t (*)(void*, int32_t, int32_t, void*, int32_t, const void*);
        // The last branch stands for 2037; a fourth selector added to the loop would fall into it
        // too unless it gets a branch of its own.
        const Sender sender = selector == 2022 ? RunRuleVerticalTabAction
                              : selector == 2023 ? RunRuleLineFeedAction
                                                 : RunRuleExclamationAction;
        // The lambda runs in Run, after this loop has ended, so it must hold its own copy of
        // sender; the fixture's members are reached through this. Of the numbers, 40 lands at 120,
        // 12 at 124 and the length 6 at 36.
        rows.push_back({"text rule", IID_IRULESMODULE,
                        [=, this] { return sender(textModel, 40, 12, buffer, 6, ruleName); },
                        {selector, kNH, 208, true,
                         {R(112, textModel), R(120, int32_t{40}), R(124, int32_t{12}), R(80, (void*)buffer),
                          R(36, int32_t{6}), R(64, (void*)ruleName), jobFlagArgs[0], jobFlagArgs[1]}}});
    }
    Run(rows);
    // The flags are global and would reach the next test. This line is reached even when a row
    // fails, because the failure leaves Run and not the test.
    BusJobFlags = BusJobFlagBytes{};
}

TEST_F(AllReceivers, AddOnRequests) {
    void* data = buffer;
    IDFile* epsFile = &file;
    // A master name with its length in front: 4, then the letters A-Ma. It takes the place in
    // argument 5 that the file has in the row for 56.
    uint8_t master[256] = {4, 'A', '-', 'M', 'a'};
    // Quadrix senders put a reply record beside the arguments, while Tessary and Tabulon get
    // arguments alone, hence the record size 0. Values passed by number arrive behind a pointer
    // and their width is part of the form: in 1330 the 1 and the 0 are single bytes and the 9 is a
    // 32-bit number, while in 56 the 2 is an int16.
    std::vector<Row> rows = {
        {"1330", IID_IQDXMMODULE,
         [&] { return UpdateQuadrixFrameBarcode(&item, 1, 0, data, 9, &flags[0], epsFile, &numberA, &flags[1]); },
         {1330, kNA, kReply, true,
          {kSenderZVQ8, P(1, &item), PLocal(2, uint8_t{1}), PLocal(3, uint8_t{0}), P(4, data), PLocal(5, uint32_t{9}),
           P(6, &flags[0]), P(7, epsFile), P(8, &numberA), P(9, &flags[1])}}},
        {"1331", IID_IQDXMMODULE, [] { return ClearQuadrixTempFiles(); }, {1331, kNA, kReply, true, {kSenderZVQ8}}},
        {"1332", IID_IQDXMMODULE, [&] { return EditQuadrixFrameBarcode(&item); },
         {1332, kNA, kReply, true, {kSenderZVQ8, P(1, &item)}}},
        {"1333", IID_IQDXMMODULE, [&] { return RemoveQuadrixFrameBarcode(&item); },
         {1333, kNA, kReply, true, {kSenderZVQ8, P(1, &item)}}},
        {"1334 from bytes", IID_IQDXMMODULE,
         [&] { return CreateQuadrixBarcodeFromPStr(&item, data, 21, 1, 0, 1, &word); },
         {1334, kNA, kReply, true,
          {kSenderZVQ8, P(1, &item), P(2, data), PLocal(3, int32_t{21}), PLocal(4, uint8_t{1}), PLocal(5, uint8_t{0}),
           PLocal(6, uint8_t{1}), P(7, &word)}}},
        {"1337", IID_IQDXMMODULE, [&] { return RunQuadrixTemplateEditor(&text); },
         {1337, kNA, kReply, true, {kSenderZVQ8, P(1, &text)}}},
        {"1338", IID_IQDXMMODULE, [&] { return ReadQuadrixFrameData(&item, &text); },
         {1338, kNA, kReply, true, {kSenderZVQ8, P(1, &item), P(2, &text)}}},
        {"56", IID_ITESSARYMODULE,
         [&] { return PlaceItemGroupFile(&item, &target, &left, &top, &file, 2, 1, 0, &numberA, &numberB); },
         {56, kNH, 0, true,
          {P(1, &item), P(2, &target), P(3, &left), P(4, &top), P(5, &file), PLocal(6, int16_t{2}),
           PLocal(7, uint8_t{1}), PLocal(8, int16_t{0}), P(9, &numberA), P(10, &numberB)}}},
        {"57", IID_ITESSARYMODULE,
         [&] { return PlaceItemGroupMaster(&item, &target, &left, &top, master, 1, 0, 1, &numberA, &numberB); },
         {57, kNH, 0, true,
          {P(1, &item), P(2, &target), P(3, &left), P(4, &top), P(5, master), PLocal(6, int16_t{1}),
           PLocal(7, uint8_t{0}), PLocal(8, int16_t{1}), P(9, &numberA), P(10, &numberB)}}},
        {"58", IID_ITESSARYMODULE, [&] { return QueryPlacedItemGroup(&item, &flags[0], &flags[1]); },
         {58, kNH, 0, true, {P(1, &item), P(2, &flags[0]), P(3, &flags[1])}}},
        {"59", IID_ITESSARYMODULE, [&] { return RemovePlacedItemGroup(&item); }, {59, kNH, 0, true, {P(1, &item)}}},
        {"60", IID_ITESSARYMODULE, [&] { return QueryItemGroupMenuState(&flags[0], &flags[1], &flags[2], &flags[3]); },
         {60, kNH, 0, true, {P(1, &flags[0]), P(2, &flags[1]), P(3, &flags[2]), P(4, &flags[3])}}},
        {"1371", IID_ITABULONMODULE,
         [&] { return QueryTabulonState(&flags[0], &flags[1], &flags[2], &flags[3], &flags[4]); },
         {1371, kNH, 0, true, {P(1, &flags[0]), P(2, &flags[1]), P(3, &flags[2]), P(4, &flags[3]), P(5, &flags[4])}}},
    };
    using Plain = int16_t (*)();
    // Menu commands without parameters. The form still asks for an argument record, but names no
    // fields in it.
    const std::pair<int32_t, Plain> tessary[] = {
        {61, SaveItemGroupFile}, {62, ImportItemGroupFile}, {63, SaveItemGroupMaster}, {64, ImportItemGroupMaster}, {65, ShowItemGroupPreferences}};
    for (const auto& [selector, call] : tessary) rows.push_back({"menu", IID_ITESSARYMODULE, call, {selector, kNH, 0, true, {}}});
    const std::pair<int32_t, Plain> tabulon[] = {{1372, RequestTabulonPageProof},
                                                 {1373, BuildTabulonIndex},
                                                 {1374, ToggleIndexingPalette},
                                                 {1375, ImportTabulonTagMarkup},
                                                 {1376, ShowTabulonDialog}};
    // The function pointer is stored in the row by value, so the row does not depend on the array
    // or the loop variable when Run calls it.
    for (const auto& [selector, call] : tabulon) rows.push_back({"menu", IID_ITABULONMODULE, call, {selector, kNH, 0, true, {}}});
    Run(rows);

    // The text form: the words themselves as UTF-8 (what the plug-in reads),
    // their length, not encoded, no store, report.
    auto quadrix = bustest::BusTestHost::Control(IID_IQDXMMODULE);
    // Run clears before a row and not after it, so the last Quadrix row's call is still recorded
    // here.
    quadrix->ClearCalls();
    // Twenty characters, two of them outside ASCII and two bytes long in UTF-8, which makes 22
    // bytes. The length in argument 3 must be 22, so a sender that counted characters would be
    // caught.
    const std::string deleted = "Verkn\xC3\xBCpfung gel\xC3\xB6scht";
    CreateQuadrixBarcodeFromText(&item, PMString::FromUTF8(deleted, nullptr, PMString::kNoTranslate));
    const auto calls = quadrix->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].selector, 1334);
    EXPECT_EQ(calls[0].Arg(1), &item);
    EXPECT_EQ(calls[0].BehindArg<int32_t>(3), int32_t(deleted.size()));
    // The raw vector counts from 0 while Arg and BehindArg count from 1, so indices 3, 4 and 5 are
    // arguments 4, 5 and 6. They are the three single-byte switches that the row for 1334 sets to
    // 1, 0 and 1; here they must be 0, 0 and 1.
    EXPECT_EQ(calls[0].behindArg[3], std::vector<uint8_t>{0});
    EXPECT_EQ(calls[0].behindArg[4], std::vector<uint8_t>{0});
    EXPECT_EQ(calls[0].behindArg[5], std::vector<uint8_t>{1});
    EXPECT_EQ(calls[0].Arg(7), nullptr);
}

// Pre-rendering with the merge plug-in's settings (578) reaches the real
// Pruvo: it shows its settings dialog and runs the pass with the dialog's
// values over the front document. What it now holds shows in the frame it
// made: grown by the margin, empty with its EPS file named in its record
// (flag B off), which its own 574 reads back with the replaced item.
TEST_F(AllReceivers, PruvoShowsItsSettingsAndPreRendersTheFrontDocument) {
    // The document gets a folder of its own, because the EPS file is expected next to it further
    // down.
    const std::filesystem::path folder = std::filesystem::path(std::getenv("HOME")) / "front";
    std::filesystem::create_directories(folder);
    // One black frame, 100 by 100 points, on a page of 600 by 800. Both sizes return below: the
    // page in the new frame's bounds, the item in the rectangle list.
    hosttest::DocumentFixture doc(hosttest::DocumentFixture::Description{R"({"format": "corvane-layout",
      "version": 1, "pageSetup": {"width": 600, "height": 800, "pagesPerSpread": 1},
      "layers": [{"name": "Layer 1"}], "spreads": [{"pages": [{"size": [600, 800]}],
      "items": [{"type": "frame", "bounds": [100, 100, 200, 200], "fill": "Black"}]}]})"});
    InterfacePtr<IDocumentUtils> utils = hosttest::Session<IDocumentUtils>();
    InterfacePtr<IDocFileHandler> files(utils->QueryDocFileHandler(doc.Doc()));
    // Saving gives the document the folder and the name that the EPS path is built from:
    // Front.indd leads to vdp_Front_0001.eps.
    ASSERT_TRUE(files && files->SaveAs(doc.Doc(), IDFile((folder / "Front.indd").string()), 0) == 0);
    // The answers must be loaded before the call, since the dialog opens and closes inside it. The
    // text 12 entered here is the margin that the frame's bounds show afterwards.
    hosttest::LoadUIScript(R"([ { "dialog": 250, "plugin": "0x11B800", "do": [
        { "set": "0x11B807", "state": 2 }, { "set": "0x11B808", "text": "12" },
        { "set": "0x11B80A", "state": 0 }, { "press": "kOKButtonWidgetID" } ] } ])");
    EXPECT_EQ(RunPruvoWithMergeSettings(), 0);
    // An empty string means that nothing came up besides the scripted dialog.
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");

    // Still one item: the new frame took the place of the black one instead of being added to it.
    ASSERT_EQ(doc.ItemCount(), 1);
    const UIDRef frame = doc.Item(0);
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(frame));
    ASSERT_TRUE(geometry);
    // The expected rectangle is the page with 12 added on each side: 0 - 12 = -12 at the left and
    // top, 600 + 12 = 612 at the right and 800 + 12 = 812 at the bottom. The path box is in the
    // frame's own coordinates and has to be brought into the spread's first.
    EXPECT_EQ(geometry->GetInnerToSpreadMatrix().TransformRect(geometry->GetPathBoundingBox()),
              PMRect(-12, -12, 612, 812));
    ModuleArgsRecord args{};
    ModuleReplyRecord reply{};
    char* path = nullptr;
    // Selector 574 writes into the caller's variables: param[0] names the frame to ask about,
    // param[1] receives the path and param[2] the rectangles. The addresses must stay valid until
    // the call returns.
    OptimizerRectList rects;
    args.param[0] = const_cast<UIDRef*>(&frame);
    args.param[1] = &path;
    args.param[2] = &rects;
    ModuleCallBlock block{-1, 574, &reply, &args};
    // Two different zeros are needed: the return value says that the call was delivered, and the
    // block's result, preset to -1, that Pruvo answered it.
    ASSERT_EQ(CallModule(kCodePruvo, 0, &block), 0);
    EXPECT_EQ(block.result, 0);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(std::filesystem::path(path), folder / "vdp_Front_0001.eps");
    std::string drawn;
    // Running the file through Ghostscript's bounding-box device shows that it can be interpreted,
    // which the mere existence of a path would not. Its output is printed if the run fails.
    EXPECT_TRUE(hosttest::Ghostscript(path, "bbox", &drawn)) << drawn;
    // The path was allocated for the caller, who releases it with free once both uses above are
    // done.
    std::free(path);
    ASSERT_EQ(rects.size(), 1u);
    // The rectangle is that of the replaced item, 200 - 100 = 100 each way; the margin of 12 does
    // not enter into it.
    EXPECT_DOUBLE_EQ(rects[0].right - rects[0].left, 100);
    EXPECT_DOUBLE_EQ(rects[0].bottom - rects[0].top, 100);
}

// The administrator answers the merge plug-in's calls itself: the support
// folder opens, and a download arrives with the path the sender named.
TEST_F(AllReceivers, TheAdministratorAnswersItsCalls) {
    InterfacePtr<IShellOpen> shell(GetExecutionContextSession(), IID_ISHELLOPEN);
    ASSERT_TRUE(shell);
    // Clearing first makes the later count of 1 mean this request and no earlier one.
    shell->ClearOpenedTargets();
    EXPECT_EQ(RequestOpenSupportFolder(), 0);
    ASSERT_EQ(shell->GetOpenedTargets().size(), 1u);
    EXPECT_EQ(std::filesystem::path(shell->GetOpenedTargets()[0]).filename(), "Brenmoor");

    // Answers any request with status 200 and the same five bytes, so the path in the URL does not
    // matter to the outcome.
    bustest::LoopbackHttpServer server([](const bustest::HttpRequest&) { return bustest::HttpReply{200, "bytes"}; });
    // Two accented letters and a blank in the name: the file is found under this path only if the
    // wide form made from it below is turned back into the same bytes.
    const std::filesystem::path file = std::filesystem::path(std::getenv("HOME")) / "d\xc3\xa9j\xc3\xa0 vu.jpg";
    const BusByteString url = server.BaseUrl() + "/a.jpg";
    const BusWideString path = *WidenUTF8(file.string());
    int32_t time = 0;
    // Starts at 99 so that the 0 expected afterwards must have been written. The response code
    // starts at 0 for the same reason and has to become 200.
    int32_t status = 99;
    BusByteString error;
    int32_t code = 0;
    EXPECT_EQ(DownloadUrlToFile(&url, &path, &time, &status, &error, &code), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(code, 200);
    std::ifstream in(file, std::ios::binary);
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, "bytes");
}

TEST_F(AllReceivers, OtherOutsideModuleRequests) {
    uint8_t name[256] = {3, 'E', 'A', 'N'};
    // The expected name field: the length 3, the letters EAN and 252 zero bytes. Comparing all 256
    // bytes at offset 904 requires the unused rest to be zero too.
    std::vector<uint8_t> text1(256, 0);
    std::memcpy(text1.data(), name, 4);
    void* value = buffer;
    void* detail = buffer + 8;
    void* block = nullptr;
    // For 1100 the caller passes the address of a number, but the record holds its value, so 13 is
    // set inside the lambda, just before sending, and expected in place at 100. The other inputs
    // change order on the way: the 1 goes to byte 1, the later 0 to byte 0 and 2.5 to 264. In 1320
    // and 1259 one parameter is null, and the form leaves out its position, 2 and 3.
    std::vector<Row> rows = {
        {"1180", IID_IZVQYMODULE, [] { return AskReportDataExport(); }, {1180, kNH, 0, false, {}}},
        {"1190", IID_IZVQ7MODULE, [] { return ProbeOutputStartModule(); }, {1190, kNH, 0, false, {}}},
        {"1100", IID_IBARCODEFORMATSMODULE,
         [&] {
             numberA = 13;
             return MakeBarcodeValue(name, value, &numberA, 1, 2.5, 0, &flags[0], detail);
         },
         {1100, kNA, 2440, false,
          {R(0, uint8_t{0}), R(1, uint8_t{1}), R(100, int32_t{13}), R(264, 2.5), R(584, value),
           R(592, (void*)&flags[0]), R(600, detail), {Expect::kRecordBytes, 904, text1}}}},
        {"1102", IID_IBARCODEFORMATSMODULE, [] { return OpenBarcodeUtility(); }, {1102, kNH, 0, false, {}}},
        {"1103", IID_IBARCODEFORMATSMODULE, [] { return ProbeBarcodeFormats(); }, {1103, kNH, 0, false, {}}},
        {"1104", IID_IBARCODEFORMATSMODULE, [&] { return GetBarcodeFormatAt(4, ruleName, &word, &ruleType, &word); },
         {1104, kNH, 2440, false,
          {R(20, int16_t{4}), R(584, (void*)ruleName), R(592, (void*)&word), R(600, (void*)&ruleType),
           R(608, (void*)&word)}}},
        {"1106", IID_IBARCODEFORMATSMODULE, [&] { return GetBarcodeFormatName(value, &text); },
         {1106, kNH, 2440, false, {R(584, value), R(592, (void*)&text)}}},
        {"1320", IID_IASSETFETCHMODULE,
         [&] {
             return FetchAssetTextBlocks(&item, nullptr, value, &block, &numberA, &block, &numberB, &block, &numberC);
         },
         {1320, kNH, 0, true,
          {P(1, &item), P(3, value), P(4, &block), P(5, &numberA), P(6, &block), P(7, &numberB), P(8, &block),
           P(9, &numberC)}}},
        {"1350", IID_IFRAMETAGGINGMODULE, [&] { return RunFrameTagging(&item); },
         {1350, kNH, kReply, true, {P(1, &item)}}},
        {"1352", IID_IFRAMETAGGINGMODULE, [&] { return QueryFrameTagging(&item, &word); },
         {1352, kNH, kReply, true, {P(1, &item), P(2, &word)}}},
        {"1353", IID_IFRAMETAGGINGMODULE, [&] { return ReadFrameTagBlock(&item, 0, &block, &numberA); },
         {1353, kNH, kReply, true, {P(1, &item), PLocal(2, int32_t{0}), P(3, &block), P(4, &numberA)}}},
        {"1236", IID_ISCRIPTMODULE,
         [&] { return ReadScriptItemEntry(&item, ruleName, &block, &flags[0], &numberA, &numberB, &numberC); },
         {1236, kNH, kReply, true,
          {P(1, &item), P(2, ruleName), P(3, &block), P(4, &flags[0]), P(5, &numberA), P(6, &numberB),
           P(7, &numberC)}}},
        {"1259", IID_ISCRIPTMODULE, [&] { return WriteScriptItemEntry(&item, name, nullptr, 1, 10, 20, 30); },
         {1259, kNH, kReply, true,
          {P(1, &item), P(2, name), PLocal(4, uint8_t{1}), PLocal(5, int32_t{10}), PLocal(6, int32_t{20}),
           PLocal(7, int32_t{30})}}},
    };
    Run(rows);

    // 1105 takes its text by value: a1 is the stub's own copy.
    auto formats = bustest::BusTestHost::Control(IID_IBARCODEFORMATSMODULE);
    // Run leaves its last call for this receiver recorded, so it is cleared before counting again.
    formats->ClearCalls();
    GetBarcodeFormatKeyword(PMString("EAN-13"), value);
    const auto calls = formats->Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].selector, 1105);
    // The text is a temporary that is gone by now. The pointer can only be tested for being set,
    // not followed.
    EXPECT_NE(calls[0].RecordField<const void*>(584), nullptr);
    EXPECT_EQ(calls[0].RecordField<const void*>(592), value);
}

}  // namespace

// The indexing calls as they reach the real catalogue-indexing plug-in: its
// menu-state bytes, its palette toggled back and forth, and a build that it
// refuses itself while a document is open.
TEST(IndexingCalls, TheIndexingPlugInAnswersTheMergePlugInsCalls) {
    // Here the receiver is the indexing plug-in itself and not a fake, so the answers are its own
    // and not scripted.
    bustest::BusTestHost host{{"Tabulon"}};
    uint8_t flags[5];
    // Filled with a value that is neither 0 nor 1, so a state byte that the plug-in failed to
    // write would show.
    std::memset(flags, 0xAA, sizeof flags);
    ASSERT_EQ(QueryTabulonState(&flags[0], &flags[1], &flags[2], &flags[3], &flags[4]), 0);
    EXPECT_EQ(std::vector<uint8_t>(flags, flags + 5), (std::vector<uint8_t>{0, 1, 0, 0, 1}));
    // The palette starts closed, as the third byte above says. The first toggle must turn that
    // byte to 1 and the second back to 0, read anew after each.
    for (uint8_t shown : {1, 0}) {
        EXPECT_EQ(ToggleIndexingPalette(), 0);
        ASSERT_EQ(QueryTabulonState(&flags[0], &flags[1], &flags[2], &flags[3], &flags[4]), 0);
        EXPECT_EQ(flags[2], shown);
    }

    // With a document open the first state byte changes from 0 to 1. It is also the condition
    // under which the build below is refused.
    hosttest::DocumentFixture open(1);
    ASSERT_EQ(QueryTabulonState(&flags[0], &flags[1], &flags[2], &flags[3], &flags[4]), 0);
    EXPECT_EQ(flags[0], 1);
    // The alert comes up during the build call, so the button press that closes it has to be
    // scripted beforehand.
    hosttest::LoadUIScript(R"([ { "alert": { "kind": "error" }, "press": 1 } ])");
    // The refusal does not reach the caller: the call returns 0, and only the alert tells that no
    // index was built.
    EXPECT_EQ(BuildTabulonIndex(), 0);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    const auto alerts = hosttest::UIEvents(host::ui::UIEvent::Kind::Alert);
    ASSERT_EQ(alerts.size(), 1u);
    // The expected text is looked up from the plug-in's own string key, so the test keeps working
    // when the wording or the language changes.
    EXPECT_EQ(alerts[0].text,
              PMString("0x13c700kTabulonCloseOpenFilesErrorKey", PMString::kTranslateDuringCall).GetUTF8String());
}
