// Small queries and actions on the host the merge's subsystems share: the
// user-interface locale and language, the clipboard, named command
// sequences, the front document, pages by name and item geometry.
// Each answers its not-found result when the host lacks the interface.
// Main thread only.
#pragma once

#include <cstdint>

#include "ICommandSequence.h"
#include "PMRect.h"
#include "PMString.h"
#include "UIDRef.h"
#include "WideString.h"

// The user-interface locale's text ("en_US"); true when it was read.
bool GetApplicationVersionText(PMString* text);
// The name of the user-interface language ("English"); true when read.
bool GetUserNameText(PMString* text);
// The workspace's default language name; 0 when it was read.
int16_t GetDefaultLanguageName(PMString* text);
// The language name equals the user-interface language's, any case.
bool IsUILanguage(const char* language);

// A named command sequence; with `flag` 0 its undoability is also set to
// the host's value 0 (an undo step of its own).
ICommandSequence* BeginNamedCommandSequence(const PMString& name, int16_t flag);
void EndNamedCommandSequence(ICommandSequence* sequence);

// The front document's name, length-prefixed, in a static buffer; empty
// without one.
const uint8_t* GetFrontDocumentName();
// The open document named `name` (the first in the order they were
// opened, compared exactly) in `document`: 0 when found, 1 with
// `document` nil when no open document has that name.
int32_t FindOpenDocumentByName(const PMString& name, UIDRef* document);
// Shows (`on` non-zero) or hides the status line that tells an output run
// is going on; the merge engine shows it when a run starts and hides it
// when the run ends.
void ShowStatusMessage(int16_t on);
// The index of the first page named `name` (its label); -1 and false when
// none.
bool FindPageIndexByName(const UIDRef& document, const char* name, int32_t* index);

// The item's bounds in the inner coordinates of its first child (through
// both items' pasteboard matrices); empty without a child.
PMRect GetItemPasteboardBounds(const UIDRef& item);
// Maps a point or a rectangle from the item's inner space to its spread.
void TransformItemToSpread(const UIDRef& item, PMPoint* point);
void TransformItemToSpread(const UIDRef& item, PMRect* rect);

// Narrows [start, start + length) of `text` to its content: skips from both
// ends carriage returns, line feeds, tabs, backspaces, "$" when `markers` is
// on, and with `alsoWhiteSpace` all other white space.
void SkipWhiteSpaceInWideString(const WideString& text, int32_t* start, int32_t* length, bool alsoWhiteSpace,
                                bool markers);

// Tells the variable-links panel to refresh its list.
void SetMergeCancelledFlag();

// Copies the files (not those beginning with ".") of `source` into
// `destination` (created), with `recurse` every sub-folder likewise. 0, or
// 1 with the file system's message in `error`.
int16_t CopyFolderRecursively(const char* source, const char* destination, bool recurse, PMString* error);
