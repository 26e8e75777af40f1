// The text a variable link yields for one record: the link's named entries
// looked up in a definition, the fixed fallbacks (bad tag, stack pad), the
// field value from the data source, and for a full resolution the keyword
// evaluation and the link's rule; plus the small queries bus callers make of
// the current definition.
//
// Texts handed out are new pointer blocks the caller frees (DisposePtr);
// result codes are FieldValues.h's. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "links/VarLinkRec.h"
#include "memory/Handles.h"
#include "records/sources/FieldValues.h"
#include "records/definitions/RecordDefinition.h"
#include "records/sources/RecordEngine.h"

// Settings the resolution reads, held here until the preferences block
// carries them.
struct LinkValuePreferences {
    uint8_t evaluateRules = 1;  // links that name a rule run it
};
LinkValuePreferences& LinkValuePrefs();

// The page a linked item lies on, as the caller knows it (length-prefixed
// texts; the page number counts from 1, in decimal).
struct LinkPagePlace {
    const uint8_t* documentName = nullptr;
    const uint8_t* pageName = nullptr;
    const uint8_t* pageNumber = nullptr;
};

// The keyword evaluation and the rules evaluation the resolution hands a
// value to. The keyword step is EvaluateKeywordInText (LinkValueUtilities.h)
// unless a test installs another; the rules step is the rules module's link
// rule (EvaluateLinkValueRule, engine/walk/PageRules.h). The value is a pointer block (may be null) the hook may
// replace (freeing the old one); `result` is the link's result code.
using KeywordEvaluator = int16_t (*)(const ExtractionRecord* extraction, const StyleRecord* style, uint8_t utf8,
                                     int16_t* result, uint8_t** value, int32_t* length, const void* frame,
                                     const void* item, int16_t status);
// Returns 0 when the rule ran (the value may have been replaced, also by an
// empty one), -1014 for a rule the module calls a bad tag, else non-zero.
using FrameRulesEvaluator = int16_t (*)(const void* item, const uint8_t* ruleName, uint8_t** value,
                                        int32_t* length, int32_t recordNumber, const ExtractionRecord* extraction,
                                        const uint8_t* key, const uint8_t* criteriaName,
                                        const uint8_t* styleRecordName);
struct LinkValueHooks {
    KeywordEvaluator evaluateKeywordInText;
    FrameRulesEvaluator evaluateFrameRules;
};
// The hooks in force (never null); SetLinkValueHooks(nullptr) restores the
// defaults.
const LinkValueHooks& GetLinkValueHooks();
void SetLinkValueHooks(const LinkValueHooks* hooks);

// The value of `link` for `*recordNumber` (from 0, mapped through the
// current record order; -1 find by key, -2 a stack filler) from `source`.
// `cachedExtraction` and `cachedStyle` (may be null) hold entries already
// looked up: non-null ones are used as they are, and found ones go back.
// `notLocked` (may be null) is set when neither the link nor its extraction
// record is locked. A named entry the definition lacks gives -1 with the
// bad-tag text when that is on; -2 gives the stack-pad text whether on or
// not. `*result` comes in 0.
int16_t GetFieldValueForLink(RecordDefinition* definition, DataSource* source, const dbLinkRec* link,
                             uint8_t utf8, int16_t linkKind, MemHandle labelTree, uint8_t** text, int32_t* length,
                             int16_t* result, uint8_t* notLocked, ExtractionRecord** cachedExtraction,
                             StyleRecord** cachedStyle, int32_t* recordNumber, const LinkPagePlace* page,
                             int16_t status);
// The same for a bare extraction record name.
int16_t GetFieldValueForLinkRequest(RecordDefinition* definition, DataSource* source,
                                    const uint8_t* extractionRecordName, int32_t recordNumber, uint8_t utf8,
                                    uint8_t** text, int32_t* length, int16_t* result, int16_t status);

// What a link's value lookup comes to, as the pull reads it: the value
// found, a link whose reference cannot be followed, no record matching its
// key, an empty value, and a stop of the run.
inline constexpr int16_t kLinkValueFound = 0;
inline constexpr int16_t kLinkBadReference = -1;
inline constexpr int16_t kLinkNoMatch = -2;
inline constexpr int16_t kLinkNoData = -3;
inline constexpr int16_t kLinkStop = -6;

// The full resolution against the current definition: the field value,
// keywords (with prefix and suffix), then the link's rule. The result code
// goes to `labelCode` and to the link's creator word. `information` (48
// bytes, may be null) is cleared. -1 asks by key; the record found comes
// back.
int16_t ResolveVarLinkValue(dbLinkRec* link, int32_t* recordNumber, int32_t* length, uint8_t** text,
                            uint8_t* information, int16_t* labelCode, const void* frame, const void* item);

// One entry of a collection: pairs of extraction record name and rule name.
struct LinkNamePair {
    std::string extractionRecord;
    std::string rule;
};
struct CollectedLinkText {
    int32_t recordNumber;
    std::string text;
};
// For records first..end-1 and each entry, the texts of all its pairs one
// after the other. Stops at the first non-zero status or at the first
// result code other than 0 and -3, which goes to `stopCode`. -6002 without a
// current definition, -6015 when its source cannot be opened.
int16_t CollectLinkFieldValues(const std::vector<std::vector<LinkNamePair>>& entries, int32_t first, int32_t end,
                               std::vector<CollectedLinkText>* texts, int16_t* stopCode, int16_t status);

// Bus queries of the current definition ---------------------------------

// Opens the current definition's source (the record `recordNumber` is what
// the caller asks about; the count does not depend on it) and gives its
// record count, trailing deleted records not counted. `result` (may be
// null) receives the source status, `flag` (may be null) 1 when a source
// opened.
int16_t GetDataSourceRecordCount(int32_t recordNumber, int32_t* count, int16_t* result, uint8_t* flag);
// The definition's data-file path as a new UTF-8 text (NewPtr, the caller's;
// empty when none), the data-source names of its two accounts (length-
// prefixed, 256 bytes each, may be null) and whether its index is current.
int16_t GetDataFilePathUtf8(RecordDefinition* definition, char** path, uint8_t* sqlSourceName,
                            uint8_t* httpSourceName, uint8_t* indexCurrent, int16_t status);
// The definition's picture-search folder as a new C text (NewPtrClear, the
// caller's) and its two flags.
int16_t GetPictureSearchOfDefinition(const RecordDefinition* definition, char** folder, uint8_t* subFolders,
                                     uint8_t* enable, int16_t status);
