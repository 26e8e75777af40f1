/*
 * Keeps, for the length of one run, a list of uses for each asset index and serves them as
 * numbered rows. BeginAssetUseList creates the lists, AddAssetUse fills them, GetAssetUseRow reads
 * them, and EndAssetUseList frees them. The lists and a reading cursor are shared static state,
 * and both are reset together at the beginning and the end. Data text, path and location are not
 * stored in the finished row form but fetched from the asset list when a row is built.
 */
#include "reports/assets/AssetUseList.h"

#include <memory>
#include <new>
#include <vector>

#include "records/definitions/RecordDefinition.h"
#include "reports/assets/AssetList.h"
#include "reports/assets/AssetText.h"

namespace {

constexpr int16_t kUseListNoMemory = 347;
constexpr int16_t kUseIndexBeyondEnd = 370;

using UseLists = std::vector<std::vector<AssetUse>>;

// A null pointer means that no run is active, which is different from an active run whose list is
// still empty.
std::unique_ptr<UseLists>& Lists() {
    static std::unique_ptr<UseLists> lists;
    return lists;
}

// Where the last row was found, so consecutive rows cost one step each.
struct RowCursor {
    // Starts at -1 so that the first matching use counts as row 0.
    int32_t lastRow = -1;
    int32_t asset = 0;
    int32_t use = 0;  // the next use to look at
};
RowCursor& Cursor() {
    static RowCursor cursor;
    return cursor;
}

// The name starts with its length byte, and the text follows from byte 1. A length above 31 is
// cut, so a length byte of 40 reads 31 bytes.
PMString NameOf(const ExtractionRecord& record) {
    return assettext::DataText(record.name + 1, record.name[0] > 31 ? 31 : record.name[0], 0);
}

const char* LinkKindKey(int32_t kind) {
    switch (kind) {
        case 2: return "0x1B9B00kVNCVLinkTypeArticleStringKeyy";
        case 3: return "0x1B9B00kVNCVLinkTypeTessaryStringKeyy";
        case 4: return "0x1B9B00kVNCVLinkTypeCVImageStringKey";
        default: return "0x1B9B00kVNCVLinkTypePictureStringKey";
    }
}

const char* LinkKindPlain(int32_t kind) {
    switch (kind) {
        case 2: return "Article";
        case 3: return "Tessary";
        case 4: return "CV Image";
        default: return "Picture";
    }
}

const char* FileTypePlain(int32_t type) {
    switch (type) {
        case 0: return "Generic";
        case 1: return "Tessary";
        case 2: return "Tessary Master";
        default: return "Strichel";
    }
}

PMString Name(int16_t plain, const char* plainText, const char* key) {
    return plain ? assettext::Translated(key) : assettext::Plain(plainText);
}

void FillRow(const AssetUse& use, int32_t assetIndex, int16_t plain, AssetUseRow* out) {
    PMString dataText;
    PMString path;
    int32_t fileType = 0;
    AssetLocation location;
    GetNthAsset(assetIndex, &dataText, &path, nullptr, &fileType, &location);
    out->dataText = dataText;
    out->path = path;
    out->fileType = plain ? assettext::Translated(AssetFileTypeKey(fileType)) : assettext::Plain(FileTypePlain(fileType));
    out->linkName = use.linkName;
    out->linkKind = Name(plain, LinkKindPlain(use.linkKind), LinkKindKey(use.linkKind));
    if (use.linkKind == 2 && use.frameUse) out->linkKind += Name(plain, " (Frame)", "0x1B9B00kVNCVLinkTypeBoxStringKey");
    // A URL that was only tested has no local path, but its code 200 still counts as present.
    const bool present = !path.IsEmpty() || location.code == 200;
    out->status = present ? Name(plain, "OK", "0x1B9B00kVNCVPreFlightAssetStatusOKStringKey")
                          : Name(plain, "Missing", "0x1B9B00kVNCVPreFltAssetStatusMissingStringKey");
    // A verification result replaces "OK" only for an asset with a path: 1 gives "Verified" and
    // other non-zero values give "Damaged". Status 0 leaves the text chosen above.
    if (!path.IsEmpty() && location.status != 0) {
        out->status = location.status == 1
                           ? Name(plain, "Verified", "0x1B9B00kVNCVPreFlightAssetStatusVerifiedStringKey")
                           : Name(plain, "Damaged", "0x1B9B00kVNCVPreFlightAssetStatusDamagedStringKey");
    }
    out->locationCode = location.code;
    out->locationMessage = location.message;
    out->assetIndex = assetIndex;
}

}  // namespace

int16_t BeginAssetUseList(uint8_t* outOfMemory, int16_t status) {
    if (status) return status;
    Lists().reset(new (std::nothrow) UseLists());
    // The cursor holds positions in the previous lists, so it must start over with the new ones.
    Cursor() = RowCursor{};
    if (!Lists()) {
        if (outOfMemory) *outOfMemory = 1;
        return kUseListNoMemory;
    }
    return 0;
}

// Weak, like the other shutdown steps, so the start-up tests can watch
// shutdown call it.
__attribute__((weak)) int16_t EndAssetUseList(int16_t status) {
    // Unlike BeginAssetUseList, this works even when the incoming status is non-zero, so the lists
    // are also freed after an error.
    Lists().reset();
    Cursor() = RowCursor{};
    return status;
}

int16_t IsAssetUseListActive() { return Lists() ? 1 : 0; }

int16_t AddAssetUse(const ExtractionRecord* record, int16_t frameUse, const uint8_t* data, int32_t length,
                    int16_t dataEncoding, int32_t assetIndex, uint8_t* active, int16_t status) {
    if (status) return status;
    // Set before the argument checks, so the caller learns whether a list exists even when nothing
    // is stored.
    if (active) *active = Lists() ? 1 : 0;
    if (!record || !data || !Lists()) return 0;
    if (assetIndex < 0) return 0;
    UseLists& lists = *Lists();
    // Keeps use list k matched to asset k without gaps. With 3 lists, index 2 adds to the last
    // one, index 3 opens a fourth, and index 4 is refused.
    if (assetIndex > static_cast<int32_t>(lists.size())) return kUseIndexBeyondEnd;
    if (assetIndex == static_cast<int32_t>(lists.size())) lists.emplace_back();
    AssetUse use;
    use.dataText = assettext::DataText(data, length, dataEncoding);
    use.linkName = NameOf(*record);
    use.linkKind = record->type;
    use.frameUse = frameUse;
    std::vector<AssetUse>& uses = lists[static_cast<size_t>(assetIndex)];
    for (const AssetUse& known : uses) {
        // Link kind and frame use are not compared, so the first use stored keeps its values when
        // the same pair comes again.
        if (known.linkName == use.linkName && known.dataText == use.dataText) return 0;
    }
    uses.push_back(std::move(use));
    return 0;
}

int16_t GetAssetUseRow(int32_t row, int16_t plain, AssetUseRow* out) {
    if (!out) return 0;
    *out = AssetUseRow{};
    if (!Lists() || row < 0) return 0;
    const UseLists& lists = *Lists();
    RowCursor& cursor = Cursor();
    // The cursor only moves forward. After row 5, asking for row 6 continues from there, while
    // asking for row 5 or an earlier one starts again at the first asset.
    if (row <= cursor.lastRow) cursor = RowCursor{};
    int32_t reached = cursor.lastRow;
    PMString assetText;
    int32_t textOf = -1;  // the asset whose data text assetText holds
    while (true) {
        // Both limits are needed, as the asset list and the use lists grow separately and either
        // may be the shorter.
        if (cursor.asset >= AssetCount() || cursor.asset >= static_cast<int32_t>(lists.size())) return 0;
        const std::vector<AssetUse>& uses = lists[static_cast<size_t>(cursor.asset)];
        if (cursor.use >= static_cast<int32_t>(uses.size())) {
            ++cursor.asset;
            cursor.use = 0;
            continue;
        }
        // The asset's text is fetched once for all its uses in this call, and not at all for
        // assets without uses.
        if (textOf != cursor.asset) {
            GetNthAsset(cursor.asset, &assetText, nullptr, nullptr, nullptr, nullptr);
            textOf = cursor.asset;
        }
        // The cursor moves past the use before it is tested, so neither a skipped use nor a
        // returned one is looked at again by the next step.
        const AssetUse& use = uses[static_cast<size_t>(cursor.use++)];
        // A use whose text differs from its asset's is passed over without taking a row number.
        if (!(use.dataText == assetText)) continue;
        if (++reached == row) {
            cursor.lastRow = row;
            FillRow(use, cursor.asset, plain, out);
            return 1;
        }
    }
}
