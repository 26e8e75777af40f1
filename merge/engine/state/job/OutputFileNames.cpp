/*
 * Builds output file names from cleaned parts, and finds or empties plug-in data folders by name.
 * Names are joined from the separator, two parts and the incoming name as the preferences say,
 * then get an extension from the preferences' table. The folder calls first insist on a single
 * plain folder name; emptying also compares resolved paths before it removes anything.
 */
#include "engine/state/job/OutputFileNames.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "IDFile.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "memory/Pointers.h"
#include "records/settings/SettingsFolders.h"

namespace fs = std::filesystem;

namespace {

constexpr int kExtensionEntries = 10;
constexpr std::size_t kExtensionEntrySize = 12;
constexpr std::size_t kMaxExtension = 5;

// The control test comes first because strchr would also match a zero byte, at the end of its
// list. Bytes from 0x80 up pass, so UTF-8 text stays whole.
bool Harmful(unsigned char c) {
    return c < 0x20 || c == 0x7F || std::strchr("/\\:<>\"|?*", c) != nullptr;
}

std::string FromPStr(const unsigned char* text) {
    return text ? std::string(reinterpret_cast<const char*>(text + 1), text[0]) : std::string();
}

// A plain folder name: one path component, not "." or "..".
bool PlainFolderName(const char* name) {
    if (!name || !name[0]) return false;
    const std::string_view text(name);
    if (text == "." || text == "..") return false;
    return std::none_of(text.begin(), text.end(), [](char c) { return Harmful(static_cast<unsigned char>(c)); });
}

}  // namespace

std::string CleanFileNamePart(std::string_view part) {
    if (part.size() >= 2 && std::isalpha(static_cast<unsigned char>(part[0])) && part[1] == ':')
        part.remove_prefix(2);
    std::string clean;
    clean.reserve(part.size());
    for (char c : part)
        if (!Harmful(static_cast<unsigned char>(c))) clean += c;
    // Runs after the filter, since dropping a character can bring two dots together: "./." becomes
    // ".." and is then erased. Three dots leave one.
    for (std::size_t at; (at = clean.find("..")) != std::string::npos;) clean.erase(at, 2);
    return clean;
}

// With name "Job", parts "X" and "Y" and separator "_", mode 1 gives "X-Y_Job" and mode 2
// "Job_X-Y". In other modes the parts are dropped and the name is only cleaned.
int16_t MakeOutputFileName(int32_t formatCode, const PStr255 partA, const PStr255 partB, PStr255 name) {
    if (!name) return 1;
    const VNCVAppPrefsRec& prefs = AppPrefs();
    const int16_t mode = prefs.outputNameSeparatorMode;
    const std::size_t separatorLength = std::min<std::size_t>(prefs.outputNameSeparator[0], 3);
    const std::string separator = CleanFileNamePart(
        std::string_view(reinterpret_cast<const char*>(prefs.outputNameSeparator + 1), separatorLength));
    const std::string a = CleanFileNamePart(FromPStr(partA));
    const std::string b = CleanFileNamePart(FromPStr(partB));

    std::string base;
    if (mode == 2) base += separator;
    base += a;
    if (!b.empty()) base += (a.empty() ? "" : "-") + b;
    if (mode == 1) base += separator;

    // The incoming name is read here, before the same buffer is overwritten at the end.
    std::string result = CleanFileNamePart(FromPStr(name));
    if (mode == 1)
        result = base + result;
    else if (mode == 2)
        result += base;

    int16_t status = 0;
    if (formatCode != 0) {
        // Stays 1 unless an entry matches; the name is written back without an extension in that
        // case.
        status = 1;
        for (int i = 0; i < kExtensionEntries; ++i) {
            // An entry holds a 4-byte code, a length byte and then the characters. The code is
            // copied out bytewise because the table is addressed as bytes.
            const uint8_t* entry = prefs.outputExtensions + kExtensionEntrySize * static_cast<std::size_t>(i);
            int32_t code = 0;
            std::memcpy(&code, entry, sizeof code);
            // An entry with code 0 matches any format and ends the search, so entries behind it
            // are not reached.
            if (code != formatCode && code != 0) continue;
            const std::size_t length = std::min<std::size_t>(entry[4], kMaxExtension);
            result += CleanFileNamePart(std::string_view(reinterpret_cast<const char*>(entry + 5), length));
            status = 0;
            break;
        }
    }
    // The length byte can count no further than 255.
    const std::size_t n = std::min<std::size_t>(result.size(), 255);
    name[0] = static_cast<unsigned char>(n);
    std::memcpy(name + 1, result.data(), n);
    return status;
}

int16_t GetTempFilesPath(const char* name, char** out) {
    if (!out) return 1;
    *out = nullptr;
    if (!PlainFolderName(name)) return 1;
    IDFile folder;
    GetPlugInDataFolder(&folder, name);
    const std::string& path = folder.GetPath();
    // The path belongs to the local IDFile, so the caller gets a copy, with room for the closing
    // zero.
    char* copy = static_cast<char*>(NewPtr(static_cast<uint32_t>(path.size() + 1)));
    if (!copy) return -1;
    std::memcpy(copy, path.c_str(), path.size() + 1);
    *out = copy;
    return 0;
}

int16_t ClearPlugInDataFolder(const char* name) {
    if (!PlainFolderName(name)) return 1;
    IDFile maker;
    GetPlugInDataFolder(&maker, "");
    IDFile folder;
    GetPlugInDataFolder(&folder, name);
    std::error_code error;
    const fs::path root = fs::weakly_canonical(maker.GetPath(), error);
    if (error) return 1;
    // The folder itself must be a real folder inside the product folder.
    if (fs::is_symlink(fs::symlink_status(folder.GetPath(), error))) return 1;
    // Both paths are resolved before the comparison, so that the parent test compares real
    // locations and not spellings.
    const fs::path target = fs::weakly_canonical(folder.GetPath(), error);
    if (error || target.parent_path() != root || !fs::is_directory(fs::symlink_status(target, error))) return 1;
    int16_t status = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(target, error)) {
        // Each removal has its own error code: one failure is remembered in the status while the
        // loop goes on to the remaining entries.
        std::error_code removeError;
        // remove_all removes a link itself, never what it points to.
        fs::remove_all(entry.path(), removeError);
        if (removeError) status = 1;
    }
    return error ? 1 : status;
}
