// The host operations the text form of a bar code runs on a story's text
// range, each one host command (one step of the caller's sequence). Results
// are the commands' (0 done); 1 when the story or the command is missing.
#pragma once

#include <cstdint>

#include "PMReal.h"
#include "UIDRef.h"
#include "WideString.h"

int32_t ReplaceStoryText(const UIDRef& story, int32_t start, int32_t length, const WideString& text);
int32_t InsertStoryText(const UIDRef& story, int32_t start, const WideString& text);
int32_t DeleteStoryText(const UIDRef& story, int32_t start, int32_t length);
// True when the paragraph style at `index` is the document's root style
// ("[No paragraph style]"), or when it cannot be read.
bool HasRootParagraphStyle(const UIDRef& story, int32_t index);
int32_t ApplyRootParagraphStyle(const UIDRef& story, int32_t start, int32_t length);
// Point size and leading both `size`: the lines of a symbol set solid.
int32_t SetPointSizeAndLeading(const UIDRef& story, int32_t start, int32_t length, PMReal size);
// The point size in effect at `index`; false when nothing sets one.
bool GetPointSizeAt(const UIDRef& story, int32_t index, PMReal* size);
// Paragraph alignment 0 left, 1 centre, 2 right.
int32_t SetParagraphAlignment(const UIDRef& story, int32_t start, int32_t length, int32_t alignment);
// The frame's vertical justification (ITextFrameOptions), its other text
// options kept.
int32_t SetVerticalJustification(const UIDRef& frame, int32_t justification);
// Kerning and tracking 0 and ligatures off, so that the columns of a symbol
// join exactly.
int32_t ClearSpacingAttributes(const UIDRef& story, int32_t start, int32_t length);
// Width and height of the frame's text column inside its insets; false for
// what is no text frame.
bool GetFrameColumnSize(const UIDRef& frame, PMReal* width, PMReal* height);
