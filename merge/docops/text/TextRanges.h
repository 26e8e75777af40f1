// Text range helpers: the small story edits every text change of the merge
// goes through (insert, delete, attributes, the line around a position,
// inline items, recomposing), each wrapping one host command so that the
// callers share one set of rules for story ends: a story ends with one
// end-of-story mark that no helper replaces. All run on the main thread
// inside the caller's command sequence; results are the commands' (0 ok).
#pragma once

#include <cstdint>
#include <vector>

#include "AttributeBossList.h"
#include "ITextModel.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

// A paragraph or line break of a story's text.
inline bool IsLineBreak(char16_t c) { return c == u'\r' || c == u'\n'; }

// Inserts `text` at `*index` with the formatting in effect there; on
// success `*index` moves past it. 1 when the story has no command.
int32_t InsertTextWithAttrs(ITextModel* story, int32_t* index, const PMString& text);
int32_t InsertWideTextWithAttrs(ITextModel* story, int32_t* index, const WideString& text);

// Deletes [index, index + length). A one-character delete that leaves the
// story's length unchanged (the character could not go alone) inserts a
// space at index and deletes it together with what stayed.
int32_t DeleteTextRange(ITextModel* story, int32_t index, int32_t length);

// Applies the attributes to [start, start + length) (1 when no command).
int32_t ApplyTextAttributes(ITextModel* story, int32_t start, int32_t length, const AttributeBossList& attributes);
// The same with the range shortened by one when it reaches the story's end;
// always 0.
int32_t ApplyTextAttributesToLink(ITextModel* story, int32_t index, int32_t length,
                                  const AttributeBossList& attributes);
// Clears the overrides of the given attribute classes over the range.
int32_t RemoveTextAttribute(ITextModel* story, int32_t start, int32_t length, const std::vector<ClassID>& classes);

// The line around `index`: the text between the CR or LF before it (or its
// paragraph's start) and the CR or LF after it (or its paragraph's end, the
// paragraph end left out). The paragraph is returned as the enclosing
// range. 1 when the story has no paragraph at `index`.
int32_t FindTextLinkRange(ITextModel* story, int32_t index, int32_t* start, int32_t* length,
                          int32_t* enclosingStart, int32_t* enclosingLength);

// Makes the page item the inline item of the story at `index` (an object
// replacement character is inserted there first). 1 without a story.
int32_t InsertItemAsInline(const UIDRef& story, int32_t index, const UIDRef& item);
// Puts `clone` where the inline item `source` is anchored and deletes the
// source; 1 when the source is not an inline item.
int32_t ReanchorCloneAsInline(const UIDRef& source, const UIDRef& clone);

// Recomposes the story or document (with `reset`, all of it); always 0.
int32_t SetStoryRecompose(IPMUnknown* storyOrDocument, int16_t reset);
int32_t RecomposeDocument(const UIDRef& document, int16_t reset);

// 1 when the multi-column text item shows no text.
int16_t IsTextFrameEmpty(const UIDRef& textItem);
