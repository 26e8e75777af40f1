/*
 * Carries out bus requests that create, re-key, convert and collect variable links, and one that
 * hands an item's rule to the rules module. The four creating requests only map their argument
 * positions into a LinkInputs; StoreFrameLink and PutTextLink then build the record, write it to
 * the item or the text and release its auxiliary keys. A refused text ends the request before
 * anything is written. The other requests check their arguments and pass the work to the
 * conversion, walking or rules code.
 */
#include "engine/bus/in/links/LinkServices.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "IActiveContext.h"
#include "IDocument.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "UIDRef.h"
#include "core/prefs/AppPrefs.h"
#include "dialogs/PlugInDialogs.h"
#include "docops/walk/DocumentWalker.h"
#include "engine/bus/in/jobs/JobOptions.h"
#include "engine/bus/in/links/LinkFields.h"
#include "engine/bus/in/links/LinkedStory.h"
#include "engine/bus/out/RulesModuleCalls.h"
#include "engine/convert/ItemLinkOperations.h"
#include "engine/convert/LinkConversions.h"
#include "engine/convert/SelectionSuiteWrappers.h"
#include "engine/text/VNCVLinkKeyCallbacks.h"
#include "links/ItemVarLink.h"
#include "links/datatags/DataTagAttrFactory.h"
#include "links/datatags/IVNCVDataTagManager.h"
#include "memory/Handles.h"
#include "memory/Pointers.h"
#include "records/settings/MergeModuleMode.h"

namespace {

// The text requests give this one answer for every failure, while the frame requests answer 1 for
// a refusal and otherwise pass on the store's own status.
constexpr int16_t kTextLinkNotApplied = -1;
constexpr int16_t kChangeAllLinks = 1;
constexpr int32_t kBothFrameKinds = 2;
// Counts the characters without the length byte, so a full key takes 65 bytes.
constexpr uint8_t kKeyLimit = 64;

const uint8_t* Text(const MergeBusCall& call, int k) { return call.ArgAs<const uint8_t>(k); }

// Checks only that the reference is well formed. Whether the item is still in its database is a
// separate question, which the key-changing requests ask with ExistsInDB.
bool IsItem(const UIDRef* ref) { return ref && ref->GetDataBase() && ref->GetUID().IsValid(); }

// Builds the record; false (nothing to release) when a text is refused.
bool BuildLink(const LinkInputs& inputs, const PMString* auxKeys, dbLinkRec* link) {
    // A refused text leaves the record cleared, so no key list exists yet and the caller has
    // nothing to release.
    if (!inputs.Put(link)) return false;
    if (!PutAuxiliaryKeys(auxKeys, link)) {
        ReleaseAuxiliaryKeys(*link);
        return false;
    }
    return true;
}

// The record lives only for this call: its key list is released whether or not the store
// succeeded, and the store's status is returned as it is.
int16_t StoreFrameLink(const MergeBusCall& call, const LinkInputs& inputs, const PMString* auxKeys) {
    const UIDRef* frame = call.ArgAs<const UIDRef>(1);
    if (!IsItem(frame)) return 1;
    dbLinkRec link{};
    if (!BuildLink(inputs, auxKeys, &link)) return 1;
    const int16_t stored = StoreVarLinkOnItem(*frame, &link);
    ReleaseAuxiliaryKeys(link);
    return stored;
}

// Puts a link on the text from `start` up to but not including `end`. The manager takes a start
// and a length, so the range 5 to 9 is handed on as 5 and 4.
int16_t PutTextLink(const MergeBusCall& call, const LinkInputs& inputs, const PMString* auxKeys) {
    const UIDRef* storyRef = call.ArgAs<const UIDRef>(1);
    const int32_t* start = call.ArgAs<const int32_t>(2);
    const int32_t* end = call.ArgAs<const int32_t>(3);
    if (!storyRef || !start || !end || *start == *end || *start < 0 || *end < *start) return kTextLinkNotApplied;
    dbLinkRec link{};
    if (!BuildLink(inputs, auxKeys, &link)) return kTextLinkNotApplied;
    InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
    InterfacePtr<ITextModel> story = StoryOfBusReference(*storyRef);
    void* block = nullptr;
    // The chain stops at the first failure, so the record is encoded only when both the manager
    // and the story exist; otherwise `block` stays null.
    const bool encoded = manager && story && EncodeVarLinkRec(&link, &block, 0) == 0 && block;
    // From here on the encoded block carries the link, so the record's list can go on the success
    // and the failure path alike.
    ReleaseAuxiliaryKeys(link);
    // `encoded` must be tested first, because it is what proves that `story` is not null. The end
    // must stay below the total length: in a story of 11 the highest end is 10. Until the manager
    // takes it, the block belongs to this function and must be disposed of here.
    if (!encoded || *end >= story->TotalLength()) {
        if (block) DisposePtr(block);
        return kTextLinkNotApplied;
    }
    PMString keys[4];
    FillTagDataKeyNames(keys, MergeModuleMode);
    // The manager consumes the block.
    return manager->ApplyDataTag(story.get(), keys, block, *start, *end - *start) == 0 ? 0 : kTextLinkNotApplied;
}

// A key text as a link keeps it; false when it is longer than a key may be.
bool KeyOf(const std::string& text, uint8_t* key) {
    // The text is refused before `key` is touched. "A12" is stored as the byte 3 and its three
    // characters; an empty text is accepted and gives length 0.
    if (text.size() > kKeyLimit) return false;
    key[0] = static_cast<uint8_t>(text.size());
    std::memcpy(key + 1, text.data(), text.size());
    return true;
}

}  // namespace

int16_t ApplyFrameVariableLink(const MergeBusCall& call) {
    LinkInputs inputs;
    inputs.key = Text(call, 2);
    inputs.extractionRecord = Text(call, 3);
    inputs.searchCriteria = Text(call, 4);
    inputs.styleRecord = Text(call, 5);
    inputs.rule = Text(call, 6);
    inputs.linkFlag = call.ValueOf<uint8_t>(7, 0);
    inputs.secondFlag = call.ValueOf<uint8_t>(8, 0);
    inputs.note1 = Text(call, 9);
    return StoreFrameLink(call, inputs, call.ArgAs<const PMString>(10));
}

// The short form has no search criteria, note, second flag or auxiliary keys; those inputs keep
// their null and zero defaults.
int16_t ApplyFrameVariableLinkShort(const MergeBusCall& call) {
    LinkInputs inputs;
    inputs.key = Text(call, 2);
    inputs.extractionRecord = Text(call, 3);
    inputs.styleRecord = Text(call, 4);
    inputs.rule = Text(call, 5);
    inputs.linkFlag = call.ValueOf<uint8_t>(6, 0);
    return StoreFrameLink(call, inputs, nullptr);
}

// The texts start at argument 4 because PutTextLink itself reads the story and the range from
// arguments 1 to 3.
int16_t InsertTextVariableLink(const MergeBusCall& call) {
    LinkInputs inputs;
    inputs.key = Text(call, 4);
    inputs.extractionRecord = Text(call, 5);
    inputs.searchCriteria = Text(call, 6);
    inputs.styleRecord = Text(call, 7);
    inputs.rule = Text(call, 8);
    inputs.linkFlag = call.ValueOf<uint8_t>(9, 0);
    inputs.secondFlag = call.ValueOf<uint8_t>(10, 0);
    inputs.note1 = Text(call, 11);
    return PutTextLink(call, inputs, call.ArgAs<const PMString>(12));
}

int16_t InsertTextVariableLinkShort(const MergeBusCall& call) {
    LinkInputs inputs;
    inputs.key = Text(call, 4);
    inputs.extractionRecord = Text(call, 5);
    inputs.styleRecord = Text(call, 6);
    inputs.rule = Text(call, 7);
    inputs.linkFlag = call.ValueOf<uint8_t>(8, 0);
    return PutTextLink(call, inputs, nullptr);
}

int16_t ChangeItemKeys(const MergeBusCall& call) {
    const PMString* text = call.ArgAs<const PMString>(2);
    if (!text) return 1;
    uint8_t key[256] = {};
    // The key is checked before the target is chosen, so a key that is too long changes neither an
    // item nor the selection.
    if (!KeyOf(text->GetPlatformString(), key)) return 1;
    const UIDRef* item = call.ArgAs<const UIDRef>(1);
    // A well-formed reference to an item that no longer exists answers 1. It must not fall through
    // to the selection, which would change links the caller did not name.
    if (IsItem(item)) return item->ExistsInDB() ? ChangeKeysInPageItem(*item, key, kChangeAllLinks) : 1;
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), IID_IACTIVECONTEXT);
    if (!context) return 1;
    ChangeKeysOfSelection(context.get(), key);
    return 0;
}

int16_t ChangeItemKeysNumeric(const MergeBusCall& call) {
    const UIDRef* item = call.ArgAs<const UIDRef>(1);
    const int32_t* number = call.ArgAs<const int32_t>(2);
    if (!IsItem(item) || !number || !item->ExistsInDB()) return 1;
    uint8_t key[256] = {};
    // The result needs no check: the longest number, -2147483648, has 11 characters, far below the
    // limit of 64.
    KeyOf(std::to_string(*number), key);
    return ChangeKeysInPageItem(*item, key, kChangeAllLinks);
}

int16_t ConvertTagsAndLinks(const MergeBusCall& call) {
    InterfacePtr<IDocument> document = BusCallDocument(call.ArgAs<const UIDRef>(1));
    if (!document) return 1;
    // Only the first byte is looked at, so any non-empty text selects links to tags, and a missing
    // or empty one selects tags to links.
    const char* direction = call.ArgAs<const char>(2);
    // What the conversion reports is shown by its own alerts.
    if (direction && direction[0] != 0)
        ConvertVarLinksToTextTags(document.get());
    else
        ConvertTextTagsToVarLinks(document.get());
    return 0;
}

int16_t CollectLinkKeys(const MergeBusCall& call) {
    PMString* output = call.ArgAs<PMString>(1);
    if (!output) return 1;
    const PMString* given = call.ArgAs<const PMString>(2);
    const PMString separator = given ? *given : PMString();
    const int32_t duplicates = call.ValueOf<int16_t>(3, 0);
    InterfacePtr<IDocument> document(GetFrontDocument());
    if (!document) return 1;
    // Both callbacks append to the same `output`, one for frame links and one for text links, with
    // the same separator and duplicate setting. Each must report status 0 before the walk may use
    // them.
    VNCVCollectFrameLinkKeysCallback frames(0, PMString(), kBothFrameKinds, output, separator, duplicates);
    VNCVCollectTextLinkKeysCallback texts(0, PMString(), output, separator, duplicates);
    if (frames.GetStatus() != 0 || texts.GetStatus() != 0) return 1;
    // The user's preferences decide whether hidden layers and the pasteboard are walked, so keys
    // found there may be absent from the result.
    const VNCVAppPrefsRec& prefs = AppPrefs();
    int32_t items = 0, stories = 0;
    int16_t stop = 0;
    return static_cast<int16_t>(WalkDocument(document.get(), &frames, &texts, 0, 0, 2, prefs.walkSkipsHiddenLayers,
                                             prefs.walkSkipsPasteboard, &items, &stories, &stop, 0));
}

int16_t QueryItemRule(const MergeBusCall& call) {
    const uint8_t* key = Text(call, 2);
    const uint8_t* name = Text(call, 3);
    // This limit keeps the key inside its slot: 65 bytes from offset 261 end just before the third
    // text at 326.
    if (key && key[0] > kKeyLimit) return 1;
    // The rule record the rules module keeps for an item: kind, a flag byte,
    // the name, the key and a third text.
    uint8_t record[kRuleInfoBlockSize] = {};
    const int32_t kind = 2;
    std::memcpy(record, &kind, sizeof kind);
    if (name) std::memcpy(record + 5, name, name[0] + 1u);
    if (key) std::memcpy(record + 261, key, key[0] + 1u);
    if (const uint8_t* third = Text(call, 4)) std::memcpy(record + 326, third, third[0] + 1u);
    return StoreItemRule(call.ArgAs<const UIDRef>(1), record);
}
