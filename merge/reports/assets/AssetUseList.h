// The asset-use list: during a preflight or output run, which variable
// link used which asset. It exists only between BeginAssetUseList and
// EndAssetUseList; use list k belongs to asset k of the asset list.
//
// Statuses follow the engine's convention: a non-zero incoming status is
// returned unchanged and nothing is done. Main thread only.
#pragma once

#include <cstdint>

#include "PMString.h"

struct ExtractionRecord;

struct AssetUse {
    PMString dataText;  // normally the asset's own; only an equal one makes a row
    PMString linkName;  // the extraction record's name
    int32_t linkKind = 0;  // 2 text file, 3 item group, 4 CV image, other picture
    int16_t frameUse = 0;  // 1 from a frame link, 0 from a text link
};

// Creates the empty list; 347 and `outOfMemory` set when it cannot.
int16_t BeginAssetUseList(uint8_t* outOfMemory, int16_t status);
// Frees the list when it exists; the status unchanged.
int16_t EndAssetUseList(int16_t status);
int16_t IsAssetUseListActive();
// Appends a use to use list `assetIndex` unless one with the same link
// name and data text (exact) is there. Without a record, data or list: 0
// and nothing stored (`active` 0 for a missing list, else 1). A negative
// index does nothing; an index equal to the number of use lists appends a
// new one first; a greater one answers 370.
int16_t AddAssetUse(const ExtractionRecord* record, int16_t frameUse, const uint8_t* data, int32_t length,
                    int16_t dataEncoding, int32_t assetIndex, uint8_t* active, int16_t status);

// One row of the asset-use view. Texts and the code are reset first.
struct AssetUseRow {
    PMString dataText, fileType, linkName, linkKind, status, path, locationMessage;
    int32_t locationCode = -1;
    int32_t assetIndex = -1;
};
// Row `row` of the view: the uses of all assets in order whose data text
// equals their asset's. `plain` 0 gives the plain names, 1 the translated
// keys. 1 when there is such a row, else 0.
int16_t GetAssetUseRow(int32_t row, int16_t plain, AssetUseRow* out);
