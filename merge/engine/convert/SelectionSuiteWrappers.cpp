/*
 * Forwards calls from the active context to the text, table or frame suite of the current
 * selection. Nearly all of it runs through ViaSuite, which checks the incoming status, finds the
 * suite with SelectionSuiteOf and runs a small lambda on it. Getters that preset their outputs
 * check the status themselves first, so that an earlier error leaves the caller's data alone, and
 * then give ViaSuite a 0. OnSelection sits on top: it finds the kind of selection, reads its
 * range, cells or items through the wrappers, and runs the matching step with EngineStatus as the
 * shared result.
 */
#include "engine/convert/SelectionSuiteWrappers.h"

#include "IActiveContext.h"
#include "ISelectionManager.h"
#include "InterfacePtr.h"
#include "core/prefs/AppPrefs.h"
#include "docops/suites/IVNCVSuiteFrame.h"
#include "docops/suites/IVNCVSuiteTable.h"
#include "docops/suites/IVNCVSuiteText.h"
#include "links/actions/AttrRecItem.h"
#include "records/sources/RecordEngine.h"

namespace {

// The suite is looked up afresh for each call, so no pointer is carried over a change of
// selection. A missing context, selection manager or suite all come out as the same empty pointer.
template <class Suite>
InterfacePtr<Suite> SelectionSuiteOf(IActiveContext* context) {
    if (!context) return InterfacePtr<Suite>();
    InterfacePtr<ISelectionManager> selection(context->QueryContextSelection());
    if (!selection) return InterfacePtr<Suite>();
    // The cast holds only if kDefaultIID identifies the interface Suite itself, because the query
    // is made by that ID and the compiler cannot check the match.
    return InterfacePtr<Suite>(static_cast<Suite*>(selection->QueryIntegratorSuite(Suite::kDefaultIID)));
}

// The incoming status, or the suite's answer to `call`, or 0 without it.
template <class Suite, class Call>
int16_t ViaSuite(IActiveContext* context, int16_t status, Call call) {
    if (status != 0) return status;
    InterfacePtr<Suite> suite = SelectionSuiteOf<Suite>(context);
    // The suite stays held until `call` has returned. A 0 can mean success or no suite; a caller
    // that must tell them apart can ask GetSelectionSuiteKind, HasTableSuite or HasFrameSuite
    // first.
    return suite ? static_cast<int16_t>(call(suite.get())) : 0;
}

void PresetLink(dbLinkRec* out) {
    // Only the load state is set; the other fields keep what the caller had in them.
    if (out) out->loadState = -1;
}

// Lets a caller pass null for an output it does not want: the suite then writes to `local`. The
// result is a reference, so `local` has to live in the wrapper, outside the lambda, until the call
// is over.
int32_t& Scratch(int32_t* given, int32_t& local) { return given ? *given : local; }

}  // namespace

// The order of the tests matters: a selection that offers both the text and the table suite counts
// as text. OnSelection branches on these same numbers, so a new kind needs a branch there too.
int16_t GetSelectionSuiteKind(IActiveContext* context) {
    if (SelectionSuiteOf<IVNCVSuiteText>(context)) return 2;
    if (SelectionSuiteOf<IVNCVSuiteTable>(context)) return 3;
    if (SelectionSuiteOf<IVNCVSuiteFrame>(context)) return 5;
    return 1;
}

int16_t InsertSequenceNumbersViaTextSuite(IActiveContext* context, int32_t start, int32_t length, int32_t select,
                                          const dbLinkRec* settings, int32_t numberingType, int32_t valueA,
                                          int32_t valueB, int16_t status) {
    return ViaSuite<IVNCVSuiteText>(context, status, [&](IVNCVSuiteText* s) {
        return s->InsertSequenceNumbers(start, length, select, settings, numberingType, valueA, valueB, 0);
    });
}

int16_t InsertSequenceNumbersViaTableSuite(IActiveContext* context, GridArea area, const dbLinkRec* settings,
                                           int32_t numberingType, int32_t valueA, int32_t valueB, int16_t status) {
    return ViaSuite<IVNCVSuiteTable>(context, status, [&](IVNCVSuiteTable* s) {
        // The fixed 1 sits where the text form passes its `select` argument, so table callers have
        // no choice in it.
        return s->InsertSequenceNumbers(area, 1, settings, numberingType, valueA, valueB, 0);
    });
}

int16_t ChangeKeysViaTextSuite(IActiveContext* context, int32_t start, int32_t length, uint8_t* newKey,
                               int16_t status) {
    return ViaSuite<IVNCVSuiteText>(context, status,
                                    [&](IVNCVSuiteText* s) { return s->ChangeKeys(start, length, 1, newKey, 0); });
}

int16_t ChangeKeysViaFrameSuite(IActiveContext* context, const UIDList& items, uint8_t* newKey, int16_t status) {
    return ViaSuite<IVNCVSuiteFrame>(context, status,
                                     [&](IVNCVSuiteFrame* s) { return s->ChangeKeys(items, 1, newKey, 0); });
}

int16_t ChangeKeysViaTableSuite(IActiveContext* context, GridArea area, uint8_t* newKey, int16_t status) {
    return ViaSuite<IVNCVSuiteTable>(context, status,
                                     [&](IVNCVSuiteTable* s) { return s->ChangeKeys(area, 1, newKey, 0); });
}

int16_t TrimTextSelectionViaTextSuite(IActiveContext* context, int32_t* start, int32_t* length, int16_t status) {
    if (status != 0) return status;
    // A null pointer ends the call before the preference is read. The answer 0 therefore also
    // covers the case where nothing was trimmed.
    if (!start || !length || AppPrefs().priceModeLinks == 0) return 0;  // preference byte 3133
    return ViaSuite<IVNCVSuiteText>(context, 0,
                                    [&](IVNCVSuiteText* s) { return s->TrimTextRange(*start, *length, 1, 0); });
}

int16_t InsertSequenceViaTextSuite(IActiveContext* context, int32_t* start, int32_t* length, int16_t status) {
    // Inserts nothing, despite the name: it shares the trim above, preference test included, so a
    // change to the trim changes this as well.
    return TrimTextSelectionViaTextSuite(context, start, length, status);
}

int16_t ApplyTextSuiteOp17Or11(IActiveContext* context, int32_t start, int32_t length, int16_t status) {
    return ViaSuite<IVNCVSuiteText>(context, status, [&](IVNCVSuiteText* s) {
        // The length picks the operation: start 10 with length 4 removes the data-tag attribute
        // from the range, while start 10 with length 0, or a negative length, goes to
        // RemoveVarLinks.
        return length > 0 ? s->RemoveDataTagAttribute(start, length, 1, 0) : s->RemoveVarLinks(start, length, 1, 0);
    });
}

int16_t ApplyFrameSuiteOp12(IActiveContext* context, const UIDList& items, int16_t status) {
    return ViaSuite<IVNCVSuiteFrame>(context, status, [&](IVNCVSuiteFrame* s) { return s->RemoveVarLinks(items, 1, 0); });
}

int16_t ApplyTableSuiteOp10(IActiveContext* context, GridArea area, int16_t status) {
    return ViaSuite<IVNCVSuiteTable>(context, status, [&](IVNCVSuiteTable* s) { return s->RemoveVarLinks(area, 1, 0); });
}

int16_t GetVarLinkViaTextSuite(IActiveContext* context, int32_t start, int32_t length, dbLinkRec* out,
                               int32_t* linkStart, int32_t* linkLength, int16_t status) {
    if (status != 0) return status;
    // Done after the status test, so an earlier error leaves `out` untouched. Without a suite the
    // -1 remains and tells the caller that no link was read.
    PresetLink(out);
    // These starting values serve only for outputs the caller left null. A linkStart or linkLength
    // that was given is not preset and keeps its old value when there is no suite.
    int32_t s0 = -1, l0 = -1;
    return ViaSuite<IVNCVSuiteText>(context, 0, [&](IVNCVSuiteText* s) {
        return s->GetVarLink(start, length, 1, out, Scratch(linkStart, s0), Scratch(linkLength, l0), 0);
    });
}

int16_t GetVarLinkViaFrameSuite(IActiveContext* context, const UIDList& items, dbLinkRec* out, int16_t status) {
    if (status != 0) return status;
    PresetLink(out);
    return ViaSuite<IVNCVSuiteFrame>(context, 0, [&](IVNCVSuiteFrame* s) { return s->GetVarLink(items, 1, out, 0); });
}

int16_t GetSelectedFramesViaFrameSuite(IActiveContext* context, UIDList* items, int16_t status) {
    if (status != 0) return status;
    if (!items) return 0;
    // Cleared before the lookup, so without a frame suite the caller gets an empty list and not
    // the items of an earlier call.
    items->Clear();
    return ViaSuite<IVNCVSuiteFrame>(context, 0, [&](IVNCVSuiteFrame* s) { return s->GetSelectedItems(*items, 0); });
}

int16_t GetVarLinkViaTableSuite(IActiveContext* context, GridArea area, dbLinkRec* out, int32_t* linkStart,
                                int32_t* linkLength, int16_t status) {
    if (status != 0) return status;
    PresetLink(out);
    // As in the text form, -1 is the start value of the locals only, not of outputs the caller
    // supplied.
    int32_t s0 = -1, l0 = -1;
    return ViaSuite<IVNCVSuiteTable>(context, 0, [&](IVNCVSuiteTable* s) {
        return s->GetVarLink(area, 1, out, Scratch(linkStart, s0), Scratch(linkLength, l0), 0);
    });
}

bool HasTableSuite(IActiveContext* context) { return SelectionSuiteOf<IVNCVSuiteTable>(context) != nullptr; }

// The record is not preset here, unlike the link getters' output: without a table suite it stays
// as the caller filled it, so the caller should set its status beforehand.
int16_t GetVarTableAttrViaTableSuite(IActiveContext* context, GridArea area, VarTableAttrRec* record, int16_t status) {
    return ViaSuite<IVNCVSuiteTable>(context, status,
                                     [&](IVNCVSuiteTable* s) { return s->GetVarTableAttr(area, 0, record, 0); });
}

int16_t SetVarTableAttrViaTableSuite(IActiveContext* context, GridArea area, VarTableAttrRec* record, int16_t status) {
    return ViaSuite<IVNCVSuiteTable>(context, status,
                                     [&](IVNCVSuiteTable* s) { return s->SetVarTableAttr(area, 0, record, 0); });
}

int16_t ClearVarTableAttrViaTableSuite(IActiveContext* context, GridArea area, int16_t status) {
    return ViaSuite<IVNCVSuiteTable>(context, status,
                                     [&](IVNCVSuiteTable* s) { return s->ClearVarTableAttr(area, 0, 0); });
}

bool HasFrameSuite(IActiveContext* context) { return SelectionSuiteOf<IVNCVSuiteFrame>(context) != nullptr; }

// The record is handed over as it is, so its status must be preset by the caller if "no suite" is
// to be recognised afterwards.
int16_t GetActionFrameAttrViaFrameSuite(IActiveContext* context, const UIDList& items, ActionFrameAttrRec* record,
                                        int16_t status) {
    return ViaSuite<IVNCVSuiteFrame>(context, status,
                                     [&](IVNCVSuiteFrame* s) { return s->GetActionFrameAttr(items, 0, record, 0); });
}

int16_t SetActionFrameAttrViaFrameSuite(IActiveContext* context, const UIDList& items, ActionFrameAttrRec* record,
                                        int16_t status) {
    return ViaSuite<IVNCVSuiteFrame>(context, status,
                                     [&](IVNCVSuiteFrame* s) { return s->SetActionFrameAttr(items, 0, record, 0); });
}

int16_t ClearActionFrameAttrViaFrameSuite(IActiveContext* context, const UIDList& items, int16_t status) {
    return ViaSuite<IVNCVSuiteFrame>(context, status,
                                     [&](IVNCVSuiteFrame* s) { return s->ClearActionFrameAttr(items, 0, 0); });
}

int16_t GetTableCellRangeViaTableSuite(IActiveContext* context, GridArea* area, int16_t status) {
    if (status != 0) return status;
    // Returns before the reset below, which writes through the pointer. That reset puts the area
    // back to its default so that no old cell range survives a missing suite.
    if (!area) return 0;
    *area = GridArea();
    return ViaSuite<IVNCVSuiteTable>(context, 0, [&](IVNCVSuiteTable* s) { return s->GetCellArea(*area); });
}

int16_t GetVarLinkAtTextStartViaTextSuite(IActiveContext* context, int32_t position, dbLinkRec* out,
                                          int32_t* linkStart, int32_t* linkLength, int16_t status) {
    if (status != 0) return status;
    PresetLink(out);
    int32_t s0 = -1, l0 = -1;
    return ViaSuite<IVNCVSuiteText>(context, 0, [&](IVNCVSuiteText* s) {
        // The 0 after the position sits where GetVarLink takes a length, so the link is looked for
        // at a single position, not over a range.
        return s->GetVarLinkAtStart(position, 0, 1, out, Scratch(linkStart, s0), Scratch(linkLength, l0), 0);
    });
}

int16_t GetVarLinkAtTextEndViaTextSuite(IActiveContext* context, int32_t position, dbLinkRec* out,
                                        int32_t* linkStart, int32_t* linkLength, int16_t status) {
    if (status != 0) return status;
    PresetLink(out);
    int32_t s0 = -1, l0 = -1;
    return ViaSuite<IVNCVSuiteText>(context, 0, [&](IVNCVSuiteText* s) {
        // Differs from the wrapper above only in the suite method; presets and null outputs work
        // the same way, so the two should be changed together.
        return s->GetVarLinkAtEnd(position, 0, 1, out, Scratch(linkStart, s0), Scratch(linkLength, l0), 0);
    });
}

int16_t GetTextTargetViaTextSuite(IActiveContext* context, int32_t* start, int32_t* length, UIDRef* story,
                                  int16_t status) {
    if (status != 0) return status;
    int32_t s0 = -1, l0 = -1;
    UIDRef r0;
    // The references are bound first so that the presets below reach the caller's own variables
    // where given, and the locals otherwise. Unlike the link getters, this wrapper does reset
    // supplied outputs.
    int32_t& from = Scratch(start, s0);
    int32_t& count = Scratch(length, l0);
    UIDRef& target = story ? *story : r0;
    from = -1;
    count = -1;
    // With the null reference and the -1 pair, a caller can see that no text focus was delivered
    // even though the status is 0.
    target = UIDRef::gNull;
    return ViaSuite<IVNCVSuiteText>(context, 0,
                                    [&](IVNCVSuiteText* s) { return s->GetTextFocus(from, count, target); });
}

int16_t ProofViaTextSuite(IActiveContext* context, int32_t start, int32_t length, int16_t status) {
    return ViaSuite<IVNCVSuiteText>(context, status,
                                    [&](IVNCVSuiteText* s) { return s->ProofTextRange(start, length, 1, 0); });
}

int16_t ApplyFrameSuiteOp15(IActiveContext* context, const UIDList& items, int16_t status) {
    return ViaSuite<IVNCVSuiteFrame>(context, status, [&](IVNCVSuiteFrame* s) { return s->ProofFrames(items, 1, 0); });
}

int16_t ProofViaTableSuite(IActiveContext* context, GridArea area, int16_t status) {
    return ViaSuite<IVNCVSuiteTable>(context, status, [&](IVNCVSuiteTable* s) { return s->ProofTableCells(area, 1, 0); });
}

int16_t ApplyVarLinkViaTextSuite(IActiveContext* context, int32_t start, int32_t length, const PMString* text,
                                 const dbLinkRec* link, int32_t* outStart, int32_t* outLength, int16_t status) {
    // The locals start as the input range, not as -1 as in the getters. Outputs the caller
    // supplies are not preset, so without a text suite they keep their old values.
    int32_t s0 = start, l0 = length;
    return ViaSuite<IVNCVSuiteText>(context, status, [&](IVNCVSuiteText* s) {
        return s->ApplyVarLink(start, length, text, 1, link, Scratch(outStart, s0), Scratch(outLength, l0), 0);
    });
}

int16_t ApplyVarLinkViaFrameSuite(IActiveContext* context, const UIDList& items, const dbLinkRec* link,
                                  int16_t status) {
    return ViaSuite<IVNCVSuiteFrame>(context, status,
                                     [&](IVNCVSuiteFrame* s) { return s->ApplyVarLink(items, 1, link, 0); });
}

int16_t ApplyVarLinkViaTableSuite(IActiveContext* context, GridArea area, const dbLinkRec* link,
                                  int32_t* firstStart, int32_t* firstLength, int16_t status) {
    // Here the locals start at -1, since a cell area gives no text range to begin from.
    int32_t s0 = -1, l0 = -1;
    return ViaSuite<IVNCVSuiteTable>(context, status, [&](IVNCVSuiteTable* s) {
        return s->ApplyVarLink(area, 1, link, Scratch(firstStart, s0), Scratch(firstLength, l0), 0);
    });
}

int16_t MergeViaTextSuite(IActiveContext* context, int32_t start, int32_t length, int16_t status) {
    return ViaSuite<IVNCVSuiteText>(context, status,
                                    [&](IVNCVSuiteText* s) { return s->MergeTextRange(start, length, 1, 0); });
}

int16_t MergeViaFrameSuite(IActiveContext* context, const UIDList& items, int16_t status) {
    return ViaSuite<IVNCVSuiteFrame>(context, status, [&](IVNCVSuiteFrame* s) { return s->MergeFrames(items, 1, 0); });
}

int16_t MergeViaTableSuite(IActiveContext* context, GridArea area, int16_t status) {
    return ViaSuite<IVNCVSuiteTable>(context, status, [&](IVNCVSuiteTable* s) { return s->MergeTableCells(area, 1, 0); });
}

namespace {

// Reads the selection (its range, cells or items) with the engine status
// kept, then runs `step` on it while the engine status is 0; the answer
// becomes the engine status.
template <class TextStep, class TableStep, class FrameStep>
int16_t OnSelection(IActiveContext* context, TextStep text, TableStep table, FrameStep frame) {
    // Determined once and kept, so that the read and the step below go to the same kind of suite,
    // although each wrapper looks the suite up again.
    const int16_t kind = GetSelectionSuiteKind(context);
    // The reads are passed status 0, so they run even after an earlier error, and whatever they do
    // to EngineStatus is undone by the restore below. Only the step may change it for the caller.
    const int16_t kept = EngineStatus;
    int32_t start = -1, length = -1;
    UIDRef story;
    GridArea area;
    UIDList items;
    if (kind == 2) GetTextTargetViaTextSuite(context, &start, &length, &story, 0);
    if (kind == 3) GetTableCellRangeViaTableSuite(context, &area, 0);
    if (kind == 5) GetSelectedFramesViaFrameSuite(context, &items, 0);
    EngineStatus = kept;
    // An error from before the call is returned unchanged and the step is not run. With kind 1
    // there is nothing to work on and EngineStatus stays as it was.
    if (EngineStatus != 0 || kind == 1) return EngineStatus;
    // At most one of these three lines runs, because `kind` is constant. The step's answer
    // replaces EngineStatus, so a 0 is stored as well.
    if (kind == 2) EngineStatus = text(start, length);
    if (kind == 3) EngineStatus = table(area);
    if (kind == 5) EngineStatus = frame(items);
    return EngineStatus;
}

}  // namespace

int16_t ChangeKeysOfSelection(IActiveContext* context, uint8_t* newKey) {
    // The lambdas pass status 0 because OnSelection has already tested EngineStatus. They capture
    // by reference, which is sound since OnSelection calls them before it returns.
    return OnSelection(
        context, [&](int32_t s, int32_t l) { return ChangeKeysViaTextSuite(context, s, l, newKey, 0); },
        [&](GridArea a) { return ChangeKeysViaTableSuite(context, a, newKey, 0); },
        [&](const UIDList& i) { return ChangeKeysViaFrameSuite(context, i, newKey, 0); });
}

int16_t MergeSelection(IActiveContext* context) {
    // Has the same three branches as ChangeKeysOfSelection, with the merge wrappers as steps; the
    // argument order is text, table, frame and must match OnSelection's parameters.
    return OnSelection(
        context, [&](int32_t s, int32_t l) { return MergeViaTextSuite(context, s, l, 0); },
        [&](GridArea a) { return MergeViaTableSuite(context, a, 0); },
        [&](const UIDList& i) { return MergeViaFrameSuite(context, i, 0); });
}
