// Tabulon's own file list beside the merge plug-in's, and the utility
// dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ISession.h"
#include "InterfacePtr.h"
#include "TabulonTestSupport.h"
#include "UIRecord.h"
#include "batch/IBNXBatchProcessor.h"
#include "batch/TabulonBatch.h"
#include "prefs/TabulonPrefs.h"
#include "ui/TabulonDialogOpen.h"

namespace {

namespace fs = std::filesystem;

// Loads the merge plug-in from the plug-in folder and links Tabulon in from the test program
// itself, so that the test can reach Tabulon's globals directly while both plug-ins run in one
// session.
host::HostOptions TabulonBesideTheMergePlugIn() {
    host::HostOptions options = hosttest::Only(hosttest::PlugInFolder(), {"Corvane"});
    options.linkedPlugIns.emplace_back("Tabulon", GetPlugIn());
    return options;
}

}  // namespace

TEST(TabulonFileList, FilesAddedInTabulonsListStayOutOfTheMergePlugInsList) {
    hosttest::TestHost host(TabulonBesideTheMergePlugIn());
    // The list is global, so it is emptied before the test and again at its end; the count of 2
    // can then only come from the files chosen here.
    TabulonBatch.state.fileList.clear();
    const char* home = std::getenv("HOME");
    const fs::path folder = fs::path(home ? home : "/tmp") / "tabulon-list";
    fs::create_directories(folder);
    for (const char* name : {"a.indd", "b.indd"}) std::ofstream(folder / name) << "x";
    // No batch has been started: the list dialog opens all the same.
    hosttest::LoadUIScript(R"([ { "dialog": 272, "plugin": "0x13C700", "do": [ { "press": "0x13C7CE" },
        { "check": "0x13C7D9", "text": "2" }, { "press": "kOKButtonWidgetID" } ] },
        { "choose": "open", "files": [ ")" + (folder / "a.indd").string() + R"(", ")" +
                           (folder / "b.indd").string() + R"(" ] } ])");
    InterfacePtr<IBNXBatchProcessor> tabulon = QueryTabulonBatchProcessor();
    ASSERT_TRUE(tabulon);
    EXPECT_EQ(tabulon->EditFileList(PluginID{0x13C700}), 0);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    int32_t count = 0;
    tabulon->GetFileCount(PluginID{0x13C700}, &count);
    EXPECT_EQ(count, 2);

    InterfacePtr<IBNXBatchProcessor> merge(GetExecutionContextSession(), IID_IBNXBATCHPROCESSOR);
    ASSERT_TRUE(merge);
    ASSERT_NE(merge.get(), tabulon.get());
    // The variable still holds 2 from Tabulon's list, so reading 0 here means that the merge
    // plug-in's processor wrote its own count.
    merge->GetFileCount(PluginID{0x1B9B00}, &count);
    EXPECT_EQ(count, 0);
    // Each processor is asked about its own plug-in ID only. Both must say yes at the same time,
    // so neither has taken the other's place as client.
    EXPECT_TRUE(merge->IsCurrentClient(PluginID{0x1B9B00}));
    EXPECT_TRUE(tabulon->IsCurrentClient(PluginID{0x13C700}));
    TabulonBatch.state.fileList.clear();
    fs::remove_all(folder);
}

TEST(TabulonUtilityDialog, OkStoresTheInputCutTo255BytesAndKeepsTheDialogOpen) {
    hosttest::TestHost host(tabulontest::LinkedTabulon());
    SetDefaultTabulonPrefs();
    const std::string input(300, 'x');
    // The steps after the first OK can run only if the dialog is still open. They read the
    // translated text, then type over the first text and pick the second entry, which must put the
    // original text back. Cancel ends the dialog.
    hosttest::LoadUIScript(R"([ { "dialog": 276, "plugin": "0x13C700", "do": [
        { "check": "0x13C71E", "text": "Tabulon Notes string" }, { "check": "0x13C71D", "select": 0 },
        { "set": "0x13C719", "text": ")" + input + R"(" }, { "press": "kOKButtonWidgetID" },
        { "check": "0x13C71B", "text": "Tabulon Translated Data" },
        { "set": "0x13C71E", "text": "changed" }, { "set": "0x13C71D", "select": 1 },
        { "check": "0x13C71E", "text": "Tabulon Notes string" },
        { "press": "kCancelButtonWidgetID" } ] } ])");
    EXPECT_EQ(OpenTabulonDialogAndWait(RsrcID{276}, 0), 1);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    const TabulonPrefsRec& prefs = TabulonPrefs();
    // The text is stored with its length in byte 0 and the characters from byte 1 on. One byte
    // counts to 255 at most, so 300 typed characters are cut to 255.
    EXPECT_EQ(prefs.utilityInput[0], 255);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(prefs.utilityInput + 1), 255), std::string(255, 'x'));
    EXPECT_EQ(prefs.utilityChoice, 2);
}
