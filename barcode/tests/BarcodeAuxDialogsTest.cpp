// The dialogs nothing in the system opens, driven as a user would once
// something does: the export range, the link rule over the real merge
// plug-in and the rules module's stand-in, and the progress dialog.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "QuadrixBusTestSupport.h"
#include "SessionHelpers.h"
#include "UIRecord.h"
#include "settings/QDXMPrefs.h"
#include "ui/QDXMAuxDialogs.h"

namespace fs = std::filesystem;

namespace {

std::string Str(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

bool RunScripted(RsrcID dialog, const std::string& actions) {
    hosttest::LoadUIScript(R"([ { "dialog": )" + std::to_string(dialog.Get()) + R"(, "do": [ )" + actions + " ] } ]");
    const bool confirmed = RunQuadrixDialog(dialog);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    return confirmed;
}

// The rules module's stored link rules, as the merge plug-in stores them.
void StoreRuleName(const std::string& name) {
    uint8_t info[588] = {0};
    info[5] = static_cast<uint8_t>(name.size());
    std::memcpy(info + 6, name.data(), name.size());
    uint8_t request[208] = {0};
    const uint8_t* pointer = info;
    std::memcpy(request + 128, &pointer, sizeof pointer);
    ModuleCallBlock block{kModulePresetNotHandled, 2003, request, nullptr};
    ASSERT_EQ(CallModule(kCodeRules, 0, &block), 0);
}

}  // namespace

TEST(QuadrixExportDialog, RefusesABackwardRangeAndStoresAForwardOne) {
    quadrixtest::QuadrixPeers peers({});
    fs::remove(QuadrixPrefsPath());
    QuadrixPrefs().exportRangeCheckBox = 0;
    QDXMExport = {9, 9, 0, 0};
    // Typing turns the range on without taking the focus; from 5 to 3 and
    // 0 to 3 are refused with the from field marked, 2 to nothing with the
    // to field.
    ASSERT_TRUE(RunScripted(kQDXMExportDialogRsrcID, R"(
        { "check": "0x169B5E", "state": 2 }, { "check": "0x169B5F", "state": 0 },
        { "check": "0x169B63", "state": 0 },
        { "set": "0x169B62", "text": "3" }, { "check": "0x169B5F", "state": 2 }, { "expectFocus": "0x0" },
        { "set": "0x169B60", "text": "5" }, { "press": "kOKButtonWidgetID" }, { "expectFocus": "0x169B60" },
        { "set": "0x169B60", "text": "0" }, { "press": "kOKButtonWidgetID" }, { "expectFocus": "0x169B60" },
        { "set": "0x169B60", "text": "2" }, { "set": "0x169B62", "text": "" }, { "press": "kOKButtonWidgetID" },
        { "expectFocus": "0x169B62" },
        { "set": "0x169B60", "text": "3" }, { "set": "0x169B62", "text": "5" }, { "set": "0x169B63", "state": 2 },
        { "press": "kOKButtonWidgetID" })"));
    EXPECT_EQ(QDXMExport.cancelled, 0);
    EXPECT_EQ(QDXMExport.allRecords, 0);
    EXPECT_EQ(QDXMExport.from, 3);
    EXPECT_EQ(QDXMExport.to, 5);
    EXPECT_EQ(QuadrixPrefs().exportRangeCheckBox, 1);
    std::ifstream in(QuadrixPrefsPath(), std::ios::binary);
    const std::string stored((std::istreambuf_iterator<char>(in)), {});
    ASSERT_EQ(stored.size(), sizeof(QDXMPrefsRec));
    EXPECT_EQ(stored[3134], 1);

    // All records: the range fields are emptied; choosing the range again
    // puts the focus into the from field. Cancel only sets the flag.
    EXPECT_FALSE(RunScripted(kQDXMExportDialogRsrcID, R"(
        { "check": "0x169B63", "state": 2 },
        { "set": "0x169B60", "text": "7" }, { "set": "0x169B5E", "state": 2 },
        { "check": "0x169B60", "text": "" }, { "check": "0x169B5F", "state": 0 },
        { "set": "0x169B5F", "state": 2 }, { "expectFocus": "0x169B60" },
        { "press": "kCancelButtonWidgetID" })"));
    EXPECT_EQ(QDXMExport.cancelled, 1);
    EXPECT_EQ(QDXMExport.from, 3);
}

TEST(QuadrixLinkRuleDialog, ListsFieldsAndLinkRulesOfThePeers) {
    quadrixtest::InstallCodesDefinition(true);
    {
        quadrixtest::QuadrixPeers peers({"Corvane", "OutsideRules"});
        StoreRuleName("Uppercase");
        StoreRuleName("Trim");
        QDXMLinkRule = {};
        QDXMLinkRule.cancelled = 9;
        // The kind-4 field "Photo" is left out; the remembered rule text
        // comes back without its angle brackets.
        ASSERT_TRUE(RunScripted(kQDXMAddLinkRuleDialogRsrcID, R"(
            { "check": "0x169B43", "select": 0 }, { "check": "0x169B43", "selectText": "Batch" },
            { "set": "0x169B43", "selectText": "Sku" }, { "check": "kOKButtonWidgetID", "enabled": true },
            { "check": "0x169B45", "select": 0 }, { "check": "0x169B45", "selectText": "None" },
            { "set": "0x169B45", "selectText": "Trim" },
            { "press": "kOKButtonWidgetID" })"));
        EXPECT_EQ(Str(QDXMLinkRule.fieldName), "Sku");
        EXPECT_EQ(Str(QDXMLinkRule.ruleName), "Trim");
        EXPECT_EQ(QDXMLinkRule.cancelled, 0);

        // Rules of another kind are left out, for as many as the module
        // answers (1,500 at most).
        standin::ScriptedAnswer other;
        other.result = 0;
        other.writes.push_back(standin::Write(standin::Target::kBehindRecord, 40, 0, int16_t{2}));
        other.writes.push_back(standin::Write(standin::Target::kBehindRecord, 64, 0, uint16_t{0x5805}));  // "X"
        auto rules = bustest::BusTestHost::Control(IID_IRULESMODULE);
        ASSERT_TRUE(rules->SetAnswer(2017, other));
        rules->ClearCalls();
        EXPECT_FALSE(RunScripted(kQDXMAddLinkRuleDialogRsrcID, R"(
            { "check": "0x169B45", "select": 0 }, { "check": "0x169B45", "selectText": "None" },
            { "press": "kCancelButtonWidgetID" })"));
        EXPECT_EQ(QDXMLinkRule.cancelled, 1);
        EXPECT_EQ(rules->Calls().size(), 1500u);
    }
    quadrixtest::InstallCodesDefinition(false);
}

TEST(QuadrixLinkRuleDialog, WithoutTheMergePlugInOrTheRulesModuleOnlyNoneAndNoOK) {
    for (bool merge : {false, true}) {
        std::unique_ptr<quadrixtest::QuadrixPeers> peers =
            merge ? std::make_unique<quadrixtest::QuadrixPeers>(std::initializer_list<std::string>{"Corvane"})
                  : std::make_unique<quadrixtest::QuadrixPeers>(std::initializer_list<std::string>{"OutsideRules"});
        const std::string fields = merge ? R"({ "check": "0x169B43", "selectText": "Default Link" },
                                              { "check": "kOKButtonWidgetID", "enabled": true },)"
                                         : R"({ "check": "0x169B43", "selectText": "None" },
                                              { "check": "kOKButtonWidgetID", "enabled": false },)";
        EXPECT_FALSE(RunScripted(kQDXMAddLinkRuleDialogRsrcID, fields + R"(
            { "check": "0x169B45", "selectText": "None" },
            { "press": "kCancelButtonWidgetID" })"));
    }
}

TEST(QuadrixProgressDialog, CancelSetsTheFlag) {
    quadrixtest::QuadrixPeers peers({});
    QDXMProgressCancelled = 9;
    EXPECT_FALSE(RunScripted(kQDXMProgressDialogRsrcID, R"({ "check": "0x169B73", "visible": true },
                                                          { "press": "0x169B74" }, { "key": "escape" })"));
    EXPECT_EQ(QDXMProgressCancelled, 1);
    EXPECT_TRUE(RunScripted(kQDXMPreviewDialogRsrcID, R"({ "press": "0x169B47" }, { "press": "0x169B48" },
                                                         { "press": "0x169B49" }, { "press": "kOKButtonWidgetID" })"));
}
