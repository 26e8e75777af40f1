// Attached data: keyed blocks of bytes that the merge plug-in keeps in the
// persistent stores of page items and documents.
//
// A store block (`PageItemTagStore`, all numbers big-endian) is an 8-byte
// header (payload length, version 1) and records one after another, each
// its data length, its four-character key and its data. A key occurs at
// most once; readers take the first record with the key. Documents written
// by earlier versions carry these blocks, so the layout never changes.
//
// A block is sound only when it is exactly payload length + 8 bytes long and
// every record lies inside the payload. A damaged block reads as empty; the
// next write rebuilds it from empty, drops its old records and says so with
// an error alert.
//
// Level 1 is a page item's store, kept per owner mode (0 the Corvane owner,
// interface 0xC3B00, written through command 0xC3B03; else the Vendora
// owner, 0xC3800 and 0xC3803). Level 0 is the document's store (interface
// 0xC3902 on the document's workspace), set directly; documents of earlier
// versions kept it in the owner's older store (0xC3900 or 0xACE00), which
// is only read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FourCharCode.h"
#include "UIDRef.h"
#include "memory/Handles.h"
#include "tagstore/TagStore.h"

// The owner mode of the Corvane owner's stores.
inline constexpr int16_t kCorvaneOwner = 0;

// Page-item keys.
inline constexpr uint32_t kAttachedVarLink = MakeFourCharCode("ZVQp");        // a VarLinkRec
inline constexpr uint32_t kAttachedChartTag = MakeFourCharCode("ZVQq");       // chart-tag record
inline constexpr uint32_t kAttachedActionFrame = MakeFourCharCode("zvqP");    // action-frame JSON
inline constexpr uint32_t kAttachedControlBox = MakeFourCharCode("zvqG");     // a 32-bit value
inline constexpr uint32_t kAttachedVariableItem = MakeFourCharCode("zvqH");   // 4 zero bytes
inline constexpr uint32_t kAttachedPassThruImage = MakeFourCharCode("zvqL");  // 4 zero bytes
inline constexpr uint32_t kAttachedPdfPageValue = MakeFourCharCode("zvqM");   // a 32-bit value
inline constexpr uint32_t kAttachedPdfPageText = MakeFourCharCode("zvqQ");    // UTF-8 text
inline constexpr uint32_t kAttachedMergeInfo = MakeFourCharCode("zvqI");      // two 32-bit numbers
inline constexpr uint32_t kAttachedNamedObject = MakeFourCharCode("zvqJ");    // 260 bytes
inline constexpr uint32_t kAttachedThreadInfo = MakeFourCharCode("zvqK");     // two 32-bit numbers
// Document keys.
inline constexpr uint32_t kAttachedNotes = MakeFourCharCode("zvqN");          // 20-byte notes block
inline constexpr uint32_t kAttachedInfoText = MakeFourCharCode("zvqO");       // UTF-8 text
inline constexpr uint32_t kAttachedDefinition = MakeFourCharCode("ZVQg");     // carried definition text
inline constexpr uint32_t kAttachedDocSettings = MakeFourCharCode("ZVQs");    // DocumentSettingsRecord

inline constexpr int16_t kDocumentLevel = 0;
inline constexpr int16_t kItemLevel = 1;

#pragma pack(push, 1)

// The document settings record ('ZVQs'), 620 bytes. Stored big-endian; in
// memory the five numbers are in host byte order and the byte fields are
// copied unchanged. Only the definition name has a meaning here; the other
// fields belong to whoever fills them.
struct DocumentSettingsRecord {
    int16_t words[4];
    int32_t number;
    uint8_t bytes12[48];
    uint8_t definitionName[48];  // length-prefixed
    uint8_t bytes108[256];
    uint8_t bytes364[256];
};
static_assert(sizeof(DocumentSettingsRecord) == 620);
static_assert(offsetof(DocumentSettingsRecord, number) == 8);
static_assert(offsetof(DocumentSettingsRecord, bytes12) == 12);
static_assert(offsetof(DocumentSettingsRecord, definitionName) == 60);
static_assert(offsetof(DocumentSettingsRecord, bytes108) == 108);
static_assert(offsetof(DocumentSettingsRecord, bytes364) == 364);

#pragma pack(pop)

// ---- stores of page items and documents -----------------------------------

// 1 when the key was found, else 0. With `block` the data is copied into a
// new pointer block of exactly its length (the caller's, DisposePtr); the
// length goes to `length`. Level 0 reads the document store of the document
// that `object` belongs to, falling back to the owner's older store when the
// current one does not give the key with a non-zero length.
int16_t GetItemAttachedData(const UIDRef& object, int16_t level, uint32_t key, void** block, int32_t* length,
                            int16_t ownerMode);
// Writes `length` bytes of `data` (a pointer block, or null to delete the
// key). 1 when the store was updated; 0 when there is no store, memory ran
// out, or the host's command (or the document store's setter) failed; the
// stored block is then unchanged. `data` is consumed: freed either way.
int16_t SetItemAttachedData(const UIDRef& object, int16_t level, uint32_t key, void* data, int32_t length,
                            int16_t ownerMode);

// The carried definition ('ZVQg'). Operation 1: a new handle with the
// record's data in *handle (null when absent); 1 when found. Operation 2:
// replaces the record by the whole content of *handle, or deletes it when
// *handle is null (the handle stays the caller's); 1 when written. Other
// operations: 0.
int16_t GetDocumentAttachedData(const UIDRef& document, int16_t operation, MemHandle* handle, int16_t ownerMode);
// The settings record ('ZVQs'). Operation 1 reads it into `record` (1 when
// found; a stored record that is not 620 bytes counts as absent); operation
// 2 writes `record` (1 when written). Other operations: 0.
int16_t SetDocumentAttachedData(const UIDRef& document, int16_t operation, DocumentSettingsRecord* record,
                                int16_t ownerMode);
