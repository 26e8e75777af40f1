/*
 * Keeps the driver's settings in one shared block whose byte layout is the same in memory and on
 * disk. Loading reads the file into a buffer, checks its head and copies it over the block; when
 * that fails, defaults are built and saved at once. Preset settings are written by raw byte
 * offset, so a change to the layout has to be carried through the offsets, the packed structs and
 * the version number together.
 */
#include "DriverPrefs.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "AtomicFileWriter.h"
#include "CAlert.h"
#include "DriverAlerts.h"
#include "DriverBuild.h"
#include "DriverTexts.h"
#include "files/SettingsBase.h"
#include "strings/PStrCopy.h"

namespace {

// Copies bytes because the target is a plain byte array with no promise of int32_t alignment.
void PutI32(uint8_t* area, std::size_t offset, int32_t value) { std::memcpy(area + offset, &value, 4); }
void PutFixed(uint8_t* area, std::size_t offset, double points) {
    // Stores 16.16 fixed point: 1.0 becomes 65536 and 9.0 becomes 589824.
    PutI32(area, offset, static_cast<int32_t>(std::lround(points * 65536.0)));
}
void PutText(uint8_t* area, std::size_t offset, const char* text) { CopyCStrToPStr(area + offset, text); }

// The product word must fit in 31 characters beside its length byte; the zero fill gives the rest
// of the field a fixed value.
void ProductWord(uint8_t* field) {
    std::memset(field, 0, 32);
    const std::size_t n = std::strlen(kDriverBuild.productWord);
    field[0] = static_cast<uint8_t>(n);
    std::memcpy(field + 1, kDriverBuild.productWord, n);
}

template <std::size_t N>
void NamePreset(DriverPresetEntry<N>& entry, int32_t message) {
    entry.used = 1;
    entry.builtIn = 1;
    GetDriverMessageString(entry.name, message);
}

template <std::size_t N>
void TakeFirstPreset(DriverPresetFamily<N>& family) {
    // Reads slot 0, so the family's presets must be filled in before this runs.
    std::memcpy(family.current, family.presets[0].settings, N);
    std::memcpy(family.currentName, family.presets[0].name, sizeof family.currentName);
}

// `entry` is the preset's slot index. Offsets not written here keep the zeros from
// SetDefaultDriverPrefs, so the settings must be cleared beforehand. Entry 1, for example, differs
// from entry 0 by storing 2 at offset 0 and 9.0 points at 1040.
void PPMLPreset(uint8_t* s, int entry) {
    PutI32(s, 0, entry == 1 ? 2 : 1);
    PutFixed(s, 780, 1.0);
    PutFixed(s, 1040, entry == 1 ? 9.0 : 0.0);
    s[1301] = s[1302] = 1;
    PutI32(s, 1304, entry == 2 || entry == 4 ? 2 : 1);
    PutI32(s, 1564, 1);
    PutI32(s, 1824, 1);
    PutI32(s, 2084, 2);
    PutI32(s, 2344, 1);
    PutI32(s, 2348, 1);
    PutText(s, 2352, "[Medium Resolution]");
    s[2608] = s[2609] = 1;
    PutI32(s, 2612, 2);
    s[2873] = entry == 7 ? 1 : 0;
    for (int i = 2874; i <= 2878; ++i) s[i] = 1;
    // Has to follow the loop above, which sets byte 2878 to 1 whatever the entry.
    if (entry == 2 || entry == 4) s[2878] = 0;
    PutI32(s, 2880, 1);
    PutI32(s, 4420, 1);
    s[5706] = 1;
}

// The three fields every VPS entry carries, used or not.
void VPSCommon(uint8_t* s) {
    PutI32(s, 2604, 1);
    PutI32(s, 2608, 1);
    PutText(s, 2612, "[Medium Resolution]");
}

void VPSPreset(uint8_t* s, int entry) {
    PutI32(s, 0, entry == 1 ? 2 : 1);
    PutFixed(s, 780, 1.0);
    PutFixed(s, 1040, entry == 1 ? 9.0 : 0.0);
    PutI32(s, 1300, 1);
    s[1560] = s[1561] = 1;
    PutI32(s, 1564, 2);
    PutI32(s, 1824, 1);
    PutI32(s, 2084, 1);
    PutI32(s, 2344, 2);
    VPSCommon(s);
    s[2868] = s[2869] = 1;
    PutI32(s, 2872, 2);
    for (int i = 3134; i <= 3137; ++i) s[i] = 1;
    PutI32(s, 3140, 1);
}

void PDFPreset(uint8_t* s, int entry) {
    // Indexed by slot, so it needs one value per built-in PDF preset: entries 0 and 1 store 3,
    // entry 2 stores 2 and entry 3 stores 1.
    static const int32_t kOptimize[4] = {3, 3, 2, 1};
    PutI32(s, 0, 1);
    PutFixed(s, 780, 1.0);
    s[1301] = s[1302] = 1;
    PutI32(s, 1304, 2);
    PutI32(s, 1564, 1);
    PutI32(s, 1824, 1);
    PutI32(s, 2084, 2);
    PutI32(s, 2344, 1);
    PutI32(s, 2348, kOptimize[entry]);
    PutI32(s, 2616, 1);
    s[4156] = entry >= 2 ? 0 : 1;
    s[4157] = entry == 1 ? 1 : 0;
    s[4158] = 1;
    PutI32(s, 4160, 2);
    s[4165] = entry == 3 ? 0 : 1;
    s[4166] = 1;
}

void LogSaveFailure(int32_t error) {
    const std::string text = std::string("The ") + kDriverBuild.productWord +
                             " preferences could not be saved (error " + std::to_string(error) + ").";
    if (GetDriverAlertSinks().log) GetDriverAlertSinks().log(text);
}

}  // namespace

DriverPrefsBlock& DriverPrefs() {
    // Made on the first call, on the heap, and zeroed by make_unique; it holds no usable presets
    // until a load or SetDefaultDriverPrefs has run.
    static auto block = std::make_unique<DriverPrefsBlock>();
    return *block;
}

void SetDefaultDriverPrefs(DriverPrefsBlock& b) {
    // Clearing first leaves the slots after the built-in presets marked unused and gives zero to
    // the fields not set below.
    std::memset(&b, 0, sizeof b);
    ProductWord(b.productWord);
    b.prefsVersion = kDriverPrefsVersion;
    b.outputKind = 1;
    b.rollBackBatch = 1;
    b.fatpsChoice = 1;
    b.byte77 = 1;
    b.opsOptimizeMode = 1;
    b.opsSuppressProgress = 1;

    // Message numbers in slot order, not ascending: slot 1 is named by message 22, slot 2 by 52
    // and slot 3 by 23.
    static const int32_t kPPMLNames[9] = {21, 22, 52, 23, 53, 24, 54, 25, 55};
    for (int i = 0; i < 9; ++i) {
        NamePreset(b.ppml.presets[i], kPPMLNames[i]);
        PPMLPreset(b.ppml.presets[i].settings, i);
    }
    static const int32_t kVPSNames[2] = {21, 22};
    for (int i = 0; i < 2; ++i) {
        NamePreset(b.vps.presets[i], kVPSNames[i]);
        VPSPreset(b.vps.presets[i].settings, i);
    }
    // Slots 2 and 3 receive the common values while their used byte stays 0, so searches for used
    // presets pass over them.
    VPSCommon(b.vps.presets[2].settings);
    VPSCommon(b.vps.presets[3].settings);
    static const int32_t kPDFNames[4] = {64, 65, 66, 67};
    for (int i = 0; i < 4; ++i) {
        NamePreset(b.pdf.presets[i], kPDFNames[i]);
        PDFPreset(b.pdf.presets[i].settings, i);
    }
    TakeFirstPreset(b.ppml);
    TakeFirstPreset(b.vps);
    TakeFirstPreset(b.pdf);
}

DriverPrefsCheck ReadDriverPrefsBytes(const uint8_t* bytes, std::size_t size, DriverPrefsBlock& block) {
    // One byte short of a whole block is a rejection, while size 0 means no file. Bytes beyond a
    // whole block are accepted and ignored.
    if (!bytes || size < sizeof(DriverPrefsBlock)) return size == 0 ? DriverPrefsCheck::kNoFile
                                                                      : DriverPrefsCheck::kRejected;
    uint8_t word[32];
    ProductWord(word);
    int32_t version = 0;
    std::memcpy(&version, bytes + offsetof(DriverPrefsBlock, prefsVersion), 4);
    // The stored word is compared as the length-prefixed text it is; bytes
    // after it in the field do not count.
    if (bytes[0] != word[0] || std::memcmp(bytes + 1, word + 1, word[0]) != 0 || version != kDriverPrefsVersion)
        return DriverPrefsCheck::kRejected;
    std::memcpy(&block, bytes, sizeof block);
    return DriverPrefsCheck::kAccepted;
}

std::string DriverPrefsPath() { return ConfigFilePath(std::string(kDriverBuild.productWord) + ".prf"); }

int32_t LoadDriverPrefs(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes;
    if (in) {
        bytes.resize(sizeof(DriverPrefsBlock));
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Trimming to the count really read keeps a short file from passing as a whole block. A
        // missing or empty file ends up with size 0 and so gives defaults without message 42.
        bytes.resize(static_cast<std::size_t>(in.gcount()));
    }
    const DriverPrefsCheck check = ReadDriverPrefsBytes(bytes.data(), bytes.size(), DriverPrefs());
    if (check == DriverPrefsCheck::kAccepted) return 0;
    if (check == DriverPrefsCheck::kRejected) {
        PStr255 templ, word, text;
        GetDriverMessageString(templ, 42);
        CopyCStrToPStr(word, kDriverBuild.productWord);
        // The product word is passed as the second parameter; the first is left null.
        const unsigned char* params[2] = {nullptr, word};
        ReplacePStrPlaceholders(templ, text, params, 2);
        PMString message;
        message.SetPlatformString(std::string(reinterpret_cast<const char*>(text + 1), text[0]));
        message.SetTranslatable(false);
        CAlert::WarningAlert(message);
    }
    SetDefaultDriverPrefs(DriverPrefs());
    DriverPrefs().byte36 = 0;
    // This also replaces a rejected file, so settings of another version are not kept. The result
    // tells whether the save worked, not that defaults were used.
    return SaveDriverPrefs(path);
}

int32_t SaveDriverPrefs(const std::string& path) {
    AtomicFileWriter writer;
    int32_t error = writer.Open(path);
    // A step runs after the earlier ones succeeded, so Commit is not reached after a failed write,
    // and the first error is the one logged and returned.
    if (!error) error = writer.Write(&DriverPrefs(), sizeof(DriverPrefsBlock));
    if (!error) error = writer.Commit();
    if (error) LogSaveFailure(error);
    return error;
}
