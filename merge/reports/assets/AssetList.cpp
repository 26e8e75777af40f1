/*
 * Keeps one process-wide list of assets in arrival order, with a map from data text to position
 * for lookups that ignore case. Texts arriving as C strings are converted to PMString first, so
 * adding and finding use the same key form. Repeated texts update their entry in place, which
 * keeps handed-out indexes valid until ClearAssetList.
 */
#include "reports/assets/AssetList.h"

#include <cstring>
#include <map>
#include <vector>

#include "reports/assets/AssetText.h"

namespace {

// Keys compare as the list's lookups do: letter case ignored.
struct IgnoringCase {
    bool operator()(const PMString& a, const PMString& b) const { return a.Compare(false, b) < 0; }
};

// `byText` holds positions in `entries`, not pointers, because the vector may move its elements
// when it grows. Both must change together, and erasing a single entry would shift the positions
// after it.
struct AssetList {
    std::vector<AssetEntry> entries;
    std::map<PMString, int32_t, IgnoringCase> byText;
};

AssetList& List() {
    static AssetList list;
    return list;
}

// The pointer is good only until the next append or clear. On a miss `index` is left untouched.
AssetEntry* Find(const PMString& dataText, int32_t* index) {
    AssetList& list = List();
    auto it = list.byText.find(dataText);
    if (it == list.byText.end()) return nullptr;
    if (index) *index = it->second;
    return &list.entries[static_cast<size_t>(it->second)];
}

}  // namespace

int16_t AddAsset(const PMString& dataText, const PMString& path, int16_t dataEncoding, int32_t fileType,
                 const AssetLocation* location, int32_t* index) {
    int32_t at = -1;
    if (AssetEntry* entry = Find(dataText, &at)) {
        // The path is replaced even by an empty one, so a caller that must not lose a found path
        // has to look first, as NotFound in AssetResolution.cpp does.
        entry->path = path;
        if (location) entry->location = *location;
        if (index) *index = at;
        return 1;
    }
    AssetList& list = List();
    AssetEntry entry;
    entry.dataText = dataText;
    entry.dataText.SetTranslatable(false);
    entry.path = path;
    entry.path.SetTranslatable(false);
    entry.fileType = fileType;
    entry.dataEncoding = dataEncoding;
    if (location) entry.location = *location;
    // The size before the append is the position the new entry will have.
    at = static_cast<int32_t>(list.entries.size());
    list.entries.push_back(std::move(entry));
    // `entry` has been moved from by now, so the key is read back from the stored element.
    list.byText.emplace(list.entries.back().dataText, at);
    if (index) *index = at;
    return 0;
}

int16_t AddAssetByName(const char* data, const char* utf8Path, int16_t dataEncoding, int32_t fileType,
                       const AssetLocation* location, int32_t* index) {
    // A null path becomes an empty one, which the list treats as "not found".
    return AddAsset(assettext::DataText(data, dataEncoding), assettext::FromUtf8(utf8Path ? utf8Path : ""),
                    dataEncoding, fileType, location, index);
}

int16_t FindAsset(const char* data, char* pathBuffer, int16_t dataEncoding, int32_t* fileType,
                  AssetLocation* location, int32_t* index) {
    if (!data) return 0;
    const AssetEntry* entry = Find(assettext::DataText(data, dataEncoding), index);
    if (!entry) return 0;
    // The buffer must hold kAssetPathBufferSize bytes; its size is not passed in.
    if (pathBuffer) assettext::CopyUtf8(entry->path.GetUTF8String(), pathBuffer, kAssetPathBufferSize);
    if (fileType) *fileType = entry->fileType;
    if (location) *location = entry->location;
    return 1;
}

int16_t GetNthAsset(int32_t index, PMString* dataText, PMString* path, int16_t* dataEncoding, int32_t* fileType,
                    AssetLocation* location) {
    const AssetList& list = List();
    if (index < 0 || index >= static_cast<int32_t>(list.entries.size())) return 0;
    const AssetEntry& entry = list.entries[static_cast<size_t>(index)];
    if (dataText) *dataText = entry.dataText;
    if (path) *path = entry.path;
    if (dataEncoding) *dataEncoding = entry.dataEncoding;
    if (fileType) *fileType = entry.fileType;
    if (location) *location = entry.location;
    return 1;
}

const char* AssetFileTypeKey(int32_t fileType) {
    switch (fileType) {
        case kAssetGenericFile: return "0x1B9B00kVNCVFileTypeGenericStringKey";
        case kAssetDocumentFile: return "0x1B9B00kVNCVFileTypeTessaryStringKey";
        case kAssetMasterSpread: return "0x1B9B00kVNCVFileTypeTessaryMasterStringKey";
        default: return "0x1B9B00kVNCVFileTypeStrichelStringKey";
    }
}

int16_t GetAssetRow(int32_t index, PMString* dataText, PMString* fileTypeName, PMString* path,
                    AssetLocation* location) {
    // Emptied before the lookup, so an index out of range leaves no text of an earlier row behind.
    if (dataText) dataText->Clear();
    if (fileTypeName) fileTypeName->Clear();
    if (path) path->Clear();
    int32_t fileType = 0;
    if (!GetNthAsset(index, dataText, path, nullptr, &fileType, location)) return 0;
    if (fileTypeName) *fileTypeName = assettext::Translated(AssetFileTypeKey(fileType));
    return 1;
}

void CountAssets(int32_t* found, int32_t* missing) {
    int32_t present = 0;
    int32_t absent = 0;
    for (const AssetEntry& entry : List().entries) {
        // Unverified assets (status 0) count as found. Of three entries, one with a path and
        // status 0, one with a path and status 2 and one without a path, this gives 1 found and 2
        // missing.
        if (!entry.path.IsEmpty() && entry.location.status != 2)
            ++present;
        else
            ++absent;
    }
    if (found) *found = present;
    if (missing) *missing = absent;
}

int32_t AssetCount() { return static_cast<int32_t>(List().entries.size()); }

void ClearAssetList() {
    // A position left in the map would point past the emptied vector.
    List().byText.clear();
    List().entries.clear();
}
