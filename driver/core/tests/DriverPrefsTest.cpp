// The driver's preferences block: defaults, load rules and the atomic save.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include "DriverAlerts.h"
#include "DriverPrefs.h"
#include "DriverTestSupport.h"
#include "ReadOnlyFolders.h"
#include "UIRecord.h"

namespace fs = std::filesystem;
using drivertest::Str;

namespace {

// Drives the preferences block through its defaults, a load, a save and a raw read, comparing
// whole areas or single fields. The fixture's tests start with no file at the path and collect log
// lines through a replaced sink. They change the shared block that DriverPrefs() returns, call
// SaveDriverPrefs or LoadDriverPrefs, then check that block, the file's size and the host's alert
// events. Because that block is shared, tests put the defaults in before changing a field. The
// last test needs no host and passes bytes straight to ReadDriverPrefsBytes.
int32_t I32(const uint8_t* area, size_t offset) {
    int32_t v;
    std::memcpy(&v, area + offset, 4);
    return v;
}

class DriverPrefsFile : public ::testing::Test {
protected:
    // Members are built in declaration order, so the host is running before DriverPrefsPath() is
    // called for the next one.
    hosttest::TestHost host_{drivertest::LinkedPDFDriver()};
    std::string path_ = DriverPrefsPath();
    std::vector<std::string> logged_;
    void SetUp() override {
        fs::remove(path_);
        // The sink captures this fixture, so TearDown has to reset it before the fixture is
        // destroyed.
        GetDriverAlertSinks().log = [this](const std::string& t) { logged_.push_back(t); };
    }
    void TearDown() override { ResetDriverAlertSinks(); }
    size_t Warnings() { return hosttest::UIEvents(host::ui::UIEvent::Kind::Alert).size(); }
};

}  // namespace

TEST_F(DriverPrefsFile, DefaultsNameThePresetsAndCopyTheFirstPreset) {
    auto block = std::make_unique<DriverPrefsBlock>();
    SetDefaultDriverPrefs(*block);
    EXPECT_EQ(Str(block->productWord), "Corvane PDF Driver");
    EXPECT_EQ(block->prefsVersion, 177);
    EXPECT_EQ(block->outputKind, 1);
    EXPECT_EQ(Str(block->pdf.currentName), "High Quality Print");
    EXPECT_EQ(std::memcmp(block->pdf.current, block->pdf.presets[0].settings, kPDFSettingsSize), 0);
    EXPECT_EQ(std::memcmp(block->ppml.current, block->ppml.presets[0].settings, kPPMLSettingsSize), 0);
    EXPECT_EQ(I32(block->pdf.presets[2].settings, 2348), 2);
    EXPECT_EQ(I32(block->ppml.presets[1].settings, 1040), 9 * 65536);
    EXPECT_EQ(block->pdf.presets[3].used, 1);
    EXPECT_EQ(block->pdf.presets[4].used, 0);
    EXPECT_EQ(block->ppml.presets[8].used, 1);
    // Slot 2 is free while slot 3 is used, so a search for presets must not stop at the first free
    // slot.
    EXPECT_EQ(block->vps.presets[2].used, 0);
    EXPECT_EQ(I32(block->vps.presets[3].settings, 2604), 1);
    // The name is a Pascal string inside the settings: its length byte is at 2612, its characters
    // start at 2613.
    EXPECT_EQ(Str(block->vps.presets[3].settings + 2612), "[Medium Resolution]");
}

TEST_F(DriverPrefsFile, MissingFileGivesDefaultsSilentlyAndIsWrittenWhole) {
    ASSERT_EQ(LoadDriverPrefs(path_), 0);
    EXPECT_EQ(fs::file_size(path_), 782472u);
    EXPECT_EQ(Warnings(), 0u);
    EXPECT_EQ(Str(DriverPrefs().pdf.currentName), "High Quality Print");
}

TEST_F(DriverPrefsFile, StoredBlockIsKeptAndOtherVersionsWarnAndAreReplaced) {
    SetDefaultDriverPrefs(DriverPrefs());
    DriverPrefs().pagesPerJob = 42;
    ASSERT_EQ(SaveDriverPrefs(path_), 0);
    // Clears the value in memory, so the 42 below can come from nowhere but the file.
    DriverPrefs().pagesPerJob = 0;
    ASSERT_EQ(LoadDriverPrefs(path_), 0);
    EXPECT_EQ(DriverPrefs().pagesPerJob, 42);
    EXPECT_EQ(Warnings(), 0u);

    struct Case {
        int row;
        int32_t version;
        const char* word;
    } cases[] = {{1, 176, "Corvane PDF Driver"}, {2, 177, "Corvane PPML Driver"}};
    for (const Case& c : cases) {
        auto block = std::make_unique<DriverPrefsBlock>();
        SetDefaultDriverPrefs(*block);
        block->prefsVersion = c.version;
        // The length byte goes in first because the copy below uses it as its count, 19 for the
        // PPML word.
        block->productWord[0] = static_cast<uint8_t>(std::strlen(c.word));
        std::memcpy(block->productWord + 1, c.word, block->productWord[0]);
        block->pagesPerJob = 42;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the load.
        std::ofstream(path_, std::ios::binary).write(reinterpret_cast<const char*>(block.get()), sizeof *block);
        const size_t before = Warnings();
        ASSERT_EQ(LoadDriverPrefs(path_), 0) << "row " << c.row;
        EXPECT_EQ(Warnings(), before + 1) << "row " << c.row;
        const auto alerts = hosttest::UIEvents(host::ui::UIEvent::Kind::Alert);
        // Row 2 stores the PPML word, yet the alert has to name this driver.
        EXPECT_NE(alerts.back().text.find("Corvane PDF Driver"), std::string::npos) << alerts.back().text;
        EXPECT_EQ(DriverPrefs().pagesPerJob, 0) << "row " << c.row;
        EXPECT_EQ(fs::file_size(path_), 782472u);
    }
}

TEST_F(DriverPrefsFile, FailedSaveIsReported) {
    SetDefaultDriverPrefs(DriverPrefs());
    const std::string nowhere = (fs::path(path_).parent_path() / "no such folder" / "x.prf").string();
    EXPECT_EQ(SaveDriverPrefs(nowhere), ENOENT);
    ASSERT_EQ(logged_.size(), 1u);
    EXPECT_NE(logged_[0].find("could not be saved"), std::string::npos);
}

TEST_F(DriverPrefsFile, FailedSaveKeepsTheOldFile) {
    SetDefaultDriverPrefs(DriverPrefs());
    ASSERT_EQ(SaveDriverPrefs(path_), 0);
    const fs::path folder = fs::path(path_).parent_path();
    ::chmod(folder.c_str(), 0555);
    {
        // The guard lives in this inner block, so it is released before the folder gets its write
        // permission back.
        hosttest::ReadOnlyFolders guard;
        if (!guard.Hold(folder.string())) {
            ::chmod(folder.c_str(), 0755);
            // GTEST_SKIP returns from the test, so the permission has to be restored before it.
            GTEST_SKIP() << "this process writes into read-only folders (root's override cannot be lowered)";
        }
        DriverPrefs().pagesPerJob = 7;
        EXPECT_NE(SaveDriverPrefs(path_), 0);
    }
    ::chmod(folder.c_str(), 0755);
    ASSERT_EQ(logged_.size(), 1u);
    EXPECT_EQ(fs::file_size(path_), 782472u);
    std::ifstream in(path_, std::ios::binary);
    auto block = std::make_unique<DriverPrefsBlock>();
    in.read(reinterpret_cast<char*>(block.get()), sizeof *block);
    // The 7 existed in memory alone; 0 is the default from the first save.
    EXPECT_EQ(block->pagesPerJob, 0);
}

TEST(DriverPrefsBytes, ShortOrForeignBytesLeaveTheBlockUntouched) {
    auto block = std::make_unique<DriverPrefsBlock>();
    std::memset(block.get(), 0xAB, sizeof *block);
    // 18 is the right length byte for the product word, but 40 bytes are far too few for a block.
    const uint8_t few[40] = {18};
    EXPECT_EQ(ReadDriverPrefsBytes(nullptr, 0, *block), DriverPrefsCheck::kNoFile);
    EXPECT_EQ(ReadDriverPrefsBytes(few, sizeof few, *block), DriverPrefsCheck::kRejected);
    EXPECT_EQ(block->prefsVersion, static_cast<int32_t>(0xABABABAB));
}
