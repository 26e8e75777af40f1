/*
 * Serves the bus calls that edit, empty or report the search-folder settings, and the call that
 * clears work folders, record definitions and preferences. Each handler takes its arguments by
 * number and works directly on the record returned by AppPrefs, so a change holds in memory at
 * once and reaches the file through WriteAppPrefs. A handler that stops on an error returns before
 * that write. The path table has no count: an entry whose first byte is zero is free, and adding,
 * clearing and listing all rely on that.
 */
#include "engine/bus/in/settings/SearchFolders.h"

#include <cstring>
#include <string>

#include "IDFile.h"
#include "K2Vector.h"
#include "PMString.h"
#include "core/prefs/AppPrefs.h"
#include "engine/bus/in/jobs/BusPaths.h"
#include "engine/state/job/OutputFileNames.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/sources/RecordEngineGlobals.h"

namespace {

constexpr int kSearchPathEntries = 10;
// Taken from the field itself, so it follows the record's layout; sizeof does not evaluate its
// operand, so no record is built.
constexpr std::size_t kSearchPathSize = sizeof VNCVAppPrefsRec{}.searchPaths[0];

// The entry's path, never reading past its 1,024 bytes.
std::string EntryPath(const char* entry) { return std::string(entry, ::strnlen(entry, kSearchPathSize)); }

// An argument that yields no pointer leaves the stored option as it was, so a client can change
// one option without knowing the others.
void StoreOption(const MergeBusCall& call, int k, uint8_t& field) {
    if (const uint8_t* value = call.ArgAs<const uint8_t>(k)) field = *value;
}

// Puts the folder into the first free entry unless it is there already.
int16_t StoreSearchFolder(VNCVAppPrefsRec& prefs, const std::string& folder) {
    for (auto& entry : prefs.searchPaths) {
        const std::string stored = EntryPath(entry);
        if (stored.empty()) {
            // A free entry is only known to start with a zero byte. Clearing it whole removes
            // older text behind that byte and leaves the terminator, since the caller passes a
            // path of at most 1,023 bytes.
            std::memset(entry, 0, kSearchPathSize);
            std::memcpy(entry, folder.data(), folder.size());
            return 0;
        }
        if (stored == folder) return 0;
    }
    return kBusSearchPathsFull;
}

// The status runs through the steps as argument and result, and the last load starts only if it is
// still 0. Code 0 takes neither branch and returns 0.
int16_t ResetRecordDefinitions(int32_t code) {
    int16_t status = 0;
    if (code == 1) {
        status = ReloadRecordDefinitions(status);
        status = SaveRecordDefinitionsIfDirty(status);
        if (status == 0) status = LoadRecordDefinitionAndRules(nullptr);
    } else if (code == 2) {
        uint8_t changed = 0;
        uint8_t name[32] = {};
        status = ClearRecordDefinitionSet(status);
        status = LoadRecordDefinitions(0, &changed, name, status);
        status = SaveRecordDefinitionsIfDirty(status);
        if (status == 0) status = LoadRecordDefinitionAndRules(name);
    }
    return status;
}

// The bytes that describe this session rather than the user's choices.
constexpr std::size_t kKeptBytes[] = {19640, 19641, 19643, 19644, 19645, 19646, 19649, 19650};

// Saves the listed bytes, resets the record, then puts them back. They are raw offsets, so a
// layout change in front of them must be matched in the list. For example, kept[2] holds byte
// 19643, while 19642 is not listed and is left to the reset.
void ResetPreferencesKeepingSession() {
    VNCVAppPrefsRec& prefs = AppPrefs();
    auto* bytes = reinterpret_cast<uint8_t*>(&prefs);
    uint8_t kept[std::size(kKeptBytes)];
    for (std::size_t i = 0; i < std::size(kKeptBytes); ++i) kept[i] = bytes[kKeptBytes[i]];
    // Run-time fields (the registered drivers among them) stay as they are.
    SetDefaultAppPrefs(true);
    for (std::size_t i = 0; i < std::size(kKeptBytes); ++i) bytes[kKeptBytes[i]] = kept[i];
}

}  // namespace

// The folder is handled first: if it is refused, the options in the same call are not stored
// either. Without a folder the call just updates options.
int16_t AddSearchFolder(const MergeBusCall& call) {
    VNCVAppPrefsRec& prefs = AppPrefs();
    if (const IDFile* folder = call.ArgAs<const IDFile>(1)) {
        std::string canonical;
        if (!CanonicalBusFolder(folder->GetPath().c_str(), &canonical)) return kBusNotAFolder;
        if (const int16_t status = StoreSearchFolder(prefs, canonical)) return status;
    }
    StoreOption(call, 2, prefs.extraSearchOption);
    StoreOption(call, 3, prefs.searchDocumentFolder);
    StoreOption(call, 4, prefs.searchRecordLabelFolder);
    StoreOption(call, 5, prefs.searchSubfolders);
    WriteAppPrefs();
    return 0;
}

int16_t ClearSearchFolders(const MergeBusCall&) {
    VNCVAppPrefsRec& prefs = AppPrefs();
    std::memset(prefs.searchPaths, 0, sizeof prefs.searchPaths);
    prefs.searchRecordLabelFolder = prefs.searchDocumentFolder = 0;
    prefs.extraSearchOption = prefs.searchSubfolders = 0;
    WriteAppPrefs();
    return 0;
}

// The option bytes are numbered from 1 here but from 2 in AddSearchFolder, where the folder comes
// first.
int16_t GetSearchFolders(const MergeBusCall& call) {
    const VNCVAppPrefsRec& prefs = AppPrefs();
    call.Put<uint8_t>(1, prefs.extraSearchOption);
    call.Put<uint8_t>(2, prefs.searchDocumentFolder);
    call.Put<uint8_t>(3, prefs.searchRecordLabelFolder);
    call.Put<uint8_t>(4, prefs.searchSubfolders);
    if (auto* list = call.ArgAs<K2Vector<PMString>>(5)) {
        list->clear();
        for (const auto& entry : prefs.searchPaths) {
            const std::string path = EntryPath(entry);
            // kNoTranslate keeps the path from being looked up as a translatable string.
            if (!path.empty()) list->push_back(PMString(path.c_str(), PMString::kNoTranslate));
        }
    }
    return 0;
}

// The stages run in argument order and each value is checked only when its stage is reached. With
// a3 = 3 the requested folders have already been emptied when -6040 is returned; with a4 = 5 the
// definitions have been reset as well.
int16_t CleanUpAndReset(const MergeBusCall& call) {
    if (call.ValueOf<uint8_t>(1, 0) && ClearPlugInDataFolder("Index Files") != 0) return 1;
    if (call.ValueOf<uint8_t>(2, 0) && ClearPlugInDataFolder("TempFiles") != 0) return 1;
    const int32_t definitions = call.ValueOf<int32_t>(3, 0);
    if (definitions < 0 || definitions > 2) return kBusBadDefinitionReset;
    if (const int16_t status = ResetRecordDefinitions(definitions)) return status;
    const int32_t prefs = call.ValueOf<int32_t>(4, 0);
    if (prefs == 1) {
        ResetPreferencesKeepingSession();
        WriteAppPrefs();
    } else if (prefs == 2) {
        // Only the version changes here; the other fields keep their values for the rest of the
        // session.
        AppPrefs().prefsVersion = -1;
        WriteAppPrefs();
    } else if (prefs != 0) {
        return kBusBadPrefsReset;
    }
    return 0;
}
