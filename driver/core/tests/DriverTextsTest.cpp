// The driver's numbered texts, placeholder fillers, elapsed time and alert.
#include <gtest/gtest.h>

#include <vector>

#include "DriverAlerts.h"
#include "DriverBuild.h"
#include "DriverTestSupport.h"
#include "DriverTexts.h"
#include "IShowAlertsSetting.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "UIRecord.h"

using drivertest::SetP;
using drivertest::Str;

// Checks the build constants, the keyed texts, two placeholder fillers, the elapsed time text and
// the alert paths. Functions that only build strings run without a host, while those that need
// translated text or a real alert start a TestHost first. The DriverAlert fixture replaces the
// show and log sinks with recording lambdas, so its alerts never reach a host. The DriverQuestions
// tests let alerts through and read them back as UI events.
TEST(DriverBuildTable, PDFBuildConstants) {
    EXPECT_EQ(kDriverBuild.prefix, 0x178C00u);
    EXPECT_EQ(kDriverBuild.moduleCode, MakeModuleCode("ZvqF"));
    EXPECT_EQ(kDriverBuild.moduleInterface, kDriverBuild.prefix + 6);
    EXPECT_EQ(kDriverBuild.idleTaskInterface, kDriverBuild.prefix + 1);
    EXPECT_EQ(kDriverBuild.drawHandlerClass, kDriverBuild.prefix + 0x11);
    EXPECT_EQ(kDriverBuild.driverType, 11007);
    EXPECT_STREQ(kDriverBuild.productWord, "Corvane PDF Driver");
    EXPECT_STREQ(kDriverBuild.versionText, "19.016");
    EXPECT_TRUE(kDriverBuild.answersStamping);
    EXPECT_EQ(kDriverBuild.routeAfterState16, 18);
}

// A key is the build prefix, a name, the number and "Key"; number 8 carries an extra "y" in both
// the message and the size keys. Numbers run from 1 to 68 for messages, and 0 or 69 gives an empty
// key. The true passed to DriverKey selects a prefix 0x100 higher.
TEST(DriverTexts, KeysUseThePrefixAndMessage8EndsInKeyy) {
    EXPECT_EQ(DriverMessageKey(1), "0x178C00kCVPDMsgStr1Key");
    EXPECT_EQ(DriverMessageKey(8), "0x178C00kCVPDMsgStr8Keyy");
    EXPECT_EQ(DriverMessageKey(68), "0x178C00kCVPDMsgStr68Key");
    EXPECT_EQ(DriverMessageKey(69), "");
    EXPECT_EQ(DriverMessageKey(0), "");
    EXPECT_EQ(DriverSizeKey(8), "0x178C00kCVPDSizeStr8Keyy");
    EXPECT_EQ(DriverSizeKey(33), "");
    EXPECT_EQ(DriverKey("HourString", true), "0x178D00kCVPDHourStringKey");
}

TEST(DriverTexts, MessageStringsAreTranslatedAndOutOfRangeIsEmpty) {
    hosttest::TestHost host(drivertest::LinkedPDFDriver());
    PStr255 text;
    // Old content shows that an out-of-range number empties the string instead of leaving it
    // alone.
    SetP(text, "stale");
    GetDriverMessageString(text, 64);
    EXPECT_EQ(Str(text), "High Quality Print");
    GetDriverMessageString(text, 69);
    EXPECT_EQ(text[0], 0);
    char name[256];
    EXPECT_STREQ(GetDriverName(name), "Corvane PDF Driver");
}

// The digit is an index into the parameters. In row 1, ^1 takes "3" and ^2 takes "7", while ^x
// stays because x is no digit. A null parameter removes its placeholder (row 2). In row 5 the
// first caret is followed by another caret, so both are copied and the 1 after them is plain text.
TEST(DriverTexts, ReplacePStrPlaceholdersTable) {
    struct Case {
        int row;
        const char* templ;
        std::vector<const char*> params;  // index = placeholder digit; null = missing
        const char* expected;
    } cases[] = {
        {1, "^1, ^2, ^x", {nullptr, "3", "7"}, "3, 7, ^x"},
        {2, "a^0b", {nullptr}, "ab"},
        {3, "end^", {}, "end^"},
        {4, "^9!", {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "nine"}, "nine!"},
        {5, "^^1", {nullptr, "x"}, "^^1"},
    };
    for (const Case& c : cases) {
        PStr255 templ, out;
        SetP(templ, c.templ);
        // Sized once up front, because params keeps pointers into these elements and growth would
        // move them.
        std::vector<PStr255> storage(c.params.size());
        std::vector<const unsigned char*> params;
        for (size_t i = 0; i < c.params.size(); ++i) {
            if (c.params[i]) SetP(storage[i], c.params[i]);
            params.push_back(c.params[i] ? storage[i] : nullptr);
        }
        ReplacePStrPlaceholders(templ, out, params.data(), static_cast<int32_t>(params.size()));
        EXPECT_EQ(Str(out), c.expected) << "row " << c.row;
    }
}

// 250 characters plus the six of the parameter make 256, one more than a Pascal string holds. The
// parameter is left out whole rather than cut, and the output ends there, without the z.
TEST(DriverTexts, ReplacePStrPlaceholdersDropsAParameterThatDoesNotFitWhole) {
    PStr255 templ, param, out;
    SetP(templ, std::string(250, 'a') + "^1z");
    SetP(param, "123456");
    const unsigned char* params[2] = {nullptr, param};
    ReplacePStrPlaceholders(templ, out, params, 2);
    EXPECT_EQ(Str(out), std::string(250, 'a'));
}

// Here the digit is no index: each value in turn goes to the lowest-numbered placeholder still
// present. In row 2, x fills ^2 and y fills ^3, though they are the first and second values.
TEST(DriverTexts, ReplacePMStringPlaceholdersTable) {
    struct Case {
        int row;
        const char* text;
        std::vector<const char*> values;
        const char* expected;
    } cases[] = {
        {1, "^1 and ^0", {"A", "B"}, "B and A"},  // ^0 is tried first
        {2, "^2 ^3", {"x", "y", "z"}, "x y"},     // the third text finds no placeholder
        {3, "none", {"x"}, "none"},
    };
    for (const Case& c : cases) {
        PMString text(c.text, PMString::kNoTranslate);
        std::vector<PMString> values;
        for (const char* v : c.values) values.emplace_back(v, PMString::kNoTranslate);
        // Addresses are taken after the vector is filled, since emplace_back may move its
        // elements. A missing value is passed as null.
        const PMString* p0 = values.size() > 0 ? &values[0] : nullptr;
        const PMString* p1 = values.size() > 1 ? &values[1] : nullptr;
        const PMString* p2 = values.size() > 2 ? &values[2] : nullptr;
        ReplacePMStringPlaceholders(text, {p0, p1, p2});
        EXPECT_EQ(text.GetUTF8String(), c.expected) << "row " << c.row;
    }
}

TEST(DriverTexts, FormatElapsedTime) {
    PStr255 out;
    // The 3661 seconds split into 3600 + 60 + 1. The start of 100 shows that the difference
    // counts, not the end time.
    FormatElapsedTime(100, 100 + 3661, out, false);
    EXPECT_EQ(Str(out), "1 hours, 1 minutes, 1 seconds");
    // Parts that are zero are left out, so no hours or seconds appear; with no time elapsed the
    // text is empty.
    FormatElapsedTime(0, 60, out, false);
    EXPECT_EQ(Str(out), "1 minutes");
    FormatElapsedTime(5, 5, out, false);
    EXPECT_EQ(out[0], 0);
    // With the last argument true the words come out singular or plural by count, and this form is
    // run with a host up.
    hosttest::TestHost host(drivertest::LinkedPDFDriver());
    FormatElapsedTime(0, 3661, out, true);
    EXPECT_EQ(Str(out), "1 hour, 1 minute, 1 second");
    FormatElapsedTime(0, 7322, out, true);
    EXPECT_EQ(Str(out), "2 hours, 2 minutes, 2 seconds");
}

class DriverAlert : public ::testing::Test {
protected:
    struct Shown {
        std::string text;
        int buttons;
    };
    std::vector<Shown> shown;
    std::vector<std::string> logged;
    int16_t answer = 1;
    void SetUp() override {
        // Counts the first button as present and adds one for each non-empty further label, so
        // Yes/No/Cancel gives 3 and OK gives 1. The returned answer stands for the button pressed.
        GetDriverAlertSinks().show = [this](const PMString& t, const PMString&, const PMString& b2,
                                            const PMString& b3) -> int16_t {
            shown.push_back({t.GetUTF8String(), 1 + !b2.IsEmpty() + !b3.IsEmpty()});
            return answer;
        };
        GetDriverAlertSinks().log = [this](const std::string& t) { logged.push_back(t); };
    }
    void TearDown() override { ResetDriverAlertSinks(); }
};

TEST_F(DriverAlert, ShowsOnlyForInteractiveJobsAndAlwaysLogs) {
    PStr255 text;
    SetP(text, "Stop?");
    struct Case {
        int row;
        int16_t kind;
        DriverAlertJob job;
        int16_t answer;
        int16_t expected;
        int buttons;  // 0: not shown
    } cases[] = {
        {1, kDriverAlertYesNoCancel, {false, false}, 3, 3, 3},  // "Cancel"
        {2, kDriverAlertOK, {false, false}, 1, 1, 1},
        {3, kDriverAlertYesNo, {true, true}, 2, 2, 2},           // automated but asked to show
        {4, kDriverAlertYesNo2, {true, false}, 1, 0, 0},          // automated: never blocks
        {5, 20790, {false, false}, 1, 0, 0},                      // unknown kind shows nothing
    };
    for (const Case& c : cases) {
        // Both records grow with each call, so they are emptied to let every row count its own
        // entries.
        shown.clear();
        logged.clear();
        answer = c.answer;
        // Row 4 returns 0 although the sink would have answered 1, because the alert is never
        // shown.
        EXPECT_EQ(ShowDriverAlert(text, c.kind, c.job), c.expected) << "row " << c.row;
        ASSERT_EQ(shown.size(), c.buttons ? 1u : 0u) << "row " << c.row;
        if (c.buttons) {
            EXPECT_EQ(shown[0].buttons, c.buttons) << "row " << c.row;
        }
        // The text is logged once in every row, including the two that show nothing.
        ASSERT_EQ(logged.size(), 1u) << "row " << c.row;
        EXPECT_EQ(logged[0], "Stop?");
    }
}

// The null second parameter leaves two spaces in "by  in", and ^x is dropped here, whereas
// ReplacePStrPlaceholders keeps it.
TEST(DriverQuestions, AskYesNoWithParamsFillsAndDrops) {
    hosttest::TestHost host(drivertest::LinkedPDFDriver());
    PStr255 templ, one, three;
    SetP(templ, "Replace ^1 by ^2 in ^3?^x");
    SetP(one, "A");
    SetP(three, "C");
    EXPECT_TRUE(AskYesNoWithParams(templ, one, nullptr, three));  // unscripted: the default, "Yes"
    const auto alerts = hosttest::UIEvents(host::ui::UIEvent::Kind::Alert);
    ASSERT_FALSE(alerts.empty());
    EXPECT_EQ(alerts.back().text, "Replace A by  in C?");
    EXPECT_EQ(alerts.back().buttons, (std::vector<std::string>{"Yes", "No"}));
}

TEST(DriverQuestions, KeyAndHostStringQuestionsShowWithAlertsOffAndRestoreTheSwitch) {
    hosttest::TestHost host(drivertest::LinkedPDFDriver());
    InterfacePtr<IShowAlertsSetting> setting(GetExecutionContextSession(), IID_ISHOWALERTSSETTING);
    ASSERT_TRUE(setting);
    setting->SetShowAlerts(false);
    // The presses are used in order: button 2 makes the first question false, button 1 makes the
    // second true.
    hosttest::LoadUIScript(R"([ { "alert": { "kind": "question" }, "press": 2 },
                                { "alert": { "kind": "question" }, "press": 1 } ])");
    EXPECT_FALSE(AskYesNoKeyAlert(DriverMessageKey(64).c_str(), 2));  // "No"
    EXPECT_FALSE(setting->GetShowAlerts());
    EXPECT_TRUE(AskYesNoPMStringAlert(PMString("Go on?", PMString::kNoTranslate), 4));
    EXPECT_FALSE(setting->GetShowAlerts());
    const auto alerts = hosttest::UIEvents(host::ui::UIEvent::Kind::Alert);
    ASSERT_EQ(alerts.size(), 2u);
    PStr255 message3;
    GetDriverMessageString(message3, 64);
    EXPECT_EQ(alerts[0].text, Str(message3));  // the key's text, not the key
    EXPECT_NE(alerts[0].text, DriverMessageKey(64));
    // Shown although the setting is off; the checks after each question confirm that it is off
    // again afterwards.
    EXPECT_TRUE(alerts[0].shown);
    EXPECT_EQ(alerts[1].text, "Go on?");
    EXPECT_TRUE(alerts[1].shown);
    EXPECT_EQ(alerts[1].buttons, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
}
