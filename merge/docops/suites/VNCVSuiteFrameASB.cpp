// The frame suite's abstract side: each operation bound once and handed to
// the concrete sides of the selection.
#include "CPMUnknown.h"
#include "PlugInRegistration.h"
#include "SuiteDispatch.h"
#include "docops/suites/IVNCVSuiteFrame.h"

namespace {

// Keeps no state and checks no argument: null pointers, incoming status and empty lists are judged
// by the concrete side. An override only chooses the form of dispatch. Query serves the two
// yes-or-no questions, Visit the one call without a result, and Command16 or Command32 the rest,
// by the width of the result. The lambdas capture the item lists by reference although they are
// parameters, which holds only while the dispatch runs them before it returns.
class VNCVSuiteFrameASB : public CPMUnknown<IVNCVSuiteFrame> {
public:
    using CPMUnknown::CPMUnknown;

    // Asked as a query because it changes nothing and so needs no command sequence.
    int16_t HasTaggableFrames() const override {
        return SuiteDispatch::Query<IVNCVSuiteFrame>(this, [](IVNCVSuiteFrame* side) { return side->HasTaggableFrames(); });
    }
    // The layout side answers 1 when no selected item can take a tag; as a command result that
    // non-zero value also undoes the sequence.
    int32_t SetFrameTag(const PMString& name) override {
        return SuiteDispatch::Command32<IVNCVSuiteFrame>(this,
                                                         [&name](IVNCVSuiteFrame* side) { return side->SetFrameTag(name); });
    }
    int16_t CanTagSelection() const override {
        return SuiteDispatch::Query<IVNCVSuiteFrame>(this, [](IVNCVSuiteFrame* side) { return side->CanTagSelection(); });
    }
    // There is no result to answer, so the side writes straight into names. With nothing selected
    // the layout side leaves the collection as it was.
    void GetFrameTagNames(K2Vector<PMString>& names) override {
        SuiteDispatch::Visit<IVNCVSuiteFrame>(this, [&names](IVNCVSuiteFrame* side) { side->GetFrameTagNames(names); });
    }
    // Replaces the caller's list. It goes as a command although it only reads, so its 32-bit
    // result comes back the same way as that of SetFrameTag.
    int32_t GetSelectedItems(UIDList& items, int16_t keepGroups) override {
        return SuiteDispatch::Command32<IVNCVSuiteFrame>(
            this, [&items, keepGroups](IVNCVSuiteFrame* side) { return side->GetSelectedItems(items, keepGroups); });
    }
    // A read that can also change the selection when select is non-zero. Whether a link was found
    // is told in the record's loadState, not in the result; 0 comes back in both cases.
    int16_t GetVarLink(UIDList items, int16_t select, dbLinkRec* out, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteFrame>(this, [&items, select, out, status](IVNCVSuiteFrame* side) {
            return side->GetVarLink(items, select, out, status);
        });
    }
    int16_t ApplyVarLink(UIDList items, int16_t select, const dbLinkRec* link, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteFrame>(this, [&items, select, link, status](IVNCVSuiteFrame* side) {
            return side->ApplyVarLink(items, select, link, status);
        });
    }
    // Page items have no text ends, so the layout side reports no link here and for
    // GetVarLinkAtEnd.
    int16_t GetVarLinkAtStart(UIDList items, int16_t select, dbLinkRec* out, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteFrame>(this, [&items, select, out, status](IVNCVSuiteFrame* side) {
            return side->GetVarLinkAtStart(items, select, out, status);
        });
    }
    int16_t GetVarLinkAtEnd(UIDList items, int16_t select, dbLinkRec* out, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteFrame>(this, [&items, select, out, status](IVNCVSuiteFrame* side) {
            return side->GetVarLinkAtEnd(items, select, out, status);
        });
    }
    int16_t RemoveVarLinks(UIDList items, int16_t select, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteFrame>(this, [&items, select, status](IVNCVSuiteFrame* side) {
            return side->RemoveVarLinks(items, select, status);
        });
    }
    // The whole list, with both passes over it, is one command: an error on a late item also takes
    // back what was merged into the earlier ones.
    int16_t MergeFrames(UIDList items, int16_t select, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteFrame>(this, [&items, select, status](IVNCVSuiteFrame* side) {
            return side->MergeFrames(items, select, status);
        });
    }
    // Only the pointer travels, so the key must stay valid until the call returns. A key that does
    // not fit comes back as 1.
    int16_t ChangeKeys(UIDList items, int16_t select, uint8_t* newKey, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteFrame>(this, [&items, select, newKey, status](IVNCVSuiteFrame* side) {
            return side->ChangeKeys(items, select, newKey, status);
        });
    }
    int16_t ProofFrames(UIDList items, int16_t select, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteFrame>(this, [&items, select, status](IVNCVSuiteFrame* side) {
            return side->ProofFrames(items, select, status);
        });
    }
    // The layout side clones the tag for each item, so the caller keeps its own record.
    int16_t ApplySarnetTag(UIDList items, int16_t select, const sarnetTagRec* tag, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteFrame>(this, [&items, select, tag, status](IVNCVSuiteFrame* side) {
            return side->ApplySarnetTag(items, select, tag, status);
        });
    }
    // As with GetVarLink, the record tells the outcome: found is 0 for a tag that was read and -1
    // for none.
    int16_t GetSarnetTag(UIDList items, int16_t select, sarnetTagRec* out, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteFrame>(this, [&items, select, out, status](IVNCVSuiteFrame* side) {
            return side->GetSarnetTag(items, select, out, status);
        });
    }
    int16_t GetSarnetTagAtStart(UIDList items, int16_t select, sarnetTagRec* out, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteFrame>(this, [&items, select, out, status](IVNCVSuiteFrame* side) {
            return side->GetSarnetTagAtStart(items, select, out, status);
        });
    }
    int16_t GetSarnetTagAtEnd(UIDList items, int16_t select, sarnetTagRec* out, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteFrame>(this, [&items, select, out, status](IVNCVSuiteFrame* side) {
            return side->GetSarnetTagAtEnd(items, select, out, status);
        });
    }
    int16_t RemoveSarnetTags(UIDList items, int16_t select, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteFrame>(this, [&items, select, status](IVNCVSuiteFrame* side) {
            return side->RemoveSarnetTags(items, select, status);
        });
    }
    // The result has two uses: non-zero undoes the records already set on earlier items, and its
    // value, 375, is the message number the caller shows.
    int16_t SetActionFrameAttr(UIDList items, int16_t select, ActionFrameAttrRec* rec, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteFrame>(this, [&items, select, rec, status](IVNCVSuiteFrame* side) {
            return side->SetActionFrameAttr(items, select, rec, status);
        });
    }
    // A result of 0 does not mean a record was found; the caller has to look at the record's
    // status.
    int16_t GetActionFrameAttr(UIDList items, int16_t select, ActionFrameAttrRec* rec, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteFrame>(this, [&items, select, rec, status](IVNCVSuiteFrame* side) {
            return side->GetActionFrameAttr(items, select, rec, status);
        });
    }
    int16_t ClearActionFrameAttr(UIDList items, int16_t select, int16_t status) override {
        return SuiteDispatch::Command16<IVNCVSuiteFrame>(this, [&items, select, status](IVNCVSuiteFrame* side) {
            return side->ClearActionFrameAttr(items, select, status);
        });
    }
};

}  // namespace

// The class is local to this source, so the host reaches it through this registration.
REGISTER_IMPLEMENTATION(VNCVSuiteFrameASB, 0x1B9D09);
