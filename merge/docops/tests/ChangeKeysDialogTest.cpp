// The change-keys dialog over a real selection: the new key reaches the
// links of the selected text or frame through the suites, the key's length
// is checked, an empty key shows its hint, the proof box is stored (and
// left alone where the mode hides it) and proofs the selection afterwards.
#include <string>

#include "IActiveContext.h"
#include "ISelectionUtils.h"
#include "SuiteTestSupport.h"
#include "UIRecord.h"
#include "core/ActiveModeWord.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "docops/suites/IVNCVSuiteText.h"
#include "engine/tests/TextPullSupport.h"
#include "links/AttachedData.h"
#include "records/settings/MergeModuleMode.h"
#include "ui/tools/ChangeKeysDialog.h"

namespace pulltest {
namespace {

using hosttest::Session;
using suitetest::SelectionSuite;

// Runs the change-keys dialog with scripted answers over a story whose first four characters are
// linked under the key k1. SetUp builds the data and the tag, Answer loads the script,
// RunChangeKeysDialog plays it, and TextKey reads the stored key back through the text suite. The
// script has to be loaded before the dialog runs. After each run the list of unexpected events
// must be empty, which shows that the dialog behaved as scripted.
class ChangeKeysDialog : public TextPull {
protected:
    void SetUp() override {
        UseData("k1,Paris,75\r\nk2,Rome,20\r\n");
        Open(u"XXXX and YY");
        ASSERT_EQ(Tag(0, 4, "City", "k1"), 0);
        // Drops what opening and tagging may have recorded, so that later checks see the dialog's
        // events alone.
        host::ui::Driver()->ClearEvents();
    }
    void TearDown() override {
        Session<ISelectionUtils>()->DeselectAll();
        // The mode outlives the fixture: without the reset, the test that sets it to 1 would pass
        // it on to the next one.
        ActiveModeWord = 0;
    }
    // The second argument lands behind the closing brace of the dialog entry, so it has to begin
    // with a comma. It adds further top-level entries, such as the alert for a key that is too
    // long.
    static void Answer(const std::string& actions, const std::string& after = "") {
        hosttest::LoadUIScript(R"([ { "dialog": 300, "do": [ )" + actions + " ] }" + after + " ]");
    }
    // Needs a text selection, since the suite is taken from the current one; otherwise the text
    // returned matches no expected key. The first byte of the key is its length, so the characters
    // begin at key + 1: a length byte of 2 followed by k1 gives "k1".
    std::string TextKey() {
        InterfacePtr<IVNCVSuiteText> suite = SelectionSuite<IVNCVSuiteText>();
        if (!suite) return "no text suite";
        dbLinkRec link{};
        int32_t start = -1, length = -1;
        suite->GetVarLink(0, 4, 0, &link, start, length, 0);
        return std::string(reinterpret_cast<const char*>(link.key + 1), link.key[0]);
    }
    void SelectText() { ASSERT_TRUE(Session<ISelectionUtils>()->SelectTextRange(story_, 0, 4)); }
};

TEST_F(ChangeKeysDialog, TheKeyReachesTheSelectedTextsLinksAndItsLengthIsChecked) {
    SelectText();
    const std::string key64(64, 'k'), key65(65, 'k');
    // The order matters: the refused key of 65 characters runs first, while the link still holds
    // k1, so that "nothing changed" can be tested against the initial key. 64 is the longest key
    // accepted. The line number names the failing row.
    struct Case {
        int line;
        std::string key;
        bool accepted;
    } cases[] = {{__LINE__, key65, false}, {__LINE__, key64, true}, {__LINE__, "k2", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string set = R"({ "check": "0x1B9D97", "text": "The links of the selected text get the new key." },
                                   { "check": "0x1B9D96", "text": "" }, { "set": "0x1B9D96", "text": ")" + c.key +
                                R"(" }, { "press": "kOKButtonWidgetID" })";
        if (c.accepted) {
            Answer(set);
            EXPECT_TRUE(RunChangeKeysDialog(nullptr));
            EXPECT_EQ(TextKey(), c.key);
        } else {
            // A refusal keeps the dialog open: after the alert the focus is in the key field
            // again, and the scripted Cancel is what ends the run with false.
            Answer(set + R"(, { "expectFocus": "0x1B9D96" }, { "press": "kCancelButtonWidgetID" })",
                   R"(, { "alert": { "contains": "1 to 64 characters" }, "press": 1 })");
            EXPECT_FALSE(RunChangeKeysDialog(nullptr));
            EXPECT_EQ(TextKey(), "k1") << "nothing changed";
        }
        EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
        // 2 goes with selected text, whether the key was accepted or not; the test without a text
        // selection expects 1.
        EXPECT_EQ(ChangeKeysScope, 2);
    }
}

TEST_F(ChangeKeysDialog, AnEmptyKeyShowsTheHintAndIsRefused) {
    SelectText();
    // No alert is scripted, unlike for the key that is too long, so a message would turn up among
    // the unexpected events.
    Answer(R"({ "set": "0x1B9D96", "text": "" }, { "press": "kOKButtonWidgetID" }, { "expectFocus": "0x1B9D96" },
              { "check": "0x1B9D96", "text": "" }, { "press": "kCancelButtonWidgetID" })");
    EXPECT_FALSE(RunChangeKeysDialog(nullptr));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(TextKey(), "k1");
}

TEST_F(ChangeKeysDialog, NothingUsableSelectedChangesNothingButStoresTheProofBox) {
    // Starts at 0 so that the 1 expected at the end has to come from the box, whose ticked state
    // is 2 in the script.
    AppPrefs().proofAfterChangeKeys = 0;
    Answer(R"({ "check": "0x1B9D97", "text": "The links of the selected frames get the new key." },
              { "check": "0x1B9D98", "visible": true, "state": 0 }, { "set": "0x1B9D98", "state": 2 },
              { "set": "0x1B9D96", "text": "k2" }, { "press": "kOKButtonWidgetID" })");
    EXPECT_TRUE(RunChangeKeysDialog(nullptr));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(ChangeKeysScope, 1);
    EXPECT_EQ(AppPrefs().proofAfterChangeKeys, 1);
    // Selected after the dialog has run, because TextKey needs a text suite; selecting earlier
    // would have given the dialog a usable target.
    SelectText();
    EXPECT_EQ(TextKey(), "k1");
}

TEST_F(ChangeKeysDialog, TheOtherModeHidesTheProofBoxAndKeepsItsByte) {
    SelectText();
    ActiveModeWord = 1;
    // Both values are tried, since a hidden box that was stored by mistake could match one of them
    // by chance.
    for (const uint8_t stored : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(stored);
        AppPrefs().proofAfterChangeKeys = stored;
        Answer(R"({ "check": "0x1B9D98", "visible": false }, { "set": "0x1B9D96", "text": "k2" },
                  { "press": "kOKButtonWidgetID" })");
        EXPECT_TRUE(RunChangeKeysDialog(nullptr));
        EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
        EXPECT_EQ(AppPrefs().proofAfterChangeKeys, stored);
    }
}

TEST_F(ChangeKeysDialog, WithTheProofBoxTheChangedSelectionIsProofed) {
    SelectText();
    AppPrefs().proofAfterChangeKeys = 1;
    Answer(R"({ "set": "0x1B9D96", "text": "k2" }, { "press": "kOKButtonWidgetID" })");
    EXPECT_TRUE(RunChangeKeysDialog(nullptr));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(EngineStatus, 0);
    // The proof shows in the story itself, which was opened as "XXXX and YY": the field name City
    // has to be there and the linked XXXX gone.
    EXPECT_NE(Utf8().find("City"), std::string::npos) << Utf8();
    EXPECT_EQ(Utf8().find("XXXX"), std::string::npos) << Utf8();
}

}  // namespace
}  // namespace pulltest
