// The bar-code definition and the preferences block, byte for byte, and
// "Quadrix.prf" read and written as a start-up does.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "QuadrixTestSupport.h"
#include "UIRecord.h"
#include "settings/QDXMPrefs.h"

namespace {

template <class T>
int32_t Int32At(const T& record, std::size_t offset) {
    int32_t value;
    std::memcpy(&value, reinterpret_cast<const uint8_t*>(&record) + offset, sizeof value);
    return value;
}

// A path that can't be opened gives an empty vector, because the stream yields its end at once. A
// missing file therefore shows up as a failed comparison in the caller.
std::vector<uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Truncating matters when the file already exists: afterwards it holds exactly these bytes, with
// no tail left from a longer one.
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The raw image of the record, padding included. The record is declared here without an
// initialiser, so the byte comparisons below depend on SetDefaultQuadrixPrefs filling the whole of
// it; DefaultPrefsAreExact pins that image down.
std::vector<uint8_t> DefaultPrefsBytes() {
    QDXMPrefsRec prefs;
    SetDefaultQuadrixPrefs(prefs);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&prefs);
    return std::vector<uint8_t>(bytes, bytes + sizeof prefs);
}

}  // namespace

TEST(BarcodeSettings, DefaultDefinitionIsExact) {
    BarcodeDefinition d;
    // The non-zero fill makes a byte that the function leaves unset differ from the expected
    // zeros.
    std::memset(&d, 0xAB, sizeof d);
    SetDefaultBarcodeDefinition(d);
    std::vector<uint8_t> expected(sizeof d, 0);
    // Copies four bytes in host order to a byte offset. The custom size is 16.16 fixed point: 8 *
    // 65536 = 524288.
    const auto put = [&](std::size_t at, int32_t v) { std::memcpy(&expected[at], &v, 4); };
    put(4, 4);         // size mode: fill the frame
    put(16, 524288);   // custom size 8.0
    put(10320, 4);     // alignment: middle, centre
    EXPECT_EQ(std::memcmp(&d, expected.data(), sizeof d), 0);
}

TEST(BarcodeSettings, DefaultPrefsAreExact) {
    const std::vector<uint8_t> bytes = DefaultPrefsBytes();
    ASSERT_EQ(bytes.size(), 13480u);
    std::vector<uint8_t> expected(13480, 0);
    const auto put = [&](std::size_t at, int32_t v) { std::memcpy(&expected[at], &v, 4); };
    // The product word is stored with its length first: byte 0 holds 7 and the letters take bytes
    // 1 to 7.
    expected[0] = 7;
    std::memcpy(&expected[1], "Quadrix", 7);
    put(32, 10);
    expected[48] = 1;  // int16 1, little-endian host
    put(3124, 300);
    put(3128, 65);
    expected[3134] = 1;
    // The last bar-code definition starts at 3136, so the offsets of the previous test return here
    // shifted by that much: 4, 16 and 10320 become 3140, 3152 and 13456.
    put(3136 + 4, 4);
    put(3136 + 16, 524288);
    put(3136 + 10320, 4);
    put(13464, -1);
    put(13468, -1);
    // The whole number sits in the upper 16 bits, so 495 is stored as 32440320. The field after
    // this one ends at 13480, the size of the block.
    put(13472, 495 << 16);
    put(13476, 453 << 16);
    EXPECT_EQ(bytes, expected);
}

class QuadrixPrefsFile : public ::testing::Test {
protected:
    QuadrixPrefsFile() : host_(quadrixtest::LinkedQuadrix()) {}
    static std::vector<host::ui::UIEvent> Alerts() { return hosttest::UIEvents(host::ui::UIEvent::Kind::Alert); }
    // Runs once the host is up. It clears both places a setting can survive in, the file and the
    // block in memory behind QuadrixPrefs(), so that each test starts with no file and with
    // default values.
    void SetUp() override {
        path_ = QuadrixPrefsPath();
        std::filesystem::remove(path_);
        SetDefaultQuadrixPrefs(QuadrixPrefs());
    }
    hosttest::TestHost host_;
    std::string path_;
};

TEST_F(QuadrixPrefsFile, FirstStartWritesTheDefaults) {
    EXPECT_NE(path_.find("/Brenmoor/Config/Quadrix.prf"), std::string::npos);
    QuadrixPrefs().firstNumber = 1;  // what the file's absence must replace
    EXPECT_EQ(ReadQuadrixPrefs(), 0);
    EXPECT_EQ(QuadrixPrefs().firstNumber, 300);
    EXPECT_TRUE(Alerts().empty());
    const std::vector<uint8_t> bytes = FileBytes(path_);
    EXPECT_EQ(bytes, DefaultPrefsBytes());
    // Stops the test before the indexing below if the file is missing or short.
    ASSERT_EQ(bytes.size(), 13480u);
    EXPECT_EQ(bytes[0], 7);
    EXPECT_EQ(std::memcmp(&bytes[1], "Quadrix", 7), 0);
}

TEST_F(QuadrixPrefsFile, StoredBlockIsReadBack) {
    QuadrixPrefs().firstNumber = 1234;
    std::strcpy(QuadrixPrefs().imageFolder, "/tmp/images");
    QuadrixPrefs().lastDefinition.symbology = kSymbologyPDF417;
    ASSERT_EQ(WriteQuadrixPrefs(), 0);
    // Wipes the values in memory after the write. Without this step 1234 would still be there and
    // the read would prove nothing.
    SetDefaultQuadrixPrefs(QuadrixPrefs());
    EXPECT_EQ(ReadQuadrixPrefs(), 0);
    EXPECT_EQ(QuadrixPrefs().firstNumber, 1234);
    EXPECT_STREQ(QuadrixPrefs().imageFolder, "/tmp/images");
    EXPECT_EQ(QuadrixPrefs().lastDefinition.symbology, kSymbologyPDF417);
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(QuadrixPrefsFile, ShortFileIsReplacedSilently) {
    std::vector<uint8_t> bytes = DefaultPrefsBytes();
    // Changes the low byte of firstNumber: 300 is 0x012C, which becomes 0x0107, or 263. If the
    // short block were taken after all, 263 would appear instead of 300.
    bytes[3124] = 7;
    bytes.pop_back();
    WriteFileBytes(path_, bytes);
    EXPECT_EQ(ReadQuadrixPrefs(), 0);
    EXPECT_EQ(QuadrixPrefs().firstNumber, 300);
    EXPECT_TRUE(Alerts().empty());
    EXPECT_EQ(FileBytes(path_), DefaultPrefsBytes());
}

// Each damaged file is replaced by the defaults and written back; only a
// file of another product or version says so.
TEST(QuadrixPrefsBytes, DamagedFilesGiveTheDefaults) {
    std::vector<uint8_t> good = DefaultPrefsBytes();
    const int32_t seven = 7;  // a stored setting to tell the stored block from the defaults
    std::memcpy(&good[3124], &seven, 4);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        QuadrixPrefsCheck check;
    };
    std::vector<Case> cases;
    cases.push_back({"whole", good, QuadrixPrefsCheck::kAccepted});
    cases.push_back({"short", std::vector<uint8_t>(good.begin(), good.end() - 1), QuadrixPrefsCheck::kTooShort});
    cases.push_back({"empty", {}, QuadrixPrefsCheck::kTooShort});
    std::vector<uint8_t> version9 = good;
    // The low byte of the number 10 stored at offset 32. Its upper bytes are zero, so the field
    // now reads 9.
    version9[32] = 9;
    cases.push_back({"version 9", version9, QuadrixPrefsCheck::kWrongProduct});
    std::vector<uint8_t> lower = good;
    lower[1] = 'q';
    cases.push_back({"lower-case word", lower, QuadrixPrefsCheck::kWrongProduct});
    std::vector<uint8_t> longer = good;
    // With a length of 8 the word takes in the zero byte after "Quadrix" and no longer matches,
    // although its letters are unchanged.
    longer[0] = 8;
    cases.push_back({"longer word", longer, QuadrixPrefsCheck::kWrongProduct});
    for (const Case& c : cases) {
        QDXMPrefsRec prefs;
        SetDefaultQuadrixPrefs(prefs);
        EXPECT_EQ(ReadQuadrixPrefsBytes(c.bytes.data(), c.bytes.size(), prefs), c.check) << c.name;
        // The record was set to defaults before the call, so 300 means that nothing of a refused
        // block stayed behind, and 7 that the accepted one was copied.
        EXPECT_EQ(prefs.firstNumber, c.check == QuadrixPrefsCheck::kAccepted ? 7 : 300) << c.name;
    }
}

TEST(QuadrixPrefsBytes, AcceptedPathsAreTerminated) {
    std::vector<uint8_t> bytes = DefaultPrefsBytes();
    // Fills the image folder's 1024 bytes without a final zero, and the next line does the same to
    // the definition's 4096 bytes of data. The block is still accepted, but the last byte of each
    // must become the terminator, which leaves 1023 and 4095 characters.
    std::memset(&bytes[50], 'x', 1024);
    std::memset(&bytes[3136 + 20], 'y', 4096);
    QDXMPrefsRec prefs;
    ASSERT_EQ(ReadQuadrixPrefsBytes(bytes.data(), bytes.size(), prefs), QuadrixPrefsCheck::kAccepted);
    EXPECT_EQ(std::strlen(prefs.imageFolder), 1023u);
    EXPECT_EQ(std::strlen(prefs.lastDefinition.data), 4095u);
}

TEST_F(QuadrixPrefsFile, WrongVersionIsResetAndWrittenBack) {
    std::vector<uint8_t> bytes = DefaultPrefsBytes();
    bytes[32] = 9;
    WriteFileBytes(path_, bytes);
    // The alert comes up during the read, so its answer has to be loaded beforehand.
    hosttest::LoadUIScript(R"([ { "alert": { "kind": "warning" }, "press": 1 } ])");
    EXPECT_EQ(ReadQuadrixPrefs(), 0);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(QuadrixPrefs().firstNumber, 300);
    const auto alerts = Alerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].subject, "warning alert");
    EXPECT_NE(alerts[0].text.find("preferences are reset"), std::string::npos) << alerts[0].text;
    EXPECT_EQ(FileBytes(path_), DefaultPrefsBytes());
}

TEST_F(QuadrixPrefsFile, UnwritableFileIsReported) {
    std::filesystem::create_directory(path_);  // a folder where the file goes
    QuadrixPrefs().firstNumber = 42;
    EXPECT_NE(WriteQuadrixPrefs(), 0);
    // A failed write leaves the settings in memory as they were.
    EXPECT_EQ(QuadrixPrefs().firstNumber, 42);
    // Takes the folder away again, so that it doesn't stand in the way of a later test that uses
    // the same path.
    std::filesystem::remove(path_);
}

// The plug-in as the host loads it from its folder: the first start writes
// the defaults, a later one reads what is stored.
TEST(QuadrixStartup, FirstStartWritesTheFileAndALaterOneReadsIt) {
    // Declared outside the block because the path is needed after the first host is gone. That
    // host ends with the block, so the second one goes through a start of its own.
    std::string path;
    {
        hosttest::TestHost host(hosttest::Only(hosttest::PlugInFolder(), {"Quadrix"}));
        ASSERT_TRUE(host->Failures().empty()) << host->Failures().front().reason;
        path = QuadrixPrefsPath();
        EXPECT_EQ(FileBytes(path), DefaultPrefsBytes());
    }
    std::vector<uint8_t> stored = DefaultPrefsBytes();
    const int32_t number = 4321;
    std::memcpy(&stored[3124], &number, 4);
    WriteFileBytes(path, stored);
    hosttest::TestHost again(hosttest::Only(hosttest::PlugInFolder(), {"Quadrix"}));
    // Had the second start fallen back to the defaults and written them, the file would hold 300
    // here instead of 4321.
    EXPECT_EQ(FileBytes(path), stored);
}
