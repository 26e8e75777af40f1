// Output names of record ranges, made by the real merge plug-in's 538 and
// adjusted by its 1293, cleaned, contained and never replacing another file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "DriverRangeNames.h"
#include "DriverState.h"
#include "DriverTestSupport.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"

namespace fs = std::filesystem;
using drivertest::SetP;
using drivertest::Str;

namespace {

// The names come from the merge plug-in loaded in the host: 538 with its
// default naming (the parts after the base name, joined by "_"), 1293 with
// the record order a peer set through 610.
class DriverRangeNames : public ::testing::Test {
protected:
    hosttest::TestHost host_{drivertest::LinkedPDFDriverAndMerge()};
    drivertest::MergeOverTheBus merge;
    fs::path dir;
    void SetUp() override {
        GetDriverSender() = [this](ModuleCode code, ModuleCallBlock* block) { return merge.Answer(code, block); };
        dir = fs::temp_directory_path() / ("cvpd-range-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        dir = fs::canonical(dir);
    }
    void TearDown() override {
        // The merge plug-in outlives this host: no record order or range stays
        // behind (a plain range drops the order, an empty text the range).
        SetMergeRecordOrder("1");
        SetMergeRecordOrder("");
        ResetDriverSender();
        fs::remove_all(dir);
    }
    // 610 with a record range text (a list keeps its order for 1293).
    static void SetMergeRecordOrder(const std::string& text) {
        PMString range;
        range.SetUTF8String(text);
        ModuleArgsRecord args{};
        args.param[0] = &range;
        EXPECT_EQ(drivertest::AskMerge(610, args), 0) << text;
    }
    // Changes the real 538 answer into one the merge plug-in never gives:
    // it cleans its parts itself, and refuses only a kind its extension table
    // lacks, a table no bus request sets yet (the preference groups are
    // pending). The driver's own checks are shown with such answers.
    void DoctorNameAnswer(std::string name, int16_t status = 0) {
        GetDriverSender() = [this, name, status](ModuleCode code, ModuleCallBlock* block) {
            const int32_t sent = merge.Answer(code, block);
            if (code == kCodeCorvane && block->selector == 538) {
                if (!name.empty()) SetP(static_cast<unsigned char*>(static_cast<ModuleArgsRecord*>(block->args)->param[3]), name);
                static_cast<ModuleReplyRecord*>(block->record)->status = status;
            }
            return sent;
        };
    }
};

}  // namespace

TEST_F(DriverRangeNames, NamesFromTheMergePlugInWithAdjustedRecords) {
    PStr255 base;
    SetP(base, "Mailing");
    RangeNameParts parts{dir.string(), base, 1, 25, ""};
    // Without a record order the records stand as they are.
    EXPECT_EQ(MakeRangeOutputPath(parts), (dir / "Mailing_1-25.pdf").string());
    EXPECT_EQ(merge.selectors, (std::vector<int32_t>{1293, 538}));
    // Records 101 to 125 in the order: the run's first and last are those.
    SetMergeRecordOrder("101-125,");
    EXPECT_EQ(MakeRangeOutputPath(parts), (dir / "Mailing_101-125.pdf").string());

    DoctorNameAnswer("", -1);  // the merge plug-in refuses: no path
    EXPECT_EQ(MakeRangeOutputPath(parts), "");
}

TEST_F(DriverRangeNames, RecordDataBecomesOneContainedUniqueName) {
    std::ofstream(dir / "Taken.pdf") << "earlier output";
    std::ofstream(dir / "Taken_2.pdf") << "earlier output";
    struct Case {
        int row;
        std::string nameText;
        std::string expected;  // file name in the folder; empty: no path
    } cases[] = {
        {1, "  ..Report: May?.  ", "__Report May_"},
        {2, "../../etc/passwd", "__..etcpasswd"},  // one component: never leaves the folder
        {3, "CON", "_CON"},
        {4, "a\x01" "b\tc", "abc"},
        {5, "Taken.pdf", "Taken_3.pdf"},  // two earlier files stay
        {6, std::string(300, 'x') + ".pdf", std::string(251, 'x') + ".pdf"},
        {7, "   ", ""},
    };
    for (const Case& c : cases) {
        RangeNameParts parts{dir.string(), nullptr, 1, 1, c.nameText};
        const std::string path = MakeRangeOutputPath(parts);
        EXPECT_EQ(path, c.expected.empty() ? "" : (dir / c.expected).string()) << "row " << c.row;
    }
    EXPECT_EQ(fs::file_size(dir / "Taken.pdf"), 14u);
    EXPECT_TRUE(merge.selectors.empty()) << "a name text needs no name from the merge plug-in";

    // Without a name text the merge plug-in names the file from its records.
    RangeNameParts fromRecords{dir.string(), nullptr, 1, 1, ""};
    EXPECT_EQ(MakeRangeOutputPath(fromRecords), (dir / "_1-1.pdf").string());
    // The merge plug-in's answer is checked the same way.
    DoctorNameAnswer("../escape.pdf");
    EXPECT_EQ(MakeRangeOutputPath(fromRecords), (dir / "__escape.pdf").string());
}

TEST_F(DriverRangeNames, RecordNameLengthLimit) {
    PStr255 base, fits;
    SetP(base, std::string(120, 'b'));  // "<120 b>_7-7.pdf": 128 characters
    SetP(fits, "stale");
    EXPECT_TRUE(MakeRecordPDFName(base, 7, 128, fits));
    EXPECT_EQ(Str(fits), "stale");
    EXPECT_FALSE(MakeRecordPDFName(base, 77, 128, fits));  // 130 characters
    EXPECT_EQ(Str(fits), "118");
    EXPECT_FALSE(MakeRecordPDFName(base, 77, 128, nullptr));
    EXPECT_EQ(merge.selectors, (std::vector<int32_t>{538, 538, 538}));
}

// A PPML file's name: the base job name (or the page's file name), "PPML"
// and the records as the merge plug-in shows them, kept inside the folder.
TEST_F(DriverRangeNames, PPMLFileNameFromRecordsAndBaseOrPageName) {
    PPMLNameParts parts{dir.string(), "Mailing", "", 1, 25, false};
    EXPECT_EQ(MakePPMLFileName(parts), (dir / "Mailing_PPML_1-25.ppml").string());
    EXPECT_EQ(merge.selectors, (std::vector<int32_t>{1293}));
    SetMergeRecordOrder("101-125,");
    EXPECT_EQ(MakePPMLFileName(parts), (dir / "Mailing_PPML_101-125.ppml").string());
    SetMergeRecordOrder("1");
    SetMergeRecordOrder("");

    parts.pageFileName = "Brochure.indd";  // the page's file name wins over the base name
    EXPECT_EQ(MakePPMLFileName(parts), (dir / "Brochure_PPML_1-25.ppml").string());
    parts.pageFileName = "../../etc/passwd";  // never leaves the folder
    EXPECT_EQ(fs::path(MakePPMLFileName(parts)).parent_path(), dir);
    parts.pageFileName = "";
    parts.baseName = "Caf\xC3\xA9";
    parts.zip = true;  // names inside a container lose special characters
    EXPECT_EQ(MakePPMLFileName(parts), (dir / "Caf___PPML_1-25.ppml").string());
    parts.zip = false;
    parts.baseName = std::string(300, 'n');  // cut, the records and extension whole
    const std::string longName = fs::path(MakePPMLFileName(parts)).filename().string();
    EXPECT_EQ(longName.size(), 255u);
    EXPECT_TRUE(longName.ends_with("_PPML_1-25.ppml"));
    EXPECT_EQ(MakePPMLFileName(PPMLNameParts{}), "");
}
