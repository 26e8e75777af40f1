// The module-bus router and the receiver's bounded view of a call.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "BusTestSupport.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"
#include "bus/ModuleRequest.h"
#include "bus/ModuleRouter.h"
#include "bus/ModuleRoutes.h"

namespace {

// A table that knows the two codes that differ only in case, each with its
// own receiver, and the rules module.
constexpr std::array<ModuleRoute, 4> kTable{{
    {kCodeDriverManager, IID_IDRIVERMANAGERMODULE},     // "ZVQK"
    {kCodeBarcodeFormats, IID_IBARCODEFORMATSMODULE},   // "ZVQk"
    {kCodeHttpSource, IID_IHTTPSOURCEMODULE},           // "ZVQL"
    {kCodeRules, IID_IRULESMODULE},
}};

// One call as a sender builds it. The block points at the reply and args of the same object, so a
// copied SentCall would still point at the records of the original.
struct SentCall {
    ModuleReplyRecord reply{};
    ModuleArgsRecord args{};
    ModuleCallBlock block{};

    explicit SentCall(int32_t preset, int32_t selector) {
        // The two records get different fill bytes, so a write anywhere in either of them, padding
        // included, shows in a byte comparison.
        std::memset(&reply, 0xA5, sizeof reply);
        std::memset(&args, 0x5A, sizeof args);
        block = ModuleCallBlock{preset, selector, &reply, &args};
    }
    // Nothing of the block or its records changed.
    bool Untouched(int32_t preset, int32_t selector) const {
        // Builds a second call with the same preset and selector and compares the records byte by
        // byte. The two pointers are checked against this object's own records, because those of
        // fresh lie elsewhere.
        SentCall fresh(preset, selector);
        return block.result == preset && block.selector == selector && block.record == &reply &&
               block.args == &args && std::memcmp(&reply, &fresh.reply, sizeof reply) == 0 &&
               std::memcmp(&args, &fresh.args, sizeof args) == 0;
    }
};

// A module that isn't loaded counts as 0 calls, the same as one that is loaded but was never
// called.
size_t CallsTo(PMIID module) {
    auto control = bustest::BusTestHost::Control(module);
    return control ? control->Calls().size() : 0;
}

TEST(ModuleRouter, UnknownCodesAndAbsentInterfacesLeaveTheBlockAsSent) {
    bustest::BusTestHost host({"OutsideCopyFit", "OutsideHttp"});
    struct Case {
        const char* why;
        ModuleCode code;
        int32_t preset;
    } cases[] = {
        {"code not in the table", MakeModuleCode("ZVQx"), kModulePresetNotHandled},
        {"case differs: ZvqL is not ZVQL", MakeModuleCode("ZvqL"), kModulePresetNoAnswer},
        {"in the table, module not loaded", kCodeRules, kModulePresetNotHandled},
        {"ZVQk is not ZVQK, and is not loaded", kCodeBarcodeFormats, kModulePresetVersionProbe},
    };
    // The four cases miss at different points: two codes aren't in the table and two are listed
    // without a loaded receiver. The sender sees the same in all of them: -1 and its own preset
    // still in the block, which tells it that nobody answered.
    for (const Case& c : cases) {
        SentCall call(c.preset, 900);
        EXPECT_EQ(RouteModuleCall(kTable, c.code, 0, &call.block), -1) << c.why;
        EXPECT_TRUE(call.Untouched(c.preset, 900)) << c.why;
    }
    // ZVQK and ZVQL have loaded receivers here, so matching without regard to case would have
    // reached one of them.
    EXPECT_EQ(CallsTo(IID_IDRIVERMANAGERMODULE), 0u);
    EXPECT_EQ(CallsTo(IID_IHTTPSOURCEMODULE), 0u);
}

TEST(ModuleRouter, DeliversByExactCode) {
    bustest::BusTestHost host({"OutsideCopyFit", "OutsideBarcodeFormats"});
    SentCall toManager(kModulePresetNoAnswer, 914);
    // 0 means delivered, and the preset in the block has been replaced by the receiver's result.
    // The two codes differ in the case of one letter, and each receiver gets one call.
    EXPECT_EQ(RouteModuleCall(kTable, kCodeDriverManager, 0, &toManager.block), 0);
    EXPECT_EQ(toManager.block.result, 0);
    SentCall toFormats(kModulePresetNotHandled, 1103);
    EXPECT_EQ(RouteModuleCall(kTable, kCodeBarcodeFormats, 0, &toFormats.block), 0);
    EXPECT_EQ(CallsTo(IID_IDRIVERMANAGERMODULE), 1u);
    // ASSERT, because the next line reads Calls()[0].
    ASSERT_EQ(CallsTo(IID_IBARCODEFORMATSMODULE), 1u);
    EXPECT_EQ(bustest::BusTestHost::Control(IID_IBARCODEFORMATSMODULE)->Calls()[0].selector, 1103);
}

TEST(ModuleRouter, NoSessionOrNoBlockIsAbsent) {
    // The first attempt must come before the host is created, as it needs the state without a
    // session. The second has a session and a loaded rules module but no block, and the module
    // must not be called.
    SentCall call(kModulePresetNotHandled, 401);
    EXPECT_EQ(RouteModuleCall(kTable, kCodeRules, 0, &call.block), -1);
    EXPECT_TRUE(call.Untouched(kModulePresetNotHandled, 401));
    bustest::BusTestHost host({"OutsideRules"});
    EXPECT_EQ(RouteModuleCall(kTable, kCodeRules, 0, nullptr), -1);
    EXPECT_EQ(CallsTo(IID_IRULESMODULE), 0u);
}

// The table length is a template parameter, so tables of different sizes fit. Codes are compared
// exactly, as the routes require.
template <std::size_t N>
bool Knows(const std::array<ModuleRoute, N>& table, ModuleCode code) {
    for (const ModuleRoute& route : table) {
        if (route.code == code) return true;
    }
    return false;
}

// Compares each entry with those after it, so no pair is checked twice: three entries give (0,1),
// (0,2) and (1,2). A table with one entry has no pair and passes.
template <std::size_t N>
bool EachCodeOnce(const std::array<ModuleRoute, N>& table) {
    for (std::size_t i = 0; i < N; ++i) {
        for (std::size_t j = i + 1; j < N; ++j) {
            if (table[i].code == table[j].code) return false;
        }
    }
    return true;
}

TEST(ModuleRoutes, EachPlugInKnowsTheCodesItSendsTo) {
    EXPECT_TRUE(EachCodeOnce(kMergeModuleRoutes));
    EXPECT_TRUE(EachCodeOnce(kDriverModuleRoutes));
    EXPECT_TRUE(EachCodeOnce(kPruvoModuleRoutes));
    EXPECT_TRUE(EachCodeOnce(kQuadrixModuleRoutes));
    EXPECT_TRUE(EachCodeOnce(kTabulonModuleRoutes));
    EXPECT_TRUE(EachCodeOnce(kTessaryModuleRoutes));
    EXPECT_TRUE(EachCodeOnce(kAdministratorModuleRoutes));
    // The absences are part of the contract too: a code added to the merge or driver table by
    // mistake fails here.
    EXPECT_FALSE(Knows(kMergeModuleRoutes, kCodeCorvane));
    EXPECT_FALSE(Knows(kMergeModuleRoutes, kCodeVendora));
    EXPECT_TRUE(Knows(kMergeModuleRoutes, kCodeHttpSource));
    EXPECT_FALSE(Knows(kMergeModuleRoutes, kCodeJobStatus)) << "only the drivers report job status";
    EXPECT_TRUE(Knows(kDriverModuleRoutes, kCodeCorvane));
    EXPECT_FALSE(Knows(kDriverModuleRoutes, kCodeVendora));
}

TEST(ModuleRequest, ReadsTheSenderCodeOnlyFromAWholeReplyRecord) {
    bustest::GuardedBytes rules(208);
    ModuleCallBlock block{kModulePresetNotHandled, 2001, rules.data(), nullptr};
    ModuleRequest small(&block, 208);
    // Starts at 1 so that the 0 below proves that SenderCode clears its output when it fails. Get
    // behaves differently and leaves its output alone, as the 7 in beyond shows.
    ModuleCode code = 1;
    EXPECT_FALSE(small.SenderCode(&code));  // would read bytes 360..363 of a 208-byte record
    EXPECT_EQ(code, 0u);
    int32_t beyond = 7;
    // Four bytes from 205 would end at 209, past the 208 of the record. From 204 they end exactly
    // at 208, so the Put is allowed.
    EXPECT_FALSE(small.Get(205, &beyond));
    EXPECT_EQ(beyond, 7);
    EXPECT_TRUE(small.Put(204, int32_t{9}));

    bustest::GuardedBytes reply(sizeof(ModuleReplyRecord));
    // Writes the sender's code at offset 360, where SenderCode reads it. The record is now a whole
    // reply record, so bytes 360 to 363 lie inside it.
    PutRecordField(reply.data(), reply.size(), 360, kMergeProductCode);
    block.record = reply.data();
    EXPECT_TRUE(ModuleRequest(&block, sizeof(ModuleReplyRecord)).SenderCode(&code));
    EXPECT_EQ(code, MakeModuleCode("ZVQ8"));
}

TEST(ModuleRequest, ArgumentsAndRecordsMayBeMissing) {
    ModuleCallBlock block{0, 1, nullptr, nullptr};
    // A size of 368 is claimed, but the record is null. The size then counts as 0, so even a read
    // at offset 0 fails.
    const ModuleRequest request(&block, 368);
    EXPECT_EQ(request.Record(), nullptr);
    EXPECT_EQ(request.RecordSize(), 0u);
    EXPECT_EQ(request.Arg(1), nullptr);
    int16_t status = 3;
    EXPECT_FALSE(request.Get(0, &status));
    ModuleArgsRecord args{};
    int32_t variable = 0;
    args.param[25] = &variable;
    // Set after request was built and still seen by it, so the request reads through the block and
    // the block must outlive it.
    block.args = &args;
    // Arguments count from 1: Arg(26) is param[25], the last that can be asked for. 0 and 27 are
    // out of range and answer null.
    EXPECT_EQ(request.Arg(26), &variable);
    EXPECT_EQ(request.Arg(27), nullptr);
    EXPECT_EQ(request.Arg(0), nullptr);
}

}  // namespace
