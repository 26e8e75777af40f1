// The pre-rendering pass over one document: every item brought onto the
// merge layer "_Corvane_", groups that hold variable data ungrouped, the
// master spreads' items turned into page items of copy spreads, then page
// by page, in stacking order, each run of static items exported into one
// EPS file and replaced by one frame, with the variable items left live
// above the frames that lie under them. The pass is one undoable command
// sequence: a pass that fails anywhere is rolled back whole and answers
// non-zero; a cancelled pass keeps what it replaced.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PMString.h"

#include "UIDRef.h"

struct ModuleArgsRecord;
struct ModuleReplyRecord;

// Selector 571. The outcome goes as a 32-bit value over the first four
// bytes of the reply; with argument 2 the cancel byte is stored there.
void OptimizeDocumentInSequence(const ModuleArgsRecord* args, ModuleReplyRecord* reply);

// The pass inside a begun sequence: 0 (also when cancelled), else the
// failing command's error or 1.
int32_t OptimizeDocument(const UIDRef& document, int32_t mode);

// Alerts of a pass: shown, or, for an automated job that asked for no
// alerts, put (translated) into the reply's text field for the job's log.
void PruvoPassAlert(const PMString& message);

// The steps, in the order the pass runs them; each answers 0 or the failing
// command's error (1 where the step has no command of its own).
int32_t UnlockDocumentLayers(const UIDRef& document);
void UngroupVariableGroups(const UIDRef& document, int32_t mode);
int32_t CreateMergeLayer(const UIDRef& document, UID* layer);
void RelinkBarcodeGraphics(const UIDRef& document);

struct MasterCopy {
    UIDRef spread;
    int32_t masterIndex = 0;
};
int32_t PrepareMasterSpreadCopies(const UIDRef& document, std::vector<MasterCopy>* copies);
int32_t MoveItemsToLayer(const UIDRef& document, UID layer);
int32_t PrerenderPages(const UIDRef& document, int32_t pageKind, int32_t pageCount, UID layer);
int32_t MoveCopiesBackToMasters(const UIDRef& document, const std::vector<MasterCopy>& copies);

// Progress step texts 1 to 4, translated; another step gives "".
PMString GetProgressStepText(int32_t step);
