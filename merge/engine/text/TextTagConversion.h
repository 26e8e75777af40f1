// The command "Convert Text Tags to Variable Links": in one command
// sequence named by its menu key, the text tags of every story of the
// document become text links, then every tag frame becomes the frame link
// (and rule) of the page item it lies over. When the sequence cannot be
// begun the alert "0x1B9B00kVNCVErrorConvertSequenceFailed" is shown and
// nothing changes. Main thread only.
#pragma once

#include <cstdint>

class IDocument;

// 0 when the conversion ran (tags that could not be parsed have shown their
// own alerts), 1 without a document or a sequence.
int32_t ConvertTextTagsToVarLinks(IDocument* document);
// The same on the front document (the menu action).
void ConvertFrontDocumentTextTags();
