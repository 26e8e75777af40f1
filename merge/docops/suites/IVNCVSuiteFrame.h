// IVNCVSuiteFrame: the merge plug-in's suite for the page items selected
// in a layout view (interface 0x1B9D01). Callers query it on the abstract
// selection of the active context's selection manager and get null when no
// page items are selected; they then keep their own preset answer.
//
// The abstract side hands each operation to the layout selection's side,
// the commands inside one command sequence (SuiteDispatch.h). Operations
// that take items work on the caller's list, first to last; `select`
// non-zero selects those items again afterwards. A non-zero incoming
// `status` is returned unchanged and nothing is done. Main thread only.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMString.h"
#include "UIDList.h"
#include "links/VarLinkRec.h"
#include "links/actions/AttrRecItem.h"
#include "links/datatags/SarnetTagRec.h"

inline constexpr PMIID IID_IVNCVSUITEFRAME{0x1B9D01};

class IVNCVSuiteFrame : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IVNCVSUITEFRAME;

    // 1 when a selected item can carry a frame tag (both alike).
    virtual int16_t HasTaggableFrames() const = 0;
    // The frame tag `name` on every selected item that can carry one; 1
    // when none can, else the command's result.
    virtual int32_t SetFrameTag(const PMString& name) = 0;
    virtual int16_t CanTagSelection() const = 0;
    // Appends the frame-tag names of the selected items not yet in `names`.
    virtual void GetFrameTagNames(K2Vector<PMString>& names) = 0;
    // Replaces `items` by the selected items: frames stay, groups only with
    // `keepGroups`, any other item becomes its nearest frame or goes.
    // Always 0.
    virtual int32_t GetSelectedItems(UIDList& items, int16_t keepGroups) = 0;
    // Each item's link block 'ZVQp' set to the encoded link (a failed store
    // tells "0x1B9B00kVNCVErrorApplySequenceFailed" and goes on); a null
    // link answers 0; an encoding failure is the answer.
    virtual int16_t ApplyVarLink(UIDList items, int16_t select, const dbLinkRec* link, int16_t status) = 0;
    // The link of the first item that carries one, decoded into `out`,
    // whose link state becomes -1 first and 0 once a link is read. A null
    // `out` answers 0 and does nothing; a decoding failure is answered
    // without selecting.
    virtual int16_t GetVarLink(UIDList items, int16_t select, dbLinkRec* out, int16_t status) = 0;
    // Page items have no link at a text end: `out`'s link state becomes -1.
    virtual int16_t GetVarLinkAtStart(UIDList items, int16_t select, dbLinkRec* out, int16_t status) = 0;
    virtual int16_t GetVarLinkAtEnd(UIDList items, int16_t select, dbLinkRec* out, int16_t status) = 0;
    // Each item's link block removed; always 0.
    virtual int16_t RemoveVarLinks(UIDList items, int16_t select, int16_t status) = 0;
    // Pulls the current record into the items and everything inside them,
    // a second pass over all of them when the first deferred first-on
    // links; a failing item's engine status is the answer, unselected.
    virtual int16_t MergeFrames(UIDList items, int16_t select, int16_t status) = 0;
    // Every link of each item and its children gets `newKey` (length-
    // prefixed; longer than a link's key: refused with an alert), or is
    // proofed; the first failing item's engine status is the answer.
    virtual int16_t ChangeKeys(UIDList items, int16_t select, uint8_t* newKey, int16_t status) = 0;
    virtual int16_t ProofFrames(UIDList items, int16_t select, int16_t status) = 0;
    // Each item's chart tag 'ZVQq' set to a copy of `tag` (a failed store
    // tells "0x1B9B00kVNCVErrorApplySequenceFailed" and goes on); a null
    // tag answers 0; 312 when memory runs out.
    virtual int16_t ApplySarnetTag(UIDList items, int16_t select, const sarnetTagRec* tag, int16_t status) = 0;
    // The chart tag of the first item that carries a whole one, copied into
    // `out`, whose `found` becomes -1 first and 0 once a tag is read.
    virtual int16_t GetSarnetTag(UIDList items, int16_t select, sarnetTagRec* out, int16_t status) = 0;
    // Page items have no tag at a text end: `out`'s `found` becomes -1.
    virtual int16_t GetSarnetTagAtStart(UIDList items, int16_t select, sarnetTagRec* out, int16_t status) = 0;
    virtual int16_t GetSarnetTagAtEnd(UIDList items, int16_t select, sarnetTagRec* out, int16_t status) = 0;
    // Each item's chart tag removed; always 0.
    virtual int16_t RemoveSarnetTags(UIDList items, int16_t select, int16_t status) = 0;
    // Each item's action-frame record 'zvqP' set to `rec`, first to last.
    // An item that refuses it (its store shows its own alert) ends the loop:
    // 375 is the answer, nothing is selected, and the dispatch's sequence is
    // rolled back, so no item keeps a half-applied record. A null `rec`
    // answers 0.
    virtual int16_t SetActionFrameAttr(UIDList items, int16_t select, ActionFrameAttrRec* rec, int16_t status) = 0;
    // The record of the first item that holds a valid one, read into `rec`,
    // whose status becomes -1 first and stays so when none does. A null
    // `rec` answers 0.
    virtual int16_t GetActionFrameAttr(UIDList items, int16_t select, ActionFrameAttrRec* rec, int16_t status) = 0;
    // Each item's action-frame record removed; always 0.
    virtual int16_t ClearActionFrameAttr(UIDList items, int16_t select, int16_t status) = 0;
};
