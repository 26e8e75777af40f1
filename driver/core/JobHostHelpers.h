// JobHostHelpers: what the job and the driver's dialogs ask of the host and
// of the job document: its name, its first page's size and page count, the
// host's flattener presets, and two counts of tagged items and rule pages.
#pragma once

#include <cstdint>

#include "PMString.h"

class IDocument;

// The job document with one reference for the caller, or null.
IDocument* QueryJobDocument();
// The job document's name into the driver's 256-byte buffer (empty when the
// document is missing); returns the buffer.
unsigned char* GetJobDocumentName();
// The job document's page count; 0 without a document.
int32_t GetJobDocumentCount();
// Width and height of the first page in points as 16.16 values (rounded to
// the nearest unit); false, outputs unchanged, without a page.
bool GetJobDocumentBounds(int32_t* width, int32_t* height);
// The host's transparency-flattener presets (the workspace's preset list,
// IFlattenerPresetList.h); -1 without that interface. The name of preset
// `index` (from 0) with the list's result (0 found), 1 without the list.
int32_t CountPrintPresets();
int32_t GetPrintPresetName(int32_t index, PMString& name);
// Pages 1..page count whose rules (rules module, 2002) include kind 25, 26,
// 27 or 28; an absent rules module counts none.
int32_t CountRulePages();
// The job document's name-box items (588) that carry tag kind 0 on any of
// its pages (589); 0 when there are none or a request fails.
int32_t CountTaggedNameBoxItems();
