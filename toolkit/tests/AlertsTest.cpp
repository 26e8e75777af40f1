// Numbered message texts, placeholders, and the error alerts and questions
// as the headless host records them, automated or not.
#include <string>
#include <vector>

#include "IShowAlertsSetting.h"
#include "DialogTestSupport.h"
#include "ToolkitTestSupport.h"
#include "alerts/AlertAutomation.h"
#include "alerts/Alerts.h"
#include "alerts/CaretParams.h"
#include "alerts/MessageKeys.h"

namespace {

using host::ui::UIEvent;
using toolkittest::P;
using toolkittest::Plain;
using toolkittest::Text;

// Each row rewrites a template in place and reads the result back from the same buffer. In the
// last row the placeholders stand in reverse, which shows that the digit picks the value, not the
// position.
TEST(CaretParams, LengthPrefixedTemplates) {
    struct Case {
        const char* text;
        const char* v1;
        const char* v2;
        const char* v3;
        std::string expected;
    } cases[] = {
        {"Open ^1 for ^2.", "a.txt", "reading", nullptr, "Open a.txt for reading."},
        {"ends in a caret^", "x", nullptr, nullptr, "ends in a caret"},     // a lone caret is dropped
        {"a^4b", "x", "y", "z", "ab"},                                     // "^4" drops both bytes
        {"^0^1", "x", nullptr, nullptr, "x"},                              // "^0" is no placeholder here
        {"a^2b", "x", nullptr, nullptr, "ab"},                             // a null value puts nothing
        {"^^1", "x", nullptr, nullptr, "1"},                               // the second caret is eaten
        {"^3^2^1", "1", "2", "3", "321"},
    };
    for (const Case& c : cases) {
        auto text = P(c.text);
        // A null value and an empty one are different inputs. The empty buffers only stand in
        // while the row is set up; the call below still passes null for a missing value.
        auto v1 = P(c.v1 ? c.v1 : ""), v2 = P(c.v2 ? c.v2 : ""), v3 = P(c.v3 ? c.v3 : "");
        ReplaceCaretParams(text.data(), c.v1 ? v1.data() : nullptr, c.v2 ? v2.data() : nullptr,
                           c.v3 ? v3.data() : nullptr);
        EXPECT_EQ(Text(text.data()), c.expected) << c.text;
    }
    // The template is 252 bytes long. With all ten digits the result would need 260, but a length
    // byte can count only to 255, so five digits fit after the 250 letters.
    const std::string nearlyFull = std::string(250, 'a') + "^1";
    auto full = P(nearlyFull);
    auto value = P("0123456789");
    ReplaceCaretParams(full.data(), value.data(), nullptr, nullptr);
    EXPECT_EQ(Text(full.data()), std::string(250, 'a') + "01234");  // clamped at 255
}

// Null values are skipped, and each remaining value takes the lowest-numbered placeholder still
// open, the leftmost first among equals. In "^1 ^2" the value "^2" fills "^1", and the next value
// must go to the original "^2", not to the text just put in: the result is "^2 A".
TEST(CaretParams, HostStringsTakeTheLowestPlaceholderFirst) {
    // The rows hold pointers to these strings, so they must outlive the table.
    const PMString a = Plain("A"), b = Plain("B"), c = Plain("C"), caret = Plain("^2");
    struct Case {
        const char* text;
        const PMString* values[4];
        const char* expected;
    } cases[] = {
        {"x ^1 y", {nullptr, &a, nullptr, nullptr}, "x A y"},        // only val1, "^1" present
        {"^1 and ^2", {&a, nullptr, &c, nullptr}, "A and C"},        // val0 fills ^1, val2 fills ^2
        {"^2 ^0", {&a, &b, nullptr, nullptr}, "B A"},                // ^0 first, whatever its place
        {"^1", {&a, &b, nullptr, nullptr}, "A"},                     // no placeholder left for B
        {"^1^1", {&a, &b, nullptr, nullptr}, "AB"},                  // each occurrence counts
        {"^1 ^2", {&caret, &a, nullptr, nullptr}, "^2 A"},           // a value is put in as it stands
        {"no placeholders", {&a, &b, &c, nullptr}, "no placeholders"},
    };
    for (const Case& k : cases) {
        PMString text = Plain(k.text);
        ReplaceCaretParamsPM(text, k.values[0], k.values[1], k.values[2], k.values[3]);
        EXPECT_EQ(text.GetUTF8String(), k.expected) << k.text;
    }
    // Unlike the call above, this one ties each value to its own number and replaces one
    // occurrence. `a` goes to "^0" and `c` to "^2", while the null second value leaves both "^1"
    // in place.
    PMString first = Plain("^0-^1-^2-^1");
    ReplaceFirstCaretParamsPM(first, &a, nullptr, &c);
    EXPECT_EQ(first.GetUTF8String(), "A-^1-C-^1");
}

TEST(MessageKeys, NumberedKeysWithTheElevenDoubledEndings) {
    // The keys for these numbers end in "Keyy". The string tables are looked up by the exact key,
    // so a tidied ending would no longer find its text.
    const std::vector<int32_t> doubledErrors{124, 234, 247, 328, 363};
    const std::vector<int32_t> doubledMessages{65, 87, 88, 122, 158, 232};
    auto doubled = [](const std::vector<int32_t>& set, int32_t n) {
        return std::find(set.begin(), set.end(), n) != set.end();
    };
    // Walks the whole range, so an entry that is missing or shifted fails at its own number.
    for (int32_t n = 1; n <= 377; ++n)
        EXPECT_STREQ(GetErrorKey(n), ("0x1B9B00kVNCVErrStr" + std::to_string(n) +
                                      (doubled(doubledErrors, n) ? "Keyy" : "Key")).c_str());
    for (int32_t n = 1; n <= 236; ++n)
        EXPECT_STREQ(GetMessageKey(n), ("0x1B9B00kVNCVMsgStr" + std::to_string(n) +
                                        (doubled(doubledMessages, n) ? "Keyy" : "Key")).c_str());
    // The numbers just outside each end of the tables must give null and not a neighbouring key.
    for (int32_t n : {0, -1, 378}) EXPECT_EQ(GetErrorKey(n), nullptr) << n;
    for (int32_t n : {0, 237}) EXPECT_EQ(GetMessageKey(n), nullptr) << n;
}

// Adds nothing to its base; it gives the tests that need the plug-in's string tables a suite of
// their own.
class AlertCalls : public toolkittest::WithTestPlugIn {};

TEST_F(AlertCalls, NumberedTextsComeFromTheStringTables) {
    PStr255 text;
    // These are the numbers with the irregular key ending, and the texts expected here can be
    // reached only through those keys.
    for (int32_t n : {124, 234, 247, 328, 363}) {
        GetErrorPStr(text, n);
        EXPECT_EQ(Text(text), "error " + std::to_string(n) + " (doubled key)");
    }
    for (int32_t n : {65, 87, 88, 122, 158, 232}) {
        GetMessagePStr(text, n);
        EXPECT_EQ(Text(text), "message " + std::to_string(n) + " (doubled key)");
    }
    GetErrorPStr(text, 377);
    EXPECT_EQ(Text(text), "error 377");
    GetMessagePStr(text, 1);
    EXPECT_EQ(Text(text), "message 1");
    // The buffer still holds "message 1" at this point, so a zero length byte proves that the call
    // cleared it.
    GetErrorPStr(text, 378);
    EXPECT_EQ(text[0], 0);  // cleared, outside the table
    GetMessagePStr(text, 237);
    EXPECT_EQ(text[0], 0);
}

TEST_F(AlertCalls, ErrorAlertsByNumberAndText) {
    // The result is 0 when nothing was shown; 378 and 0 lie just outside the table at either end.
    EXPECT_EQ(ShowErrorAlert(nullptr, 378), 0);
    EXPECT_EQ(ShowErrorAlert(nullptr, 0), 0);
    EXPECT_TRUE(AlertEvents().empty());  // nothing shown outside the table

    ShowErrorAlert(nullptr, 124);
    auto own = P("A text of its own");
    // A text passed in wins over the number: the alert shows this text and not error 5.
    ShowErrorAlert(own.data(), 5);
    auto file = P("data.txt"), why = P("reading");
    EXPECT_EQ(ShowErrorAlertParams(nullptr, 5, file.data(), why.data(), nullptr), 1);
    // 400 is outside the table, so this call adds no event to the list checked below.
    EXPECT_EQ(ShowErrorAlertParams(nullptr, 400, file.data(), nullptr, nullptr), 0);
    // A known key is replaced by its table text, "error 123", while the plain words in the next
    // call are shown as they stand.
    ShowErrorAlertCStr("0x1B9B00kVNCVErrStr123Key");
    ShowErrorAlertCStr("plain words");
    const PMString zero = Plain("Z"), two = Plain("T");
    // Values go by number and fill one occurrence each: the second "^0" stays, and so does "^1",
    // whose value is null.
    ShowErrorAlertPMParams(Plain("^0 ^1 ^2 ^0"), &zero, nullptr, &two);
    const PMString named = Plain("x.txt");
    // Error 5 is a template that ends in a stray caret. The host-string version keeps the unfilled
    // "^2^", while the length-prefixed call above filled "^2" and dropped the lone caret.
    ShowErrorAlertKeyParams("0x1B9B00kVNCVErrStr5Key", &named);

    std::vector<std::string> texts;
    for (const UIEvent& e : AlertEvents()) {
        EXPECT_EQ(e.subject, "error alert");
        EXPECT_TRUE(e.shown);
        texts.push_back(e.text);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"error 124 (doubled key)", "A text of its own",
                                               "Cannot open data.txt for reading", "error 123", "plain words",
                                               "Z ^1 T ^0", "Cannot open x.txt for ^2^"}));
}

// What an automated job tells the alerts, and what reaches its log.
class FakeAutomation : public AlertAutomation {
public:
    // Installs itself for its lifetime, and the destructor puts null back rather than an earlier
    // object. Keep only one alive at a time.
    FakeAutomation() { SetAlertAutomation(this); }
    ~FakeAutomation() override { SetAlertAutomation(nullptr); }
    bool IsAutomated() const override { return automated; }
    bool ShowAlertsRequested() const override { return showAlerts; }
    void LogMessage(const unsigned char* text, int32_t length) override {
        // The text comes with an explicit length, so it is copied by count and not up to a
        // terminator.
        logged.emplace_back(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
    }
    bool automated = false;
    bool showAlerts = false;
    std::vector<std::string> logged;
};

TEST_F(AlertCalls, AutomationDecidesBetweenShowingAndLogging) {
    struct Case {
        bool automated, showAlerts;
        bool shown, logged;
    } cases[] = {
        {false, false, true, false},  // not automated: shown only
        {false, true, true, false},
        {true, false, false, true},   // automated, no alerts asked for: logged only
        {true, true, true, true},     // automated with alerts: shown and logged
    };
    FakeAutomation automation;
    InterfacePtr<IShowAlertsSetting> setting(GetExecutionContextSession(), IID_ISHOWALERTSSETTING);
    setting->SetShowAlerts(false);  // the host's switch is off; a shown alert turns it on for itself
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.automated) + std::to_string(c.showAlerts));
        automation.automated = c.automated;
        automation.showAlerts = c.showAlerts;
        // Log and events are emptied for each row, so the counts below belong to that row alone.
        automation.logged.clear();
        driver_->ClearEvents();
        // Answers are scripted only for alerts that should appear: four errors and one warning.
        // The question is scripted for every row, because automation does not silence it.
        if (c.shown) {
            for (int i = 0; i < 4; ++i) Script(R"([ { "alert": { "kind": "error" }, "press": 1 } ])");
            Script(R"([ { "alert": { "kind": "warning" }, "press": 1 } ])");
        }
        Script(R"([ { "alert": { "kind": "question" }, "press": 2 } ])");
        // The four error calls enter by number, by C string key, by host string and by key with
        // values, so each route has to follow the automation rule.
        ShowErrorAlert(nullptr, 124);
        ShowErrorAlertCStr("0x1B9B00kVNCVErrStr123Key");
        ShowErrorAlertPM(Plain("pm"));
        const PMString v = Plain("v.txt");
        ShowErrorAlertKeyParams("0x1B9B00kVNCVErrStr5Key", &v);
        ShowWarningAlertPM(Plain("careful"));  // warnings follow the same rule
        auto question = P("Go on?");
        EXPECT_FALSE(AskAbortOrContinue(question.data(), false, 2));  // questions are always asked

        const auto alerts = AlertEvents();
        // Four errors, a warning and the question make 6; with alerts suppressed only the question
        // is left. It has to be an ASSERT, since the lines below index into the list.
        ASSERT_EQ(alerts.size(), c.shown ? 6u : 1u);
        for (const UIEvent& e : alerts) EXPECT_TRUE(e.shown) << e.text;
        EXPECT_EQ(alerts.back().subject, "question alert");
        if (c.shown) {
            EXPECT_EQ(alerts[4].subject, "warning alert");
        }
        // The question is missing from the log even in automated rows, and the logged texts
        // already have their keys resolved and values filled in.
        EXPECT_EQ(automation.logged, c.logged ? (std::vector<std::string>{"error 124 (doubled key)", "error 123", "pm",
                                                                          "Cannot open v.txt for ^2^", "careful"})
                                              : std::vector<std::string>{});
        EXPECT_FALSE(setting->GetShowAlerts());  // restored after each alert
        EXPECT_EQ(Unexpected(), "");
    }
}

TEST_F(AlertCalls, QuestionsAnswerTrueForTheFirstButton) {
    // One entry for each of the four calls below, in the same order. Pressing button 1 must come
    // back as true and button 2 as false.
    Script(R"([ { "alert": { "text": "Replace it?", "buttons": 2 }, "press": 1 },
                { "alert": { "text": "Replace it?" }, "press": 2 },
                { "alert": { "text": "Keep a.txt?" }, "press": 1 },
                { "alert": { "contains": "doubled" }, "press": 2 } ])");
    auto question = P("Replace it?");
    EXPECT_TRUE(AskAbortOrContinue(question.data(), true, 2));
    EXPECT_FALSE(AskAbortOrContinuePM(Plain("Replace it?"), false, 2));
    auto templ = P("Keep ^1?"), name = P("a.txt");
    // The script waits for "Keep a.txt?", so this call is answered only if the value was put in
    // before the alert opened.
    EXPECT_TRUE(AskAbortOrContinueParams(templ.data(), name.data(), nullptr, nullptr, true, 2));
    EXPECT_FALSE(AskAbortOrContinueKey("0x1B9B00kVNCVErrStr124Keyy", false, 2));
    const auto alerts = AlertEvents();
    ASSERT_EQ(alerts.size(), 4u);
    // The flag passed to the call picks the button pair: true gives Yes and No, false the Continue
    // and Abort titles, which are recorded here as their keys.
    EXPECT_EQ(alerts[0].buttons, (std::vector<std::string>{"Yes", "No"}));
    EXPECT_EQ(alerts[1].buttons,
              (std::vector<std::string>{"0x1B9B00kVNCVContinueButtonTitleKey", "0x1B9B00kVNCVAbortButtonTitleKey"}));
    EXPECT_EQ(alerts[3].text, "error 124 (doubled key)");
    EXPECT_EQ(Unexpected(), "");
}

}  // namespace
