// Naming a new user record: a name in use is asked about; No shows the name
// dialog again with the name, Yes takes it, Cancel ends with the flag. The
// plug-in is linked in, so the name dialog the host runs reads the request
// this code sets.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../../records/tests/DataFolderSupport.h"
#include "LinkedCorvane.h"
#include "UIRecord.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/settings/SettingsFolders.h"
#include "records/utilities/UserRecordName.h"
#include "strings/PStr255.h"

namespace {

std::string Str(const uint8_t* pstr) { return std::string(reinterpret_cast<const char*>(pstr + 1), pstr[0]); }

class UserRecordName : public ::testing::Test, protected datatest::OwnFolders {
protected:
    UserRecordName() {
        DetectSettingsBase();
        datatest::ClearShown();
        host::ui::Driver()->SetReportStream(nullptr);
        ClearRecordDefinitionSet(0);
        SingleDefinitionMode = 0;
        uint8_t unused = 0;
        EXPECT_EQ(LoadRecordDefinitions(0, &unused, existing, 0), 0);
        EXPECT_GT(existing[0], 0);
    }
    ~UserRecordName() override {
        ClearRecordDefinitionSet(0);
        SingleDefinitionMode = 1;
        datatest::ClearShown();
    }
    // A name dialog step that checks the proposal and types `typed` (empty:
    // cancels); a variable link's name is asked by the link-name dialog.
    static std::string NameStep(const std::string& proposal, const std::string& typed, bool link = false) {
        PMString title("0x1B9B00kVNCVGetUserRecordNameTitleKey", PMString::kTranslateDuringCall);
        const std::string prompt = link ? "0x1B9DEC" : "0x1B9B66", field = link ? "0x1B9DED" : "0x1B9B67";
        std::string step = std::string(R"({ "dialog": )") + (link ? "283" : "253") + R"(, "do": [ { "check": ")" +
                           prompt + R"(", "text": ")" + title.GetUTF8String() + R"(" }, { "check": ")" + field +
                           R"(", "text": ")" + proposal + R"(" }, )";
        step += typed.empty() ? R"({ "key": "escape" } ] })"
                              : R"({ "set": ")" + field + R"(", "text": ")" + typed + R"(" }, { "key": "return" } ] })";
        return step;
    }
    static std::string AnswerStep(bool yes) {
        return std::string(R"({ "alert": { "kind": "question" }, "press": )") + (yes ? "1" : "2") + " }";
    }

    hosttest::TestHost host_{mergetest::LinkedCorvane(), false};
    uint8_t existing[32] = {};
};

TEST_F(UserRecordName, NoToANameInUseAsksAgainWithTheName) {
    const std::string used = Str(existing);
    hosttest::LoadUIScript("[" + NameStep("", used) + "," + AnswerStep(false) + "," + NameStep(used, "Fresh") + "]");
    PStr255 name = {0};
    uint8_t cancelled = 9;
    EXPECT_EQ(RunUserRecordNameDialog(kUserRecordDefinition, name, &cancelled), 0);
    EXPECT_EQ(Str(name), "Fresh");
    EXPECT_EQ(cancelled, 0);
    const auto questions = datatest::AlertTexts("question alert");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "A DDF named \"" + used + "\" exists already. Replace it?");
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
}

TEST_F(UserRecordName, YesTakesTheNameInUseAndCancelEndsTheLoop) {
    const std::string used = Str(existing);
    hosttest::LoadUIScript("[" + NameStep("", used) + "," + AnswerStep(true) + "]");
    PStr255 name = {0};
    uint8_t cancelled = 9;
    EXPECT_EQ(RunUserRecordNameDialog(kUserRecordDefinition, name, &cancelled), 0);
    EXPECT_EQ(Str(name), used);
    EXPECT_EQ(cancelled, 0);

    hosttest::LoadUIScript("[" + NameStep(used, "") + "]");
    EXPECT_EQ(RunUserRecordNameDialog(kUserRecordDefinition, name, &cancelled), 0);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
}

TEST_F(UserRecordName, ALinkNameIsLookedUpInTheCurrentDefinition) {
    ASSERT_EQ(MakeRecordDefinitionCurrent(existing, 0), 0);
    // A definition's name is no link name: no question.
    hosttest::LoadUIScript("[" + NameStep("", Str(existing), true) + "]");
    PStr255 name = {0};
    uint8_t cancelled = 9;
    EXPECT_EQ(RunUserRecordNameDialog(kUserRecordLink, name, &cancelled), 0);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(Str(name), Str(existing));
    EXPECT_TRUE(datatest::AlertTexts("question alert").empty());
}

}  // namespace
