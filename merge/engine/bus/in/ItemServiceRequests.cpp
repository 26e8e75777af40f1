/*
 * Unpacks bus arguments for rule, named-object, attached-text and control-box queries and hands
 * them to the walking and item services. The handlers keep no state; what they add is argument
 * checking, neutral outputs when a required reference is missing, and a narrowing of statuses to
 * int16_t. Handlers that need a document go through DocumentOf.
 */
#include "engine/bus/in/ItemServiceRequests.h"

#include "IDocument.h"
#include "InterfacePtr.h"
#include "UIDList.h"
#include "UIDRef.h"
#include "docops/marks/ControlBoxes.h"
#include "engine/walk/PageRules.h"
#include "engine/walk/WalkServices.h"
#include "records/definitions/DefinitionWithDocument.h"

namespace {

constexpr int16_t kItemArgumentMissing = 1;

// Gives an empty pointer for a null, nil or invalid reference, so callers need one test for a
// missing document and for one that does not instantiate.
InterfacePtr<IDocument> DocumentOf(const UIDRef* ref) {
    if (!ref || ref->IsNil() || !ref->GetUID().IsValid()) return {};
    return InterfacePtr<IDocument>(InstantiateAs<IDocument>(*ref));
}

}  // namespace

int16_t HandleGetRuleContext(const MergeBusCall& call) {
    RuleContextOutputs out;
    out.recordNumber = call.ArgAs<int32_t>(1);
    out.pageInRecord = call.ArgAs<int32_t>(2);
    out.spreadInRecord = call.ArgAs<int32_t>(3);
    out.ruleName = call.ArgAs<uint8_t>(4);
    out.pageNumber = call.ArgAs<int32_t>(5);
    out.spreadNumber = call.ArgAs<int32_t>(6);
    out.outputTypeCode = call.ArgAs<int32_t>(7);
    out.item = call.ArgAs<UIDRef>(8);
    out.spanNumber = call.ArgAs<int32_t>(9);
    out.firstRuleText = call.ArgAs<uint8_t>(10);
    out.valueText = call.ArgAs<uint8_t>(11);
    out.keyCriteriaName = call.ArgAs<uint8_t>(12);
    out.fourthRuleText = call.ArgAs<uint8_t>(13);
    return GetRuleContext(out);
}

int16_t HandleGetItemRuleInfo(const MergeBusCall& call) {
    const UIDRef* item = call.ArgAs<const UIDRef>(1);
    uint8_t* name = call.ArgAs<uint8_t>(2);
    uint8_t* value = call.ArgAs<uint8_t>(3);
    uint8_t* criteria = call.ArgAs<uint8_t>(4);
    int32_t* spread = call.ArgAs<int32_t>(5);
    int32_t* unit = call.ArgAs<int32_t>(6);
    // Without an item the outputs still get neutral values: empty texts, spread -1 and unit 0.
    // Callers that ignore the status then read no stale data.
    if (!item) {
        for (uint8_t* text : {name, value, criteria})
            if (text) text[0] = 0;
        if (spread) *spread = -1;
        if (unit) *unit = 0;
        return kItemArgumentMissing;
    }
    return GetItemRuleInfo(item, name, value, criteria, spread, unit);
}

int16_t HandleFindNamedObject(const MergeBusCall& call) {
    const UIDRef* given = call.ArgAs<const UIDRef>(1);
    // A reference with an invalid UID stands for the front document, while a missing argument
    // becomes gNull and is refused below.
    const UIDRef document = given && !given->GetUID().IsValid() ? FrontDocumentRef() : given ? *given : UIDRef::gNull;
    UIDRef* found = call.ArgAs<UIDRef>(4);
    if (!given || !DocumentOf(&document)) {
        if (found) *found = UIDRef::gNull;
        return kItemArgumentMissing;
    }
    return static_cast<int16_t>(
        FindNamedObject(&document, call.ArgAs<const unsigned char>(2), call.ArgAs<const int32_t>(3), found));
}

int16_t HandleSetItemAttachedText(const MergeBusCall& call) {
    return SetItemAttachedText(call.ArgAs<const UIDRef>(1), call.ArgAs<const unsigned char>(2));
}

int16_t HandleGetItemAttachedText(const MergeBusCall& call) {
    uint8_t* text = call.ArgAs<uint8_t>(2);
    const UIDRef* item = call.ArgAs<const UIDRef>(1);
    // The buffer is emptied here first, but the call still goes through, so the service chooses
    // the status for a missing item.
    if (!item && text) text[0] = 0;
    return GetItemAttachedText(item, text);
}

// A missing list answers -1, not the 1 used for missing arguments elsewhere here. A document that
// cannot be opened is passed on as a null pointer.
int16_t HandleGetNameBoxItems(const MergeBusCall& call) {
    UIDList* items = call.ArgAs<UIDList>(2);
    if (!items) return -1;
    InterfacePtr<IDocument> document = DocumentOf(call.ArgAs<const UIDRef>(1));
    return static_cast<int16_t>(CollectNamedBoxesInDocument(document.get(), items));
}

int16_t HandleGetTaggedItems(const MergeBusCall& call) {
    UIDList* out = call.ArgAs<UIDList>(2);
    const int16_t result = static_cast<int16_t>(
        FilterControlBoxesByKindAndPage(call.ArgAs<const UIDList>(1), call.Num(0), call.Num(1), call.Num(2), out));
    // a3 pointing at 1: only boxes whose text may go into output as it
    // stands (the driver inserts their text into PostScript).
    const uint8_t* staticOnly = call.ArgAs<const uint8_t>(3);
    // On a filter error, or unless a3 points at exactly 1, the list stays as the first filter left
    // it.
    if (result != 0 || !out || !staticOnly || *staticOnly != 1) return result;
    // The survivors go into a second list on the same database, so nothing is removed from `out`
    // while it is being indexed and their order is kept.
    UIDList kept(out->GetDataBase());
    for (int32_t i = 0; i < out->Length(); ++i)
        if (ControlBoxTextIsStatic(out->GetRef(i)) == 1) kept.Append(out->At(i));
    *out = kept;
    return result;
}
