/*
 * Names temporary EPS files in the plug-in's data folder and later deletes the files whose names
 * fit that pattern. MakeBarcodeTempFile and IsBarcodeTempFileName describe the same pattern from
 * two sides, so a change to one needs the same change in the other, or clearing would pass over
 * files made here.
 */
#include "eps/BarcodeTempFiles.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "FileUtils.h"
#include "files/SettingsBase.h"

namespace {

// Sets apart names made within the same second; the time in the name sets apart separate runs, in
// which the counter starts again.
uint32_t NameCounter = 0;

const char* PrefixOf(int32_t symbology) {
    switch (symbology) {
        case 0: return "QR";
        case 1: return "DM";
        case 2: return "CM";
        default: return "";
    }
}

bool AllOf(std::string_view text, bool (*test)(char)) {
    // An empty text fails, so "QR.eps", with nothing between prefix and extension, is not taken
    // for a temporary file.
    if (text.empty()) return false;
    for (char c : text)
        if (!test(c)) return false;
    return true;
}

}  // namespace

int16_t GetPlugInDataFolder(IDFile* folder, const char* name) {
    GetSettingsBase(folder);
    // Goes down one level at a time, so that each parent is dealt with before its child.
    for (const char* part : {"Brenmoor", "Quadrix"}) {
        FileUtils::AppendPath(folder, part);
        FileUtils::CreateFolderIfNeeded(*folder);
    }
    if (name && *name) {
        FileUtils::AppendPath(folder, name);
        FileUtils::CreateFolderIfNeeded(*folder);
    }
    return 0;
}

int16_t MakeBarcodeTempFile(IDFile* file, int32_t symbology) {
    GetPlugInDataFolder(file, kQuadrixTempFolderName);
    char name[64];
    // Only the name is made; no file is created. The first name for symbology 0 at time 255 would
    // be "QR1ff.eps": counter 1, then ff.
    std::snprintf(name, sizeof name, "%s%u%x.eps", PrefixOf(symbology), ++NameCounter,
                  static_cast<unsigned>(std::time(nullptr)));
    FileUtils::AppendPath(file, name);
    return 0;
}

bool IsBarcodeTempFileName(std::string_view name) {
    constexpr std::string_view kExtension = ".eps";
    if (name.size() <= kExtension.size() || name.substr(name.size() - kExtension.size()) != kExtension) return false;
    name.remove_suffix(kExtension.size());
    // At most one prefix is removed, and none is required, since other symbologies are named
    // without one: "1ff.eps" passes, "QRDM1.eps" does not.
    for (std::string_view prefix : {"QR", "DM", "CM"})
        if (name.substr(0, 2) == prefix) {
            name.remove_prefix(2);
            break;
        }
    // Counter and time run together: digits, then hexadecimal digits.
    return AllOf(name, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

int32_t ClearBarcodeTempFiles() {
    IDFile folder;
    GetPlugInDataFolder(&folder, kQuadrixTempFolderName);
    const std::filesystem::path path(folder.GetPath());
    std::error_code error;
    // symlink_status does not follow links, so if the folder is itself a symbolic link nothing in
    // its target is deleted. The entries below are tested the same way.
    if (!std::filesystem::is_directory(std::filesystem::symlink_status(path, error))) return 0;
    int32_t removed = 0;
    for (std::filesystem::directory_iterator it(path, error), end; !error && it != end; it.increment(error)) {
        const auto status = it->symlink_status(error);
        if (error || !std::filesystem::is_regular_file(status)) continue;
        if (!IsBarcodeTempFileName(it->path().filename().string())) continue;
        // Kept apart from `error`, which the loop condition tests, so a file that cannot be
        // removed is skipped and the rest are still cleared.
        std::error_code gone;
        if (std::filesystem::remove(it->path(), gone)) ++removed;
    }
    return removed;
}
