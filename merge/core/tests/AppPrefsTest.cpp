// The preferences block: its defaults as the file holds them, the reset that
// keeps the run state, reading a stored file, writing it, and the views the
// record engine and the driver registry have of it.
#include <cstring>
#include <filesystem>
#include <string>

#include "CoreTestSupport.h"
#include "UIDriver.h"
#include "UIRecord.h"
#include "core/ActiveModeWord.h"
#include "core/PrefsSeam.h"
#include "core/prefs/AppPrefs.h"
#include "engine/bus/out/DriverRegistry.h"

namespace {

using coretest::BlockBytes;
using coretest::ReadPrefsFile;
using coretest::WritePrefsFile;
using host::ui::UIEvent;
namespace fs = std::filesystem;

// Copies the value out instead of casting the pointer, so the offset need not be aligned for T.
// The bytes are read in the machine's own order, as in the block in memory.
template <typename T>
T At(const std::vector<uint8_t>& bytes, std::size_t offset) {
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Reads a Pascal string: the byte at the offset is the length and the characters follow it, with
// no terminator needed.
std::string PStrAt(const std::vector<uint8_t>& bytes, std::size_t offset) {
    return std::string(reinterpret_cast<const char*>(bytes.data() + offset + 1), bytes[offset]);
}

// The range is half open: from is checked and to is not, so neighbouring ranges can share a
// boundary. An empty range gives true.
bool AllBytesAre(const std::vector<uint8_t>& bytes, std::size_t from, std::size_t to, uint8_t value) {
    for (std::size_t i = from; i < to; ++i)
        if (bytes[i] != value) return false;
    return true;
}

// Resets the live block, run state included, and returns a copy of it. Whatever the block held is
// lost, and the result depends on ActiveModeWord at the time of the call.
std::vector<uint8_t> FullDefaults() {
    SetDefaultAppPrefs(false);
    return BlockBytes();
}

// Picks the warnings out of the alerts recorded so far, so a test that counts them has to clear
// the events first.
std::vector<UIEvent> Warnings() {
    std::vector<UIEvent> out;
    for (const UIEvent& e : hosttest::UIEvents(UIEvent::Kind::Alert))
        if (e.subject == "warning alert") out.push_back(e);
    return out;
}

class AppPrefs_ : public coretest::CoreTest {
protected:
    void SetUp() override {
        StartHost();
        host::ui::Driver()->SetReportStream(nullptr);
        // Drops what start-up recorded, so that a test sees only the events it causes itself.
        host::ui::Driver()->ClearEvents();
    }
    // The mode word is global, so a test that switches it must not pass the change on to the next
    // one.
    void TearDown() override { ActiveModeWord = 0; }
};

TEST_F(AppPrefs_, StartUpWritesTheDefaultsWithTheRunStateOfThisProcess) {
    // The host was started in SetUp and the test has written nothing since, so this is the file as
    // start-up left it.
    const std::vector<uint8_t> file = ReadPrefsFile();
    ASSERT_EQ(file.size(), 30616u);
    EXPECT_EQ(file, BlockBytes());
    EXPECT_EQ(PStrAt(file, 0), "Corvane");
    EXPECT_EQ(At<int32_t>(file, 32), 211);

    // The missing-data texts, addressed as the pulls address them.
    const char* texts[2][6] = {
        {"<No Data>", "<No Match>", "<Bad Tag>", "<Missing Article>", "<End of Data>", "<Stack Pad>"},
        {"<No Data>", "<No Match>", "<Bad Tag>", "<Missing Picture>", "<End of Data>", "<Stack Pad>"}};
    for (int group = 0; group < 2; ++group) {
        for (int condition = 0; condition < 6; ++condition) {
            // An entry takes 257 bytes, one on/off byte and a 256-byte Pascal string, and a group
            // has six of them, 6 * 257 = 1542. Group 1, condition 3 is at 40 + 1542 + 771 = 2353,
            // and the second group ends at 40 + 2 * 1542 = 3124, where the samples below begin.
            const std::size_t entry = 40 + group * 1542 + condition * 257;
            SCOPED_TRACE(entry);
            EXPECT_EQ(file[entry], 1);
            EXPECT_EQ(PStrAt(file, entry + 1), texts[group][condition]);
        }
    }

    struct Sample {
        std::size_t offset;
        int width;  // 1, 2 or 4 bytes
        int32_t value;
    } samples[] = {
        {3124, 1, 1},      {3125, 1, 1},     {3126, 2, 12},        {3128, 1, 0},    {3129, 1, 1},
        {3130, 1, 1},      {3133, 1, 0},     {3134, 1, 1},         {3136, 2, 1},    {3138, 1, 1},
        {3144, 1, 1},      {3150, 1, 1},     {3156, 1, 1},         {3158, 1, 1},    {3159, 1, 0},
        {3162 + 2754, 4, 262144},            {3162 + 2830, 4, 2},  {6920, 1, 1},    {8621, 1, 1},
        {8632, 4, 1},      {8636, 4, 1},     {8636 + 60, 4, 7},    {8758, 2, 2},    {8768, 4, 5},
        {19076, 4, -1},    {19084, 4, 100},  {19088, 4, -1},       {19096, 2, 0},  {19617, 1, 1},
        {19618, 1, 0},     {19621, 1, 0},    {19622, 1, 1},        {19636, 1, 1},   {19656, 2, 2},
        {19658, 2, 0},     {19708, 1, 0},    {19738, 2, 2},        {19746, 1, 0},   {19747, 1, 1},
        {20556, 4, 20},    {20560, 2, 3},    {20564, 2, 1},        {20602, 2, 1},   {20670, 2, 1},
        {20705, 1, 1},     {21018, 1, 1},    {22116, 2, 1},        {22118, 2, 1},   {22120, 1, 1},
        {22124, 4, 256 * 65536},             {22132, 4, 1},        {22136, 4, 1},   {24132, 4, 99},
        {24144, 1, 2},     {24145, 1, 13},   {24146, 1, 10},       {24628, 4, 72},  {26184, 1, '0'},
        {26188, 4, 1},     {26192, 4, 1},    {26196, 4, 0},        {26200, 2, 1},   {26216, 4, 1},
        {26476, 4, 1},     {26476 + 1032, 4, 4},                   {28540 + 1032, 4, 1},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.offset);
        // One-byte fields are read unsigned and the wider ones signed, which lets the table give
        // -1 for the four-byte fields at 19076 and 19088.
        const int32_t stored = s.width == 1 ? file[s.offset]
                               : s.width == 2 ? At<int16_t>(file, s.offset)
                                              : At<int32_t>(file, s.offset);
        EXPECT_EQ(stored, s.value);
    }
    EXPECT_EQ(PStrAt(file, 3162), "None");
    EXPECT_EQ(PStrAt(file, 8636 + 4), ".indd");
    EXPECT_EQ(PStrAt(file, 8636 + 60 + 4), ".vps");
    EXPECT_EQ(PStrAt(file, 8760), "_");
    EXPECT_EQ(PStrAt(file, 19663), "Document");
    EXPECT_EQ(PStrAt(file, 19721), "ttxt");
    EXPECT_EQ(PStrAt(file, 20016), ".P");
    EXPECT_EQ(PStrAt(file, 22052), ".eps");
    EXPECT_EQ(PStrAt(file, 22423), "Copies");
    EXPECT_EQ(PStrAt(file, 22488), "Job Name");
    EXPECT_EQ(PStrAt(file, 22553), "copyfit");
    EXPECT_EQ(PStrAt(file, 24284), "Untitled");

    // The run state start-up leaves: three session flags on, the module flags
    // off, sessionFlagE and the driver type as the defaults gave them.
    const uint8_t runState[] = {1, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    // These 14 bytes, 19640 up to but not including 19654, are the same range that the reset test
    // below expects to survive when the run state is kept.
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 19640, file.begin() + 19654),
              std::vector<uint8_t>(runState, runState + sizeof runState));
    EXPECT_EQ(At<int32_t>(file, 22620), 1000);
    // The registry's placeholder, named by the translated key.
    EXPECT_EQ(At<int32_t>(file, 22628), 1000);
    // The offsets within a registry slot are 0 for the driver type, 10 and 12 for the two words
    // and 14 for the name's length byte.
    EXPECT_EQ(At<int16_t>(file, 22628 + 10), 1);
    EXPECT_EQ(At<int16_t>(file, 22628 + 12), 0);
    // The translated name in the platform encoding (Windows-1252: ® is 0xAE).
    EXPECT_EQ(PStrAt(file, 22628 + 14), "PostScript\xAE Driver Not Installed");
    // The placeholder takes up the first 84 bytes of the registry; from 22712 to its end at 23468
    // nothing may be set.
    EXPECT_TRUE(AllBytesAre(file, 22628 + 84, 23468, 0));

    // Bytes no field names stay 0.
    for (auto [from, to] : {std::pair{37, 40}, {19036, 19041}, {19099, 19354}, {23468, 24128}, {30604, 30616}})
        EXPECT_TRUE(AllBytesAre(file, from, to, 0)) << from;
}

TEST_F(AppPrefs_, TheDriverPlaceholderNameIsCutTo63Characters) {
    VNCVDriverSlot slot{};
    // The fill makes an untouched field recognisable: it still reads 0x5A in each byte afterwards.
    std::memset(&slot, 0x5A, sizeof slot);
    const PMString name(std::string(80, 'x').c_str(), PMString::kNoTranslate);
    SetDriverPlaceholder(slot, &name);
    EXPECT_EQ(slot.driverType, 1000);
    EXPECT_EQ(slot.regWordB, 1);
    EXPECT_EQ(slot.regWordC, 0);
    // The 80 characters given are cut to 63, and the length byte must state the cut length, not
    // the original one.
    EXPECT_EQ(slot.driverName[0], 63);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(slot.driverName + 1), 63), std::string(63, 'x'));
    EXPECT_EQ(slot.driverOptions, 0x5A5A5A5A);  // the placeholder names three fields only
}

TEST_F(AppPrefs_, VendoraDefaultsFollowTheMode) {
    // The mode must be set before the defaults are built, because the reset reads it while it
    // fills the block.
    ActiveModeWord = 1;
    const std::vector<uint8_t> bytes = FullDefaults();
    struct {
        std::size_t offset;
        uint8_t value;
    } expected[] = {{3129, 0}, {3133, 1}, {3144, 0}, {3150, 0}, {3156, 0}, {8621, 0}, {22120, 0}};
    for (const auto& e : expected) EXPECT_EQ(bytes[e.offset], e.value) << e.offset;
    EXPECT_EQ(At<int32_t>(bytes, 22124), 0);  // the split position is a Corvane-mode default only
    ActiveModeWord = 0;
    // Byte 3133 was 1 in the other mode. Its return to 0 shows that each reset looks at the mode
    // again and that a full reset carries nothing over.
    EXPECT_EQ(FullDefaults()[3133], 0);
}

TEST_F(AppPrefs_, AResetThatKeepsTheRunStateLeavesUnnamedBytesAlone) {
    // The reference copy comes first, because taking it overwrites the block that the next line
    // fills with the marker.
    const std::vector<uint8_t> defaults = FullDefaults();
    // With 0xAB everywhere, a byte that the reset skips keeps the marker, while one it sets to 0
    // can be told apart from it.
    std::memset(&AppPrefs(), 0xAB, sizeof(VNCVAppPrefsRec));
    SetDefaultAppPrefs(true);
    const std::vector<uint8_t> bytes = BlockBytes();

    // The search paths, the record-definition dialog blocks (but for the one
    // byte the defaults name), the unused areas and the run-time fields.
    for (auto [from, to] : {std::pair{8796, 19036}, {6008, 6856}, {6856, 6920}, {6921, 8620}, {19036, 19041},
                            {23468, 24128}, {19640, 19654}, {22620, 23468}, {37, 40}})
        EXPECT_TRUE(AllBytesAre(bytes, from, to, 0xAB)) << from;
    // Every default that is not 0 is back.
    for (std::size_t i = 0; i < defaults.size(); ++i) {
        // These are the two run-time stretches, the session state and the driver registry with its
        // type field. They must still hold 0xAB, so they cannot be compared with the defaults.
        const bool runTime = (i >= 19640 && i < 19654) || (i >= 22620 && i < 23468);
        // A 0 in the full defaults is ambiguous: it may be a default of 0 or a byte no field
        // names, which this reset leaves at 0xAB. Only the other bytes can be required to match,
        // so a four-byte default of 1 is checked in its one byte that is not 0.
        if (!runTime && defaults[i] != 0) {
            EXPECT_EQ(bytes[i], defaults[i]) << i;
        }
    }
}

TEST_F(AppPrefs_, AStoredFileIsTakenOnlyWhenWholeAndOfThisVersion) {
    const std::vector<uint8_t> defaults = FullDefaults();
    std::vector<uint8_t> valid = defaults;
    valid[19644] = 1;  // run-time fields of the file are taken as stored
    valid[19651] = 1;
    valid[3142] = 0;   // and so are the settings
    auto withVersion = [&](int32_t version) {
        std::vector<uint8_t> bytes = valid;
        // The version is the four-byte integer at offset 32, right after the 32 bytes that begin
        // with the program word.
        std::memcpy(bytes.data() + 32, &version, 4);
        return bytes;
    };
    std::vector<uint8_t> otherWord = valid;
    // Both words have seven letters, so the length byte at offset 0 stays correct and only the
    // word itself differs.
    std::memcpy(otherWord.data() + 1, "Vendora", 7);
    std::vector<uint8_t> otherCase = valid;
    otherCase[1] = 'c';
    std::vector<uint8_t> quietShort = withVersion(-1);
    // 36 bytes is just enough to include the version at 32 to 35. A file this short with version
    // -1 is replaced without a warning, whereas one of 30615 bytes, a single byte short, with
    // version 211 does cause one.
    quietShort.resize(36);

    struct Case {
        const char* name;
        bool exists;
        std::vector<uint8_t> stored;
        bool warned;
        bool kept;
    } cases[] = {
        {"missing", false, {}, false, false},
        {"empty", true, {}, false, false},
        {"short", true, std::vector<uint8_t>(valid.begin(), valid.begin() + 30615), true, false},
        {"other word", true, otherWord, true, false},
        {"other case", true, otherCase, true, false},
        {"version 210", true, withVersion(210), true, false},
        {"version 212", true, withVersion(212), true, false},
        {"version -1", true, withVersion(-1), false, false},
        {"version -1, short", true, quietShort, false, false},
        {"valid", true, valid, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a file, so the missing case really has none and no other case
        // sees what the previous read wrote.
        fs::remove(coretest::PrefsFile());
        if (c.exists) WritePrefsFile(c.stored);
        // A fill that is neither the defaults nor the stored file shows that the read replaces the
        // whole block.
        std::memset(&AppPrefs(), 0x11, sizeof(VNCVAppPrefsRec));
        host::ui::Driver()->ClearEvents();

        // The result is 0 even for a rejected file: falling back to the defaults counts as
        // success.
        EXPECT_EQ(ReadAppPrefs(), 0);

        const std::vector<UIEvent> warnings = Warnings();
        ASSERT_EQ(warnings.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_NE(warnings[0].text.find("another version"), std::string::npos);
        }
        EXPECT_EQ(BlockBytes(), c.kept ? valid : defaults);
        const std::vector<uint8_t> file = ReadPrefsFile();
        // A rejected or missing file is replaced on disk as well, so the next read finds a whole
        // file of version 211.
        EXPECT_EQ(file, c.kept ? valid : defaults);
        EXPECT_EQ(At<int32_t>(file, 32), 211);
    }
}

TEST_F(AppPrefs_, WritingTwiceWithoutAChangeGivesTheSameFile) {
    ASSERT_EQ(WriteAppPrefs(), 0);
    const std::vector<uint8_t> first = ReadPrefsFile();
    ASSERT_EQ(WriteAppPrefs(), 0);
    EXPECT_EQ(ReadPrefsFile(), first);
    // The file is a plain image of the block, and writing it must not change the block either.
    EXPECT_EQ(first, BlockBytes());
}

TEST_F(AppPrefs_, AFailedWriteIsReportedOnceAndLeavesNoPartFile) {
    const fs::path file = coretest::PrefsFile();
    fs::remove(file);
    // The folder takes the very name of the preferences file, so the write gets as far as its last
    // step and fails there.
    fs::create_directory(file);  // nothing can be renamed over a folder
    ::testing::internal::CaptureStderr();
    EXPECT_NE(WriteAppPrefs(), 0);
    EXPECT_NE(WriteAppPrefs(), 0);
    std::string log = ::testing::internal::GetCapturedStderr();
    // Equal first and last positions mean the message occurs at most once. They are also equal
    // when it is absent, which is why the next check is needed.
    EXPECT_EQ(log.find("could not be written"), log.rfind("could not be written"));
    EXPECT_NE(log.find("could not be written"), std::string::npos);
    EXPECT_TRUE(Warnings().empty());  // no alert: idle calls write too
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(file.parent_path())) ++entries;
    EXPECT_EQ(entries, 1);  // the folder in the way, no temporary file

    // With the empty folder gone the next write succeeds, and that success is what ends the first
    // run of failures.
    fs::remove(file);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(WriteAppPrefs(), 0);
    fs::remove(file);
    fs::create_directory(file);
    // Capturing was started again after the first two failures, so a message found below can only
    // come from this one.
    EXPECT_NE(WriteAppPrefs(), 0);  // a new run of failures is reported again
    log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("could not be written"), std::string::npos);
    fs::remove(file);
}

TEST_F(AppPrefs_, TheEngineSettingsAndTheDriverRegistryAreFieldsOfTheBlock) {
    // From here on a value is written through one name and read through the other; a copy on
    // either side would make the checks fail.
    VNCVAppPrefsRec& prefs = AppPrefs();
    EnginePrefs().checkDataFile = 1;
    EXPECT_EQ(prefs.checkDataFile, 1);
    prefs.indexBlockCount = 7;
    EXPECT_EQ(static_cast<int32_t>(EnginePrefs().maxIndexFiles), 7);
    prefs.documentCarriesDefinition = 0;
    EXPECT_EQ(static_cast<uint8_t>(EnginePrefs().singleDefinitionMode), 0);
    EnginePrefs().encodingCheckBytes = 20;
    EXPECT_EQ(prefs.encodingCheckBytes, 20);
    EnginePrefs().recordNumberTable = 0;
    EXPECT_EQ(prefs.indexBuildOption, 0);
    EnginePrefs().trimValueSpaces = 1;
    EXPECT_EQ(prefs.stackPaddingOn, 1);
    // Addresses are compared here, not values: the first byte of a missing-data entry is its
    // on/off byte, and its text must lie where the block has the matching string.
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&EnginePrefs().missingData[1][kMissingAsset]),
              &prefs.pictureMissingPictureOn);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&EnginePrefs().missingData[0][kMissingStackPad].text), prefs.textStackPadString);

    // Assigning a new object through the reference overwrites the engine's part of the block with
    // the engine's own initial values, for example 100 for the index count that was 7 above.
    EnginePrefs() = EnginePreferences{};
    EXPECT_EQ(prefs.documentCarriesDefinition, 1);
    EXPECT_EQ(prefs.checkDataFile, 0);
    EXPECT_EQ(prefs.indexBlockCount, 100);
    EXPECT_EQ(prefs.encodingCheckBytes, -1);
    EXPECT_EQ(prefs.textNoDataOn, 0);

    // The registry is handed out as the address of the array inside the block, so changes made
    // through it are part of what gets written to the file.
    EXPECT_EQ(DriverRegistry(), prefs.driverRegistry);
    // The two names must denote one variable, or setting the mode through one would leave the
    // other unchanged.
    EXPECT_EQ(&ActiveModeWord, &MergeModuleMode);
}

}  // namespace
