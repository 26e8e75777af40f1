// Delivery of written PPML files: the ZIP container and what goes into it,
// a container that cannot be made, the copy to the destination folder, raw
// printing through a fake printer, the image-objects folder, and the
// produced-files report (1252) after every delivery, failed ones too.
#include <gtest/gtest.h>

#include <algorithm>

#include "DriverState.h"
#include "PPMLDelivery.h"
#include "PPMLTestSupport.h"
#include "PrinterBackend.h"
#include "ZipArchiveWriter.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCallBlock.h"

namespace fs = std::filesystem;
using ppmltest::PPMLTest;
using ppmltest::ReadAll;
using ppmltest::WriteBytes;

namespace {

// Stands in for the host's printing. StartJob looks the name up in `printers` and hands out a Job
// that only counts the bytes written to it. The job's record reaches the outer `printed` list in
// Finish, so a print that is started but not finished leaves no trace there.
struct FakePrinters final : osprint::PrinterBackend {
    std::vector<std::string> printers{"Press 1"};
    struct Printed { std::string printer; size_t bytes = 0; bool raw = false; };
    std::vector<Printed> printed;
    int EnumeratePrinters(std::vector<std::string>& names) override {
        names = printers;
        return 0;
    }
    bool DefaultPrinter(std::string& name) override {
        // Needs at least one name in `printers`, since front() on an empty vector is undefined.
        name = printers.front();
        return true;
    }
    struct Job final : osprint::RawPrintJob {
        // The owner must outlive the job, because Finish writes into its list through this plain
        // pointer.
        FakePrinters* owner;
        // Hides the list of the same name in FakePrinters, which is why Finish goes through
        // `owner` to reach the list.
        Printed printed;
        bool Write(const void*, size_t size) override {
            printed.bytes += size;
            return true;
        }
        bool Finish() override {
            owner->printed.push_back(printed);
            return true;
        }
    };
    std::unique_ptr<osprint::RawPrintJob> StartJob(const std::string& printer, const std::string&,
                                                  bool raw) override {
        // A null job is how an unknown printer shows itself; the raw print test relies on it with
        // the name "Nowhere".
        if (std::find(printers.begin(), printers.end(), printer) == printers.end()) return nullptr;
        auto job = std::make_unique<Job>();
        job->owner = this;
        job->printed.printer = printer;
        job->printed.raw = raw;
        return job;
    }
};

// Builds one small job in the test's own folder and records what a delivery does outside it. A
// test changes `settings`, calls DeliverPPMLFile, then compares the disk, `errors`,
// `printers.printed` and the recorded calls. Both hooks point into this object, so TearDown must
// take them out before it is destroyed.
class PPMLDelivery : public PPMLTest {
protected:
    FakePrinters printers;
    std::vector<int32_t> selectors;    // what went to the merge plug-in
    // Grows by two texts per 1252 call, the PPML path first, so back() is the delivered file of
    // the latest report.
    std::vector<std::string> reported;  // 1252's PPML path and delivered file
    PPMLPageModel model;
    PPMLDeliverySettings settings;
    fs::path out, temp, ppml;
    std::string errors;

    void SetUp() override {
        PPMLTest::SetUp();
        osprint::SetPrinterBackend(&printers);
        // The merge plug-in's side of 1252, recorded.
        GetDriverSender() = [this](ModuleCode, ModuleCallBlock* block) {
            // Each call's selector is kept, whatever it is, so the tests can count the 1252 calls
            // among them.
            selectors.push_back(block->selector);
            if (block->selector == 1252) {
                reported.push_back(static_cast<PMString*>(static_cast<ModuleArgsRecord*>(block->args)->param[3])->GetUTF8String());
                reported.push_back(static_cast<PMString*>(static_cast<ModuleArgsRecord*>(block->args)->param[4])->GetUTF8String());
            }
            // Zero is returned for each selector, so these tests see no failure from the plug-in's
            // side.
            return int32_t{0};
        };
        out = dir / "out";
        temp = dir / "TempFiles";
        fs::create_directories(out);
        fs::create_directories(temp);
        settings.outputFolder = out.string();
        ppml = temp / "Mailing_PPML_1-2.ppml";
        WriteBytes(ppml, "<PPML/>");
        // A static run per page, a picture used twice, one used once, a pass-thru picture once.
        for (const char* name : {"run_O1.eps", "run_O2.eps", "pic_P3.eps", "pic_P4.eps", "font.pfa"})
            WriteBytes(temp / name, std::string("data of ") + name);
        fs::create_directories(dir / "pictures");
        WriteBytes(dir / "pictures" / "Photo.jpg", "jpeg bytes");
        settings.fontPaths = {(temp / "font.pfa").string()};
        model.AddPageRecord(PPMLPageRecord{});
        model.AddPageRecord(PPMLPageRecord{0, 2, 1, 0, 0, 2, 2, ""});
        // The page runs are marks with no object entry behind them, unlike the pictures below. The
        // tests call them page groups and expect them to be packed and removed by other rules than
        // the entries.
        model.AddMark(0, (temp / "run_O1.eps").string(), -1);
        model.AddMark(1, (temp / "run_O2.eps").string(), -1);
        const int32_t twice = model.AddMark(0, (temp / "pic_P3.eps").string(), -1);
        // This must be the first entry added: the next mark passes 0 and the use count is raised
        // on Objects()[0], and both mean this picture.
        AddEntry((temp / "pic_P3.eps").string(), "", twice);
        model.AddMark(1, (temp / "pic_P3.eps").string(), 0);
        ++model.Objects()[0].useCount;
        AddEntry((temp / "pic_P4.eps").string(), "", model.AddMark(1, (temp / "pic_P4.eps").string(), -1));
        const std::string photo = (dir / "pictures" / "Photo.jpg").string();
        // Photo.jpg is the one entry with a source path, here equal to its own file path. That
        // makes it the pass-thru picture, lying in the user's folder and not in TempFiles.
        AddEntry(photo, photo, model.AddMark(1, photo, -1));
    }
    void TearDown() override {
        osprint::SetPrinterBackend(nullptr);
        ResetDriverSender();
        PPMLTest::TearDown();
    }
    void AddEntry(const std::string& file, const std::string& source, int32_t mark) {
        PPMLObjectEntry entry;
        entry.filePath = entry.occurrenceName = file;
        entry.item.sourcePath = source;
        model.AddObjectEntry(entry, mark);
    }
    // Looks the entry up by bare file name and takes the expected size from the file on disk. Call
    // it while the loose file still exists, since fs::file_size throws for an absent one.
    bool Holds(const fs::path& zip, const fs::path& file) {
        return ziparchive::VerifyZipEntry(zip.string(), file.filename().string(), fs::file_size(file));
    }
};

}  // namespace

TEST_F(PPMLDelivery, AContainerHoldsThePPMLWithFontsObjectsAndPageGroups) {
    settings.zip = true;
    settings.includePassThru = true;
    const PPMLDelivered delivered = DeliverPPMLFile(ppml.string(), model, settings, errors);
    ASSERT_EQ(delivered.status, 0) << errors;
    EXPECT_TRUE(delivered.containerMade);
    const fs::path zip = out / "Mailing_PPML_1-2.zip";
    EXPECT_EQ(delivered.deliveredPath, zip.string());
    for (const fs::path& file : {ppml, temp / "font.pfa", temp / "run_O1.eps", temp / "run_O2.eps",
                                 temp / "pic_P3.eps", temp / "pic_P4.eps", dir / "pictures" / "Photo.jpg"})
        EXPECT_TRUE(Holds(zip, file)) << file;
    EXPECT_TRUE(errors.empty());
    // Afterwards the loose PPML and the page groups go; the user's picture and
    // the entries' files stay for the job's end.
    RemoveDeliveredFiles(ppml.string(), model, settings, delivered);
    EXPECT_FALSE(fs::exists(ppml));
    EXPECT_FALSE(fs::exists(temp / "run_O1.eps"));
    EXPECT_TRUE(fs::exists(temp / "pic_P3.eps"));
    EXPECT_TRUE(fs::exists(dir / "pictures" / "Photo.jpg"));
    // Checked before the second delivery, which would add two more texts.
    EXPECT_EQ(reported, (std::vector<std::string>{ppml.string(), zip.string()}));

    // Without "Include Pass-Thru Images" the user's picture stays out.
    settings.includePassThru = false;
    WriteBytes(ppml, "<PPML/>");
    // The removal above deleted both page runs, and a delivery fails when an object file cannot be
    // read, so they are written again.
    WriteBytes(temp / "run_O1.eps", "again");
    WriteBytes(temp / "run_O2.eps", "again");
    ASSERT_EQ(DeliverPPMLFile(ppml.string(), model, settings, errors).status, 0);
    // 10 is the length of "jpeg bytes", so a false result cannot come from a wrong expected size.
    // The container has the same path as the first one, which held the photo, so this also shows
    // that old entries are not carried over.
    EXPECT_FALSE(ziparchive::VerifyZipEntry(zip.string(), "Photo.jpg", 10));
    EXPECT_TRUE(Holds(zip, temp / "pic_P3.eps"));
}

TEST_F(PPMLDelivery, InternalDataLeavesOnlyThePPMLInsideTheContainer) {
    settings.zip = true;
    // With internal data the fonts and objects are not packed as separate files.
    settings.elementType = 2;
    const PPMLDelivered delivered = DeliverPPMLFile(ppml.string(), model, settings, errors);
    ASSERT_EQ(delivered.status, 0);
    const fs::path zip = out / "Mailing_PPML_1-2.zip";
    EXPECT_TRUE(Holds(zip, ppml));
    for (const char* name : {"font.pfa", "run_O1.eps", "pic_P3.eps", "pic_P4.eps"})
        EXPECT_FALSE(ziparchive::VerifyZipEntry(zip.string(), name, fs::file_size(temp / name))) << name;
    RemoveDeliveredFiles(ppml.string(), model, settings, delivered);
    // The page runs are removed here too, although they were not packed.
    EXPECT_FALSE(fs::exists(temp / "run_O2.eps"));
}

// The container cannot be made: an error, the loose files kept, the file failed.
TEST_F(PPMLDelivery, AContainerThatCannotBeMadeKeepsTheLooseFiles) {
    settings.zip = true;
    // This folder is not created, so the container has nowhere to go.
    settings.outputFolder = (dir / "gone").string();
    settings.destination = 2;
    // The copy folder does exist, so the failure comes from the container and not from the copy.
    settings.folder = out.string();
    const PPMLDelivered delivered = DeliverPPMLFile(ppml.string(), model, settings, errors);
    EXPECT_EQ(delivered.status, -1);
    EXPECT_FALSE(delivered.containerMade);
    EXPECT_NE(errors.find("Mailing_PPML_1-2.zip"), std::string::npos) << errors;
    ASSERT_FALSE(alerts.empty());
    // `delivered` says that no container was made, and that keeps the loose files from being
    // deleted.
    RemoveDeliveredFiles(ppml.string(), model, settings, delivered);
    EXPECT_TRUE(fs::exists(ppml));
    EXPECT_TRUE(fs::exists(temp / "run_O1.eps"));
    EXPECT_EQ(std::count(selectors.begin(), selectors.end(), 1252), 1);

    // A file that cannot be added (an object file that is missing) fails the same way.
    settings.outputFolder = out.string();
    // Emptied so that the search below can match only the second delivery's message.
    errors.clear();
    fs::remove(temp / "run_O2.eps");
    EXPECT_EQ(DeliverPPMLFile(ppml.string(), model, settings, errors).status, -1);
    EXPECT_NE(errors.find("Cannot add a file to the ZIP container Mailing_PPML_1-2.zip: run_O2.eps cannot be read"),
              std::string::npos) << errors;
    // The failed attempt must not leave a partly filled container behind.
    EXPECT_FALSE(fs::exists(out / "Mailing_PPML_1-2.zip"));
}

TEST_F(PPMLDelivery, CopyToTheFolderAndItsFailureStillReportsTheFiles) {
    settings.destination = 2;
    settings.folder = (dir / "dest").string();
    fs::create_directories(settings.folder);
    PPMLDelivered delivered = DeliverPPMLFile(ppml.string(), model, settings, errors);
    ASSERT_EQ(delivered.status, 0);
    EXPECT_EQ(delivered.copyPath, (dir / "dest" / "Mailing_PPML_1-2.ppml").string());
    EXPECT_EQ(ReadAll(delivered.copyPath), "<PPML/>");
    EXPECT_TRUE(fs::exists(ppml));  // the written file stays where it was written

    settings.folder = (dir / "no such folder").string();
    delivered = DeliverPPMLFile(ppml.string(), model, settings, errors);
    EXPECT_NE(delivered.status, 0);
    // An entry is a TAB, the message and a CR. Comparing the whole text also proves that the
    // first, successful delivery added nothing.
    EXPECT_EQ(errors, "\tError copying the output file to the delivery folder.\r");
    EXPECT_EQ(std::count(selectors.begin(), selectors.end(), 1252), 2);
    // After a failed copy, the file reported as delivered is the one originally written.
    EXPECT_EQ(reported.back(), ppml.string());
}

TEST_F(PPMLDelivery, RawPrintThroughThePrinterAndMessageNineOnFailure) {
    settings.destination = 3;
    settings.printer = "Press 1";
    PPMLDelivered delivered = DeliverPPMLFile(ppml.string(), model, settings, errors);
    ASSERT_EQ(delivered.status, 0);
    ASSERT_EQ(printers.printed.size(), 1u);
    // "<PPML/>" is 7 bytes, so the file went to the printer whole and with nothing added.
    EXPECT_EQ(printers.printed[0].bytes, 7u);
    EXPECT_TRUE(printers.printed[0].raw);
    EXPECT_EQ(delivered.printerName, "Press 1");

    settings.printer = "Nowhere";
    delivered = DeliverPPMLFile(ppml.string(), model, settings, errors);
    EXPECT_NE(delivered.status, 0);
    EXPECT_EQ(errors, "\tError sending the output file to the printer.\r");
    EXPECT_EQ(std::count(selectors.begin(), selectors.end(), 1252), 2);
}

TEST_F(PPMLDelivery, DestinationOneLeavesTheFileWhereItWasWritten) {
    const PPMLDelivered delivered = DeliverPPMLFile(ppml.string(), model, settings, errors);
    EXPECT_EQ(delivered.status, 0);
    EXPECT_EQ(delivered.deliveredPath, ppml.string());
    EXPECT_TRUE(delivered.copyPath.empty());
    EXPECT_TRUE(printers.printed.empty());
    EXPECT_TRUE(fs::exists(ppml));
    // With neither container nor copy, both reported paths are the written file.
    EXPECT_EQ(reported, (std::vector<std::string>{ppml.string(), ppml.string()}));
}

// A file of the same name in the image-objects folder: equal, not copied
// again; different, an error and never overwritten.
TEST_F(PPMLDelivery, TheImageObjectsFolderKeepsWhatItHolds) {
    settings.zip = true;
    settings.imageObjectsDestination = 2;
    settings.imageObjectsFolder = (dir / "objects").string();
    settings.saveBackupCopy = true;
    fs::create_directories(settings.imageObjectsFolder);
    WriteBytes(dir / "objects" / "pic_P3.eps", "data of pic_P3.eps");  // equal
    // Equal bytes would hide a rewrite, so the time of the last write is compared instead.
    const auto before = fs::last_write_time(dir / "objects" / "pic_P3.eps");
    const PPMLDelivered delivered = DeliverPPMLFile(ppml.string(), model, settings, errors);
    ASSERT_EQ(delivered.status, 0) << errors;
    EXPECT_EQ(fs::last_write_time(dir / "objects" / "pic_P3.eps"), before);
    EXPECT_EQ(ReadAll(dir / "objects" / "pic_P4.eps"), "data of pic_P4.eps");
    EXPECT_EQ(ReadAll(out / "Image Objects" / "pic_P4.eps"), "data of pic_P4.eps");  // the backup copy
    EXPECT_FALSE(fs::exists(dir / "objects" / "Photo.jpg"));  // pass-thru images excluded
    const fs::path zip = out / "Mailing_PPML_1-2.zip";
    EXPECT_TRUE(Holds(zip, temp / "run_O1.eps"));  // page groups are still packed
    // Objects that went to the image-objects folder are left out of the container.
    EXPECT_FALSE(ziparchive::VerifyZipEntry(zip.string(), "pic_P4.eps", fs::file_size(temp / "pic_P4.eps")));

    // The delivery above put an equal pic_P4.eps here; changing its content turns the same name
    // into a conflict.
    WriteBytes(dir / "objects" / "pic_P4.eps", "another picture");
    EXPECT_EQ(CopyToImageObjectsFolder((temp / "pic_P4.eps").string(), settings, errors), -1);
    EXPECT_EQ(ReadAll(dir / "objects" / "pic_P4.eps"), "another picture");
    EXPECT_NE(errors.find("pic_P4.eps"), std::string::npos);
    // The conflict in the folder fails the whole delivery, not just the single copy tried above.
    EXPECT_EQ(DeliverPPMLFile(ppml.string(), model, settings, errors).status, -1);
}
