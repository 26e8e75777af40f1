// File choosers answered by the script, and the file-type registry.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "FourCharCode.h"
#include "IFileTypeRegistry.h"
#include "SDKFileOpenChooser.h"
#include "SDKFileSaveChooser.h"
#include "SDKFolderChooser.h"
#include "UITestSupport.h"

namespace {

using host::ui::UIEvent;
using uitest::UITest;

// Runs save, open and folder choosers against scripted answers and looks up file types in the
// registry. A test fills a chooser, loads a script and calls ShowDialog, which returns with the
// answer already in the chooser, while the driver's events hold what was offered. Filter indexes
// start at 0. The constructor makes a folder for the tests and the destructor removes it with all
// it holds.
class Choosers : public UITest {
protected:
    // Under the test process's own temporary home, so parallel runs never meet.
    Choosers() : folder_(std::filesystem::path(std::getenv("HOME")) / "choosers") {
        std::filesystem::create_directories(folder_);
    }
    ~Choosers() override { std::filesystem::remove_all(folder_); }

    SDKFileSaveChooser ThreeFilters() {
        SDKFileSaveChooser chooser;
        // The first two filters share the extension txt and differ only in their description, so
        // it takes the index to tell which was chosen.
        chooser.AddFilter(MakeFourCharCode("TEXT"), MakeFourCharCode("ttxt"), PMString("txt"), PMString("Text (Mac Roman)", PMString::kNoTranslate));
        chooser.AddFilter(MakeFourCharCode("TEXT"), MakeFourCharCode("ttxt"), PMString("txt"), PMString("Text (UTF-8)", PMString::kNoTranslate));
        chooser.AddFilter(MakeFourCharCode("TEXT"), MakeFourCharCode("ttxt"), PMString("csv"), PMString("Comma-separated", PMString::kNoTranslate));
        chooser.SetStartingFolder(IDFile(folder_.string()));
        chooser.SetFilename(PMString("report", PMString::kNoTranslate));
        // Preselects the second filter, UTF-8, which stays in force when an answer names no filter
        // or is a cancel.
        chooser.SetFilterIndex(1);
        return chooser;
    }

    std::filesystem::path folder_;
};

TEST_F(Choosers, ASaveChooserAnswersTheChosenFileAndFilter) {
    Script(R"([ { "choose": "save", "file": "preflight", "filter": 2 } ])");
    SDKFileSaveChooser chooser = ThreeFilters();
    chooser.ShowDialog();
    ASSERT_TRUE(chooser.IsChosen());
    // A bare name is joined to the starting folder and gets the extension of the chosen filter:
    // index 2 is "Comma-separated", so preflight becomes preflight.csv.
    EXPECT_EQ(chooser.GetIDFile().GetPath(), (folder_ / "preflight.csv").string());
    EXPECT_EQ(chooser.GetPath().GetUTF8String(), (folder_ / "preflight.csv").string());
    EXPECT_EQ(chooser.GetFilterIndex(), 2);
    const auto choosers = Events(UIEvent::Kind::Chooser);
    ASSERT_EQ(choosers.size(), 1u);
    EXPECT_EQ(choosers[0].defaultName, "report");
    EXPECT_EQ(choosers[0].filters,
              (std::vector<std::string>{"Text (Mac Roman) (.txt)", "Text (UTF-8) (.txt)", "Comma-separated (.csv)"}));
    EXPECT_EQ(Unexpected(), "");
}

TEST_F(Choosers, CancelLeavesNoFileAndTheFilterIndexAsItWas) {
    Script(R"([ { "choose": "save", "file": "/tmp/first.txt" }, { "choose": "save", "cancel": true } ])");
    SDKFileSaveChooser chooser = ThreeFilters();
    chooser.ShowDialog();
    ASSERT_TRUE(chooser.IsChosen());
    EXPECT_EQ(chooser.GetFilterIndex(), 1);  // the preselected one
    // A full path is taken as it is, without the starting folder, and an extension already there
    // is not added again.
    EXPECT_EQ(chooser.GetIDFile().GetPath(), "/tmp/first.txt");

    chooser.ShowDialog();  // a second run starts without a file
    EXPECT_FALSE(chooser.IsChosen());
    // The first answer must not survive the cancel, or a caller reading the path without asking
    // IsChosen would get the old file.
    EXPECT_TRUE(chooser.GetIDFile().IsEmpty());
    EXPECT_EQ(chooser.GetPath().GetUTF8String(), "");
    EXPECT_EQ(chooser.GetFilterIndex(), 1);
}

TEST_F(Choosers, WithoutFiltersAndNameTheHostsDocumentTypeAndUntitledAreOffered) {
    Script(R"([ { "choose": "save", "file": "/tmp/a" } ])");
    SDKFileSaveChooser chooser;
    chooser.ShowDialog();
    const auto choosers = Events(UIEvent::Kind::Chooser);
    ASSERT_EQ(choosers.size(), 1u);
    // The expected name is translated here as well, so the test does not fix the wording of the
    // translation.
    PMString family("PubFileFamily");
    family.Translate();
    EXPECT_EQ(choosers[0].filters, std::vector<std::string>{family.GetUTF8String() + " (.indd)"});
    EXPECT_EQ(choosers[0].defaultName, "Untitled");
    EXPECT_EQ(choosers[0].text, "Save As");
    // The script gave no extension, so the one filter offered supplies .indd.
    EXPECT_EQ(chooser.GetIDFile().GetPath(), "/tmp/a.indd");
    EXPECT_EQ(chooser.GetFilterIndex(), 0);
}

TEST_F(Choosers, AFilterTheChooserDoesNotHaveCancelsIt) {
    Script(R"([ { "choose": "save", "file": "x", "filter": 3 } ])");
    SDKFileSaveChooser chooser = ThreeFilters();
    chooser.ShowDialog();
    EXPECT_FALSE(chooser.IsChosen());
    EXPECT_EQ(chooser.GetFilterIndex(), 1);
    // Valid indexes are 0 to 2, so 3 is just past the end of the three filters. The answer is
    // turned into a cancel and reported, and the preselected index stays.
    EXPECT_EQ(Unexpected(), "save chooser: step 1 chose filter 3 of 3; cancelled\n");
}

TEST_F(Choosers, OpenAndFolderChoosers) {
    Script(R"([ { "choose": "open", "files": ["/data/a.txt", "/data/b.txt"] },
                { "choose": "folder", "file": "/data/out" },
                { "choose": "open", "cancel": true } ])");
    SDKFileOpenChooser open;
    open.SetTitle(PMString("Choose data", PMString::kNoTranslate));
    // This filter is given as a file type and takes its extension from there, while the next one
    // names its own; both are listed with .txt.
    open.AddFileTypeFilter(PMString("TEXT file(text)", PMString::kNoTranslate), IFileTypeRegistry::kTextFileType);
    open.AddFilter(PMString("TEXT file(txt)", PMString::kNoTranslate), PMString("txt"));
    open.SetAllowMultipleSelection(true);
    open.ShowDialog();
    ASSERT_TRUE(open.IsChosen());
    ASSERT_EQ(open.GetChosenFiles().size(), 2u);
    // With several files chosen, the getter for a single file answers the first.
    EXPECT_EQ(open.GetIDFile().GetPath(), "/data/a.txt");
    EXPECT_EQ(Events(UIEvent::Kind::Chooser).at(0).filters,
              (std::vector<std::string>{"TEXT file(text) (.txt)", "TEXT file(txt) (.txt)"}));

    SDKFolderChooser folder;
    folder.ShowDialog();
    ASSERT_TRUE(folder.IsChosen());
    EXPECT_EQ(folder.GetPath().GetUTF8String(), "/data/out");

    // Runs the same chooser again, now against the cancel step, to see that the two files of the
    // first run are dropped.
    open.ShowDialog();
    EXPECT_FALSE(open.IsChosen());
    EXPECT_TRUE(open.GetChosenFiles().empty());
}

TEST_F(Choosers, AChooserWithoutAScriptedAnswerIsCancelled) {
    Script(R"([ { "choose": "open", "file": "/a" } ])");
    SDKFileSaveChooser chooser = ThreeFilters();
    chooser.ShowDialog();
    EXPECT_FALSE(chooser.IsChosen());
    // The one step is for an open chooser, so a save chooser does not use it up.
    EXPECT_EQ(driver_->RemainingSteps(), 1u);
    EXPECT_EQ(Unexpected(), "save chooser: no scripted answer; cancelled\n");
}

TEST_F(Choosers, TheFileTypeRegistryKnowsTheHostsTypesAndTheirSignatures) {
    InterfacePtr<IFileTypeRegistry> registry(GetExecutionContextSession(), IID_IFILETYPEREGISTRY);
    FileTypeInfo info;
    ASSERT_TRUE(registry->GetFileTypeInfo(IFileTypeRegistry::kPublicationFileType, &info));
    EXPECT_EQ(info.extension.GetUTF8String(), "indd");
    EXPECT_EQ(info.description.GetUTF8String(), "PubFileFamily");
    EXPECT_EQ(info.signature, "DOCUMENT");
    EXPECT_EQ(info.signatureOffset, 16u);
    // A type number the registry does not know is answered with false, so callers have to look at
    // the result before they use info.
    EXPECT_FALSE(registry->GetFileTypeInfo(12345, &info));

    const auto write = [&](const std::string& name, const std::string& bytes) {
        // Binary mode keeps the bytes as given, and the temporary stream closes the file before
        // the registry reads it.
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
        return IDFile((folder_ / name).string());
    };
    // The signature takes bytes 16 to 23, so a file needs at least 24 of them; what follows does
    // not matter.
    EXPECT_TRUE(registry->MatchesSignature(257, write("doc.indd", std::string(16, 'x') + "DOCUMENT and more")));
    // 16 + 4 makes 20 bytes, so this file ends in the middle of the signature.
    EXPECT_FALSE(registry->MatchesSignature(257, write("short.indd", std::string(16, 'x') + "DOCU")));
    // Long enough with 24 bytes, but the eight that are compared are all x.
    EXPECT_FALSE(registry->MatchesSignature(257, write("other.indd", std::string(24, 'x'))));
    EXPECT_FALSE(registry->MatchesSignature(291, write("plain.txt", "text")));  // no signature to match
    // A folder has no bytes to compare and so does not match.
    EXPECT_FALSE(registry->MatchesSignature(257, IDFile(folder_.string())));
}

}  // namespace
