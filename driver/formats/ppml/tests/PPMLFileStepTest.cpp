// One PPML file from the collected pages to its delivery: named from the
// records, written, packed with its objects, the loose files removed; a
// container that cannot be made leaves them and counts the file as failed.
#include <gtest/gtest.h>

#include "DriverState.h"
#include "PPMLFileStep.h"
#include "PPMLTestSupport.h"
#include "ZipArchiveWriter.h"
#include "bus/ModuleCallBlock.h"

namespace fs = std::filesystem;
using ppmltest::PPMLTest;

namespace {

class PPMLFileSteps : public PPMLTest {
protected:
    PPMLPageModel model;
    PPMLFileStep step;
    void SetUp() override {
        PPMLTest::SetUp();
        // The merge plug-in's 1293 and 1252, answered as a receiver that changes nothing.
        GetDriverSender() = [](ModuleCode, ModuleCallBlock*) { return int32_t{0}; };
        fs::create_directories(dir / "out");
        fs::create_directories(dir / "TempFiles");
        step.name = PPMLNameParts{(dir / "TempFiles").string(), "Mailing", "", 1, 2, false};
        step.job.baseJobName = "Mailing";
        step.job.paperWidth = step.job.pageWidth = 612 * 65536;
        step.job.paperHeight = step.job.pageHeight = 792 * 65536;
        step.job.firstRecord = 1;
        step.job.nextRecord = 3;
        step.delivery.zip = true;
        step.delivery.outputFolder = (dir / "out").string();
        model.AddPageRecord(PPMLPageRecord{});
        ppmltest::WriteBytes(dir / "TempFiles" / "run_O1.eps", "%!PS-Adobe-3.0 EPSF-3.0\n");
        model.AddMark(0, (dir / "TempFiles" / "run_O1.eps").string(), -1);
    }
    void TearDown() override {
        ResetDriverSender();
        PPMLTest::TearDown();
    }
};

}  // namespace

TEST_F(PPMLFileSteps, AFileIsWrittenPackedAndItsLooseFilesRemoved) {
    const auto size = fs::file_size(dir / "TempFiles" / "run_O1.eps");
    ASSERT_EQ(FinishPPMLFile(step, model), 0) << step.job.errorText;
    const fs::path zip = dir / "out" / "Mailing_PPML_1-2.zip";
    EXPECT_TRUE(ziparchive::VerifyZipEntry(zip.string(), "run_O1.eps", size));
    EXPECT_FALSE(fs::exists(dir / "TempFiles" / "Mailing_PPML_1-2.ppml"));
    EXPECT_FALSE(fs::exists(dir / "TempFiles" / "run_O1.eps"));
    EXPECT_EQ(step.filesMade, 1);
    EXPECT_EQ(step.producedFiles, "\tMailing_PPML_1-2.zip\r");
    EXPECT_EQ(step.job.firstRecord, 3);  // the next file starts after this one
    EXPECT_EQ(model.GetMarkCount(), 0);
}

TEST_F(PPMLFileSteps, AContainerThatCannotBeMadeCountsTheFileAsFailedAndKeepsIt) {
    step.delivery.outputFolder = (dir / "gone").string();
    EXPECT_NE(FinishPPMLFile(step, model), 0);
    EXPECT_EQ(step.filesMade, 0);
    EXPECT_EQ(step.filesFailed, 1);
    EXPECT_TRUE(fs::exists(dir / "TempFiles" / "Mailing_PPML_1-2.ppml"));
    EXPECT_TRUE(ppmltest::WellFormed(dir / "TempFiles" / "Mailing_PPML_1-2.ppml"));
    EXPECT_TRUE(fs::exists(dir / "TempFiles" / "run_O1.eps"));
    EXPECT_NE(step.job.errorText.find("Mailing_PPML_1-2.zip"), std::string::npos);
}
