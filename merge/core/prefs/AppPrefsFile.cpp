// Reading and writing the preferences file.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <new>

#include "AtomicFileWriter.h"
#include "FileUtils.h"
#include "alerts/Alerts.h"
#include "core/prefs/AppPrefs.h"
#include "records/settings/SettingsFolders.h"

namespace {

// Loads the block behind AppPrefs() from disk and stores it back as a raw image of the struct.
// ReadAppPrefs takes the stored bytes only when size, product word and version all fit; otherwise
// it sets defaults and writes them out at once through WriteAppPrefs. Both get the path from
// GetAppPrefsFile.
constexpr char kPrefsFileName[] = "KVT Corvane Pro.prf";
// The leading 7 is the length of the word; only these 8 bytes of the 32-byte field are compared.
constexpr uint8_t kProductWord[] = {7, 'C', 'o', 'r', 'v', 'a', 'n', 'e'};
constexpr std::size_t kVersionOffset = offsetof(VNCVAppPrefsRec, prefsVersion);

// Set while writes fail, so that a run of failures is reported once.
bool writesFailing = false;

int32_t StoredVersion(const uint8_t* bytes) {
    int32_t version;
    std::memcpy(&version, bytes + kVersionOffset, sizeof version);
    return version;
}

bool IsCurrentBlock(const uint8_t* bytes, std::size_t size) {
    // The size test comes first, so a short read never gets its unfilled buffer bytes compared.
    return size == sizeof(VNCVAppPrefsRec) && std::memcmp(bytes, kProductWord, sizeof kProductWord) == 0 &&
           StoredVersion(bytes) == kAppPrefsVersion;
}

// Up to a whole block of the file; 0 bytes when it cannot be opened.
std::size_t ReadStoredBytes(const IDFile& file, uint8_t* buffer) {
    std::ifstream in(file.GetPath(), std::ios::binary);
    if (!in) return 0;
    in.read(reinterpret_cast<char*>(buffer), sizeof(VNCVAppPrefsRec));
    return static_cast<std::size_t>(in.gcount());
}

}  // namespace

void GetAppPrefsFile(IDFile* file) {
    if (!file) return;
    GetSettingsFolder(file);
    FileUtils::AppendPath(file, kPrefsFileName);
}

int32_t ReadAppPrefs() {
    IDFile file;
    GetAppPrefsFile(&file);
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[sizeof(VNCVAppPrefsRec)]);
    if (buffer) {
        const std::size_t read = ReadStoredBytes(file, buffer.get());
        if (IsCurrentBlock(buffer.get(), read)) {
            std::memcpy(&AppPrefs(), buffer.get(), sizeof(VNCVAppPrefsRec));
            return 0;
        }
        // The version ends at byte 36, so a 20-byte file cannot count as a quiet reset and brings
        // the warning. A stored -1 resets without one, as does a file that gave no bytes.
        const bool quietReset = read >= kVersionOffset + 4 && StoredVersion(buffer.get()) == -1;
        if (read > 0 && !quietReset)
            ShowWarningAlertPM(PMString("0x1B9B00kVNCVErrStr201Key", PMString::kTranslateDuringCall));
    }
    SetDefaultAppPrefs(false);
    WriteAppPrefs();
    return 0;
}

int32_t WriteAppPrefs() {
    IDFile file;
    GetAppPrefsFile(&file);
    AtomicFileWriter writer;
    int32_t error = writer.Open(file.GetPath());
    // Each step runs only while error is 0, so the first failure is the one reported and returned.
    if (error == 0) error = writer.Write(&AppPrefs(), sizeof(VNCVAppPrefsRec));
    if (error == 0) error = writer.Commit();
    if (error == 0) {
        // A success rearms the message: fail, fail, success, fail prints twice.
        writesFailing = false;
    } else if (!writesFailing) {
        writesFailing = true;
        std::fprintf(stderr, "Corvane: the preferences could not be written to \"%s\": %s\n", file.GetPath().c_str(),
                     std::strerror(error));
    }
    return error;
}
