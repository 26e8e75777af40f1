// The job's PDF export settings: from the client's preset, shown to a user
// (with the compatibility warning), kept as the session's, and their bleeds
// and marks passed on as the pre-render settings.
#include <gtest/gtest.h>

#include "IPDFExportPrefs.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "JobTestSupport.h"
#include "PDFExportPresets.h"
#include "PDFExportSettingsSetup.h"
#include "UIDriver.h"

namespace {

using namespace jobtest;

// Fixture for the export settings tests: each one starts with an empty dialog script, the Press
// preset added and the session's last used preset name set to [Default].
class ExportSettings : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        ui = host::ui::Driver();
        ASSERT_TRUE(ui);
        ui->SetReportStream(nullptr);
        ui->ClearScript();
        AddPressPDFPreset();
        SessionPDFExportPresets().SetLastUsedName(PMString("[Default]", PMString::kNoTranslate));
    }
    void Script(const std::string& steps) {
        std::string error;
        // A fatal assertion leaves only this helper, so the calling test still runs on after a
        // script that did not load.
        ASSERT_TRUE(ui->LoadScript(steps, &error)) << error;
    }
    // Looks the preferences up on each call, so a test reads what the session holds after the call
    // under test.
    PDFExportSettings Session() {
        InterfacePtr<IPDFExportPrefs> prefs(GetExecutionContextSession(), IID_IPDFEXPORTPREFS);
        return prefs->Get();
    }
    host::ui::IUIDriver* ui = nullptr;
};

TEST_F(ExportSettings, AnAutomatedJobTakesThePresetAsItIsAndPassesItsBleedsAndMarksOn) {
    const PDFJobExportSettings out = SetPDFExportSettingsFromPrefs(doc->Doc(), false, PMString("Press"));
    EXPECT_EQ(out.cancelled, 0);
    // Distances are 16.16 fixed point: 9 << 16 is 9 points, the same bleed the session holds as 9,
    // and 3 << 15 is 1.5.
    EXPECT_EQ(out.distances[0], 9 << 16);
    EXPECT_EQ(out.distances[3], 3 << 15);
    EXPECT_EQ(out.setting, 1);
    EXPECT_EQ(double(Session().bleedTop), 9);
    EXPECT_EQ(ui->UnexpectedCount(), 0);
}

TEST_F(ExportSettings, AUserConfirmsCancelsOrDeclinesTheCompatibilityWarning) {
    // Left open after "value": each row adds the compatibility number, the button to press and the
    // closing brackets.
    const std::string dialog = R"({"dialog": 4300, "plugin": "0x7F0000", "do": [{"set": "0x7F4321", "value": )";
    struct Case {
        int row;
        std::string script;
        uint8_t cancelled;
        int32_t compatibility;  // of the session's settings afterwards
    } cases[] = {
        {1, "[" + dialog + R"(4}, {"press": "kOKButtonWidgetID"}]}])", 0, 4},
        {2, "[" + dialog + R"(4}, {"press": "kCancelButtonWidgetID"}]}])", 1, 0},
        {3, "[" + dialog + R"(13}, {"press": "kOKButtonWidgetID"}]}, {"alert": {}, "press": 2}])", 1, 0},
        {4, "[" + dialog + R"(13}, {"press": "kOKButtonWidgetID"}]}, {"alert": {}, "press": 1}])", 0, 13},
    };
    for (const Case& c : cases) {
        InterfacePtr<IPDFExportPrefs> prefs(GetExecutionContextSession(), IID_IPDFEXPORTPREFS);
        // Clears what the row before left: row 1 ends with compatibility 4, so row 2's 0 proves
        // that a cancel stores nothing.
        prefs->Set(PDFExportSettings{});
        ui->ClearScript();
        Script(c.script);
        const PDFJobExportSettings out = SetPDFExportSettingsFromPrefs(doc->Doc(), true, PMString("Press"));
        EXPECT_EQ(out.cancelled, c.cancelled) << "row " << c.row;
        EXPECT_EQ(Session().compatibility, c.compatibility) << "row " << c.row;
        // No step may be left over, which in rows 3 and 4 proves that choosing 13 did raise the
        // alert.
        EXPECT_EQ(ui->RemainingSteps(), 0u) << "row " << c.row;
    }
}

}  // namespace
