// Small services of the merge engine over documents and page items: the
// attached object name of an item ('zvqJ'), a named-object search, a new
// spread, joining a list of names, and the Sarnet chart-tag sort names.
//
// Each is one call and keeps no state of its own apart from the two Sarnet
// sort names. Missing arguments answer 1; no service shows an alert.
// Main thread only.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "UIDRef.h"
#include "strings/PStr255.h"

class IDocument;

// The rule record of `item` from the rules module (selector 2001): its
// name, value text and search criteria name into `name`, `value` and
// `criteria` (256 bytes each; emptied when the module gives none). The
// item's page lies in output unit `*unitNumber` - 1 (0 when on no page) of
// spread `*spreadIndex` (-1 when none). Any out may be null. The rules
// module's status: -1018 when it is absent.
int16_t GetItemRuleInfo(const UIDRef* item, PStr255 name, PStr255 value, PStr255 criteria, int32_t* spreadIndex,
                        int32_t* unitNumber);

// The page item that owns `item`: a page or a page item (frame, group)
// owns itself; an anchored object stands for the item it anchors; a frame's
// content and text items climb to the nearest page item. Anything else is
// its own owner; an item that names nothing gives the invalid reference.
void GetOwningItem(UIDRef* owner, const UIDRef& item);

// The 'zvqJ' block: a big-endian version word 1 and the text as a
// length-prefixed string, 260 bytes.
inline constexpr int32_t kAttachedTextBlockSize = 260;

// A non-empty text is stored as the item's 'zvqJ' block; an empty or
// missing text removes it. 1 when the store fails or `item` is missing.
int16_t SetItemAttachedText(const UIDRef* item, const unsigned char* text);
// `text` (256 bytes) is emptied, then gets the text of a version-1 block.
// 1 without arguments, else 0.
int16_t GetItemAttachedText(const UIDRef* item, PStr255 text);

// The first item of page `page` (page 0 when null) whose attached name is
// `name`, into `found` (cleared first). The walk's result; 1 on missing
// arguments.
int32_t FindNamedObject(const UIDRef* document, const unsigned char* name, const int32_t* page, UIDRef* found);

// Appends the consecutive length-prefixed strings of the pointer block
// `block`, separated by ", ", to `text` and marks it not translatable; a
// string running past the block's end is left out. -1 without block.
int16_t JoinPStringList(const void* block, PMString& text);

// A new spread of one page after the last, sized like its neighbour. The
// command's error; 1 when a step fails.
int32_t AppendSpread(IDocument* document, UIDRef* firstPage, UIDRef* spread);

// The 268-byte Sarnet chart-tag record.
inline constexpr int32_t kSarnetTagRecSize = 268;
// With status 0 copies the record, freeing the source (a pointer block)
// when asked. Returns status.
int16_t CopySarnetTagRec(void* source, int16_t freeSource, void* destination, int16_t status);
// With status 0 a new copy in *out; 312 when memory fails.
int16_t CloneSarnetTagRec(const void* source, void** out, int16_t status);

// The sort key and group list of the Sarnet sort and its done flag.
struct SarnetSortNames {
    PStr255 key;
    PStr255 groups;
    uint8_t done;
};
SarnetSortNames& SarnetSort();
void ClearSarnetSortNames();
// 1 when both names are already set. Else reads `spec`: the characters
// before a "p" (any case) are the key (spaces skipped); after it a "g"
// starts the group list, where "_" becomes ",", a "0" counts only after a
// character other than ",", spaces are skipped; "-" or "." ends the text.
// Without the quiet flag the user confirms both (SarnetSetupDialogs, with
// the page names of `document`, the front document when null); a cancel
// answers 0 and stores nothing. Otherwise both names are stored; 1.
int16_t ParseSarnetSortSpec(const unsigned char* spec, int16_t quiet, int16_t* result,
                            IDocument* document = nullptr);
