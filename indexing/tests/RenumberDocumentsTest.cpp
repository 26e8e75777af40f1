// Renumbering the listed documents into one run of page numbers, through
// the build's batch, its renumber dialog and the saving of each document.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "IndexBuildTestSupport.h"
#include "batch/TabulonBatch.h"
#include "build/IndexBuild.h"
#include "build/IndexBuildState.h"
#include "prefs/TabulonPrefs.h"

namespace {

using buildtest::CatalogueDoc;
namespace fs = std::filesystem;

std::vector<int32_t> Numbers(int32_t from, int32_t count) {
    std::vector<int32_t> numbers;
    for (int32_t i = 0; i < count; ++i) numbers.push_back(from + i);
    return numbers;
}

std::vector<int32_t> Joined(std::vector<int32_t> a, const std::vector<int32_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

class Renumber : public buildtest::BuildTest {
protected:
    // The renumber dialog confirmed as the preferences fill it.
    static std::string RenumberDialog() {
        return R"({ "dialog": 275, "plugin": "0x13C700", "do": [ { "press": "kOKButtonWidgetID" } ] })";
    }
    void RunRenumber(const std::string& extra = "") {
        std::string script = "[ " + BuildDialog(6) + ", " + RenumberDialog();
        if (!extra.empty()) script += ", " + extra;
        Build(script + ", " + Alert(kTabulonDocumentsRenumberedKey, 1) + " ]");
    }
    void Reset(int32_t startPage, int32_t all) {
        TabulonPrefs().renumberStartNumber = 1;
        TabulonPrefs().renumberStartPage = startPage;
        TabulonPrefs().renumberStartPageAll = all;
        host::ui::Driver()->ClearEvents();
    }
};

TEST_F(Renumber, DocumentsContinueEachOthersNumbersFromTheStartPage) {
    struct Case {
        const char* name;
        int32_t startPage, all;
        std::vector<int32_t> first, second, third;
    } cases[] = {
        {"from the first page", 0, 0, Numbers(1, 10), Numbers(11, 12), Numbers(23, 8)},
        // The first document's section starts at its third page; the pages
        // before it keep their own numbers (1 and 2 of the document's first
        // section).
        {"third page of the first", 2, 0, Joined(Numbers(1, 2), Numbers(1, 8)), Numbers(9, 12), Numbers(21, 8)},
        {"third page of all", 2, 1, Joined(Numbers(1, 2), Numbers(1, 8)), Joined(Numbers(1, 2), Numbers(9, 10)),
         Joined(Numbers(1, 2), Numbers(19, 6))},
        // A start page past a document's last page leaves it alone; the
        // running number does not move.
        {"past the end", 11, 1, Numbers(1, 10), Joined(Numbers(1, 11), Numbers(1, 1)), Numbers(1, 8)},
        {"below the first page", -1, 1, Numbers(1, 10), Numbers(1, 12), Numbers(1, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(c.startPage, c.all);
        const std::string tag = std::to_string(&c - cases);
        const fs::path a = Save({"a" + tag + ".indd", 1, 10, 1, 0});
        const fs::path b = Save({"b" + tag + ".indd", 1, 12, 1, 0});
        const fs::path d = Save({"d" + tag + ".indd", 1, 8, 1, 0});
        SetList({a, b, d});
        RunRenumber();
        EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
        EXPECT_EQ(PageNumbers(a), c.first);
        EXPECT_EQ(PageNumbers(b), c.second);
        EXPECT_EQ(PageNumbers(d), c.third);
    }
}

// Deleting the other sections first keeps those that continue the
// numbering before them: they carry no number of their own to get rid of.
TEST_F(Renumber, DeletingSectionsKeepsThoseThatContinueTheNumbering) {
    struct Case {
        const char* name;
        int16_t deleteSections;
        int32_t startPage;
        std::vector<int32_t> numbers, sectionStarts;
    } cases[] = {
        {"kept, from the first page", 0, 0, Joined(Numbers(1, 6), Numbers(50, 3)), {0, 3, 6}},
        {"deleted, from the first page", 1, 0, Numbers(1, 9), {0, 3}},
        // The start page lies inside the continuing section: a new section
        // begins there.
        {"kept, inside the continuing section", 0, 4, Joined(Joined(Numbers(1, 4), Numbers(1, 2)), Numbers(50, 3)),
         {0, 3, 4, 6}},
        {"deleted, inside the continuing section", 1, 4, Joined(Numbers(1, 4), Numbers(1, 5)), {0, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(c.startPage, 0);
        TabulonPrefs().renumberDeleteSections = c.deleteSections;
        CatalogueDoc doc{"s" + std::to_string(&c - cases) + ".indd", 1, 9, 1, 0};
        doc.moreSections = R"({"page": 3, "auto": true}, {"page": 6, "auto": false, "start": 50})";
        const fs::path file = Save(doc);
        SetList({file});
        RunRenumber();
        EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
        EXPECT_EQ(PageNumbers(file), c.numbers);
        EXPECT_EQ(SectionStarts(file), c.sectionStarts);
    }
}

TEST_F(Renumber, TheDialogShowsAndStoresItsValues) {
    TabulonPrefs().renumberStartNumber = 1;
    hosttest::LoadUIScript(R"([ { "dialog": 275, "plugin": "0x13C700", "do": [
        { "check": "0x13C7EF", "text": "1" }, { "set": "0x13C7EF", "text": "12" },
        { "set": "0x13C7ED", "text": "Cat-" }, { "set": "0x13C7F2", "state": 2 },
        { "set": "0x13C7F4", "text": "3" }, { "set": "0x13C7F6", "select": 1 }, { "set": "0x13C7F1", "select": 4 },
        { "press": "kOKButtonWidgetID" } ] } ])");
    EXPECT_EQ(ShowRenumberDialog(), 1);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    const TabulonPrefsRec& prefs = TabulonPrefs();
    EXPECT_EQ(prefs.renumberStartNumber, 12);
    EXPECT_STREQ(prefs.renumberPrefix, "Cat-");
    EXPECT_EQ(prefs.renumberDeleteSections, 1);
    EXPECT_EQ(prefs.renumberStartPage, 3);
    EXPECT_EQ(prefs.renumberStartPageAll, 1);
    EXPECT_EQ(prefs.renumberStyle, 4);

    // Cancel keeps every setting.
    hosttest::LoadUIScript(R"([ { "dialog": 275, "plugin": "0x13C700", "do": [
        { "set": "0x13C7EF", "text": "99" }, { "press": "kCancelButtonWidgetID" } ] } ])");
    EXPECT_EQ(ShowRenumberDialog(), 0);
    EXPECT_EQ(TabulonPrefs().renumberStartNumber, 12);
}

TEST_F(Renumber, AfterAStopTheRestIsNeitherRenumberedNorSaved) {
    Reset(0, 0);
    const fs::path a = Save({"a.indd", 1, 3, 1, 0});
    const fs::path b = Save({"b.indd", 1, 3, 1, 0});
    const fs::path c = Save({"c.indd", 1, 3, 1, 0});
    SetList({a, b, c});
    const auto bBefore = fs::last_write_time(b), cBefore = fs::last_write_time(c);
    hosttest::LoadUIScript("[ " + BuildDialog(6) + ", " + RenumberDialog() + ", " +
                           Alert(kTabulonBuildIndexAbortedKey, 1) + " ]");
    RunTabulonBuild();
    // The user cancels in the progress window once the first document is done.
    int steps = 0;
    while (BuildState().counters.documentNumber < 2 && steps++ < 500) RunIndexBuildIdleStep();
    TabulonBatch.progress.cancelRequested = 1;
    RunIdleToEnd();
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    ASSERT_EQ(Alerts().size(), 1u);  // the stop; no save error for the rest
    EXPECT_EQ(PageNumbers(a), Numbers(1, 3));
    EXPECT_EQ(fs::last_write_time(b), bBefore);
    EXPECT_EQ(fs::last_write_time(c), cBefore);
    EXPECT_EQ(BuildState().counters.documentNumber, 2);
}

TEST_F(Renumber, AFailedSaveStopsTheBatchWithItsAlert) {
    Reset(0, 0);
    TabulonPrefs().renumberStartNumber = 5;
    const fs::path sub = folder_ / "gone";
    fs::create_directories(sub);
    const fs::path a = Save({"gone/a.indd", 1, 2, 1, 0});
    const fs::path b = Save({"b.indd", 1, 2, 1, 0});
    SetList({a, b});
    const auto bBefore = fs::last_write_time(b);
    hosttest::LoadUIScript("[ " + BuildDialog(6) + ", " + RenumberDialog() + " ]");
    RunTabulonBuild();
    // The document's folder goes while it is open: its save cannot succeed.
    int steps = 0;
    while (TabulonBatch.state.runState != kBatchHandOver && steps++ < 500) RunIndexBuildIdleStep();
    fs::remove_all(sub);
    hosttest::LoadUIScript("[ " + Alert(kTabulonDocumentSaveErrorKey, 1) + ", " +
                           Alert(kTabulonBuildIndexAbortedKey, 1) + " ]");
    RunIdleToEnd();
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(Alerts().size(), 2u);
    EXPECT_EQ(fs::last_write_time(b), bBefore);
}
