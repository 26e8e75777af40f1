// The preferences block: a fresh start, damaged files, the dialog and a
// write that fails.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "ItemGroupTestSupport.h"
#include "ReadOnlyFolders.h"
#include "TessaryDialogs.h"
#include "TessaryIDs.h"
#include "TessaryPrefs.h"
#include "SessionWorkspace.h"
#include "frametag/FrameTagData.h"

namespace fs = std::filesystem;
using namespace itemgrouptest;

namespace {

// Members are built in declaration order, so the host is already running when TessaryPrefsPath()
// is asked for the path. Swapping the two would look the path up before there is a host.
class TessaryPrefsFile : public ::testing::Test {
protected:
    hosttest::TestHost host_{LinkedTessary()};
    fs::path path_ = TessaryPrefsPath();
};

// The file is expected to be the raw bytes of the struct, so tests that compare against this check
// every offset at once. Any field added to the struct changes the result and the literal offsets
// used below.
std::vector<uint8_t> DefaultPrefsBytes() {
    TessaryAppPrefsRec block;
    SetDefaultTessaryPrefs(block);
    const auto* p = reinterpret_cast<const uint8_t*>(&block);
    return std::vector<uint8_t>(p, p + sizeof block);
}

TEST_F(TessaryPrefsFile, AFreshStartWritesTheDefaultBlock) {
    // Nothing is called before this read: starting the host in the fixture has to have written the
    // file already.
    const std::vector<uint8_t> bytes = FileBytes(path_);
    // Asserted rather than expected, because the fixed offsets below, up to 323, would read past
    // the end of a shorter file.
    ASSERT_EQ(bytes.size(), 324u);
    EXPECT_EQ(path_.filename(), "Tessary.prf");
    EXPECT_EQ(path_.parent_path().filename(), "Config");
    // Text is stored with its length in front: 7 here, then the seven characters at 1 to 7. The
    // string at 48 works the same way, with length 9 and characters at 49 to 57.
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 8), "Tessary");
    EXPECT_EQ(bytes[32], 8);  // little-endian version
    // The OR is zero only if all three upper bytes are zero, so with the 8 at offset 32 the four
    // bytes read as exactly 8.
    EXPECT_EQ(bytes[33] | bytes[34] | bytes[35], 0);
    EXPECT_EQ(bytes[48], 9);
    EXPECT_EQ(std::string(bytes.begin() + 49, bytes.begin() + 58), "Test Data");
    for (std::size_t i : {304, 307, 313, 320, 321, 322, 323}) EXPECT_EQ(bytes[i], 1) << i;
    for (std::size_t i : {305, 306, 308, 309, 312, 316}) EXPECT_EQ(bytes[i], 0) << i;
    EXPECT_EQ(AlertCount(), 0u);
    EXPECT_EQ(bytes, DefaultPrefsBytes());
    // The host's application preferences carry Tessary's block unfilled.
    InterfacePtr<IAppPrefsData> appPrefs(InstantiateAs<IAppPrefsData>(GetSessionWorkspace(), IID_ITESSARYAPPPREFS));
    ASSERT_TRUE(appPrefs);
    EXPECT_EQ(appPrefs->GetBlockSize(), -1);
}

TEST_F(TessaryPrefsFile, AGoodFileIsTakenAsItStands) {
    // Starts from a valid block and changes three bytes whose defaults are 0. The expectations tie
    // offset 306 to enablePlaceImport, 308 to pictureBoxAction and 316 to defaultArrangement.
    std::vector<uint8_t> bytes = DefaultPrefsBytes();
    bytes[306] = 1;
    bytes[308] = 2;
    bytes[316] = 1;
    WriteBytes(path_, bytes);
    // The host read the preferences when it started, so the changed file counts only after this
    // second read.
    ReadTessaryPrefs();
    EXPECT_EQ(TessaryPrefs().enablePlaceImport, 1);
    EXPECT_EQ(TessaryPrefs().pictureBoxAction, 2);
    EXPECT_EQ(TessaryPrefs().defaultArrangement, 1);
    EXPECT_EQ(AlertCount(), 0u);
}

TEST_F(TessaryPrefsFile, ADamagedFileIsReplacedByTheDefaultsAfterTheResetWarning) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    std::vector<uint8_t> v7 = DefaultPrefsBytes();
    // Only the low version byte changes, from 8 to 7, so an older version is refused even though
    // size and product word are right.
    v7[32] = 7;
    cases.push_back({"version 7", v7});
    std::vector<uint8_t> word = DefaultPrefsBytes();
    // A lower-case first letter is enough to fail, which shows that the word is compared with
    // regard to case.
    word[1] = 't';
    cases.push_back({"another product word", word});
    std::vector<uint8_t> shortFile = DefaultPrefsBytes();
    shortFile.resize(200);
    cases.push_back({"a 200-byte file", shortFile});
    std::vector<uint8_t> longFile = DefaultPrefsBytes();
    longFile.push_back(0);
    cases.push_back({"a 325-byte file", longFile});
    for (auto& c : cases) {
        // The size check keeps the 200-byte case from being written out of range. In the others
        // the byte turns enablePlaceImport to 1, while the defaults give 0.
        if (c.bytes.size() > 306) c.bytes[306] = 1;  // would show if the file were taken
        WriteBytes(path_, c.bytes);
        // Alerts pile up over the loop, so each round compares with the count just before its own
        // read.
        const std::size_t before = AlertCount();
        ReadTessaryPrefs();
        const auto alerts = hosttest::UIEvents(host::ui::UIEvent::Kind::Alert);
        ASSERT_EQ(alerts.size(), before + 1) << c.what;
        EXPECT_EQ(alerts.back().subject, "warning alert") << c.what;
        EXPECT_NE(alerts.back().text.find("Tessary preferences"), std::string::npos) << c.what;
        EXPECT_EQ(TessaryPrefs().enablePlaceImport, 0) << c.what;
        // The defaults must reach the disk as well as memory, or the next start would warn again.
        EXPECT_EQ(FileBytes(path_), DefaultPrefsBytes()) << c.what;
    }
}

TEST_F(TessaryPrefsFile, AMissingOrEmptyFileGivesTheDefaultsSilently) {
    for (bool empty : {false, true}) {
        // The previous round's read has written a new file, so it must go before the second round
        // puts an empty one in its place.
        fs::remove(path_);
        if (empty) WriteBytes(path_, {});
        // Dirties the block in memory, so that the 0 expected below can come only from the read
        // resetting it.
        TessaryPrefs().enablePlaceImport = 1;
        ReadTessaryPrefs();
        EXPECT_EQ(AlertCount(), 0u);
        EXPECT_EQ(TessaryPrefs().enablePlaceImport, 0);
        EXPECT_EQ(FileBytes(path_), DefaultPrefsBytes());
    }
}

TEST_F(TessaryPrefsFile, AWriteThatFailsShowsAnAlertAndKeepsTheBlock) {
    hosttest::ReadOnlyFolders guard;
    const std::string folder = path_.parent_path().string();
    ::chmod(folder.c_str(), 0555);
    // Some accounts, such as root, can write in spite of the mode. The test is then skipped, with
    // the mode put back first so that the folder is not left locked.
    if (!guard.Hold(folder)) {
        ::chmod(folder.c_str(), 0755);
        GTEST_SKIP() << "the folder's permissions do not hold here";
    }
    TessaryPrefs().includeMasterItems = 0;
    EXPECT_NE(WriteTessaryPrefs(), 0);
    ::chmod(folder.c_str(), 0755);
    const auto alerts = hosttest::UIEvents(host::ui::UIEvent::Kind::Alert);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].subject, "error alert");
    EXPECT_NE(alerts[0].text.find("could not be saved"), std::string::npos);
    // Memory keeps the new 0 while the file still has the old 1 at offset 323, so a failed write
    // loses neither.
    EXPECT_EQ(TessaryPrefs().includeMasterItems, 0);
    EXPECT_EQ(FileBytes(path_)[323], 1);
}

// Gives the form the dialog scripts use, so 0x129A23 becomes "0x129A23". Even eight hex digits
// need only 11 characters with the end mark, which fits the buffer.
std::string Widget(uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%06X", id);
    return text;
}

TEST_F(TessaryPrefsFile, ApplyingTheDialogWritesTheFileEvenUnchanged) {
    // With the file gone, its presence after OK proves a write, although no value was changed.
    fs::remove(path_);
    hosttest::LoadUIScript(R"([ { "dialog": 250, "plugin": "0x129A00", "do": [ { "press": "kOKButtonWidgetID" } ] } ])");
    ASSERT_TRUE(ShowTessaryDialog(kTessaryPrefsDialog));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(FileBytes(path_), DefaultPrefsBytes());
}

TEST_F(TessaryPrefsFile, CancellingTheDialogChangesNothing) {
    fs::remove(path_);
    hosttest::LoadUIScript(R"([ { "dialog": 250, "plugin": "0x129A00",
        "do": [ { "set": ")" + Widget(kTessaryMatchRotationWidget) + R"(", "state": 0 },
                { "press": "kCancelButtonWidgetID" } ] } ])");
    // True means that the dialog was shown, not that it was confirmed; the cancelled dialog
    // returns it too.
    ASSERT_TRUE(ShowTessaryDialog(kTessaryPrefsDialog));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_FALSE(fs::exists(path_));
    EXPECT_EQ(TessaryPrefs().matchTargetRotation, 1);
}

TEST_F(TessaryPrefsFile, DeletingTheFrameClearsAndDisablesAddFrameAndKeepingEnablesIt) {
    const std::string addFrame = Widget(kTessaryAddFrameWidget);
    // In these scripts state 2 is a ticked box and 0 a clear one. Choosing delete clears the
    // add-frame box as well as disabling it, and choosing keep enables it again without bringing
    // the tick back.
    hosttest::LoadUIScript(R"([ { "dialog": 250, "plugin": "0x129A00", "do": [
        { "check": ")" + addFrame + R"(", "enabled": true, "state": 0 },
        { "set": ")" + addFrame + R"(", "state": 2 },
        { "set": ")" + Widget(kTessaryDeleteFrameWidget) + R"(", "state": 2 },
        { "check": ")" + addFrame + R"(", "enabled": false, "state": 0 },
        { "set": ")" + Widget(kTessaryKeepFrameWidget) + R"(", "state": 2 },
        { "check": ")" + addFrame + R"(", "enabled": true, "state": 0 },
        { "set": ")" + Widget(kTessaryResizeFrameWidget) + R"(", "state": 2 },
        { "set": ")" + Widget(kTessaryArrangementWidget) + R"(", "select": 1 },
        { "set": ")" + Widget(kTessaryHiddenItemsWidget) + R"(", "state": 0 },
        { "press": "kOKButtonWidgetID" } ] } ])");
    ASSERT_TRUE(ShowTessaryDialog(kTessaryPrefsDialog));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(TessaryPrefs().pictureBoxAction, 2);
    // The box was ticked early in the script, so 0 here shows that the clearing done by the delete
    // choice is what gets stored.
    EXPECT_EQ(TessaryPrefs().addFrameToGroup, 0);
    EXPECT_EQ(TessaryPrefs().defaultArrangement, 1);
    EXPECT_EQ(TessaryPrefs().includeHiddenItems, 0);
    const std::vector<uint8_t> bytes = FileBytes(path_);
    ASSERT_EQ(bytes.size(), 324u);
    EXPECT_EQ(bytes[308], 2);
    EXPECT_EQ(bytes[316], 1);
    EXPECT_EQ(bytes[322], 0);
}

TEST_F(TessaryPrefsFile, TheDialogShowsAStoredDeleteActionWithAddFrameDisabled) {
    TessaryPrefs().pictureBoxAction = 1;
    TessaryPrefs().defaultArrangement = 7;  // any non-zero value shows the second entry
    hosttest::LoadUIScript(R"([ { "dialog": 250, "plugin": "0x129A00", "do": [
        { "check": ")" + Widget(kTessaryAddFrameWidget) + R"(", "enabled": false },
        { "check": ")" + Widget(kTessaryDeleteFrameWidget) + R"(", "state": 2 },
        { "check": ")" + Widget(kTessaryArrangementWidget) + R"(", "select": 1 },
        { "press": "kOKButtonWidgetID" } ] } ])");
    ASSERT_TRUE(ShowTessaryDialog(kTessaryPrefsDialog));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    // The stored 7 is shown as entry 1, and OK writes the entry's index back, so the odd value
    // does not survive the dialog.
    EXPECT_EQ(TessaryPrefs().defaultArrangement, 1);
}

}  // namespace

namespace {

TEST_F(TessaryPrefsFile, ADialogTheHostCannotMakeIsReportedAsNotShown) {
    EXPECT_FALSE(ShowTessaryDialog(999));
}

}  // namespace
