/*
 * Takes the text links of a story one at a time from key to finished text: the extraction record
 * and key are settled, the value is fetched, built and put through the rules, and then the story
 * text is replaced, formatted and reported. ProcessTextLink fixes that order, and each step runs
 * only while EngineStatus is 0. The steps hand their results on through members, chiefly value,
 * valueLength, valueStatus and extraction, which BeginTextLink must clear for each link. The value
 * is a pointer block owned by the callback and released through FreeValue. Conditions that must
 * end the walk are raised in the shared stop word.
 */
#include "engine/text/VNCVPullStoryCallback.h"

#include <algorithm>
#include <cstring>

#include "CreateObject.h"
#include "IDataTagTextAttr.h"
#include "IHierarchy.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "alerts/Alerts.h"
#include "core/PrefsSeam.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "dialogs/ProgressWindow.h"
#include "docops/items/FramesAndStories.h"
#include "docops/items/PagesAndSpreads.h"
#include "docops/text/TextRanges.h"
#include "engine/bus/out/RulesModuleCalls.h"
#include "engine/walk/FirstOnLinkTracker.h"
#include "engine/walk/PageRules.h"
#include "engine/state/records/RecordLookups.h"
#include "engine/state/RecordStepping.h"
#include "engine/state/VNCVMergeState.h"
#include "engine/state/records/OpenPullRecordSource.h"
#include "engine/text/PullSeams.h"
#include "engine/walk/TextLinkRuns.h"
#include "links/TransTable.h"
#include "links/actions/ActionFrameList.h"
#include "links/datatags/DataTagAttrFactory.h"
#include "links/datatags/IVNCVDataTagManager.h"
#include "links/datatags/TextVarLinks.h"
#include "links/keywords/KeywordLinks.h"
#include "memory/Handles.h"
#include "memory/Pointers.h"
#include "links/datatags/DataTagRangeTrim.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/sources/DataSources.h"
#include "records/sources/FieldValues.h"
#include "records/sources/LinkValues.h"
#include "records/settings/MergeModuleMode.h"
#include "strings/Numbers.h"
#include "strings/PMStringConversions.h"
#include "strings/PStrClean.h"
#include "strings/PStrCopy.h"

namespace {

constexpr int16_t kOutOfMemory = 113;
constexpr int16_t kBadReferenceAlert = 196;
constexpr int32_t kLookupFailedResult = -6029;
constexpr int16_t kRuleBadTag = -1014;
// The rule action block is an int16 count followed by entries of this size. Entry i starts at 2 +
// i * 2054, so entry 1 is at byte 2056; an entry has its code at offset 0 and its argument at
// offset 4.
constexpr int32_t kRuleActionSize = 2054;
constexpr int16_t kMaxRuleActions = 33;

const char kNoLinkKey[] = "<No Link>";

void SetKey(dbLinkRec& link, const uint8_t* text, std::size_t length) {
    // Longer text is cut to what fits behind the length byte.
    length = std::min<std::size_t>(length, sizeof link.key - 1);
    link.key[0] = static_cast<uint8_t>(length);
    if (length) std::memcpy(link.key + 1, text, length);
}
void SetKeyText(dbLinkRec& link, const char* text) {
    SetKey(link, reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

// The lengths are compared first, so memcmp reads no more than both strings hold. The comparison
// is by bytes, so case matters.
bool SamePStr(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0; }

// A pointer block holding `length` bytes of `bytes` (null for length 0 on
// failure only); *ok false when memory failed.
uint8_t* CopyBlock(const void* bytes, int32_t length, bool* ok) {
    // At least one byte is requested, so an empty value still has a block; null is reserved for
    // failure here and for "no value" in the members.
    uint8_t* block = static_cast<uint8_t*>(NewPtr(static_cast<uint32_t>(std::max<int32_t>(length, 1))));
    *ok = block != nullptr;
    if (block && length > 0) std::memcpy(block, bytes, static_cast<std::size_t>(length));
    return block;
}

// The magicKey name (length-prefixed, at most 255 bytes) of an extraction record.
const uint8_t* MagicKeyName(const ExtractionRecord* extraction) {
    return extraction ? extraction->magicKeyText : nullptr;
}

}  // namespace

VNCVPullStoryCallback::VNCVPullStoryCallback(int16_t progress, int32_t total, PMString titleKey,
                                             int16_t* changedOut, int16_t* promptFiles, int16_t* promptArticles,
                                             RecordDefinition* definition, DataSource* source, int16_t status_,
                                             const uint8_t* label, int16_t encoding)
    : storyChangedOut(changedOut), keepPromptingFiles(promptFiles), keepPromptingArticles(promptArticles) {
    // Every early return below leaves status at 1; only the last line of the constructor clears
    // it.
    status = 1;
    linesToDelete.reserve(4);
    recordDefinition = definition;
    recordSource = source;
    sourceStatus = status_;
    dataEncoding = encoding;
    if (label) CopyPStr(sourceLabel, label);

    // Definition and source are used as given only when both are there; with either missing, both
    // are opened here. A record is read only for a merge, or for a report that includes unassigned
    // keys, so without those the source may stay null.
    if (!recordDefinition || !recordSource) {
        const bool readRecord = MergeState.mergeDataFlag || (MergeState.reportFlag && AppPrefs().reportUnassignedKeys);
        if (!OpenPullRecordSource(readRecord, &recordDefinition, &recordSource, &sourceStatus, &dataEncoding,
                                  sourceLabel))
            return;
    }
    modeWord = PMString(GetModeProductName(), PMString::kNoTranslate);
    // These are copies taken at construction: a later change of the merge state does not reach
    // them, whereas the pass flags are read afresh for each story or link.
    pullOn = MergeState.mergeDataFlag;
    assetListActive = PullSeams().isAssetUseListActive() ? 1 : 0;
    recordMode = MergeState.recordMode;

    link.auxKey = NewHandle(0);
    if (!link.auxKey) return;

    showProgress = progress;
    itemTotal = total;
    title = titleKey;
    if (showProgress) {
        // Translates a copy, so `title` keeps the untranslated key.
        PMString shown = title;
        shown.Translate();
        PStr255 text;
        CopyPMStringToPStr(shown, text, 255);
        ShowProgressWindow(text, 0, 1, 0, 0, 0);
    }
    status = 0;
}

VNCVPullStoryCallback::~VNCVPullStoryCallback() {
    // The window was opened only if the constructor got to its end, hence the test of status.
    if (showProgress && status == 0) ShowProgressWindow(nullptr, -1, 1, 0, 0, 0);
    FreeValue();
    if (link.auxKey) DisposeHandle(link.auxKey);
}

void VNCVPullStoryCallback::FreeValue() {
    if (value) DisposePtr(value);
    // Cleared together with the length, so a repeated call finds nothing to dispose of.
    value = nullptr;
    valueLength = 0;
}

bool VNCVPullStoryCallback::HasReport() const { return PullSeams().hasReportEntries(); }

void VNCVPullStoryCallback::GetRecordSource(int16_t* statusOut, PStr255 label) const {
    if (statusOut) *statusOut = sourceStatus;
    if (label) CopyPStr(label, sourceLabel);
}

int16_t VNCVPullStoryCallback::AcceptStory(ITextModel* story, int32_t* /*start*/, int32_t* /*length*/) {
    // Pass 0 takes every story, pass 1 those without action frames, pass 2 those with them. A
    // story with three action frames is turned down in pass 1 and taken in pass 2.
    const int32_t pass = MergeState.actionFramePass;
    if (pass == 0) return 1;
    // The frames of the stories taken in the second pass wait for the
    // evaluation after it.
    int32_t actionFrames = 0;
    QueueActionFramesOfItem(::GetUIDRef(story), pass == 2 ? 1 : 0, &actionFrames);
    return (actionFrames > 0 && pass == 2) || (actionFrames == 0 && pass == 1) ? 1 : 0;
}

int16_t VNCVPullStoryCallback::BeginTextLink(ITextModel* story, IDataTagTextAttr* attribute) {
    if (!IsPullableLinkRun(story, attribute, position, runLength, modeWord)) return 0;
    EngineStatus = DecodeLinkOfAttribute(attribute, &link, &linkBytes, EngineStatus);
    // One callback object serves all links, so whatever the last link left behind is cleared
    // before the new one is worked on.
    hasValue = removeLink = keepText = associated = replacing = isPrice = 0;
    deleteLineMode = 0;
    valueStatus = 0;
    barcodeSymbolFont = valueIsBarcodeData = 0;
    FreeValue();
    extraction = nullptr;
    priceStyle = nullptr;
    // The first two bytes are the action count. Zeroing them keeps the last link's actions from
    // running for a link whose rules are skipped.
    if (ruleActions) std::memset(ruleActions, 0, 2);
    articleIndex = -1;
    articlePath.Clear();
    assetIndex = -1;
    oldText.Clear();
    newText.Clear();
    return 1;
}

int32_t VNCVPullStoryCallback::ProcessTextLink(ITextModel* story) {
    currentStory = story;
    storyTouched |= 1;
    bool process = false;
    EngineStatus = PrepareTextLink(story, &process);
    if (process) {
        if (EngineStatus == 0) EngineStatus = FetchLinkValue();
        if (EngineStatus == 0) EngineStatus = BuildLinkValue();
        if (EngineStatus == 0) EngineStatus = ApplyLinkRules();
        if (EngineStatus == 0) EngineStatus = ClassifyLinkValue();
        // Must come before ReplaceLinkText, while the story still holds the old text.
        if (EngineStatus == 0) EngineStatus = CaptureOldLinkText(story);
        if (EngineStatus == 0 && extraction && value) {
            // A bar-code keyword turns the value into symbol text; its own
            // errors are alerted there and leave the link's value as it came.
            uint8_t symbolText = 0, answered = 0;
            ComposeBarcodeKeywordData(extraction, &value, &valueLength, &symbolText, valueStatus, 1,
                                      dataEncoding == 1 ? 1 : 0, &answered, 0);
            if (answered) valueIsBarcode = 1;
            valueIsBarcodeData = symbolText;
            barcodeSymbolFont = symbolText;
        }
        if (EngineStatus == 0) EngineStatus = ReplaceLinkText(story);
        if (EngineStatus == 0) EngineStatus = ApplyPriceStyle(story);
        if (EngineStatus == 0) EngineStatus = FormatPriceParts(story);
        // Runs after the replacement, so the actions are given the start and length of the link as
        // it now stands.
        if (EngineStatus == 0 && pullOn && !assetListActive) EngineStatus = RunRuleActions(story);
        if (EngineStatus == 0) EngineStatus = AddLinkReportEntry();
        // The steps test EngineStatus instead of returning, so this is reached after a failure too
        // and no value is carried over to the next link.
        FreeValue();
        valueIsBarcodeData = 0;
    }
    // Computed last because the steps may change linkLength. A link at 100 with length 5 that grew
    // by 3 puts the position at 108, behind the new text.
    position = linkStart + linkLength;
    return 0;
}

int16_t VNCVPullStoryCallback::PrepareTextLink(ITextModel* story, bool* process) {
    *process = false;
    // A link that failed to decode arrives here with EngineStatus set; *process stays false and
    // the link is stepped over.
    if (EngineStatus != 0) return EngineStatus;
    const VNCVAppPrefsRec& prefs = AppPrefs();
    if (prefs.priceModeLinks && !MergeState.smartTagsApplied) {
        // Tabs and line breaks at the ends stay outside the link.
        const int32_t left = linkLength - linkEndsThread;
        int32_t start = linkStart, length = left;
        InterfacePtr<IDataTagTextAttr> tag(openLinkAttr, IID_IDATATAGTEXTATTR);
        AttributeBossList attributes;
        if (tag) attributes.ApplyAttribute(tag.get());
        WideString scratch;
        const int32_t cut = ClearDataTagAttrInRange(story, &start, &length, 0, &scratch, attributes);
        // With start 10, length 8 and linkEndsThread 1, `left` is 7 and the text ends at 17. A
        // trim to start 11, length 5 ends at 16, so the link no longer reaches the end and its
        // length is 5. A trim to start 11, length 6 still ends at 17, and the length becomes 7.
        if (cut > 0) {
            // The characters stay in the story, only outside the link.
            if (start + length != linkStart + left) linkEndsThread = 0;
            linkStart = start;
            linkLength = length + linkEndsThread;
            oldText.Clear();
        }
        // Nothing but trimmed characters was in the link; *process is still false, so it is
        // skipped.
        if (length <= 0) return 0;
    }
    *process = true;
    int16_t result = FindExtractionRecordByName(recordDefinition, link.extractionRecord, &extraction, 0);
    if (result != 0) return result;
    // In record mode 1 the key may come from the link's surroundings instead of the link itself.
    // Key types 1 and 2 are processed only while firstOnPass is set and types 3 to 12 only while
    // it is not, so such a link is handled in one kind of pass and skipped in the other.
    if (recordMode == 1 && extraction) {
        const int16_t keyType = extraction->magicKey[0];
        if (keyType == 1 || keyType == 2) {
            // Counted before the pass is tested, so the links are counted even in a pass that
            // skips them.
            ++MergeState.firstOnLinkCount;
            if (!MergeState.firstOnPass) {
                *process = false;
                return 0;
            }
            // Set before the search, so a search without a hit leaves this key in the link.
            SetKeyText(link, kNoLinkKey);
            UIDRef frame = linkFrame;
            int32_t pageIndex = -1, spreadIndex = -1;
            GetItemPageInfo(&frame, &pageIndex, &spreadIndex, nullptr, nullptr, 0, 0, 0, nullptr);
            dbLinkRec found{};
            const int16_t corner = extraction->magicKey[1], order = extraction->magicKey[2];
            const uint8_t* name = extraction->magicKeyText[0] ? extraction->magicKeyText : nullptr;
            bool hit = false;
            // Type 1 looks on the frame's page, type 2 on its spread.
            if (FirstOnLinkTracker* tracker = MergeState.firstOnTracker)
                hit = keyType == 1 ? tracker->FindOnPage(pageIndex, corner, order, name, &found)
                                   : tracker->FindOnSpread(spreadIndex, corner, order, name, &found);
            if (hit) SetKey(link, found.key + 1, found.key[0]);
        } else if (keyType >= 3 && keyType <= 12) {
            if (MergeState.firstOnPass) {
                *process = false;
                return 0;
            }
            SetKeyText(link, kNoLinkKey);
            // Types 8 to 12 have no search here and keep the "<No Link>" key.
            if (keyType <= 7) FindRelativeKey(story, keyType, extraction);
        }
        if (keyType >= 1 && keyType <= 12) {
            // The document keeps the key that was used.
            void* block = nullptr;
            // The handle is saved around the encoding and put back, so the member still holds the
            // one the destructor disposes of.
            MemHandle keys = link.auxKey;
            result = EncodeVarLinkRec(&link, &block, 0);
            link.auxKey = keys;
            if (result != 0) return result;
            // The same tag (texts and stamp) with the new link data, so the
            // link stays one run and no new stamp has to be waited for.
            InterfacePtr<IDataTagTextAttr> open(openLinkAttr, IID_IDATATAGTEXTATTR);
            InterfacePtr<IDataTagTextAttr> attr(CreateObject2<IDataTagTextAttr>(GetModeOwnerClassID()));
            if (open && attr) {
                for (int32_t i = 1; i <= 4; ++i) attr->SetText(i, open->GetText(i));
                attr->SetStamp(open->GetStamp());
                const auto* bytes = static_cast<const uint8_t*>(block);
                // The bytes are copied into the attribute's data, which is why the block can be
                // disposed of below.
                attr->SetData(std::vector<uint8_t>(bytes, bytes + GetPtrSize(block)));
                AttributeBossList list;
                list.ApplyAttribute(attr.get());
                ApplyTextAttributesToLink(story, linkStart, linkLength, list);
            }
            DisposePtr(block);
        }
    }
    // Comes last because it takes back a decision already made: with this option on, a link whose
    // extraction type is not 2 is left out of the asset list run.
    if (recordMode == 2 && extraction && assetListActive && AppPrefs().assetListFileLinksOnly && extraction->type != 2)
        *process = false;
    return 0;
}

int16_t VNCVPullStoryCallback::FindRelativeKey(ITextModel* story, int16_t keyType, const ExtractionRecord* own) {
    InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
    if (!manager) return 0;
    // Types 3 and 6 search backwards, 4 and 7 forwards, and 5 looks only at the link's own place.
    // Types 3, 4 and 5 take the text of the tag found as the key; 6 and 7 take the key stored in
    // its link data.
    const bool previous = keyType == 3 || keyType == 6;
    const bool next = keyType == 4 || keyType == 7;
    const uint8_t* wanted = MagicKeyName(own);
    int32_t at = linkStart, length = linkLength - linkEndsThread;
    dbLinkRec found{};
    // A separate record and handle, so decoding the tags on the way leaves `link` and its handle
    // alone.
    found.auxKey = NewHandle(0);
    bool hit = false;
    // The bound ends the search even if the manager keeps answering with the same tag.
    for (int guard = 0; guard < 100000; ++guard) {
        PMString keys[4];
        void* data = nullptr;
        int32_t tagStart = -1, tagLength = -1;
        int32_t start = at, len = length;
        if (previous)
            manager->GetPreviousDataTag(story, keys, &start, &len, &data, &tagStart, &tagLength);
        else if (next)
            manager->GetNextDataTag(story, keys, &start, &len, &data, &tagStart, &tagLength);
        else
            manager->GetDataTagAt(story, keys, &start, &len, &data, &tagStart, &tagLength);
        if (tagStart < 0) {
            if (data) DisposePtr(data);
            break;
        }
        const bool sameMode = keys[0] == modeWord;
        // A tag without data counts as undecodable (1) and cannot qualify.
        const int16_t decoded = data ? DecodeVarLinkRecAndFree(data, true, &found, 0) : 1;
        ExtractionRecord* foundRecord = nullptr;
        if (sameMode && decoded == 0)
            FindExtractionRecordByName(recordDefinition, found.extractionRecord, &foundRecord, 0);
        bool qualifies = foundRecord != nullptr;
        // Going forwards, a tag whose own record has a key type is passed over, since its key is
        // itself the result of a search.
        if (qualifies && next && foundRecord->magicKey[0] != 0) qualifies = false;
        // When the extraction record names a magic key, only tags using the record of that name
        // qualify; an empty name accepts any record.
        if (qualifies && wanted && wanted[0] && !SamePStr(found.extractionRecord, wanted)) qualifies = false;
        // Type 5 ends after this one look, whether or not the tag qualified.
        if (qualifies || keyType == 5) {
            hit = qualifies;
            if (hit) {
                if (keyType == 6 || keyType == 7) {
                    SetKey(link, found.key + 1, found.key[0]);
                } else {
                    WideString text;
                    story->CopyRange(tagStart, tagLength, &text);
                    PStr255 key;
                    CopyPMStringToPStr(PMString(text), key, 64);
                    RemoveAngleCodesFromPStr(key);
                    SetKey(link, key + 1, key[0]);
                }
            }
            break;
        }
        // Go on behind (or before) the tag just seen.
        at = tagStart;
        length = previous ? 0 : 1;
        // Nothing lies before a tag at position 0.
        if (previous && tagStart == 0) break;
    }
    if (found.auxKey) DisposeHandle(found.auxKey);
    return hit ? 1 : 0;
}

int16_t VNCVPullStoryCallback::FetchLinkValue() {
    // The record used by modes without a lookup of their own; modes 2 and 3 replace it below.
    int32_t record = MergeState.currentRecord + MergeState.recordIndexBase;
    if (recordMode == 2) {
        UIDRef frame = linkFrame;
        int32_t pageIndex = -1;
        GetItemPageInfo(&frame, &pageIndex, nullptr, nullptr, nullptr, 0, 0, 0, nullptr);
        // A frame that lies on no page is treated as being on page 0.
        if (pageIndex < 0) pageIndex = 0;
        int32_t n = 0;
        PStrToNum(link.key, &n);
        // Copy numbers count from 1, hence the - 1: a unit index of 8 and copy record 3 give
        // record 10, and copy record 1 gives the unit's own index.
        record = GetUnitRecordIndex(pageIndex) + GetCopyRecordNumber(n) - 1;
        int16_t lookup = LookupRecordForLink(pageIndex, record, &value, &valueLength, &valueStatus, 0);
        if (lookup != 0) return lookup;
    } else if (recordMode == 3) {
        char name[40];
        // At most 31 bytes are taken, so the name and its closing zero fit into the buffer.
        const int32_t n = std::min<int32_t>(link.extractionRecord[0], 31);
        std::memcpy(name, link.extractionRecord + 1, static_cast<std::size_t>(n));
        name[n] = 0;
        record = FindTagNameIndexOrZero(name);
    }
    uint8_t* text = nullptr;
    int32_t length = 0;
    int16_t result = valueStatus;
    ExtractionRecord* cached = extraction;
    StyleRecord* style = nullptr;
    const int16_t evaluated = GetFieldValueForLink(recordDefinition, recordSource, &link, dataEncoding == 1 ? 1 : 0,
                                                   kLinkKindText, nullptr, &text, &length, &result, nullptr, &cached,
                                                   &style, &record, nullptr, 0);
    // In mode 2 the lookup may already have filled the value. It is freed and replaced only if
    // this call brought a text; otherwise it stays.
    if (text) {
        FreeValue();
        value = text;
        valueLength = length;
    }
    valueStatus = result;
    extraction = cached;
    priceStyle = style;
    // With the lookup option off, a missing match counts as found. The rules then run for the
    // link, and ClassifyLinkValue does not count it as a no-match.
    if (valueStatus == kLinkNoMatch && !AppPrefs().linkLookupOption) valueStatus = kLinkValueFound;
    // Stored after the call, which receives the address of `record` and may change it. The
    // placeholders, keywords and rules all use this index.
    recordIndex = record;
    return evaluated;
}

int16_t VNCVPullStoryCallback::ExpandPlaceholders() {
    if (!value) return 0;
    // A placeholder that cannot be filled leaves the value as it came; only
    // running out of memory stops the merge.
    const int16_t status =
        PullSeams().expandPlaceholders(&value, &valueLength, recordIndex, linkFrame, dataEncoding == 1 ? 1 : 0);
    return status == kOutOfMemory ? status : 0;
}

int16_t VNCVPullStoryCallback::BuildLinkValue() {
    // Without a value there is nothing to build, so prefix and suffix are never added to a missing
    // value.
    if (!value) return 0;
    if (extraction) {
        if (AppPrefs().stackPaddingOn) TrimValueSpaces(value, &valueLength);
        // Tested after trimming, so a value of nothing but trimmed spaces counts as no data. It
        // also precedes the keyword call, which may set the status anew.
        if (valueLength == 0) valueStatus = kLinkNoData;
        int16_t keywordStatus = EvaluateKeywordLinkValue(extraction, &value, &valueLength, recordIndex, linkFrame,
                                                         UIDRef::gNull, &valueStatus, 0);
        if (keywordStatus != 0) return keywordStatus;
        // The affixes go only around a value that was found. A link with a price style gets them
        // only when the preference allows it.
        const bool affixes =
            valueStatus == kLinkValueFound && (AppPrefs().keywordPrefixSuffixOption || priceStyle == nullptr);
        const bool prefix = affixes && extraction->prefixOn && extraction->prefix[0];
        const bool suffix = affixes && extraction->suffixOn && extraction->suffix[0];
        if (prefix || suffix) {
            std::string joined;
            auto part = [&](const uint8_t* text) {
                const std::string_view bytes(reinterpret_cast<const char*>(text + 1), text[0]);
                // The affixes are platform text. They are converted when the data is UTF-8, so the
                // joined value has a single encoding.
                if (dataEncoding == 1) {
                    PMString converted;
                    converted.SetPlatformString(bytes);
                    joined += converted.GetUTF8String();
                } else {
                    joined += bytes;
                }
            };
            if (prefix) part(extraction->prefix);
            joined.append(reinterpret_cast<const char*>(value), static_cast<std::size_t>(valueLength));
            if (suffix) part(extraction->suffix);
            bool ok = false;
            // Copied before the old value is freed, so running out of memory leaves the old value
            // whole. Prefix "$", value "12" and suffix "/kg" give "$12/kg" with length 6.
            uint8_t* block = CopyBlock(joined.data(), static_cast<int32_t>(joined.size()), &ok);
            if (!ok) return kOutOfMemory;
            FreeValue();
            value = block;
            valueLength = static_cast<int32_t>(joined.size());
        }
    }
    return ExpandPlaceholders();
}

int16_t VNCVPullStoryCallback::ApplyLinkRules() {
    // A fatal source error keeps its stop: the rules never run for it.
    if (!pullOn || !AppPrefs().rulesOn || link.rule[0] == 0) return 0;
    if (valueStatus == kLinkBadReference || valueStatus == kLinkNoMatch || valueStatus == kLinkStop) return 0;
    const int16_t before = valueStatus;
    uint8_t* ruleValue = nullptr;
    int32_t ruleLength = 0;
    if (before != kLinkNoData && value) {
        bool ok = false;
        // The rules work on a copy, so the value itself stays as it came until their answer is
        // accepted. A link without data passes null and 0.
        ruleValue = CopyBlock(value, valueLength, &ok);
        if (!ok) return kOutOfMemory;
        ruleLength = valueLength;
    }
    const uint8_t* const texts[4] = {link.key, nullptr, link.searchCriteria, link.styleRecord};
    // The block is obtained for the first link that needs it and kept for later ones; only its
    // count is reset.
    if (!ruleActions) ruleActions = ruleBlocks.Actions();
    if (!ruleActions) {
        if (ruleValue) DisposePtr(ruleValue);
        return kOutOfMemory;
    }
    std::memset(ruleActions, 0, 2);
    // The rules receive a record number counted from 1, so record index 0 is passed as 1.
    const int16_t answer = EvaluateFrameRules(&linkFrame, link.rule, &ruleValue, &ruleLength, dataEncoding,
                                              ruleActions, recordIndex + 1, recordMode, texts, assetListActive);
    // Becomes a bad reference, which ClassifyLinkValue then reports. Any other nonzero answer
    // raises the stop and leaves the value unchanged.
    if (answer == kRuleBadTag) {
        valueStatus = kLinkBadReference;
    } else if (answer != 0) {
        if (stopWord) *stopWord = 1;
    } else if (before == kLinkNoData) {
        // For a link without data only a non-empty answer counts, and it turns the status to
        // found; otherwise the link still has no data.
        if (ruleValue && ruleLength > 0) {
            FreeValue();
            value = ruleValue;
            valueLength = ruleLength;
            // Ownership has passed to `value`; left set, the block would be disposed of at the end
            // of this method while still in use.
            ruleValue = nullptr;
            valueStatus = kLinkValueFound;
        }
    } else if (ruleValue && ruleLength > 0) {
        FreeValue();
        value = ruleValue;
        valueLength = ruleLength;
        ruleValue = nullptr;
    } else {
        // The rule emptied the value: the missing-data text takes its place.
        FreeValue();
        valueStatus = kLinkNoData;
        const uint8_t* text = nullptr;
        // A record with nodata 3 supplies its own text and the general preference is not asked,
        // even if that text is empty. With no text at all, the value stays null.
        if (extraction && extraction->nodata == 3)
            text = extraction->nodatastring;
        else if (EnginePrefs().missingData[0][kMissingNoData].on)
            text = EnginePrefs().missingData[0][kMissingNoData].text;
        if (text && text[0]) {
            bool ok = false;
            value = CopyBlock(text + 1, text[0], &ok);
            if (!ok) return kOutOfMemory;
            valueLength = text[0];
        }
    }
    // Disposes of an answer that was not taken over, such as an empty one.
    if (ruleValue) DisposePtr(ruleValue);
    // A rule or the missing-data text can bring in new placeholders, so they are expanded again
    // after BuildLinkValue has done so.
    return ExpandPlaceholders();
}

int16_t VNCVPullStoryCallback::ClassifyLinkValue() {
    // Tells whether a block exists, not whether it has content: an empty value still counts as
    // one.
    hasValue = value != nullptr ? 1 : 0;
    removeLink = 0;
    if (valueStatus == kLinkNoMatch) CountNoMatchLookup();
    if (valueStatus == kLinkNoData && extraction) {
        NoteFieldTheDataLacks(recordDefinition, extraction);
        // For a link without data, 0 counts the miss, 1 acts as if no value had come, and 2 marks
        // the link for removal. The text for 3 was put in by ApplyLinkRules when rules ran.
        switch (extraction->nodata) {
            case 0: CountNoDataLookup(); break;
            case 1: hasValue = 0; break;
            case 2: removeLink = 1; break;
            default: break;
        }
    }
    deleteLineMode = extraction ? extraction->deleteline : 0;
    // Either the link or its extraction record can set these flags; neither can switch off what
    // the other has set.
    keepText = link.lk || (extraction && extraction->locked) ? 1 : 0;
    associated = link.am || (extraction && extraction->associateMe) ? 1 : 0;
    if (valueStatus == kLinkBadReference) {
        // In module mode 0 a bad reference alerts the user, sets the job result and stops the
        // walk. In other modes it is only noted in the merge state, and the walk goes on.
        if (MergeModuleMode == 0) {
            ShowErrorAlert(nullptr, kBadReferenceAlert);
            SetJobResult(kLookupFailedResult);
            if (stopWord) *stopWord |= 1;
        } else {
            MergeState.vendoraLookupFailed = 1;
        }
        CountLookupFailure();
    }
    if (valueStatus == kLinkStop && stopWord) *stopWord |= 1;
    return 0;
}

int16_t VNCVPullStoryCallback::RunRuleActions(ITextModel* story) {
    if (!ruleActions) return 0;
    int16_t count = 0;
    std::memcpy(&count, ruleActions, sizeof count);
    // Keeps the loop within the 33 entries, whatever count the block holds.
    count = std::clamp<int16_t>(count, 0, kMaxRuleActions);
    for (int16_t i = 0; i < count; ++i) {
        uint8_t* action = ruleActions + 2 + i * kRuleActionSize;
        int16_t code = 0;
        std::memcpy(&code, action, sizeof code);
        int16_t answer = 0;
        switch (code) {
            case 10:
                answer = RunRuleLineFeedAction(story, linkStart, linkLength, action + 4, recordIndex, link.rule);
                break;
            case 11:
                answer = RunRuleVerticalTabAction(story, linkStart, linkLength, action + 4, recordIndex, link.rule);
                break;
            case 33:
                answer = RunRuleExclamationAction(story, linkStart, linkLength, action + 4, recordIndex, link.rule);
                break;
            // Other codes are not handled here and do not end the loop.
            default: continue;
        }
        // An action that fails raises the stop, but the remaining actions of this link still run.
        if (answer != 0 && stopWord) *stopWord |= 1;
    }
    return 0;
}

void VNCVPullStoryCallback::ChangeLinkLength(int32_t delta) {
    // The link, the end of the range and the total must move together. Replacing 5 characters with
    // 8 is a delta of 3, so a range end of 40 becomes 43; without that, the end would no longer
    // match the changed text.
    linkLength += delta;
    rangeEnd += delta;
    itemTotal += delta;
}

void VNCVPullStoryCallback::ReapplyLinkTag(ITextModel* story, int32_t start, int32_t length) {
    // Without an open link or with an empty range there is nothing to tag.
    if (!openLinkAttr || length <= 0) return;
    InterfacePtr<IDataTagTextAttr> tag(openLinkAttr, IID_IDATATAGTEXTATTR);
    if (!tag) return;
    AttributeBossList list;
    list.ApplyAttribute(tag.get());
    ApplyTextAttributesToLink(story, start, length, list);
}

void VNCVPullStoryCallback::WalkItemText(IDataBase* db, UID uid, FrameWalkCallback* frameCallback,
                                         StoryWalkCallback* storyCallback) {
    // Tested on entry to each recursive call, so a stop raised in one group member skips the
    // members after it.
    if ((stopWord && *stopWord == 1) || !db || uid == kInvalidUID) return;
    const UIDRef item(db, uid);
    const ClassID cls = db->GetClass(uid);
    if (cls == kGroupItemBoss) {
        InterfacePtr<IHierarchy> group(InstantiateAs<IHierarchy>(item));
        const int32_t members = group ? group->GetChildCount() : 0;
        for (int32_t i = 0; i < members; ++i) WalkItemText(db, group->GetChildUID(i), frameCallback, storyCallback);
        return;
    }
    // Only groups and spline items are walked; other classes are ignored.
    if (cls != kSplineItemBoss) return;
    UIDRef frame = item;
    // Gives the callbacks a valid stop word even when this walk has none.
    int16_t stop = stopWord ? *stopWord : 0;
    int16_t* stopAt = stopWord ? stopWord : &stop;
    // The frame is handled before its text.
    if (frameCallback) frameCallback->ProcessFrame(frame, stopAt);
    if (!storyCallback) return;
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    if (!types) return;
    // The first round is the frame's own text and the second its text on a path; an item may have
    // either, both or neither.
    for (int16_t onPath = 0; onPath < 2; ++onPath) {
        if (onPath == 0 ? !types->IsTextFrame(item) : !types->IsTextOnPath(item)) continue;
        UIDRef story;
        GetStoryOfFrame(&story, item, onPath, nullptr);
        InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
        if (!model) continue;
        // Leaves out the last character, the closing return that a story keeps.
        int32_t start = 0, length = model->TotalLength() - 1;
        storyCallback->ProcessStory(model.get(), &start, &length, item, stopAt);
    }
}
