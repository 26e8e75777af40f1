/*
 * Replaces or shortens the content of linked page items. For each item the frame-mode filter comes
 * first, then the link is decoded into linkRec, and ProcessFrameLink edits the item from that
 * record. Both callbacks pass EngineStatus into their editing step and store its result there, so
 * a failure already recorded keeps later items from being edited. ProcessFrameLink itself answers
 * 0 in every case, which leaves EngineStatus as the place to look for an error.
 */
#include "engine/walk/FrameProofCallbacks.h"

#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "docops/import/RangeImport.h"
#include "docops/items/FramesAndStories.h"
#include "docops/place/MarkerImages.h"
#include "docops/text/TextRanges.h"
#include "engine/bus/out/AddOnCalls.h"
#include "links/datatags/DataTagRangeTrim.h"
#include "records/definitions/RecordDefinition.h"
#include "records/sources/RecordEngine.h"
#include "records/utilities/ItemQueries.h"
#include "reports/utilities/BarcodeFrames.h"

int16_t severalKeysInUse = 0;
int16_t PlaceholderKeyFlag = 0;

namespace {

bool ProofIsTextFrame(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    return types && types->IsTextFrame(item);
}

InterfacePtr<ITextModel> ProofStoryOfFrame(const UIDRef& frame) {
    UIDRef story;
    GetStoryOfFrame(&story, frame, 0, nullptr);
    return InterfacePtr<ITextModel>(InstantiateAs<ITextModel>(story));
}

// Deletes all but the first and the final character of the story.
int32_t KeepFirstCharacter(ITextModel* story) {
    const int32_t length = story->TotalLength();
    // With a length of 10 this deletes 8 characters from index 1, leaving the first one and the
    // end mark at index 9. A length of 2 or less has nothing between them to delete. The length is
    // that of the whole story, so text threaded into other frames goes too.
    return length > 2 ? DeleteTextRange(story, 1, length - 2) : 0;
}

PMString ProofCounted(const uint8_t* counted, std::size_t capacity) {
    // Keeps a damaged length byte from reading past the array: in a 32-byte field a length of 40
    // is cut to 31.
    const std::size_t length = counted[0] < capacity ? counted[0] : capacity - 1;
    PMString text;
    text.SetPlatformString(std::string_view(reinterpret_cast<const char*>(counted + 1), length));
    return text;
}

}  // namespace

PMString LinkProofText(const dbLinkRec& link) {
    PMString proof("0x1B9B00kVNCVLeftChevronStringKey", PMString::kTranslateDuringCall);
    proof.Append(ProofCounted(link.extractionRecord, sizeof link.extractionRecord));
    const PMString key = ProofCounted(link.key, sizeof link.key);
    // For a record named Price, key "2" gives Price(2) between the chevrons, while key "1" gives
    // just Price when both flags are 0. The comparison is on the exact text, so a key "01" is
    // shown.
    if (!(key.GetUTF8String() == "1" && severalKeysInUse == 0 && PlaceholderKeyFlag == 0)) {
        proof.Append(PMString("(", PMString::kNoTranslate));
        proof.Append(key);
        proof.Append(PMString(")", PMString::kNoTranslate));
    }
    proof.Append(PMString("0x1B9B00kVNCVRightChevronStringKey", PMString::kTranslateDuringCall));
    // The text is finished here; marking it as not translatable keeps it from being looked up as a
    // string key later.
    proof.SetTranslatable(false);
    return proof;
}

VNCVOptimizeTextFrameCallback::VNCVOptimizeTextFrameCallback(int16_t progress, int32_t total, PMString titleKey,
                                                             int32_t mode)
    : VNCVUtilityFrameCallback(progress, total, std::move(titleKey), true) {
    frameMode = mode;
}

int16_t VNCVOptimizeTextFrameCallback::AcceptFrame(const UIDRef* candidate, int16_t* /*stopWord*/) {
    return candidate ? AcceptByFrameMode(*candidate) : 0;
}

int16_t VNCVOptimizeTextFrameCallback::ParseFrameLink(void* bytes) { return DecodeFrameLink(bytes); }

int16_t VNCVOptimizeTextFrameCallback::ProcessFrameLink() {
    ExtractionRecord* record = nullptr;
    // A link whose record cannot be found leaves its frame as it is and does not count as a
    // failure.
    if (FindExtractionRecordByName(recDef, linkRec.extractionRecord, &record, EngineStatus) != 0 || !record)
        return 0;
    uint8_t claimed = 0;
    // Both the answer and the claimed byte must be non-zero for the text to be kept; the proof
    // callback goes by the answer alone.
    if (CheckBarcodeFrame(item, nullptr, &claimed) != 0 && claimed != 0) return 0;
    if (IsTextRouteLink(item, record, 1)) EngineStatus = OptimizeFrameText(record, EngineStatus);
    return 0;
}

int16_t VNCVOptimizeTextFrameCallback::OptimizeFrameText(const ExtractionRecord* record, int16_t status) {
    if (status != 0) return status;
    // Any non-zero locked value keeps the text, but nodata does so only when it is exactly 1. A
    // null record skips just the two record tests.
    if (linkRec.lk != 0 || (record && (record->locked != 0 || record->nodata == 1))) return 0;
    if (!ProofIsTextFrame(item)) return 0;
    InterfacePtr<ITextModel> story = ProofStoryOfFrame(item);
    if (story) KeepFirstCharacter(story.get());
    return 0;
}

VNCVProofFrameCallback::VNCVProofFrameCallback(int16_t progress, int32_t total, PMString titleKey, int32_t mode)
    : VNCVUtilityFrameCallback(progress, total, std::move(titleKey), false) {
    frameMode = mode;
}

int16_t VNCVProofFrameCallback::AcceptFrame(const UIDRef* candidate, int16_t* /*stopWord*/) {
    return candidate ? AcceptByFrameMode(*candidate) : 0;
}

int16_t VNCVProofFrameCallback::ParseFrameLink(void* bytes) { return DecodeFrameLink(bytes); }

int16_t VNCVProofFrameCallback::ProcessFrameLink() {
    EngineStatus = WriteFrameProof(EngineStatus);
    return 0;
}

// Picks one of three ways to show the proof: a marker drawn over an item that is not a text frame,
// a new bar code for a bar-code frame, or replaced text for any other text frame. Only the last
// two carry the box-tag suffix.
int16_t VNCVProofFrameCallback::WriteFrameProof(int16_t status) {
    if (status != 0) return status;
    PMString proof = LinkProofText(linkRec);
    if (!ProofIsTextFrame(item)) {
        DrawProofMarker(item, proof, 1, 0, 1);
        return 0;
    }
    proof.Append(PMString("0x1B9B00kVNCVBoxTagProofStringKey", PMString::kTranslateDuringCall));
    proof.SetTranslatable(false);
    if (CheckBarcodeFrame(item, nullptr, nullptr) != 0) {
        ClearDataTagAttrInStory(item);
        CreateQuadrixBarcodeFromText(&item, proof);
        return 0;
    }
    InterfacePtr<ITextModel> story = ProofStoryOfFrame(item);
    if (!story) return 0;
    // The cut must come before the replacement: it leaves one character, whose attributes the
    // proof takes over at range 0, 1. In the other order the cut would shorten the proof itself to
    // one character.
    KeepFirstCharacter(story.get());
    ReplaceTextRangeWithAttrs(story.get(), 0, 1, proof, 1);
    return 0;
}
