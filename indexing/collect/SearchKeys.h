// The search keys that the merge plug-in's price mode knows for a page item
// (selector 591) and for the text a frame shows (selector 592), asked under
// 'ZvqL', which switches the merge plug-in to its price mode first. Each
// key found becomes a tag with the key as its level-1 text.
#pragma once

#include <cstdint>

#include "UIDRef.h"
#include "bus/ModuleCallBlock.h"
#include "tags/IndexTag.h"

// Appends a tag for the item's own price link, when it has one.
void ReadItemSearchKey(const UIDRef& item, IndexTagList& tags);
// Appends a tag for each data tag in the text the frame shows.
void CollectTextSearchKeys(const UIDRef& frame, IndexTagList& tags);

// The two questions themselves, each one call under 'ZvqL': argument k of
// the selector from parameter k (null pointers stay null). -1708 when the
// merge plug-in did not take the call (the outputs then as the caller left
// them), else the status of its reply.
inline constexpr int16_t kVarLinkNotAnswered = -1708;
// 591: a1 the item, a2 extraction-record name, a3 link key, a10 a C string
// the answer allocates (the caller frees it).
int16_t QueryItemVarLink(const UIDRef& item, uint8_t* name, uint8_t* key, char** auxKeys);
// 592: a1 the item, a2 the text position, a3 the direction, a19 the text
// kind, a20 the geometry mode; a4 name, a5 key, a12 auxiliary key and a13
// tagged text (C strings the answer allocates), a16 and a17 the start and
// end of the tag found.
struct TextVarLinkQuery {
    int32_t position = 0;
    uint8_t direction = 0;
    uint8_t textKind = 0;
    int32_t geometryMode = 0;
    uint8_t* name = nullptr;
    uint8_t* key = nullptr;
    char** auxKeys = nullptr;
    char** taggedText = nullptr;
    int32_t* tagStart = nullptr;
    int32_t* tagEnd = nullptr;
};
int16_t QueryTextVarLink(const UIDRef& item, TextVarLinkQuery& query);

// How the questions reach the merge plug-in: the plug-in's router by
// default; tests put a recording stand-in of the receiver here.
using SearchKeyTransport = int32_t (*)(ModuleCallBlock* block);
void SetSearchKeyTransport(SearchKeyTransport transport);  // null: the router
