// Small text helpers of the link code: the characters between two text
// positions, and the key change and text-tag parse of a text frame's story.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "TextIterator.h"
#include "UIDRef.h"

// Appends to `text` every character from `first` up to, not including,
// `second` (pairs of surrogates as one character); `out` is set to `text`,
// which is returned.
PMString& GetTextBetweenIterators(PMString*& out, TextIterator first, TextIterator second, PMString& text);

// The key change of the document operations (change kinds 1 to 4), which
// they install when they start; until then null, and GetFrameTagText does
// nothing.
using ChangeKeysInPageItemProc = int16_t (*)(const UIDRef& item, const uint8_t* newKey, int16_t changeKind);
extern ChangeKeysInPageItemProc ChangeKeysInPageItemHook;

// For a text frame: hands it to the key change with kind 1 and `newKey`
// (length-prefixed); otherwise nothing.
void GetFrameTagText(const UIDRef& item, const uint8_t* newKey);

// For a text frame: turns the text tags of its whole story, its final mark
// left out, into data tags (ParseDataTagsInText); otherwise nothing.
void ParseFrameDataTags(const UIDRef& item);

// In place; the same pointer (null for null). Kept for the plug-in's old
// callers; nothing of the system calls them.
char* strrev(char* text);
char* strupr(char* text);
