// The index build as a user runs it: the refusals before anything starts,
// the batch over the listed documents with its page-collision warnings, the
// index file and the messages at the end, and the documents left after a
// stop.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DocumentFixture.h"
#include "IDocument.h"
#include "InterfacePtr.h"
#include "dialogs/PlugInDialogs.h"
#include "IndexBuildTestSupport.h"
#include "batch/TabulonBatch.h"
#include "build/IndexBuild.h"
#include "build/IndexBuildState.h"
#include "prefs/TabulonPrefs.h"

namespace {

using buildtest::CatalogueDoc;
using host::ui::UIEvent;
namespace fs = std::filesystem;

// Lets a test find the moment between two batch steps when no document is open.
bool FrontDocumentOpen() {
    InterfacePtr<IDocument> front(GetFrontDocument());
    return front != nullptr;
}

}  // namespace

class IndexBuild : public buildtest::BuildTest {
protected:
    // Alert texts in the order shown.
    std::vector<std::string> AlertTexts() const {
        // Copies only the texts, in the order shown, so the position in the list tells which alert
        // came first.
        std::vector<std::string> out;
        for (const UIEvent& e : Alerts()) out.push_back(e.text);
        return out;
    }
    // Lies in the folder made for the single test, so no index file of another test can be found
    // here.
    fs::path Output() const { return folder_ / "index.txt"; }
};

TEST_F(IndexBuild, AnOpenDocumentIsRefusedBeforeAnyDialog) {
    // Stays open to the end of the test, whereas the document that Save makes is gone again before
    // the build is asked for.
    hosttest::DocumentFixture open(1);
    SetList({Save({"a.indd"})});
    RunTabulonBuild();
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(Alerts()[0].text, Translated(kTabulonCloseOpenFilesErrorKey));
    EXPECT_TRUE(hosttest::UIEvents(UIEvent::Kind::Dialog).empty());
    // A refusal must not leave a request behind, or the next idle step would start the build after
    // all.
    EXPECT_EQ(BuildState().buildRequested, 0);
}

TEST_F(IndexBuild, TheDialogRefusesAnEmptyListAndOffersNoPositionFive) {
    // A value unlike the later selection, so that the check further down can tell whether a failed
    // choice changed it.
    TabulonPrefs().outputType = 2;
    // OK is pressed with an empty list, which raises the alert and leaves the dialog open; only
    // then does Cancel close it.
    hosttest::LoadUIScript(R"([ { "dialog": 268, "plugin": "0x13C700", "do": [
        { "press": "kOKButtonWidgetID" }, { "press": "kCancelButtonWidgetID" } ] }, )" +
                           Alert("0x13c700kTabulonNoFilesToProcessErrorKey", 1) + " ]");
    RunTabulonBuild();
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(BuildState().buildRequested, 0);
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(Alerts()[0].text, Translated("0x13c700kTabulonNoFilesToProcessErrorKey"));
    bool refused = false;
    // After the refusal the dialog puts the focus on a widget, and that event shows that it stayed
    // open.
    for (const UIEvent& e : hosttest::UIEvents(UIEvent::Kind::Dialog))
        refused = refused || e.detail.find("focus on widget 0x13C77F") != std::string::npos;
    EXPECT_TRUE(refused);

    // With files listed, position 5 cannot be chosen.
    SetList({Save({"a.indd"})});
    host::ui::Driver()->ClearEvents();
    hosttest::LoadUIScript("[ " + BuildDialog(5) + " ]");
    RunTabulonBuild();
    // The selection fails but the script still presses OK, so the build is requested with the
    // earlier output type 2.
    EXPECT_NE(hosttest::UnexpectedUIEvents().find("no enabled item 5"), std::string::npos);
    EXPECT_EQ(TabulonPrefs().outputType, 2);
    EXPECT_EQ(BuildState().buildRequested, 1);
    // A cancelled chooser starts nothing.
    host::ui::Driver()->ClearEvents();
    hosttest::LoadUIScript(R"([ { "choose": "save", "cancel": true } ])");
    // One step is enough: it takes up the request, meets the cancelled chooser and leaves neither
    // a request nor a running batch.
    EXPECT_EQ(RunIdleToEnd(), 1);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(BuildState().batchRunning, 0);
    EXPECT_EQ(TabulonBatch.state.runState, kBatchIdle);
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(IndexBuild, ALaterDocumentRepeatingPagesWarnsOncePerPageAndIsStillCollected) {
    // The page ranges are 1 to 4, 5 to 8 and 5 to 6, so the third document repeats pages 5 and 6
    // of the second and gives two warnings.
    SetList({Save({"a.indd", 1, 4}), Save({"b.indd", 5, 4}), Save({"c.indd", 5, 2})});
    Build("[ " + BuildDialog(0) + ", " + ChooseSave(Output()) + ", " +
          Alert("0x13c700kTabulonPageCollisionWarning1Key", 1) + ", " +
          Alert("0x13c700kTabulonPageCollisionWarning1Key", 1) + ", " +
          Alert("0x13c700kTabulonIndexCompleteMessageKey", 1) + " ]");
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    const std::vector<std::string> alerts = AlertTexts();
    ASSERT_EQ(alerts.size(), 3u);
    // The warning names the later document, the one that brings the repeated page.
    EXPECT_NE(alerts[0].find("c.indd"), std::string::npos) << alerts[0];
    EXPECT_NE(alerts[0].find(Translated("0x13c700kTabulonPageCollisionWarning2Key") + "5"), std::string::npos);
    EXPECT_NE(alerts[1].find(Translated("0x13c700kTabulonPageCollisionWarning2Key") + "6"), std::string::npos);
    EXPECT_EQ(alerts[2], Translated("0x13c700kTabulonIndexCompleteMessageKey"));
    const std::string index = ReadFile(Output());
    // The texts follow the pattern of Save, counted from zero, so "cp1i0t0" is on the second page
    // of c.indd. That page collided and is in the index all the same.
    for (const char* entry : {"ap0i0t0", "bp3i0t0", "cp1i0t0"}) EXPECT_NE(index.find(entry), std::string::npos) << entry;
    // The build state is shared between runs, so leftover entries or pages would turn up in the
    // next build.
    EXPECT_TRUE(BuildState().entries.empty());
    EXPECT_EQ(BuildState().collisions.Count(), 0u);
}

// Both documents have a single page with the number 5, labelled "A-5" and "B-5". Compared by label
// they differ; compared by number they collide, which happens with label mode 0 and also with sort
// mode 2.
TEST_F(IndexBuild, LabelsCollideByNumberOnlyWhenPagesSortByNumber) {
    struct Case {
        int32_t sortMode;
        int32_t labelMode;
        bool collide;
    } cases[] = {{0, 1, false}, {1, 1, false}, {2, 1, true}, {0, 0, true}};
    const fs::path a = Save({"a.indd", 5, 1, 1, 1, "A-"});
    const fs::path b = Save({"b.indd", 5, 1, 1, 1, "B-"});
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sortMode << "/" << c.labelMode);
        // The driver gathers events over all cases, so they are cleared to let the alert count
        // below belong to one case.
        host::ui::Driver()->ClearEvents();
        TabulonPrefs().pageSortMode = c.sortMode;
        TabulonPrefs().pageLabelMode = c.labelMode;
        SetList({a, b});
        std::string script = "[ " + BuildDialog(0) + ", " + ChooseSave(Output());
        if (c.collide) script += ", " + Alert("0x13c700kTabulonPageCollisionWarning1Key", 1);
        Build(script + ", " + Alert("0x13c700kTabulonIndexCompleteMessageKey", 1) + " ]");
        EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
        // The completion message is shown in every case; a collision adds one warning before it.
        EXPECT_EQ(Alerts().size(), c.collide ? 2u : 1u);
    }
}

TEST_F(IndexBuild, LabelsCompareWithCaseOnlyWhenTold) {
    TabulonPrefs().pageLabelMode = 1;
    BuildState().collisions.Add({1, 5, PMString("A-5", PMString::kNoTranslate)});
    for (uint8_t caseSensitive : {0, 1}) {
        TabulonPrefs().caseSensitivePages = caseSensitive;
        // The label alone decides here: page 9 collides with the stored page 5 because both are
        // labelled "A-5".
        EXPECT_TRUE(IsPageInCollisionList(9, PMString("A-5", PMString::kNoTranslate)));
        EXPECT_EQ(IsPageInCollisionList(5, PMString("a-5", PMString::kNoTranslate)), caseSensitive == 0);
        // The number 5 is the same as the stored one, but the label differs, so there is no
        // collision.
        EXPECT_FALSE(IsPageInCollisionList(5, PMString("B-5", PMString::kNoTranslate)));
    }
    BuildState().collisions.Clear();
}

// The first document has pages 1 and 2 and the second starts at 2, so the warning comes at the
// second document. The second button of that warning stops the build, where the first would go on.
TEST_F(IndexBuild, StoppingAtACollisionWritesNothingAndLeavesTheRestUntouched) {
    const fs::path c = Save({"c.indd", 9, 2});
    SetList({Save({"a.indd", 1, 2}), Save({"b.indd", 2, 2}), c});
    // The time is taken after saving, so any later write to the third file would show as a
    // difference.
    const auto before = fs::last_write_time(c);
    Build("[ " + BuildDialog(0) + ", " + ChooseSave(Output()) + ", " +
          Alert("0x13c700kTabulonPageCollisionWarning1Key", 2) + ", " + Alert(kTabulonBuildIndexAbortedKey, 1) +
          " ]");
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(AlertTexts().back(), Translated(kTabulonBuildIndexAbortedKey));
    EXPECT_EQ(Alerts().size(), 2u);  // the warning and the stop, no no-markers alert
    EXPECT_FALSE(fs::exists(Output()));
    EXPECT_EQ(fs::last_write_time(c), before);
    EXPECT_EQ(BuildState().counters.documentNumber, 3);  // the third was never worked on
}

// Between two steps of a batch no document may be open, so a new build can
// be asked for; its choices must not change the batch already running.
TEST_F(IndexBuild, ARequestBetweenTwoStepsWaitsForTheRunningBatch) {
    const fs::path a = Save({"a.indd", 1, 1}), b = Save({"b.indd", 2, 1}), c = Save({"c.indd", 3, 1});
    SetList({a, b, c});
    const auto bBefore = fs::last_write_time(b), cBefore = fs::last_write_time(c);
    hosttest::LoadUIScript("[ " + BuildDialog(0) + ", " + ChooseSave(Output()) + " ]");
    RunTabulonBuild();
    // Both loops share one limit of 500 steps, so a batch that gets stuck ends in a failed check
    // and not in an endless test. The first loop waits for the second document, the next one until
    // no document is in front.
    int steps = 0;
    while (BuildState().counters.documentNumber < 2 && steps++ < 500) RunIndexBuildIdleStep();
    while (FrontDocumentOpen() && steps++ < 500) RunIndexBuildIdleStep();
    ASSERT_EQ(BuildState().batchRunning, 1);

    // A renumbering asked for now starts once the index is written; its
    // dialog is then cancelled.
    hosttest::LoadUIScript("[ " + BuildDialog(6) + ", " + Alert("0x13c700kTabulonIndexCompleteMessageKey", 1) +
                           R"(, { "dialog": 275, "plugin": "0x13C700", "do": [ { "press": "kCancelButtonWidgetID" } ] } ])");
    RunTabulonBuild();
    RunIdleToEnd();
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(Alerts()[0].text, Translated("0x13c700kTabulonIndexCompleteMessageKey"));
    const std::string index = ReadFile(Output());
    for (const char* entry : {"ap0i0t0", "bp0i0t0", "cp0i0t0"}) EXPECT_NE(index.find(entry), std::string::npos) << entry;
    // Unchanged file times show that the running batch did not begin to renumber its remaining
    // documents.
    EXPECT_EQ(fs::last_write_time(b), bBefore);
    EXPECT_EQ(fs::last_write_time(c), cBefore);
    // The new choice did reach the preferences, so the running batch cannot have taken its output
    // type from there.
    EXPECT_EQ(TabulonPrefs().outputType, RenumberDocuments);
}

// Each case builds one document and checks the closing message, whether a file exists and whether
// it starts with the tagged text header. Without tags no file is written, and the listing has no
// header even with tagged text switched on.
TEST_F(IndexBuild, WhatIsWrittenAtTheEnd) {
    struct Case {
        const char* name;
        int type;
        bool tags;
        uint8_t taggedText;
        const char* message;
        bool taggedHeader;
    } cases[] = {
        {"no tags", 0, false, 0, kTabulonNoIndexMarkersKey, false},
        {"product", 0, true, 1, "0x13c700kTabulonIndexCompleteMessageKey", true},
        {"manufacturers", 1, true, 0, "0x13c700kTabulonMfgIndexCompleteMessageKey", false},
        {"combined", 2, true, 1, "0x13c700kTabulonCombinedIndexCompleteMessageKey", true},
        {"listing", 4, true, 1, "0x13c700kTabulonEntryListingsCompleteMessageKey", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host::ui::Driver()->ClearEvents();
        // Removes the file of the case before, which would otherwise pass for the output of this
        // one.
        fs::remove(Output());
        TabulonPrefs().convertToTaggedText = c.taggedText;
        SetList({Save({std::string(c.name) + ".indd", 1, 2, 1, c.tags ? 2 : 0})});
        Build("[ " + BuildDialog(c.type) + ", " + ChooseSave(Output()) + ", " + Alert(c.message, 1) + " ]");
        EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
        ASSERT_EQ(Alerts().size(), 1u);
        EXPECT_EQ(Alerts()[0].text, Translated(c.message));
        EXPECT_EQ(fs::exists(Output()), c.tags);
        if (c.tags) {
            // Searching backwards from position 0 can only match at the very start, so this tests
            // for a prefix.
            EXPECT_EQ(ReadFile(Output()).rfind("<ASCII-", 0) == 0, c.taggedHeader) << ReadFile(Output());
        }
    }
}

TEST_F(IndexBuild, AFileThatCannotBeWrittenIsReportedNotCompleted) {
    SetList({Save({"a.indd", 1, 1, 1, 1})});
    // The parent folder is never created, so the file cannot be opened for writing although the
    // chooser accepts the path.
    const fs::path unwritable = folder_ / "no-such-folder" / "index.txt";
    Build("[ " + BuildDialog(0) + ", " + ChooseSave(unwritable) + R"(, { "alert": { "kind": "error" }, "press": 1 } ])");
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    ASSERT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(Alerts()[0].kind == UIEvent::Kind::Alert, true);
    // The error has to name the full path, and it takes the place of the completion message, since
    // it is the only alert.
    EXPECT_NE(Alerts()[0].text.find(unwritable.string()), std::string::npos) << Alerts()[0].text;
    EXPECT_EQ(Alerts()[0].text.find(Translated("0x13c700kTabulonIndexCompleteMessageKey")), std::string::npos);
}
