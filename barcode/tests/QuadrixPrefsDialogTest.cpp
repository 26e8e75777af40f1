// The preferences dialog driven as a user would: each widget shows its
// field, OK stores all twelve and writes the file, a chosen folder shows
// its full path, Cancel (of the dialog or the chooser) changes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "QuadrixTestSupport.h"
#include "UIRecord.h"
#include "settings/QDXMPrefs.h"
#include "ui/QDXMPrefsDialog.h"

namespace {

// Each test gets a fresh host and resets the one preferences record that QuadrixPrefs() hands out
// by reference, so changes made by one test do not reach the next.
class QuadrixPrefsDialog : public ::testing::Test {
protected:
    // The host is built in the initialiser list, before the body touches the preferences. Defaults
    // go in first because the assignments after them override only some fields; the "300" and "65"
    // that Fields() expects are defaults.
    QuadrixPrefsDialog() : host_(quadrixtest::LinkedQuadrix()) {
        std::filesystem::remove(QuadrixPrefsPath());
        QDXMPrefsRec& p = QuadrixPrefs();
        SetDefaultQuadrixPrefs(p);
        p.listSelection = 2;
        // The record holds é as the single byte E9, while the scripts spell it in UTF-8, so the
        // text checks also cover the conversion between the two.
        std::strcpy(p.imageFolder, "/images/caf\xE9");  // platform encoding
        std::strcpy(p.requestFolder, "/requests");
        p.firstCheckBox = 1;
        p.thirdCheckBox = 1;
    }
    // A bare, comma-separated run of steps without a trailing comma, so a caller appends more with
    // a leading ", ". State 2 stands for a stored 1 and state 0 for a stored 0.
    static std::string Fields() {
        return R"({ "check": "0x169B34", "select": 2 }, { "check": "0x169B35", "text": "/images/café" },
                  { "check": "0x169B36", "text": "/requests" }, { "check": "0x169B38", "text": "" },
                  { "check": "0x169B3B", "text": "300" }, { "check": "0x169B3C", "text": "65" },
                  { "check": "0x169B2C", "state": 2 }, { "check": "0x169B30", "state": 0 },
                  { "check": "0x169B29", "state": 2 })";
    }
    // The script has to be loaded before the dialog runs. `extraSteps` lands after the dialog's
    // entry in the outer array, so it must begin with a comma. The result is true after OK and
    // false after Cancel.
    static bool Run(const std::string& actions, const std::string& extraSteps = "") {
        hosttest::LoadUIScript(R"([ { "dialog": 250, "do": [ )" + actions + " ] } " + extraSteps + " ]");
        return RunQuadrixPrefsDialog();
    }
    // Compares the whole record, including padding and whatever follows a string's terminator,
    // which field-by-field checks would miss.
    static std::vector<uint8_t> Bytes(const QDXMPrefsRec& p) {
        const auto* b = reinterpret_cast<const uint8_t*>(&p);
        return std::vector<uint8_t>(b, b + sizeof p);
    }

    hosttest::TestHost host_;
};

}  // namespace

TEST_F(QuadrixPrefsDialog, OkStoresEveryWidgetAndWritesTheFile) {
    ASSERT_TRUE(Run(Fields() + R"(, { "set": "0x169B34", "select": 0 }, { "set": "0x169B35", "text": "/pictures/é" },
        { "set": "0x169B36", "text": "" }, { "set": "0x169B38", "text": "/responses" },
        { "set": "0x169B3B", "text": "1200" }, { "set": "0x169B3C", "text": "-7" },
        { "set": "0x169B2C", "state": 0 }, { "set": "0x169B30", "state": 2 }, { "set": "0x169B29", "state": 0 },
        { "press": "kOKButtonWidgetID" })"));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    const QDXMPrefsRec& p = QuadrixPrefs();
    EXPECT_EQ(p.listSelection, 0);
    EXPECT_STREQ(p.imageFolder, "/pictures/\xE9");
    EXPECT_STREQ(p.requestFolder, "");
    EXPECT_STREQ(p.responseFolder, "/responses");
    EXPECT_EQ(p.firstNumber, 1200);
    EXPECT_EQ(p.secondNumber, -7);
    EXPECT_EQ(p.firstCheckBox, 0);
    // The only box that goes from 0 to 1; the other two go from 1 to 0, so mixing it up with
    // either would show.
    EXPECT_EQ(p.secondCheckBox, 1);
    EXPECT_EQ(p.thirdCheckBox, 0);
    std::ifstream file(QuadrixPrefsPath(), std::ios::binary);
    // The file must be the record's raw bytes and nothing else: a header or a missing tail fails
    // the comparison.
    const std::vector<uint8_t> stored((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(stored, Bytes(p));
}

TEST_F(QuadrixPrefsDialog, CancelChangesNothing) {
    const std::vector<uint8_t> before = Bytes(QuadrixPrefs());
    EXPECT_FALSE(Run(Fields() + R"(, { "set": "0x169B3B", "text": "1" }, { "set": "0x169B2C", "state": 0 },
        { "press": "kCancelButtonWidgetID" })"));
    EXPECT_EQ(Bytes(QuadrixPrefs()), before);
    // The constructor removed the file, so finding one here would mean this run wrote it.
    EXPECT_FALSE(std::filesystem::exists(QuadrixPrefsPath()));
}

TEST_F(QuadrixPrefsDialog, AChosenFolderShowsItsFullPath) {
    const std::filesystem::path chosen = std::filesystem::path(std::getenv("HOME")) / "out" / "bar codes";
    std::filesystem::create_directories(chosen);
    // The chooser answers are used in order: the first button gets the folder, the second a
    // cancel, which must leave "/requests" standing. The path is pasted into the JSON unescaped.
    ASSERT_TRUE(Run(R"({ "press": "0x169B2D" }, { "check": "0x169B35", "text": ")" + chosen.string() + R"(" },
        { "press": "0x169B31" }, { "check": "0x169B36", "text": "/requests" },
        { "press": "kOKButtonWidgetID" })",
                    R"(, { "choose": "folder", "file": ")" + chosen.string() + R"(" },
                         { "choose": "folder", "cancel": true })"));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    const auto choosers = hosttest::UIEvents(host::ui::UIEvent::Kind::Chooser);
    ASSERT_EQ(choosers.size(), 2u);
    EXPECT_EQ(choosers[0].text, "Choose output folder for images");
    EXPECT_EQ(choosers[1].text, "Choose request file folder");
    EXPECT_STREQ(QuadrixPrefs().imageFolder, chosen.string().c_str());
    EXPECT_STREQ(QuadrixPrefs().requestFolder, "/requests");
}

TEST_F(QuadrixPrefsDialog, AFileThatCannotBeWrittenIsReported) {
    // Opening a directory for writing fails, which forces the save error.
    std::filesystem::create_directory(QuadrixPrefsPath());  // a folder where the file goes
    // The run still counts as accepted: a failed save does not turn OK into Cancel.
    ASSERT_TRUE(Run(R"({ "set": "0x169B3B", "text": "5" }, { "press": "kOKButtonWidgetID" })",
                    R"(, { "alert": {}, "press": 1 })"));
    EXPECT_EQ(QuadrixPrefs().firstNumber, 5);  // kept in memory
    const auto alerts = hosttest::UIEvents(host::ui::UIEvent::Kind::Alert);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].text.find("could not be saved"), std::string::npos) << alerts[0].text;
    // Works because the directory is empty. If an assertion ends the test earlier, the next
    // fixture's constructor removes it.
    std::filesystem::remove(QuadrixPrefsPath());
}
