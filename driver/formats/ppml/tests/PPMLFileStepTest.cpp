// One PPML file from the collected pages to its delivery: named from the
// records, written, packed with its objects, the loose files removed; a
// container that cannot be made leaves them and counts the file as failed.
#include <gtest/gtest.h>

#include "DriverState.h"
#include "DriverFileNames.h"
#include "PPMLExportPrefs.h"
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

// The job's end deletes what the job exported when the data went inside a
// container, never the user's own pictures, and puts the user's export
// preferences back.
TEST_F(PPMLFileSteps, TheJobsEndDeletesItsObjectFilesAndRestoresThePreferences) {
    const EPSExportPrefValues user = GetEPSExportPrefs();
    SaveExportPrefs();
    ASSERT_EQ(ApplyExportPrefs({4}, PPMLExportChoice{false, true, 9, 9, 9, 9, true, true, 1, 1, ""}), 0);
    ASSERT_NE(GetEPSExportPrefs(), user);
    ppmltest::WriteBytes(dir / "TempFiles" / "job_P2.eps", "exported");
    ppmltest::WriteBytes(dir / "photo.jpg", "the user's");
    ppmltest::WriteBytes(dir / "TempFiles" / "font.pfa", "font");
    step.delivery.fontPaths = {(dir / "TempFiles" / "font.pfa").string()};
    PPMLObjectEntry exported, own;
    exported.filePath = (dir / "TempFiles" / "job_P2.eps").string();
    own.filePath = own.item.sourcePath = (dir / "photo.jpg").string();
    model.AddObjectEntry(exported, -1);
    model.AddObjectEntry(own, -1);
    TempNameCounter() = 7;
    EndPPMLJob(step, model);
    EXPECT_FALSE(fs::exists(dir / "TempFiles" / "job_P2.eps"));
    EXPECT_FALSE(fs::exists(dir / "TempFiles" / "font.pfa"));
    EXPECT_TRUE(fs::exists(dir / "photo.jpg"));
    EXPECT_TRUE(model.Objects().empty());
    EXPECT_EQ(TempNameCounter(), 1u);
    EXPECT_EQ(GetEPSExportPrefs(), user);
}

// Two different pictures of one file name in one job: the second goes out
// as a copy of its own under a fresh name; the folder's files stay as they are.
TEST_F(PPMLFileSteps, TwoDifferentFilesOfOneNameGetDistinctReferences) {
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    ppmltest::WriteBytes(dir / "a" / "logo.jpg", "first logo");
    ppmltest::WriteBytes(dir / "b" / "logo.jpg", "second logo");
    step.delivery.zip = false;
    step.name.folder = (dir / "out").string();
    step.objectNames = PPMLObjectNames{(dir / "out").string(), "Mailing", 0x5e1a2b3c, false, false};
    TempNameCounter() = 1;
    for (const char* folder : {"a", "b", "a"}) {
        const std::string picture = (dir / folder / "logo.jpg").string();
        PPMLObjectEntry entry;
        entry.filePath = entry.occurrenceName = entry.item.sourcePath = picture;
        model.AddObjectEntry(entry, model.AddMark(0, picture, -1));
    }
    ASSERT_EQ(FinishPPMLFile(step, model), 0) << step.job.errorText;
    EXPECT_EQ(model.Objects()[0].DataPath(), (dir / "a" / "logo.jpg").string());
    EXPECT_EQ(model.Objects()[1].DataPath(), (dir / "out" / "Mailing5e1a2b3c_P1.jpg").string());
    EXPECT_EQ(ppmltest::ReadAll(dir / "out" / "Mailing5e1a2b3c_P1.jpg"), "second logo");
    EXPECT_EQ(model.Objects()[2].DataPath(), (dir / "a" / "logo.jpg").string());  // the same file: the same name
    EXPECT_TRUE(model.Objects()[1].IsPassThru());  // still the user's picture, placed as such
    const std::string text = ppmltest::ReadAll(dir / "out" / "Mailing_PPML_1-2.ppml");
    size_t logos = 0;
    for (size_t at = 0; (at = text.find("<EXTERNAL_DATA Src=\"logo.jpg\"/>", at)) != std::string::npos; ++at) ++logos;
    EXPECT_EQ(logos, 2u);  // the first picture, placed twice
    EXPECT_NE(text.find("<EXTERNAL_DATA Src=\"Mailing5e1a2b3c_P1.jpg\"/>"), std::string::npos);
    EXPECT_TRUE(ppmltest::WellFormed(dir / "out" / "Mailing_PPML_1-2.ppml"));
}
