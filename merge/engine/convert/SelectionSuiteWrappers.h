// The thin wrappers through which panels, dialogs, drop targets and the
// bus reach the merge plug-in's selection suites (text 0x1B9B02, table
// 0x1B9B03, frame 0x1B9D01) on the active context's selection. Each
// returns a non-zero incoming status unchanged; otherwise it asks the
// selection for its suite and hands the call on, answering the suite's
// result. Without the suite (nothing of that kind selected) it answers 0
// and a getter's output keeps the preset the wrapper gave it (a link's
// load state -1, a cell area of -1, a story range of -1). Main thread only.
#pragma once

#include <cstdint>

#include "GridArea.h"
#include "PMString.h"
#include "UIDList.h"
#include "UIDRef.h"
#include "links/VarLinkRec.h"

class IActiveContext;
struct ActionFrameAttrRec;
struct VarTableAttrRec;

// 2 when the text suite is there, else 3 for the table suite, else 5 for
// the frame suite, else 1.
int16_t GetSelectionSuiteKind(IActiveContext* context);

int16_t InsertSequenceNumbersViaTextSuite(IActiveContext* context, int32_t start, int32_t length, int32_t select,
                                          const dbLinkRec* settings, int32_t numberingType, int32_t valueA,
                                          int32_t valueB, int16_t status);
int16_t InsertSequenceNumbersViaTableSuite(IActiveContext* context, GridArea area, const dbLinkRec* settings,
                                           int32_t numberingType, int32_t valueA, int32_t valueB, int16_t status);
int16_t ChangeKeysViaTextSuite(IActiveContext* context, int32_t start, int32_t length, uint8_t* newKey,
                               int16_t status);
int16_t ChangeKeysViaFrameSuite(IActiveContext* context, const UIDList& items, uint8_t* newKey, int16_t status);
int16_t ChangeKeysViaTableSuite(IActiveContext* context, GridArea area, uint8_t* newKey, int16_t status);
// When the preference byte 3133 is set: the range narrowed past its leading
// and trailing white space and selected; otherwise nothing (0). The link
// drop's sequence insertion is the same call.
int16_t TrimTextSelectionViaTextSuite(IActiveContext* context, int32_t* start, int32_t* length, int16_t status);
int16_t InsertSequenceViaTextSuite(IActiveContext* context, int32_t* start, int32_t* length, int16_t status);
// Removes the links of the range (with a length: the data-tag marks of the
// range; without: the links at the position), of the cells or of the items.
int16_t ApplyTextSuiteOp17Or11(IActiveContext* context, int32_t start, int32_t length, int16_t status);
int16_t ApplyFrameSuiteOp12(IActiveContext* context, const UIDList& items, int16_t status);
int16_t ApplyTableSuiteOp10(IActiveContext* context, GridArea area, int16_t status);
int16_t GetVarLinkViaTextSuite(IActiveContext* context, int32_t start, int32_t length, dbLinkRec* out,
                               int32_t* linkStart, int32_t* linkLength, int16_t status);
int16_t GetVarLinkViaFrameSuite(IActiveContext* context, const UIDList& items, dbLinkRec* out, int16_t status);
int16_t GetSelectedFramesViaFrameSuite(IActiveContext* context, UIDList* items, int16_t status);
int16_t GetVarLinkViaTableSuite(IActiveContext* context, GridArea area, dbLinkRec* out, int32_t* linkStart,
                                int32_t* linkLength, int16_t status);
int16_t GetTableCellRangeViaTableSuite(IActiveContext* context, GridArea* area, int16_t status);
// The selection's table suite is there (cells or a caret in a cell).
bool HasTableSuite(IActiveContext* context);
// The variable-table attribute record of the selection's table: read (its
// status stays -1 when the table has none), stored, removed.
int16_t GetVarTableAttrViaTableSuite(IActiveContext* context, GridArea area, VarTableAttrRec* record, int16_t status);
int16_t SetVarTableAttrViaTableSuite(IActiveContext* context, GridArea area, VarTableAttrRec* record, int16_t status);
int16_t ClearVarTableAttrViaTableSuite(IActiveContext* context, GridArea area, int16_t status);
// The selection's frame suite is there (page items selected).
bool HasFrameSuite(IActiveContext* context);
// The action-frame attribute record of the items: read from the first item
// that carries one (its status stays -1 when none does), stored on every
// item, removed from every item.
int16_t GetActionFrameAttrViaFrameSuite(IActiveContext* context, const UIDList& items, ActionFrameAttrRec* record,
                                        int16_t status);
int16_t SetActionFrameAttrViaFrameSuite(IActiveContext* context, const UIDList& items, ActionFrameAttrRec* record,
                                        int16_t status);
int16_t ClearActionFrameAttrViaFrameSuite(IActiveContext* context, const UIDList& items, int16_t status);
int16_t GetVarLinkAtTextStartViaTextSuite(IActiveContext* context, int32_t position, dbLinkRec* out,
                                          int32_t* linkStart, int32_t* linkLength, int16_t status);
int16_t GetVarLinkAtTextEndViaTextSuite(IActiveContext* context, int32_t position, dbLinkRec* out,
                                        int32_t* linkStart, int32_t* linkLength, int16_t status);
int16_t GetTextTargetViaTextSuite(IActiveContext* context, int32_t* start, int32_t* length, UIDRef* story,
                                  int16_t status);
int16_t ProofViaTextSuite(IActiveContext* context, int32_t start, int32_t length, int16_t status);
int16_t ApplyFrameSuiteOp15(IActiveContext* context, const UIDList& items, int16_t status);
int16_t ProofViaTableSuite(IActiveContext* context, GridArea area, int16_t status);
int16_t ApplyVarLinkViaTextSuite(IActiveContext* context, int32_t start, int32_t length, const PMString* text,
                                 const dbLinkRec* link, int32_t* outStart, int32_t* outLength, int16_t status);
int16_t ApplyVarLinkViaFrameSuite(IActiveContext* context, const UIDList& items, const dbLinkRec* link,
                                  int16_t status);
int16_t ApplyVarLinkViaTableSuite(IActiveContext* context, GridArea area, const dbLinkRec* link,
                                  int32_t* firstStart, int32_t* firstLength, int16_t status);
int16_t MergeViaTextSuite(IActiveContext* context, int32_t start, int32_t length, int16_t status);
int16_t MergeViaFrameSuite(IActiveContext* context, const UIDList& items, int16_t status);
int16_t MergeViaTableSuite(IActiveContext* context, GridArea area, int16_t status);

// By the selection's kind: its range, cells or items are read (the engine
// status kept around the read), then, when the engine status is 0, their
// links get `newKey` (selected afterwards); the result becomes the engine
// status, which is returned. Nothing selected: 0.
int16_t ChangeKeysOfSelection(IActiveContext* context, uint8_t* newKey);
// The same shape for a merge of the selection.
int16_t MergeSelection(IActiveContext* context);
