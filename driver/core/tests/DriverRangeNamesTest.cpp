// Output names of record ranges, made through the merge plug-in's 538 and
// adjusted by 1293, cleaned, contained and never replacing another file.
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

// A recording stand-in for the merge plug-in ('ZvqM'): 1293 adds 100 to both
// records, 538 answers "<base>_<a2>-<a3>.<kind>" or a scripted name.
struct NamingFake {
    std::vector<int32_t> selectors;
    std::string kind;
    std::string answer;  // when set, 538 answers this name
    int16_t status = 0;
    int32_t Answer(ModuleCode code, ModuleCallBlock* block) {
        if (code != kCodeCorvane) return -1;
        selectors.push_back(block->selector);
        auto* args = static_cast<ModuleArgsRecord*>(block->args);
        auto* reply = static_cast<ModuleReplyRecord*>(block->record);
        if (block->selector == 1293) {
            *static_cast<int32_t*>(args->param[0]) += 100;
            *static_cast<int32_t*>(args->param[1]) += 100;
        } else if (block->selector == 538) {
            kind = Str(static_cast<unsigned char*>(args->param[0]));  // length-prefixed, as the merge reads it
            auto* name = static_cast<unsigned char*>(args->param[3]);
            const std::string made = answer.empty() ? Str(name) + "_" + Str(static_cast<unsigned char*>(args->param[1])) +
                                                          "-" + Str(static_cast<unsigned char*>(args->param[2])) + ".pdf"
                                                    : answer;
            SetP(name, made);
            reply->status = status;
        }
        block->result = 0;
        return 0;
    }
};

class DriverRangeNames : public ::testing::Test {
protected:
    NamingFake merge;
    fs::path dir;
    void SetUp() override {
        GetDriverSender() = [this](ModuleCode code, ModuleCallBlock* block) { return merge.Answer(code, block); };
        dir = fs::temp_directory_path() / ("cvpd-range-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        dir = fs::canonical(dir);
    }
    void TearDown() override {
        ResetDriverSender();
        fs::remove_all(dir);
    }
};

}  // namespace

TEST_F(DriverRangeNames, NamesFromTheMergePlugInWithAdjustedRecords) {
    PStr255 base;
    SetP(base, "Mailing");
    RangeNameParts parts{dir.string(), base, 1, 25, ""};
    EXPECT_EQ(MakeRangeOutputPath(parts), (dir / "Mailing_101-125.pdf").string());
    EXPECT_EQ(merge.selectors, (std::vector<int32_t>{1293, 538}));
    EXPECT_EQ(merge.kind, "PDF");

    merge.status = -1;  // the merge plug-in refuses: no path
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

    // The merge plug-in's answer is checked the same way.
    merge.answer = "../escape.pdf";
    RangeNameParts parts{dir.string(), nullptr, 1, 1, ""};
    EXPECT_EQ(MakeRangeOutputPath(parts), (dir / "__escape.pdf").string());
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
