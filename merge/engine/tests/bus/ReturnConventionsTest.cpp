// What the outgoing calls return: the conventions callers test, with the
// receiver absent, answering, or failing.
#include <gtest/gtest.h>

#include <cstring>

#include "BusTestSupport.h"
#include "DocumentFixture.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"
#include "bus/ModuleRoutes.h"
#include "engine/bus/out/AddOnCalls.h"
#include "engine/bus/out/DriverManagerCalls.h"
#include "engine/bus/out/OutsideModuleCalls.h"
#include "engine/bus/out/RulesModuleCalls.h"

using standin::AnswerStatus;
using standin::ScriptedAnswer;
using standin::Target;
using standin::Write;

namespace {

// Sets only the call's result, so the answer carries no writes of its own. AnswerStatus takes two
// numbers instead, the call's result and then the status in the reply, and the tests below use it
// where a wrapper has to tell the two apart.
ScriptedAnswer Result(int32_t result) {
    ScriptedAnswer answer;
    answer.result = result;
    return answer;
}

TEST(RulesCalls, WithoutTheModuleEveryCallAnswersTheNotHandledPreset) {
    bustest::BusTestHost host({});
    UIDRef item{};
    uint8_t buffer[1608] = {};
    const int16_t results[] = {
        ProbeRulesModule(),
        CheckRuleWithModule(buffer, nullptr),
        AskItemRule(&item, buffer, nullptr),
        AskPageRule(nullptr, 1, buffer, nullptr),
        StoreItemRule(&item, buffer),
        StorePageRule(nullptr, 1, buffer),
        EvaluateLinkRule(buffer, nullptr, nullptr, 0, nullptr, nullptr, 0),
        EvaluateItemRule(buffer, nullptr, nullptr, 0),
        EvaluatePageRule(nullptr, buffer, nullptr, nullptr, 0),
        CallRulesModule2014(nullptr, nullptr),
        LoadRuleData(buffer, nullptr, 0),
        GetRuleAt(buffer, buffer, nullptr, 0),
        RunRuleVerticalTabAction(nullptr, 0, 0, nullptr, 0, nullptr),
        RunRuleLineFeedAction(nullptr, 0, 0, nullptr, 0, nullptr),
        RunRuleExclamationAction(nullptr, 0, 0, nullptr, 0, nullptr),
        ShowRulesPalette(),
        HideRulesPalette(),
        NotifyRulesReloaded(),
        DropItemRule(&item),
        DropPageRule(nullptr, 0),
        NotifyRulesDefaultsRestored(),
        GetRuleReferences(buffer, buffer, nullptr, nullptr),
        GetDocumentRuleReferences(nullptr, nullptr),
    };
    for (int16_t result : results) EXPECT_EQ(result, -1018);
    // The palette query is a yes or no answer, so it turns the unanswered call into 0. Passing
    // -1018 through would read as "shown" to a caller that tests for non-zero.
    EXPECT_EQ(RulesPaletteShown(), 0);
}

TEST(RulesCalls, PaletteStateIsByteZeroOfAnAnsweredRecord) {
    bustest::BusTestHost host({"OutsideRules"});
    auto rules = bustest::BusTestHost::Control(IID_IRULESMODULE);
    EXPECT_EQ(RulesPaletteShown(), 0);  // present, palette hidden
    ScriptedAnswer shown = Result(0);
    // The numeric arguments end with the byte offset in the record, here 0, and the width comes
    // from the value's type, here one byte.
    shown.writes.push_back(Write(Target::kRecord, 0, 0, uint8_t{1}));
    ASSERT_TRUE(rules->SetAnswer(2030, shown));
    EXPECT_EQ(RulesPaletteShown(), 1);
    // The scripted write is still in place, so byte 0 is again 1 while the result is -5. Getting 0
    // shows that the result is tested before the byte is believed.
    shown.result = -5;  // a failed call says nothing of the palette
    ASSERT_TRUE(rules->SetAnswer(2030, shown));
    EXPECT_EQ(RulesPaletteShown(), 0);
    // An item without rules, and a module error, come back as they are.
    UIDRef item{};
    uint8_t info[588] = {};
    EXPECT_EQ(AskItemRule(&item, info, nullptr), -1004);
    ASSERT_TRUE(rules->SetAnswer(2001, Result(-1014)));
    EXPECT_EQ(AskItemRule(&item, info, nullptr), -1014);
}

TEST(QuadrixCalls, ANonZeroResultIsMinus1708ElseTheReplyStatus) {
    // The database pointer is a made-up address: the frame can be passed along and compared, but
    // nothing on the way may follow it.
    UIDRef frame{reinterpret_cast<IDataBase*>(1), UID(2)};
    {
        // The inner block ends this empty host before the one with the module is built.
        bustest::BusTestHost host({});
        EXPECT_EQ(EditQuadrixFrameBarcode(&frame), -1708);
        EXPECT_EQ(ClearQuadrixTempFiles(), -1708);
    }
    bustest::BusTestHost host({"FakeQuadrix"});
    auto quadrix = bustest::BusTestHost::Control(IID_IQDXMMODULE);
    EXPECT_EQ(EditQuadrixFrameBarcode(&frame), 0);
    // A positive result counts as failure too; the wrapper tests for non-zero, not for negative.
    ASSERT_TRUE(quadrix->SetAnswer(1332, Result(1)));  // present, but the handler failed
    EXPECT_EQ(EditQuadrixFrameBarcode(&frame), -1708);
    // Result 0 means the call was handled, so the reply's status of -1 comes back unchanged. In
    // the next script the status is 0 but the result -1018, and the result wins, giving -1708.
    ASSERT_TRUE(quadrix->SetAnswer(1338, AnswerStatus(0, -1)));
    PMString data;
    EXPECT_EQ(ReadQuadrixFrameData(&frame, &data), -1);
    ASSERT_TRUE(quadrix->SetAnswer(1338, AnswerStatus(-1018, 0)));
    EXPECT_EQ(ReadQuadrixFrameData(&frame, &data), -1708);
}

TEST(DriverManagerCalls, StatusOrMinusOne) {
    UIDRef frame{reinterpret_cast<IDataBase*>(0xDB), UID(9)};
    // Starts as the Pascal string "old", so that a cleared length byte can be told from a buffer
    // that was never written.
    uint8_t name[256] = {3, 'o', 'l', 'd'};
    {
        bustest::BusTestHost host({});
        EXPECT_EQ(ProbeCopyFitModule(), -1);
        EXPECT_EQ(SelectCopyFitEntry(12), -1);
        EXPECT_EQ(GetCopyFitEntryName(name, 1), -1);
        EXPECT_EQ(name[0], 0);  // cleared even when nobody answers
        EXPECT_FALSE(IsCopyFitFrame(&frame));
        EXPECT_FALSE(CopyFitPaletteShown());
    }
    bustest::BusTestHost host({"OutsideCopyFit"});
    auto manager = bustest::BusTestHost::Control(IID_IDRIVERMANAGERMODULE);
    EXPECT_EQ(ProbeCopyFitModule(), 0);
    ASSERT_TRUE(manager->SetAnswer(907, AnswerStatus(0, 3)));
    EXPECT_EQ(SelectCopyFitEntry(12), 3);
    // Status 3 is the same as before; only the result differs, and it is enough to make the answer
    // -1.
    ASSERT_TRUE(manager->SetAnswer(907, AnswerStatus(-7, 3)));  // the call failed
    EXPECT_EQ(SelectCopyFitEntry(12), -1);

    // 906: the entry name is copied out only on status 0.
    ScriptedAnswer entry = AnswerStatus(0, 0);
    const uint8_t fit[6] = {5, 'T', 'i', 'g', 'h', 't'};
    // The name sits at offset 32 of the record as a Pascal string: length byte 5, then the five
    // letters of "Tight".
    entry.writes.push_back({Target::kRecord, 0, 32, std::vector<uint8_t>(fit, fit + 6)});
    ASSERT_TRUE(manager->SetAnswer(906, entry));
    EXPECT_EQ(GetCopyFitEntryName(name, 1), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Tight");
    // Now the record starts with a 16-bit -1 while the name is still written at offset 32. The
    // buffer holds "Tight" from the call before, so the empty name below shows that it was cleared
    // and that the new name was not copied.
    entry.writes[0] = Write(Target::kRecord, 0, 0, int16_t{-1});
    entry.writes.push_back({Target::kRecord, 0, 32, std::vector<uint8_t>(fit, fit + 6)});
    ASSERT_TRUE(manager->SetAnswer(906, entry));
    EXPECT_EQ(GetCopyFitEntryName(name, 2), -1);
    EXPECT_EQ(name[0], 0);

    // 909 and 912: yes when answered with a status that is not negative.
    EXPECT_FALSE(IsCopyFitFrame(&frame));
    ASSERT_TRUE(manager->SetAnswer(909, AnswerStatus(0, 0)));
    EXPECT_TRUE(IsCopyFitFrame(&frame));
    // Status 1 is as good as 0 here: the test is for not negative, unlike the name call, which
    // wants exactly 0.
    ASSERT_TRUE(manager->SetAnswer(912, AnswerStatus(0, 1)));
    EXPECT_TRUE(CopyFitPaletteShown());

    // 913 is sent only for a reference to an object of a live document.
    manager->ClearCalls();
    hosttest::DocumentFixture document(1);
    const UIDRef item = document.Item(0);
    const UIDRef notLive = frame;
    // The database is a live one but holds no object with this UID, which separates this case from
    // the made-up database of notLive.
    const UIDRef noObject{document.DB(), UID(999999)};
    EXPECT_EQ(PrepareFrameCopyFit(&notLive), -1);
    EXPECT_EQ(PrepareFrameCopyFit(&noObject), -1);
    EXPECT_EQ(PrepareFrameCopyFit(&UIDRef::gNull), -1);
    EXPECT_EQ(PrepareFrameCopyFit(nullptr), -1);
    EXPECT_TRUE(manager->Calls().empty());
    EXPECT_EQ(PrepareFrameCopyFit(&item), 0);
    const auto calls = manager->Calls();
    ASSERT_EQ(calls.size(), 1u);
    // The block goes out preset to -1, so a call nobody answers already reads as failed. No
    // argument record is passed; the frame travels in the reply record at offset 344.
    EXPECT_EQ(calls[0].preset, -1);
    EXPECT_FALSE(calls[0].argsGiven);
    EXPECT_EQ(calls[0].RecordField<UIDRef>(344), item);
}

TEST(DriverManagerCalls, NumbersAndFramesTravelInThe360ByteRecord) {
    bustest::BusTestHost host({"OutsideCopyFit"});
    auto manager = bustest::BusTestHost::Control(IID_IDRIVERMANAGERMODULE);
    UIDRef frame{reinterpret_cast<IDataBase*>(0xDB), UID(31)};
    uint8_t name[256] = {};
    // The return values are ignored, as only what was sent matters here. The order of these six
    // calls must match the selector list below, which is compared by position.
    CopyFitFrame(&frame);
    GetCopyFitEntryName(name, 4);
    SelectCopyFitEntry(-2);
    IsCopyFitFrame(&frame);
    ShowCopyFitPalette();
    HideCopyFitPalette();
    const auto calls = manager->Calls();
    ASSERT_EQ(calls.size(), 6u);
    const int32_t selectors[] = {900, 906, 907, 909, 910, 911};
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].selector, selectors[i]);
        EXPECT_EQ(calls[i].record.size(), 360u);
    }
    EXPECT_EQ(calls[0].RecordField<UIDRef>(344).GetUID().Get(), 31u);
    EXPECT_EQ(calls[1].RecordField<int16_t>(4), 4);
    // The entry number is a signed 16-bit field at offset 4, and a negative one is sent as it is,
    // not refused or clamped.
    EXPECT_EQ(calls[2].RecordField<int16_t>(4), -2);
    EXPECT_EQ(calls[3].RecordField<UIDRef>(344).GetUID().Get(), 31u);
    // Showing the palette needs no input, so the whole record must go out zeroed, with nothing
    // left over from the calls before.
    EXPECT_EQ(calls[4].record, std::vector<uint8_t>(360, 0));
}

TEST(BarcodeFormatCalls, LengthComesBackThroughItsPointer) {
    bustest::BusTestHost host({"OutsideBarcodeFormats"});
    auto formats = bustest::BusTestHost::Control(IID_IBARCODEFORMATSMODULE);
    ScriptedAnswer replaced = Result(0);
    // Offset 100 carries the length both ways: 11 goes in, the answer overwrites it with 42, and
    // the wrapper copies that back to the caller's variable.
    replaced.writes.push_back(Write(Target::kRecord, 0, 100, int32_t{42}));
    // The flag is not in the record itself. The record holds a pointer to it at offset 592, and
    // this writes 1 to the first byte behind that pointer.
    replaced.writes.push_back(Write(Target::kBehindRecord, 592, 0, uint8_t{1}));
    ASSERT_TRUE(formats->SetAnswer(1100, replaced));
    const uint8_t name[256] = {3, 'U', 'P', 'C'};
    int32_t length = 11;
    uint8_t answered = 0;
    EXPECT_EQ(MakeBarcodeValue(name, nullptr, &length, 0, 2.0, 0, &answered, nullptr), 0);
    EXPECT_EQ(length, 42);
    EXPECT_EQ(answered, 1);
    // The log keeps the record as it was sent, so it still shows 11 after the answer put 42 in the
    // same place.
    EXPECT_EQ(formats->Calls().at(0).RecordField<int32_t>(100), 11);
}

TEST(MergeRouter, NeverDeliversToTheMergePlugInsOwnCodes) {
    bustest::BusTestHost host({"FakeCorvane"});
    for (ModuleCode own : {kCodeCorvane, kCodeVendora}) {
        ModuleReplyRecord reply{};
        // The result is preset to -1018 and the status to 0, and both must survive: the refusal is
        // told by CallModule's return value of -1 alone, with the block left untouched.
        ModuleCallBlock block{-1018, 401, &reply, nullptr};
        EXPECT_EQ(CallModule(own, 0, &block), -1);
        EXPECT_EQ(block.result, -1018);
        EXPECT_EQ(reply.status, 0);
    }
    auto fake = bustest::BusTestHost::Control(IID_IVNCVCORVANEMODULE);
    EXPECT_TRUE(fake->Calls().empty());
    // The receivers are there: a driver's router reaches them.
    ModuleArgsRecord args{};
    // Preset to a value other than 0, so that the 0 checked below must have been written by the
    // receiver.
    ModuleCallBlock probe{-2, 401, nullptr, &args};
    // The same code and selector get through with the driver's route table, so the refusals above
    // come from the merge side's routing and not from a missing receiver.
    EXPECT_EQ(RouteModuleCall(kDriverModuleRoutes, kCodeCorvane, 0, &probe), 0);
    EXPECT_EQ(probe.result, 0);
    EXPECT_EQ(args.versionMajor, 5);
    EXPECT_EQ(args.versionMinor, 12);
    EXPECT_EQ(fake->Calls().size(), 1u);
}

}  // namespace
