// The merge state's problem lists and problem log.
//
// Names and details come from documents and modules: every text taken from
// bytes is cut to 255 bytes before it is stored, and read back into a
// length-prefixed buffer of at most 255 bytes. Lists own their entries;
// clearing destroys them. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "UIDRef.h"
#include "strings/PStr255.h"

int16_t ClearMissingFonts();
int16_t ClearLinkedFileProblems();
int16_t ClearOversetTextFrames();
int16_t ClearMissingGraphicFonts();
void ResetItemCheckCounts();
// Either output may be null.
void GetItemCheckCounts(int32_t* total, int32_t* linked);

// `name` is read as UTF-8, `detail` in the platform encoding; null for
// either gives an empty text. Return 1.
int16_t AddLinkedFileProblem(const unsigned char* name, const unsigned char* detail, int32_t valueA, int32_t valueB);
int16_t AddMissingGraphicFont(const unsigned char* name, const unsigned char* detail, int32_t valueA, int32_t valueB);
// Adds an overset text frame of the resource check: the translated message
// as name, the given text (or empty) as detail, both values 0.
int16_t AddOversetTextFrame(const unsigned char* detail);

// A story reference stands for the text frame that shows it; the name is
// what the script module answers for the item (empty without the module);
// `text` (textLength bytes, may be null) the detail. Each logs its entry.
int16_t AddMissingPicture(const UIDRef& item, int32_t code, const void* text, int32_t textLength);
// Adds nothing for an invalid item reference (answers 0 then).
int16_t AddOversetBox(const UIDRef& item, int32_t code);
// The overset boxes and the missing and damaged pictures found on records
// `first` to `last` (1-based), in words and in the order found, e.g.
// "missing picture none.png, overset text box"; a picture by its file name,
// a box by its item name when it has one.
std::string DescribeRecordProblems(int32_t first, int32_t last);

// Adds a warning of the job (UTF-8) and logs it as kind 4; a text the job
// already has is not added again. 1 when added.
int16_t AddJobWarning(const std::string& text);

// Appends (kind, index) to the problem log; 1. The log starts with room for
// 4 pairs and grows to one and a half times its room when full.
int16_t LogProblem(int32_t kind, int32_t index);
// Frees a grown log and empties it.
void ClearProblemLog();

int16_t CountLinkedFileProblems(int32_t* count);
int16_t CountOversetTextFrames(int32_t* count);
int16_t CountMissingGraphicFonts(int32_t* count);
// Copies entry `index` of the linked-file problems; any output may be null. 0 when
// `index` is out of range.
int16_t GetLinkedFileProblem(int32_t index, PStr255 name, PStr255 detail, int32_t* valueA, int32_t* valueB);
