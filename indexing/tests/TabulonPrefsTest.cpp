// Tabulon's preferences block byte for byte, and "Tabulon.prf" read and
// written as a start-up does.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TabulonTestSupport.h"
#include "UIRecord.h"
#include "prefs/TabulonPrefs.h"

namespace {

std::vector<uint8_t> TabulonFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Replaces the whole file. An empty vector leaves a file of zero bytes, which the reader treats
// differently from a damaged one.
void WriteTabulonFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The record's raw bytes, padding included. Since these are compared with an otherwise zeroed
// block, SetDefaultTabulonPrefs has to set every byte, not just the named fields.
std::vector<uint8_t> DefaultTabulonBytes() {
    TabulonPrefsRec prefs;
    SetDefaultTabulonPrefs(prefs);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&prefs);
    return std::vector<uint8_t>(bytes, bytes + sizeof prefs);
}

}  // namespace

class TabulonPrefsFile : public ::testing::Test {
protected:
    TabulonPrefsFile() : host_(tabulontest::LinkedTabulon()) {}
    static std::vector<host::ui::UIEvent> Alerts() { return hosttest::UIEvents(host::ui::UIEvent::Kind::Alert); }
    void SetUp() override {
        path_ = TabulonPrefsPath();
        // The host has already started Tabulon by now, and start-up writes the file. Removing it
        // here lets each test begin without a file and with the defaults in memory.
        std::filesystem::remove(path_);
        SetDefaultTabulonPrefs();
    }
    hosttest::TestHost host_;
    std::string path_;
};

TEST_F(TabulonPrefsFile, DefaultBlockIsExact) {
    const std::vector<uint8_t> bytes = DefaultTabulonBytes();
    ASSERT_EQ(bytes.size(), 3236u);
    std::vector<uint8_t> expected(3236, 0);
    const auto put32 = [&](std::size_t at, int32_t v) {
        // Stores the lowest byte first: version 11 at offset 32 becomes 11, 0, 0, 0. The file is
        // the record as it lies in memory, so this byte order is part of its format.
        for (int i = 0; i < 4; ++i) expected[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
    };
    const auto putText = [&](std::size_t at, const std::string& text) {
        std::memcpy(&expected[at], text.data(), text.size());
    };
    expected[0] = 7;
    putText(1, "Tabulon");
    put32(32, 11);
    expected[48] = 9;
    putText(49, "Test Data");
    expected[304] = 1;  // int16 1
    expected[306] = 1;
    // Ten 32-bit widths of 20 at offsets 308 to 344.
    for (int i = 0; i < 10; ++i) put32(308 + 4 * i, 20);
    // The text fields are 256 bytes each, so the offsets go up by 256: 352, 608, 864 and so on to
    // 2400, whose field ends at 2656. The bytes after each text stay zero.
    putText(352, "<ParaStyle:Index Group>");
    putText(608, "<ParaStyle:Index Manufacturer>");
    putText(864, "<ParaStyle:Index Level 1>");
    putText(1120, "<ParaStyle:Index Level 2>");
    putText(1376, "<ParaStyle:Index Level 3>");
    putText(1632, "<ParaStyle:Index Level 4>");
    putText(1888, "\t");
    putText(2144, ", ");
    putText(2400, "-");
    expected[2656] = 1;
    put32(2660, 1);
    put32(2668, 1);
    expected[2692] = 1;
    expected[2695] = 1;
    put32(2960, 1);
    // The last text starts at 2980 and takes 256 bytes, which gives the block's full size of 3236.
    putText(2980, "Aux");
    EXPECT_EQ(bytes, expected);
}

TEST_F(TabulonPrefsFile, FirstStartWritesTheDefaultsAndALaterOneReadsThem) {
    EXPECT_NE(path_.find("/Brenmoor/Config/Tabulon.prf"), std::string::npos);
    TabulonPrefs().layerScope = 2;
    // With no file there, the read succeeds, puts the defaults back over the changed value, writes
    // them out and shows no alert.
    EXPECT_EQ(ReadTabulonPrefs(), 0);
    EXPECT_EQ(TabulonPrefs().layerScope, 0);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(TabulonFileBytes(path_), DefaultTabulonBytes());

    TabulonPrefs().layerScope = 2;
    SetTabulonPrefsText(TabulonPrefs().auxLayerName, "Index Layer");
    ASSERT_EQ(WriteTabulonPrefs(), 0);
    // Memory is set back to the defaults between the write and the read, so the values checked
    // next can only have come from the file.
    SetDefaultTabulonPrefs();
    EXPECT_EQ(ReadTabulonPrefs(), 0);
    EXPECT_EQ(TabulonPrefs().layerScope, 2);
    EXPECT_STREQ(TabulonPrefs().auxLayerName, "Index Layer");
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(TabulonPrefsFile, EmptyFileIsReplacedSilently) {
    WriteTabulonFileBytes(path_, {});
    EXPECT_EQ(ReadTabulonPrefs(), 0);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(TabulonFileBytes(path_), DefaultTabulonBytes());
}

// A file that gives bytes but not a whole block of this version warns and is
// replaced by a version-11 default block.
TEST(TabulonPrefsReset, OldVersionShortFileAndOtherProductWarnAndAreReplaced) {
    std::vector<uint8_t> good = DefaultTabulonBytes();
    good[2688] = 1;  // a stored setting the defaults must replace
    // Each copy breaks one condition for a block to be accepted: the version at offset 32, the
    // full length with 3235 bytes in place of 3236, and the product name, where a lower-case first
    // letter is enough to refuse it.
    std::vector<uint8_t> version10 = good;
    version10[32] = 10;
    std::vector<uint8_t> shorter(good.begin(), good.end() - 1);
    std::vector<uint8_t> lower = good;
    lower[1] = 't';
    for (const auto& bytes : {version10, shorter, lower}) {
        hosttest::TestHost host(tabulontest::LinkedTabulon());
        const std::string path = TabulonPrefsPath();
        // The file is planted after the host has started, because start-up itself reads and writes
        // it. The read is then called by hand, with the answer to the warning already loaded.
        WriteTabulonFileBytes(path, bytes);
        hosttest::LoadUIScript(R"([ { "alert": { "kind": "warning" }, "press": 1 } ])");
        // A replaced file still counts as success; the single warning is all that tells the user
        // about it.
        EXPECT_EQ(ReadTabulonPrefs(), 0);
        EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
        const auto alerts = hosttest::UIEvents(host::ui::UIEvent::Kind::Alert);
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].subject, "warning alert");
        EXPECT_NE(alerts[0].text.find("reset to their defaults"), std::string::npos) << alerts[0].text;
        EXPECT_EQ(TabulonPrefs().layerScope, 0);
        EXPECT_EQ(TabulonPrefs().version, 11);
        EXPECT_EQ(TabulonFileBytes(path), DefaultTabulonBytes());
    }
}

TEST_F(TabulonPrefsFile, FailedWriteIsReportedAndTheBlockStays) {
    std::filesystem::create_directory(path_);  // a folder where the file goes
    TabulonPrefs().outputType = 3;
    EXPECT_NE(WriteTabulonPrefs(), 0);
    // A failed write is reported through the return value and must not undo the setting in memory.
    EXPECT_EQ(TabulonPrefs().outputType, 3);
    std::filesystem::remove(path_);
}

TEST(TabulonPrefsBytes, TextsAreCutTo255BytesAndStoredOnesTerminated) {
    TabulonPrefsRec prefs;
    SetDefaultTabulonPrefs(prefs);
    // 300 characters are cut to 255, and with the closing NUL they fill the 256-byte field
    // exactly.
    SetTabulonPrefsText(prefs.renumberPrefix, std::string(300, 'x'));
    EXPECT_EQ(std::strlen(prefs.renumberPrefix), 255u);
    EXPECT_EQ(prefs.renumberStartNumber, 1);  // the next field is untouched

    std::vector<uint8_t> bytes = DefaultTabulonBytes();
    std::memset(&bytes[2980], 'y', 256);  // the last text without its NUL
    // Both fields are filled to their last byte with no NUL, as a damaged file might have them.
    // The block is still accepted, and the reader has to end each text at 255 characters, or
    // strlen would run on into the next field or, for the last text, past the record.
    std::memset(&bytes[352], 'z', 256);
    TabulonPrefsRec back;
    ASSERT_EQ(ReadTabulonPrefsBytes(bytes.data(), bytes.size(), back), TabulonPrefsCheck::kAccepted);
    EXPECT_EQ(std::strlen(back.auxLayerName), 255u);
    EXPECT_EQ(std::strlen(back.groupHeadingPrefix), 255u);
    // Zero bytes count as empty and 100 bytes as rejected. The file reader depends on the
    // difference: it replaces an empty file silently but warns about a short one.
    EXPECT_EQ(ReadTabulonPrefsBytes(bytes.data(), 0, back), TabulonPrefsCheck::kEmpty);
    EXPECT_EQ(ReadTabulonPrefsBytes(bytes.data(), 100, back), TabulonPrefsCheck::kRejected);
}

TEST(TabulonStartup, FirstStartWritesTheFileAndALaterOneKeepsIt) {
    std::string path;
    {
        // Here Tabulon is loaded from the plug-in folder, not linked in, so its own start-up
        // writes the file. The inner scope ends this host before the file is changed for the
        // second start.
        hosttest::TestHost host(hosttest::Only(hosttest::PlugInFolder(), {"Tabulon"}));
        ASSERT_TRUE(host->Failures().empty()) << host->Failures().front().reason;
        path = TabulonPrefsPath();
        EXPECT_EQ(TabulonFileBytes(path), DefaultTabulonBytes());
    }
    std::vector<uint8_t> stored = DefaultTabulonBytes();
    // The default at this offset is 1, so a second start that wrote the defaults again would be
    // noticed.
    stored[2692] = 0;
    WriteTabulonFileBytes(path, stored);
    hosttest::TestHost again(hosttest::Only(hosttest::PlugInFolder(), {"Tabulon"}));
    EXPECT_EQ(TabulonFileBytes(path), stored);
}
