// Which record definition is current for the front document: the document
// rule when a document comes to the front, the check before the merge and
// data actions that the document's definition is in the set, and taking the
// definition another document carries.
//
// A carried definition installed here is marked as coming from outside, so
// that its module statements stay inert until the user confirms its source
// (ModuleSourceConfirmation.h). Statuses pass through EngineStatus. Main
// thread only.
#pragma once

#include <cstdint>

#include "IDFile.h"
#include "UIDRef.h"
#include "memory/Handles.h"

// The merge engine's state this part reads, held here until its owner
// keeps it.
extern uint8_t DefinitionOverrideOn;     // the merge engine's definition override
extern uint8_t OverrideUsesDocumentName;  // the override takes the front document's name
extern uint8_t OverrideDefinitionName[32];
// Set while the data preview (ui/merge/DataPreviewDialog.h) is open; it
// sits above this part, so the flag is kept here.
extern uint8_t DataPreviewOpen;
// The preference that reports a document's missing definition (off).
extern uint8_t ReportMissingDefinition;
// The name a missing definition was reported for (status 64).
extern uint8_t MissingDefinitionName[32];

// Asks the variable-links panel to refresh (nothing until it installs its
// hook).
extern void (*LinksPanelRefreshHook)();

// The name a merge uses (a static buffer, length-prefixed).
const uint8_t* GetActiveRecordDefinitionName();
// The document rule, for a document that came to the front.
void ReloadDocumentRecordDefinition(const UIDRef& document);
// Makes sure the front document's definition is in the set: 0 to go on, -1
// when the caller must stop. Bit 0 of `flags` (may be null) is set when a
// definition was installed.
int16_t LoadDocumentRecordDefinition(int16_t* flags);
// True when the front document carries a definition; its name (empty when it
// cannot be read) goes to `name` (32 bytes).
bool GetDocumentRecordDefinitionName(uint8_t* name);
// Installs the definition the front document carries under `installName`
// and makes it current with its rules: 0, a loader's status, or -6002 when
// there is no front document or it carries no definition (nothing changed).
int16_t LoadFrontDocumentDefinitionAs(const uint8_t* installName);
// The name of the index-th definition of a carried text (the handle stays
// the caller's); 134 when the text cannot be copied.
int16_t LoadRecordDefinitionForDocument(MemHandle carried, int32_t index, uint8_t* name, int16_t status);
// Takes the definition `source` carries for `target`: installs it when the
// set lacks it or `force` is set, makes it current and names it in the
// target's settings. -1 without a source document or when the target's
// settings cannot be written; -6002 when the source carries no definition.
int16_t LoadRecordDefinitionForCommand(const UIDRef& source, const UIDRef& target, int16_t force, uint8_t* name);
// Takes the definition that another document file carries into the front
// document: the document is used when open, else opened without a window
// and closed again once its carried text is read. The carried name is
// proposed, and may be edited in the name dialog unless single-definition
// mode is on or the front document uses the default name; a name already in
// the set is replaced only after the user agrees (message 21). The
// definition is installed, made current and named in the front document's
// settings; with `saveWithDocument`, a front document that now uses the
// default name also carries it. 0 with the chosen name in `name` (32 bytes,
// may be null); 1 when the file cannot be opened (error 94), carries no
// definition (346) or one that cannot be read (the reader's error), or the
// user cancelled: the set, the current definition and the front document
// are then as they were.
int16_t ImportRecordDefinitionIntoDocument(const IDFile& documentFile, int16_t saveWithDocument, uint8_t* name);
// 1 while the data preview is open (with the warning when `show`), else 0.
int16_t WarnCannotChangeDefinitionDuringPreview(int16_t show);
