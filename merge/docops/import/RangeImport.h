// Importing text into a story range: the text (plain, the host's Tagged
// Text, RTF or the system's own tag markup) is imported into a temporary
// story by the host's import providers, the imported range is moved over
// the target range and the temporary story is deleted.
//
// A failed import leaves the target story as it was: where text must go
// before the import (the range after its first character, so that the
// first keeps its formatting for the header), the deletion and the import
// run in one abortable sequence that is rolled back on failure. Record text
// is outside input: malformed markup is copied through by the converter or
// refused by the host's importer, and ends as result 1.
#pragma once

#include <cstdint>
#include <string>

#include "IDataBase.h"
#include "ITextModel.h"
#include "PMString.h"
#include "text/TextStyles.h"

// Import modes.
enum : int32_t {
    kImportModeTagged = 1,  // the host's Tagged Text, a header for the insertion point added
    kImportModeRtf = 2,
    kImportModeKvt = 3,     // the system's tag markup, converted and imported as mode 1
    kImportModeAny = 4,     // the provider is chosen by content
};

// Replaces [*index, *index + length) with the imported text: 0 on success
// (imported 1, importedLength the number of characters it holds), 1
// otherwise. modeUsed gets the mode; for mode 4, 2 when the RTF filter was
// chosen, 1 for the Tagged Text filter, -1 for another. Any other mode is
// plain text.
int16_t ImportTaggedTextIntoRange(ITextModel* story, int32_t* index, int32_t length, const PMString& text,
                                  int16_t* imported, int32_t* importedLength, int32_t mode, int32_t* modeUsed);
// The same over the text's platform bytes.
int16_t ImportBytesIntoRange(ITextModel* story, int32_t* index, int32_t length, std::string bytes,
                             int16_t* imported, int32_t* importedLength, int32_t mode, int32_t* modeUsed);
// Mode 4.
int16_t ImportTextAutoDetect(ITextModel* story, int32_t index, int32_t length, const PMString& text,
                             int16_t* imported, int32_t* importedLength, int32_t* modeUsed);

// Imports converted markup (Tagged Text without its header) over [index,
// index + length) as mode 1, keeping the first character's formatting for
// the header and leaving no extra line end; index and length both 0 mean
// the whole story. With resetStyles the whole story first gets the root
// styles. The import's result.
int16_t ImportKvtMarkupIntoRange(ITextModel* story, const uint8_t* markup, int32_t markupLength, int32_t index,
                                 int32_t length, int32_t* importedLength, int16_t resetStyles);

// Replaces a range with plain text through the story's commands, the
// story's final mark kept. With guardOption, the document's text option is
// switched off around the replace when it is on.
int32_t ReplaceTextRangeWithAttrs(ITextModel* story, int32_t index, int32_t length, const PMString& text,
                                  int16_t guardOption);
// The document's text option (the workspace's boolean, set by command).
int32_t SetDocumentTextOption(IDataBase* document, bool on);
bool GetDocumentTextOption(IDataBase* document);

// The host's text-import preferences around an import: Save keeps both
// values and sets the first to the document's text option, the second to
// 0; Restore writes the kept values back (a Restore without a Save, or a
// second one, changes nothing).
void SaveTextImportPrefs(IDataBase* document);
void RestoreTextImportPrefs();


// The tagged-text preview: when the preview preference is on, mode 1 hands
// the text with its header here before the import. Until the preview
// dialog installs itself, null, and the text goes on unchanged; never
// asked while a bus job runs without alerts.
using TaggedTextPreviewProc = void (*)(std::string* text);
extern TaggedTextPreviewProc TaggedTextPreviewHook;
