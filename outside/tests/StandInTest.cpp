// The stand-ins and fakes themselves: they read no further than each
// selector's record, record what they read, answer as scripted, and forget
// everything between sessions.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>

#include "BusTestSupport.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleRouter.h"
#include "memory/Pointers.h"

namespace {

using standin::ScriptedAnswer;
using standin::Target;
using standin::Write;

// Every code a test here sends to.
constexpr std::array<ModuleRoute, 11> kRoutes{{
    {kCodeRules, IID_IRULESMODULE},
    {kCodeDriverManager, IID_IDRIVERMANAGERMODULE},
    {kCodeSqlSource, IID_ISQLSOURCEMODULE},
    {kCodeHttpSource, IID_IHTTPSOURCEMODULE},
    {kCodeScript, IID_ISCRIPTMODULE},
    {kCodeQuadrix, IID_IQDXMMODULE},
    {kCodeAdministrator, IID_IADMINISTRATORMODULE},
    {kCodePDFDriver, IID_IPDFDRIVERMODULE},
    {kCodeCorvane, IID_IVNCVCORVANEMODULE},
    {kCodeTessary, IID_ITESSARYMODULE},
    {kCodeFrameTagging, IID_IFRAMETAGGINGMODULE},
}};

// The preset goes into the block as its starting result, so a receiver that leaves the result
// alone hands the preset back to the caller. Where a test must tell an answer from silence, it
// passes a preset that differs from the answer it expects. A routing failure is reported by
// EXPECT_EQ without ending the test.
int32_t Send(ModuleCode code, int32_t selector, int32_t preset, void* record, void* args) {
    ModuleCallBlock block{preset, selector, record, args};
    EXPECT_EQ(RouteModuleCall(kRoutes, code, 0, &block), 0);
    return block.result;
}

// One call of the loop below. recordSize is the number of bytes placed before the guard, so it
// must not be smaller than what the receiver's selector defines, or even a correct read faults.
struct Bound {
    ModuleCode code;
    int32_t selector;
    std::size_t recordSize;  // what the sender passes; 0 none
};

// Each record sits right before unreadable memory: a receiver that reads a
// byte past the size its selector defines faults and ends the test.
TEST(Receivers, ReadNoFurtherThanTheSelectorsRecord) {
    bustest::BusTestHost host({"OutsideRules", "OutsideCopyFit", "OutsideSql", "OutsideHttp", "OutsideScript",
                               "OutsideFrameTagging", "FakeQuadrix", "Administrator", "FakePDFDriver",
                               "Corvane", "FakeTessary"});
    std::vector<Bound> bounds;
    for (int32_t selector : {2000, 2001, 2002, 2003, 2004, 2005, 2006, 2007, 2014, 2015, 2017, 2022, 2023, 2031,
                             2032, 2033, 2034, 2035, 2036, 2037})
        bounds.push_back({kCodeRules, selector, 208});
    bounds.push_back({kCodeRules, 2030, 2440});
    for (int32_t selector = 900; selector <= 914; ++selector) bounds.push_back({kCodeDriverManager, selector, 360});
    // The SQL and HTTP modules number their operations alike on different bases: operation 12
    // becomes selector 812 for one and 862 for the other.
    for (int32_t operation : {0, 2, 4, 5, 7, 8, 9, 10, 12}) {
        bounds.push_back({kCodeSqlSource, 800 + operation, 152});
        bounds.push_back({kCodeHttpSource, 850 + operation, 160});
    }
    for (int32_t selector : {1201, 1236, 1259}) bounds.push_back({kCodeScript, selector, 368});
    for (int32_t selector : {1350, 1352, 1353}) bounds.push_back({kCodeFrameTagging, selector, 368});
    for (int32_t selector = 1330; selector <= 1338; ++selector) bounds.push_back({kCodeQuadrix, selector, 368});
    bounds.push_back({kCodeAdministrator, 1316, 368});
    // The three sizes for this driver match kJob and kCompletion in the driver fake; raising a
    // size there without raising it here makes this test fault.
    bounds.push_back({kCodePDFDriver, 306, 224});
    bounds.push_back({kCodePDFDriver, 307, 224});
    bounds.push_back({kCodePDFDriver, 402, 16104});
    bounds.push_back({kCodeCorvane, 305, 224});  // the real merge plug-in
    // Selectors without a first record, and ones a receiver does not know.
    bounds.push_back({kCodeTessary, 56, 1});
    // One byte is too small for even an int16, so a receiver that took an unknown selector to
    // carry a record would run into the guard.
    bounds.push_back({kCodeCorvane, 999, 1});
    bounds.push_back({kCodeRules, 9999, 1});

    for (const Bound& bound : bounds) {
        // Names the selector in a failed expectation inside Send. A fault ends the process before
        // any such message is printed.
        SCOPED_TRACE(bound.selector);
        bustest::GuardedBytes record(bound.recordSize);
        // The argument record is guarded as well, so reading past its end faults just like reading
        // past the first record.
        bustest::GuardedBytes args(sizeof(ModuleArgsRecord));
        if (bound.recordSize >= 2 && (bound.code == kCodeSqlSource || bound.code == kCodeHttpSource)) {
            record.data()[0] = 1;  // version 1, so the module reads on
        }
        // The result is ignored because the answers differ by receiver; what counts here is that
        // the call returns at all.
        Send(bound.code, bound.selector, -1018, record.data(), args.data());
    }
    auto rules = bustest::BusTestHost::Control(IID_IRULESMODULE);
    // The guard catches reads that are too long but not ones that are too short. Comparing the
    // recorded sizes catches both for the rules module. 9999 is left out because the module does
    // not know it and so has no record size for it.
    for (const auto& call : rules->Calls()) {
        if (call.selector == 2030) {
            EXPECT_EQ(call.record.size(), 2440u);
        } else if (call.selector != 9999) {
            EXPECT_EQ(call.record.size(), 208u) << call.selector;
        }
    }
    // The merge plug-in itself (not a fake) took its 305 and the unknown 999
    // within their records: a read past either would have faulted.
}

TEST(Receivers, UnknownSelectorsAnswerAsTheReceiverWould) {
    bustest::BusTestHost host({"OutsideRules", "FakeQuadrix", "Administrator", "OutsideScript"});
    ModuleArgsRecord args{};
    EXPECT_EQ(Send(kCodeRules, 1, -1018, nullptr, &args), -1018);        // outside: untouched
    // The preset is -1 here, so -1018 can only have been written by the receiver. The next call
    // swaps the two values for the same reason.
    EXPECT_EQ(Send(kCodeQuadrix, 1, -1, nullptr, &args), -1018);         // its dispatcher's answer
    EXPECT_EQ(Send(kCodeAdministrator, 1, -1018, nullptr, &args), -1);
    uint8_t reply[368] = {};
    EXPECT_EQ(Send(kCodeScript, 1201, -1018, reply, &args), -1018) << "no script runs unless scripted";
    EXPECT_EQ(Send(kCodeAdministrator, 1310, -1018, nullptr, &args), 0);
    EXPECT_EQ(args.flag[0], 1);
    // The one call is selector 1 from the top of this test; the other calls went to other modules.
    EXPECT_EQ(bustest::BusTestHost::Control(IID_IRULESMODULE)->Calls().size(), 1u) << "unknown selectors are recorded too";
}

// No call is sent in this test: SetAnswer checks the limits when the script is set, before any
// sender's memory is involved.
TEST(Receivers, ScriptsStayWithinWhatTheSelectorDefines) {
    bustest::BusTestHost host({"OutsideRules"});
    auto rules = bustest::BusTestHost::Control(IID_IRULESMODULE);
    ScriptedAnswer answer;
    // An int16 at offset 206 fills bytes 206 and 207, the last two of 208. At 207 it would need
    // byte 208, which lies outside.
    answer.writes.push_back(Write(Target::kRecord, 0, 206, int16_t{1}));
    EXPECT_TRUE(rules->SetAnswer(2001, answer));
    answer.writes[0] = Write(Target::kRecord, 0, 207, int16_t{1});
    EXPECT_FALSE(rules->SetAnswer(2001, answer)) << "one byte past the 208-byte record";
    // Index 128 is where the record holds the pointer, and 584 is the offset within the block it
    // points to. Four bytes from 584 end exactly at 588; from 585 they would end at 589.
    answer.writes[0] = Write(Target::kBehindRecord, 128, 584, int32_t{1});
    EXPECT_TRUE(rules->SetAnswer(2001, answer)) << "the rule information block is 588 bytes";
    answer.writes[0] = Write(Target::kBehindRecord, 128, 585, int32_t{1});
    EXPECT_FALSE(rules->SetAnswer(2001, answer));
    answer.writes[0] = Write(Target::kBehindArg, 1, 0, uint8_t{1});
    EXPECT_FALSE(rules->SetAnswer(2001, answer)) << "a1 is the module's list, not read";
    EXPECT_TRUE(rules->SetAnswer(2022, answer));
    answer.writes[0] = Write(Target::kBehindArg, 1, 0, int16_t{1});
    EXPECT_FALSE(rules->SetAnswer(2022, answer)) << "the automation flag is one byte";
    // The answer is empty, so the unknown selector is the only possible reason for the refusal.
    EXPECT_FALSE(rules->SetAnswer(1234, ScriptedAnswer{})) << "not a selector of the module";
    ScriptedAnswer kinds;
    kinds.lists.push_back({1, {14}});
    EXPECT_TRUE(rules->SetAnswer(2001, kinds)) << "a1 of 2001 is the list of rule kinds";
    EXPECT_TRUE(rules->SetAnswer(2002, kinds));
    EXPECT_FALSE(rules->SetAnswer(2022, kinds)) << "a1 of 2022 is a flag, not a list";
    kinds.lists[0].argIndex = 2;
    EXPECT_FALSE(rules->SetAnswer(2001, kinds));
}

TEST(Receivers, ScriptedAnswersWriteThroughTheSendersPointers) {
    bustest::BusTestHost host({"FakeQuadrix"});
    auto quadrix = bustest::BusTestHost::Control(IID_IQDXMMODULE);
    ScriptedAnswer answer = standin::AnswerStatus(0, 3);
    // Scripts count arguments from 1 and param counts from 0, so a8 is param[7] and a9 is
    // param[8]. The value types must fit the widths the fake declares for 1330: four bytes for a8,
    // one for a9.
    answer.writes.push_back(Write(Target::kBehindArg, 8, 0, int32_t{1250}));
    answer.writes.push_back(Write(Target::kBehindArg, 9, 0, uint8_t{1}));
    ASSERT_TRUE(quadrix->SetAnswer(1330, answer));
    uint8_t reply[368] = {};
    ModuleArgsRecord args{};
    int32_t version = 0;
    uint8_t sizeModeFive = 0;
    args.param[7] = &version;
    args.param[8] = &sizeModeFive;
    EXPECT_EQ(Send(kCodeQuadrix, 1330, -1, reply, &args), 0);
    EXPECT_EQ(version, 1250);
    EXPECT_EQ(sizeModeFive, 1);
    int16_t status = 0;
    std::memcpy(&status, reply, 2);
    EXPECT_EQ(status, 3);
    // A pointer the sender left null is skipped.
    args.param[7] = nullptr;
    EXPECT_EQ(Send(kCodeQuadrix, 1330, -1, reply, &args), 0);
}

TEST(Receivers, EachSessionStartsWithNoRecordingsAndNoScripts) {
    {
        // The inner scope destroys this host before the next one is built, which gives two
        // separate sessions in one test.
        bustest::BusTestHost host({"OutsideCopyFit"});
        auto manager = bustest::BusTestHost::Control(IID_IDRIVERMANAGERMODULE);
        ASSERT_TRUE(manager->SetAnswer(914, standin::AnswerStatus(-4, 0)));
        uint8_t record[360] = {};
        EXPECT_EQ(Send(kCodeDriverManager, 914, -1, record, nullptr), -4);
    }
    bustest::BusTestHost host({"OutsideCopyFit"});
    auto manager = bustest::BusTestHost::Control(IID_IDRIVERMANAGERMODULE);
    // Must come before the Send below, which would itself be recorded.
    EXPECT_TRUE(manager->Calls().empty());
    uint8_t record[360] = {};
    // With the preset at -1, a 0 shows that the module gave its own default; a script left over
    // from the first session would give -4.
    EXPECT_EQ(Send(kCodeDriverManager, 914, -1, record, nullptr), 0);
}

TEST(Receivers, ABlockTheModuleHandsBackIsTheCallersToFree) {
    bustest::BusTestHost host({"OutsideFrameTagging", "OutsideScript"});
    ScriptedAnswer answer;
    answer.result = 0;
    standin::ScriptedText block;
    block.pointerTarget = Target::kBehindArg;
    block.pointerIndex = 3;
    block.lengthTarget = Target::kBehindArg;
    block.lengthIndex = 4;
    // The explicit length of 13 keeps the embedded zero bytes; without it the string would end
    // after its first byte. They are also why the receiver of the block needs the length written
    // behind a4.
    block.text = std::string("\x01\x00two\x00strings", 13);
    answer.texts.push_back(block);
    ASSERT_TRUE(bustest::BusTestHost::Control(IID_IFRAMETAGGINGMODULE)->SetAnswer(1353, answer));
    uint8_t reply[368] = {};
    ModuleArgsRecord args{};
    char* data = nullptr;
    int32_t length = 0;
    args.param[2] = &data;
    args.param[3] = &length;
    EXPECT_EQ(Send(kCodeFrameTagging, 1353, -1018, reply, &args), 0);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(data, std::size_t(length)), block.text);
    // cHeap was left false for this block, so it goes back through DisposePtr and not free.
    DisposePtr(data);

    // The script module's answer block comes from the C heap.
    standin::ScriptedText answerText{Target::kBehindArg, 3, Target::kBehindArg, 4, true, "1"};
    ScriptedAnswer ran;
    ran.result = 0;
    ran.texts.push_back(answerText);
    ASSERT_TRUE(bustest::BusTestHost::Control(IID_ISCRIPTMODULE)->SetAnswer(1201, ran));
    // args still points at data and length, so this call replaces the pointer to the block already
    // disposed of above.
    EXPECT_EQ(Send(kCodeScript, 1201, -1, reply, &args), 0);
    ASSERT_NE(data, nullptr);
    // EXPECT_STREQ ignores length and reads up to a zero byte, so the block must carry a
    // terminator after its text.
    EXPECT_STREQ(data, "1");
    std::free(data);
}

}  // namespace
