/*
 * Counts the variable links of a document and notes which features they use, by walking it with
 * one callback for frames and one for text. Both pass each decoded link to TallyLink, which looks
 * up its extraction record and feeds the shared link-key set, and each callback fills its own
 * LinkParameterTally. WalkDocumentMergeParameters runs the walk and merges the tallies into the
 * caller's parameters. The walker does not hand on why a callback stopped, so an unknown record is
 * reported through the tally.
 */
#include "engine/run/prepare/MergeParameterCallbacks.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "IHierarchy.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "ISession.h"
#include "IPageItemTypeUtils.h"
#include "docops/items/FramesAndStories.h"
#include "docops/items/ItemRules.h"
#include "IInlineData.h"
#include "ITextUtils.h"
#include "docops/walk/DocumentWalker.h"
#include "engine/run/prepare/LinkKeySet.h"
#include "engine/walk/LinkCheckCallbacks.h"
#include "engine/state/VNCVMergeState.h"
#include "engine/walk/TextLinkRuns.h"
#include "engine/walk/VNCVUtilityCallbacks.h"
#include "links/actions/ActionFrameList.h"
#include "memory/Handles.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "records/settings/MergeModuleMode.h"
#include "records/sources/RecordEngine.h"
#include "reports/utilities/BarcodeFrames.h"
#include "strings/Numbers.h"

namespace {

// Views a counted string in place, so the result must not outlive the record. A length byte too
// large for the field is cut to its capacity less one: 40 in a 32-byte field gives 31 characters.
std::string_view Bytes(const uint8_t* counted, std::size_t capacity) {
    const std::size_t length = counted[0] < capacity ? counted[0] : capacity - 1;
    return std::string_view(reinterpret_cast<const char*>(counted + 1), length);
}

// The key is translated before comparing, so the match follows the language in use. Empty text
// never matches, even if a key translates to nothing.
bool EqualsKeyword(std::string_view text, const char* key) {
    const PMString keyword(key, PMString::kTranslateDuringCall);
    return !text.empty() && keyword.GetUTF8String() == text;
}

// An inline item (or the item an inline holds) whose anchor character no
// frame shows: its text is overset.
bool IsInlineItemNotShown(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    InterfacePtr<ITextUtils> text(GetExecutionContextSession(), IID_ITEXTUTILS);
    if (!types || !text) return false;
    UIDRef holder = item;
    // Only one level up is tried: the item itself, then its direct parent.
    if (!types->IsInlineItem(holder)) holder = GetItemParentRef(item);
    if (!types->IsInlineItem(holder)) return false;
    InterfacePtr<IInlineData> anchor(InstantiateAs<IInlineData>(holder));
    if (!anchor) return false;
    const UIDRef story = text->GetStoryOfFrame(UIDRef(holder.GetDataBase(), anchor->GetAnchorFrameUID()));
    // An anchor without a story counts as not shown, just like one whose text index has no frame.
    return story.GetDataBase() == nullptr || text->GetFrameOfTextIndex(story, anchor->GetAnchorIndex()).IsNil();
}

PMString NameOf(const ExtractionRecord& record) {
    return PMString(std::string(Bytes(record.name, sizeof record.name)).c_str(), PMString::kNoTranslate);
}

bool StartsWith(std::string_view text, std::string_view head) { return text.substr(0, head.size()) == head; }

// Steps shared by both callbacks for one link: 1 when its extraction record
// is not in the definition (the walk ends), else 0.
int16_t TallyLink(const dbLinkRec& link, const RecordDefinition* definition, LinkParameterTally* t,
                  const ExtractionRecord** found) {
    PStr255 key = {0};
    // The length is limited to what the key field can hold before the copy into the larger Pascal
    // string.
    const std::size_t keyLength = std::min<std::size_t>(link.key[0], sizeof link.key - 1);
    key[0] = static_cast<uint8_t>(keyLength);
    std::memcpy(key + 1, link.key + 1, keyLength);
    const int32_t keyNumber = PStrToNum(key, nullptr);
    ++t->linkCount;
    if (keyNumber > t->maxKeyNumber) t->maxKeyNumber = keyNumber;
    // Key 0 stands for no key and stays out of the set. The walks do not clear the set, so keys
    // join whatever it already holds; walking the same links again adds nothing because duplicates
    // are turned away.
    if (keyNumber != 0) AddLinkKeyNumber(keyNumber);

    ExtractionRecord* record = nullptr;
    // The link and its key are already counted at this point, so a tally with unknownRecord set is
    // partial.
    if (FindExtractionRecordByName(definition, link.extractionRecord, &record, 0) != 0 || !record) {
        t->unknownRecord = true;
        return 1;
    }
    *found = record;
    const std::string_view linkName = Bytes(link.extractionRecord, sizeof link.extractionRecord);
    const std::string_view function = Bytes(record->dataFunctionName, sizeof record->dataFunctionName);

    constexpr const char* kConsecutive = "0x1B9D00kVNCVKeywordLinksConsecutiveNumberKeywordStringKey";
    // The keyword can be the link's own name or the data function of a type 0 record that has
    // another name.
    if (EqualsKeyword(linkName, kConsecutive) || (record->type == 0 && EqualsKeyword(function, kConsecutive)))
        t->usesConsecutiveNumber = 1;

    const std::string_view format = Bytes(record->dataFormatName, sizeof record->dataFormatName);
    // The record's format decides when it has one; the link's name is looked at only when the
    // format is empty. The two keywords excluded below do not set the flag despite a matching
    // prefix.
    const std::string_view barcode = format.empty() ? linkName : format;
    if ((StartsWith(barcode, "_BARCODE_") || StartsWith(barcode, "_KVT_BARCODE_")) &&
        !EqualsKeyword(barcode, "0x1B9D00kVNCVKeywordLinksBarcodePostnetKeywordStringKey") &&
        !EqualsKeyword(barcode, "0x1B9D00kVNCVKeywordLinksBarcodeUSPSIMKeywordStringKey"))
        t->usesBarcode = 1;

    if (record->type == 2) {
        // The name is taken while the count is still 0, so it stays that of the first such link.
        if (t->articleLinkCount == 0) t->firstArticleName = NameOf(*record);
        ++t->articleLinkCount;
    }
    if (record->type == 0 && record->importFilter == kImportFilterXpressTags) {
        if (t->formattedTextLinkCount == 0) t->firstFormattedTextName = NameOf(*record);
        ++t->formattedTextLinkCount;
    }
    return 0;
}

}  // namespace

// The status starts at 1 and becomes 0 only when the handle, the record definition and the tally
// are all there. ProcessFrameLink uses the tally without a check, so the status must be tested
// before the walk.
VNCVGetCvFrameParamsCallback::VNCVGetCvFrameParamsCallback(int16_t progress, PMString titleKey, int32_t mode,
                                                           LinkParameterTally* out)
    : ownerWord(GetModeProductName(), PMString::kNoTranslate), tally(out) {
    status = 1;
    showProgress = progress;
    title = std::move(titleKey);
    frameMode = mode;
    recDef = CurrentRecordDefinition;
    linkRec.auxKey = NewHandle(0);
    if (linkRec.auxKey && recDef && tally) status = 0;
}

VNCVGetCvFrameParamsCallback::~VNCVGetCvFrameParamsCallback() {
    // The callback owns this handle for its whole life; the same linkRec serves for each link
    // decoded.
    if (linkRec.auxKey) DisposeHandle(linkRec.auxKey);
}

int16_t VNCVGetCvFrameParamsCallback::AcceptFrame(const UIDRef* candidate, int16_t* /*stopWord*/) {
    return candidate ? AcceptByFrameMode(*candidate) : 0;
}

int16_t VNCVGetCvFrameParamsCallback::ParseFrameLink(void* bytes) { return DecodeFrameLinkInto(bytes, &linkRec); }

int16_t VNCVGetCvFrameParamsCallback::ProcessFrameLink() {
    LinkParameterTally& t = *tally;
    const ExtractionRecord* record = nullptr;
    // After a 0 from TallyLink the record is set, which the lines below rely on.
    if (TallyLink(linkRec, recDef, &t, &record) != 0) return 1;
    if (record->type == 3) t.usesItemGroups = 1;
    // This counts links rather than distinct items: an item that is visited for two links adds 2.
    if (ItemHasRules(item)) ++t.copyFitItemCount;
    // Only the first such name is kept, and only when CheckBarcodeFrame answers 0 for the item. It
    // ends up in misplacedReadFunctions.
    if (t.firstReadBarcodeName.IsEmpty() && record->type == 0 &&
        EqualsKeyword(Bytes(record->dataFunctionName, sizeof record->dataFunctionName),
                      "0x1B9D00kVNCVKeywordLinksReadQuadrixDataKeywordStringKey") &&
        CheckBarcodeFrame(item, nullptr, nullptr) == 0)
        t.firstReadBarcodeName = NameOf(*record);
    // These three flags become frameFlags 0, 1 and 2 in this order; once set by one item, they
    // stay set for the walk.
    if (IsParentSplineItem(item)) t.nestedInFrameFlag = 1;
    if (ItemHasRulesOfKinds(item)) t.ruleKindsFlag = 1;
    if (IsInlineItemNotShown(item)) t.inlineItemFlag = 1;
    return 0;
}

VNCVGetCvTextParamsCallback::VNCVGetCvTextParamsCallback(int16_t progress, PMString titleKey,
                                                         LinkParameterTally* out)
    : ownerWord(GetModeProductName(), PMString::kNoTranslate), tally(out) {
    // As with frames, a missing handle, definition or tally leaves the status at 1.
    status = 1;
    showProgress = progress;
    title = std::move(titleKey);
    recDef = CurrentRecordDefinition;
    linkRec.auxKey = NewHandle(0);
    if (linkRec.auxKey && recDef && tally) status = 0;
}

VNCVGetCvTextParamsCallback::~VNCVGetCvTextParamsCallback() {
    if (linkRec.auxKey) DisposeHandle(linkRec.auxKey);
}

int16_t VNCVGetCvTextParamsCallback::BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute) {
    // Runs refused here answer 0 and leave linkRec and EngineStatus as they were.
    if (!IsPullableLinkRun(story, attribute, position, runLength, ownerWord)) return 0;
    EngineStatus = DecodeLinkOfAttribute(attribute, &linkRec, &linkBytes, EngineStatus);
    return 1;
}

int32_t VNCVGetCvTextParamsCallback::ProcessTextLink(ITextModel* /*story*/) {
    const ExtractionRecord* record = nullptr;
    if (TallyLink(linkRec, recDef, tally, &record) != 0) return 1;
    // Continues behind the link just counted: a link at 40 of length 12 puts the position at 52.
    position = linkStart + linkLength;
    return 0;
}

int32_t VNCVGetCvTextParamsCallback::FinishStory(ITextModel* story) {
    // Counted only: a queue left filled here would be evaluated with the
    // next merge's frames.
    int32_t count = 0;
    // The counts add up over the stories; a call that fails adds nothing.
    if (story && QueueActionFramesOfItem(::GetUIDRef(story), 0, &count) == 0) tally->actionFrameCount += count;
    return 0;
}

// Without collecting, only frames are walked and the parameters stay untouched, so the answer is
// just a check of the frame links. With it, text is walked too and the parameters are filled once
// everything has succeeded. A host failure is answered before an unknown record, which gives 1.
int16_t WalkDocumentMergeParameters(IDocument* document, bool collecting, VNCVMergeParameters* parameters) {
    if (!document || !parameters) return 1;
    int32_t items = 0, texts = 0;
    int16_t stop = 0;
    LinkParameterTally frames;
    VNCVGetCvFrameParamsCallback frameCallback(0, PMString(), 2, &frames);
    if (frameCallback.GetStatus() != 0) return 0;  // no record definition in use: nothing to count
    // The walker ends a walk on a callback's non-zero answer but does not
    // pass it on: the tallies say why it ended.
    if (!collecting) {
        const int32_t walked = WalkDocument(document, &frameCallback, nullptr, 0, 0, 2, 0, 0, &items, &texts, &stop, 0);
        return walked != 0 ? static_cast<int16_t>(walked) : frames.unknownRecord ? 1 : 0;
    }
    LinkParameterTally text;
    VNCVGetCvTextParamsCallback textCallback(0, PMString(), &text);
    if (textCallback.GetStatus() != 0) return 0;
    const int32_t walked =
        WalkDocument(document, &frameCallback, &textCallback, 0, 0, 2, 0, 0, &items, &texts, &stop, 0);
    if (walked != 0) return static_cast<int16_t>(walked);
    // An unknown record ended the walk early, so the partial counts are not handed out.
    if (frames.unknownRecord || text.unknownRecord) return 1;
    VNCVMergeParameters& p = *parameters;
    p.frameLinks = frames.linkCount;
    p.textLinks = text.linkCount;
    p.barcodeLinks = (frames.usesBarcode || text.usesBarcode) ? 1 : 0;
    p.itemGroupLinks = frames.usesItemGroups;
    p.savedDocumentLinks = frames.articleLinkCount + text.articleLinkCount;
    p.preflightLinks = frames.usesConsecutiveNumber || text.usesConsecutiveNumber ? 1 : 0;
    p.copyFitItems = frames.copyFitItemCount;
    // This list is appended to while the other fields are overwritten, so parameters used for a
    // second walk would keep the earlier name.
    if (!frames.firstReadBarcodeName.IsEmpty()) p.misplacedReadFunctions.push_back(frames.firstReadBarcodeName);
    p.frameFlags[0] = static_cast<uint8_t>(frames.nestedInFrameFlag);
    p.frameFlags[1] = static_cast<uint8_t>(frames.ruleKindsFlag);
    p.frameFlags[2] = static_cast<uint8_t>(frames.inlineItemFlag);
    p.actionFrames = text.actionFrameCount;
    return 0;
}

// The first walk checks the frame links, the second collects; a failure in either gives 0, the
// same answer as a document without links. Clone items are counted beforehand and survive because
// the walks do not write extraItems. With 3 frame links, 5 text links and 2 clones the result is
// 10; with no record definition in use, only the clones count.
int32_t CountDocumentLinks(IDocument* document) {
    if (!document) return 0;
    VNCVMergeParameters counted;
    const UIDList* clones = MergeCloneItemList();
    counted.extraItems = clones ? clones->Length() : 0;
    if (WalkDocumentMergeParameters(document, false, &counted) != 0) return 0;
    if (WalkDocumentMergeParameters(document, true, &counted) != 0) return 0;
    return counted.frameLinks + counted.textLinks + counted.extraItems;
}
