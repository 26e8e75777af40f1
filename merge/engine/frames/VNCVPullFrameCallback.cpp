/*
 * Carries one frame at a time through a merge pull: the frame is accepted, its link decoded, the
 * link's value fetched and reshaped, and the result poured in as text or placed as a file.
 * AcceptFrame comes first because it stores the stop word that later steps write to;
 * ParseFrameLink then clears the per-link state, ProcessFrameLink runs the steps, and FinishFrame
 * reports changes and missing pictures. The steps pass their work on in value, valueLength and
 * valueStatus. An error in EngineStatus holds back the steps after it, except file resolving and
 * placing, which receive it as an argument.
 */
#include "engine/frames/VNCVPullFrameCallback.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "UIDList.h"
#include "alerts/Alerts.h"
#include "core/PrefsSeam.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "dialogs/ProgressWindow.h"
#include "docops/items/PagesAndSpreads.h"
#include "docops/marks/ControlBoxes.h"
#include "engine/walk/FirstOnLinkTracker.h"
#include "engine/frames/FramePlacementSeam.h"
#include "engine/walk/PageRules.h"
#include "engine/state/records/MergeRecordTables.h"
#include "engine/state/records/RecordLookups.h"
#include "engine/state/ProblemLists.h"
#include "engine/state/RecordStepping.h"
#include "engine/state/VNCVMergeState.h"
#include "engine/state/records/OpenPullRecordSource.h"
#include "links/AttachedData.h"
#include "links/TransTable.h"
#include "links/keywords/KeywordLinks.h"
#include "memory/Handles.h"
#include "memory/Pointers.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "reports/utilities/ExternalTextBlocks.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/sources/DataSources.h"
#include "records/sources/FieldValues.h"
#include "records/sources/LinkValues.h"
#include "records/sources/RecordEngine.h"
#include "records/settings/MergeModuleMode.h"
#include "records/utilities/ItemQueries.h"
#include "reports/assets/AssetUseList.h"
#include "reports/placeholders/DataPlaceholders.h"
#include "strings/Numbers.h"
#include "strings/PMStringConversions.h"
#include "strings/PStrCopy.h"

namespace {

constexpr int16_t kOutOfMemory = 113;
constexpr int16_t kBadReferenceAlert = 196;
constexpr int32_t kLookupFailedResult = -6029;
constexpr int16_t kRuleBadTag = -1014;

const char kNoLinkKey[] = "<No Link>";

// Writes a length-prefixed key: byte 0 holds the length and the text follows without a terminator.
// Longer text is cut to fit the field; "<No Link>" gives a length byte of 9.
void SetKeyText(dbLinkRec& link, const char* text) {
    const std::size_t length = std::min<std::size_t>(std::strlen(text), sizeof link.key - 1);
    link.key[0] = static_cast<uint8_t>(length);
    std::memcpy(link.key + 1, text, length);
}

// The box rule's result block, handed to the module only when it has a
// rule for the item; `handed` then says where the answer is.
struct ItemRuleAnswer {
    RuleBlockLease* lease = nullptr;
    const uint8_t* handed = nullptr;
};

// Passed to EvaluateItemRules as a callback, with the ItemRuleAnswer as its owner. Results clears
// the previous answer first, so no stale count is read. When memory is short, handed stays null
// and AcceptFrame reads no entries.
void* HandItemRuleBlock(void* owner) {
    auto* answer = static_cast<ItemRuleAnswer*>(owner);
    uint8_t* block = answer->lease->Results();
    answer->handed = block;
    return block;
}

// Asks for at least one byte, so an empty value still gets a block and a null return means only
// that memory ran out. The caller owns the block and frees it with DisposePtr.
uint8_t* CopyBlock(const void* bytes, int32_t length) {
    auto* block = static_cast<uint8_t*>(NewPtr(static_cast<uint32_t>(std::max<int32_t>(length, 1))));
    if (block && length > 0) std::memcpy(block, bytes, static_cast<std::size_t>(length));
    return block;
}

}  // namespace

// status starts at 1 and becomes 0 only on the last line, so an early return leaves the object
// marked as failed.
VNCVPullFrameCallback::VNCVPullFrameCallback(int16_t progress, int32_t total, PMString titleKey, int32_t mode,
                                             int16_t* changed, int16_t* promptFiles, int16_t* promptArticles,
                                             RecordDefinition* definition, DataSource* source, int16_t givenStatus,
                                             const uint8_t* label, int16_t encoding)
    : changedOut(changed), keepPromptingArticles(promptArticles), keepPromptingFiles(promptFiles) {
    status = 1;
    recordDefinition = definition;
    recordSource = source;
    sourceStatus = givenStatus;
    dataEncoding = encoding;
    if (label) CopyPStr(sourceLabel, label);
    // One missing half is enough to open the pair: the call gets the addresses of both, and of the
    // status, encoding and label, so values the caller gave may be replaced.
    if (!recordDefinition || !recordSource) {
        const bool readRecord = MergeState.mergeDataFlag;
        if (!OpenPullRecordSource(readRecord, &recordDefinition, &recordSource, &sourceStatus, &dataEncoding,
                                  sourceLabel))
            return;
    }
    ownerWord = PMString(GetModeProductName(), PMString::kNoTranslate);
    pullOn = MergeState.mergeDataFlag;
    assetListActive = IsAssetUseListActive() ? 1 : 0;
    recordMode = MergeState.recordMode;

    // One key handle serves every link of this object. ParseFrameLink carries it over when it
    // clears link, and the destructor disposes it.
    link.auxKey = NewHandle(0);
    if (!link.auxKey) return;

    frameMode = mode;
    showProgress = progress;
    itemTotal = total;
    title = titleKey;
    if (showProgress) {
        PMString shown = title;
        shown.Translate();
        PStr255 text;
        CopyPMStringToPStr(shown, text, 255);
        ShowProgressWindow(text, 0, 1, 0, 0, 0);
        progressOpen = true;
    }
    codePoints.reserve(256);
    status = 0;
}

// progressOpen is set only once the window was shown, so a run without progress makes no closing
// call. The key handle is tested because construction may have stopped before making it.
VNCVPullFrameCallback::~VNCVPullFrameCallback() {
    if (progressOpen) ShowProgressWindow(nullptr, -1, 1, 0, 0, 0);
    FreeValue();
    if (link.auxKey) DisposeHandle(link.auxKey);
}

void VNCVPullFrameCallback::GetRecordSource(int16_t* outStatus, PStr255 label) const {
    if (outStatus) *outStatus = sourceStatus;
    if (label) CopyPStr(label, sourceLabel);
}

// Resets the pointer and length along with disposing the block, so a second call does nothing and
// later steps see no value instead of a freed one.
void VNCVPullFrameCallback::FreeValue() {
    if (value) DisposePtr(value);
    value = nullptr;
    valueLength = 0;
}

// The run's missing-link choice, asked with the link and the item's page.
int16_t VNCVPullFrameCallback::AskMissingLink(int16_t* answer) {
    // The page is named by its text, not its index, and the record name is null when the link has
    // no extraction record.
    UIDRef at = item;
    PStr255 pageName{};
    GetItemPageInfo(&at, nullptr, nullptr, pageName, nullptr, 0, 0, 0, nullptr);
    return FramePlacement().askMissingLinkAction(answer, extractionRecord ? extractionRecord->name : nullptr,
                                                 pageName);
}

// Sets the lowest bit and keeps the word's other bits. Does nothing when AcceptFrame was given no
// stop word.
void VNCVPullFrameCallback::SetStop() {
    if (stopWord) *stopWord |= 1;
}

bool VNCVPullFrameCallback::IsTextFrameItem() const {
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    return types && types->IsTextFrame(item);
}

int16_t VNCVPullFrameCallback::ExtractionType() const { return extractionRecord ? extractionRecord->type : 0; }

// Gives 1 for a frame to pull and 0 for one to pass over. pdfPage and the changed flag are reset
// before any test, so nothing carries over from the previous frame. The mode test comes before the
// rules, so a frame of the wrong kind runs none. A negative rule answer asks for a stop but does
// not by itself refuse the frame.
int16_t VNCVPullFrameCallback::AcceptFrame(const UIDRef* candidate, int16_t* stop) {
    pdfPage = -1;
    stopWord = stop;
    if (changedOut) *changedOut = 0;
    if (!candidate || !AcceptByFrameMode(*candidate)) return 0;
    if (pullOn && AppPrefs().rulesOn) {
        ItemRuleAnswer rule{&ruleBlocks};
        const int16_t answer = EvaluateItemRules(*candidate, static_cast<int16_t>(recordMode), recordDefinition,
                                                 recordSource, HandItemRuleBlock, &rule, assetListActive);
        if (answer < 0) SetStop();
        if (!candidate->ExistsInDB()) return 0;  // its rules deleted it
        if (assetListActive && rule.handed) {
            const uint8_t* ruleResults = rule.handed;
            // A rule may name the PDF page to collect (code 30); the last one wins.
            int16_t count = 0;
            std::memcpy(&count, ruleResults, 2);
            // The count is held to the 33 entries the block has room for. Entry 0 starts at byte 2
            // and entry 1 at byte 2056; each has its code in the first two bytes and its text from
            // byte 4. strnlen stops at 2050 bytes, the end of the entry, if no zero comes earlier.
            count = std::clamp<int16_t>(count, 0, 33);
            for (int16_t i = 0; i < count; ++i) {
                const uint8_t* entry = ruleResults + 2 + i * 2054;
                int16_t code = 0;
                std::memcpy(&code, entry, 2);
                if (code != 30) continue;
                std::string text(reinterpret_cast<const char*>(entry + 4), strnlen(reinterpret_cast<const char*>(entry + 4), 2050));
                char* end = nullptr;
                const long number = std::strtol(text.c_str(), &end, 10);
                // The page counts only if the number is the whole text: "12" sets pdfPage to 12,
                // while "12a" or an empty text leaves the earlier setting.
                if (!text.empty() && end && *end == 0) pdfPage = static_cast<int32_t>(number);
            }
        }
    }
    return 1;
}

// Gives 0 when there is nothing to process: no block, or an item already in the pulled list. A
// decoding error still gives 1 and is left in EngineStatus, which keeps ProcessFrameLink from
// acting on the link.
int16_t VNCVPullFrameCallback::ParseFrameLink(void* block) {
    if (!block) return 0;
    if (MergeState.pulledItemList && MergeState.pulledItemList->Contains(item.GetUID())) return 0;
    // Clearing link would lose the key handle, and with it the only pointer the destructor has for
    // disposing it, so it is set aside and put back before decoding.
    MemHandle keys = link.auxKey;
    std::memset(&link, 0, sizeof link);
    link.auxKey = keys;
    EngineStatus = DecodeVarLinkRecAndFree(block, false, &link, EngineStatus);
    // Drops what the previous link left. FinishFrame reads placeResult and newFileName even when
    // PrepareFrameLink declines the link, so stale values would report an earlier frame's picture
    // against this one.
    locked = 0;
    barcodeFile = 0;
    valueStatus = kLinkValueFound;
    FreeValue();
    extractionRecord = nullptr;
    styleRecord = nullptr;
    fileLookup = FileLookup{};
    placeResult = 0;
    currentFileName.Clear();
    newFileName.Clear();
    if (ruleActions) std::memset(ruleActions, 0, 2);
    return 1;
}

// Returns 0 in every case; failures stay in EngineStatus. linkProcessed is set before the link is
// judged, so FinishFrame reports a change even for a link that is declined.
int16_t VNCVPullFrameCallback::ProcessFrameLink() {
    linkProcessed |= 1;
    bool process = false;
    if (EngineStatus == 0) EngineStatus = PrepareFrameLink(&process);
    if (process) {
        if (EngineStatus == 0) EngineStatus = FetchFrameLinkValue();
        // The order matters: placeholders are expanded before the rules see the value, and the
        // data status is judged after them, because a rule can empty a found value or fill a
        // missing one.
        if (EngineStatus == 0) EngineStatus = ShapeFrameLinkValue();
        if (EngineStatus == 0) EngineStatus = ExpandFramePlaceholders();
        if (EngineStatus == 0) EngineStatus = ApplyValueRules();
        if (EngineStatus == 0) EngineStatus = EvaluateDataStatus();
        if (EngineStatus == 0 && extractionRecord && value) {
            uint8_t symbolFont = 0;
            uint8_t barcodeData = 0;
            EngineStatus = ComposeBarcodeKeywordData(extractionRecord, &value, &valueLength, &barcodeData,
                                                     valueStatus, 1, dataEncoding, &symbolFont, EngineStatus);
            barcodeSymbolFont = symbolFont;
            valueIsBarcodeData = barcodeData;
        }
        if (textRoute) {
            if (EngineStatus == 0) EngineStatus = FillTextFrame();
        } else {
            // Unlike the text route, these two are called even after an error and get the status
            // as an argument. The report entry is added only if the status they leave is 0.
            EngineStatus = ResolveFrameFile(EngineStatus);
            EngineStatus = PlaceFrameFile(EngineStatus);
            if (EngineStatus == 0) EngineStatus = AddFrameReportEntry();
        }
    }
    FreeValue();
    valueIsBarcodeData = 0;
    return 0;
}

// A failed record lookup returns its code; a link that is merely declined sets process to false
// and returns 0, so the merge goes on.
int16_t VNCVPullFrameCallback::PrepareFrameLink(bool* process) {
    *process = true;
    const int16_t found = FindExtractionRecordByName(recordDefinition, link.extractionRecord, &extractionRecord, 0);
    if (found != 0) {
        *process = false;
        return found;
    }
    textRoute = IsTextRouteLink(item, extractionRecord, AppPrefs().barcodeModulePresent) != 0;
    // In mode 1, links whose magicKey[0] is 1 or 2 are handled only on the first-on pass and the
    // others only outside it, so no link is handled on both. The count rises for key types 1 and 2
    // whichever pass is running.
    if (recordMode == 1 && extractionRecord) {
        const int16_t keyType = extractionRecord->magicKey[0];
        if (keyType == 1 || keyType == 2) {
            ++MergeState.firstOnLinkCount;
            if (!MergeState.firstOnPass) {
                *process = false;
                return 0;
            }
            UIDRef at = item;
            int32_t pageIndex = -1, spreadIndex = -1;
            GetItemPageInfo(&at, &pageIndex, &spreadIndex, nullptr, nullptr, 0, 0, 0, nullptr);
            dbLinkRec found{};
            bool hit = false;
            // Key type 1 searches by page and 2 by spread, with the same magicKey values. With no
            // tracker, hit stays false and the link gets the no-link key, just as after a failed
            // search.
            if (FirstOnLinkTracker* tracker = MergeState.firstOnTracker) {
                hit = keyType == 1 ? tracker->FindOnPage(pageIndex, extractionRecord->magicKey[1],
                                                         extractionRecord->magicKey[2],
                                                         extractionRecord->magicKeyText, &found)
                                   : tracker->FindOnSpread(spreadIndex, extractionRecord->magicKey[1],
                                                           extractionRecord->magicKey[2],
                                                           extractionRecord->magicKeyText, &found);
            }
            if (hit) {
                std::memcpy(link.key, found.key, sizeof link.key);
            } else {
                SetKeyText(link, kNoLinkKey);
            }
            // Only the key bytes were copied out of found, so a handle the tracker put in it is
            // disposed here, while link keeps its own.
            if (found.auxKey) DisposeHandle(found.auxKey);
            void* encoded = nullptr;
            // Stores the resolved key with the item, so its attached link agrees with the one
            // fetched next. If encoding fails, the item's data is left alone and the key in link
            // is still used.
            if (EncodeVarLinkRec(&link, &encoded, 0) == 0 && encoded) {
                SetItemAttachedData(item, kItemLevel, static_cast<uint32_t>(linkDataKey), encoded,
                                    static_cast<int32_t>(GetPtrSize(encoded)), MergeModuleMode);
            }
        } else if (MergeState.firstOnPass) {
            *process = false;
            return 0;
        }
    }
    // With the asset list limited to file links, a link that would fill text is declined.
    if (recordMode == 2 && assetListActive && AppPrefs().assetListFileLinksOnly && textRoute) *process = false;
    return 0;
}

// The record comes from the page and key in mode 2, from the tag name in mode 3, and otherwise
// from the current record plus its base. GetFieldValueForLink takes record by address, so
// recordIndex is stored only after that call.
int16_t VNCVPullFrameCallback::FetchFrameLinkValue() {
    int32_t record = MergeState.currentRecord + MergeState.recordIndexBase;
    CopyPStr(lookupKey, link.key);
    if (recordMode == 2) {
        UIDRef at = item;
        int32_t pageIndex = -1;
        GetItemPageInfo(&at, &pageIndex, nullptr, nullptr, nullptr, 0, 0, 0, nullptr);
        if (pageIndex < 0) pageIndex = 0;
        int32_t n = 0;
        PStrToNum(link.key, &n);
        // The page selects the unit and the key's number the copy. A unit record index of 10 and a
        // copy record number of 3 give record 10 + 3 - 1 = 12. A page index below 0 has been taken
        // as page 0.
        record = GetUnitRecordIndex(pageIndex) + GetCopyRecordNumber(n) - 1;
        const int16_t lookup = LookupRecordForLink(pageIndex, record, &value, &valueLength, &valueStatus, 0);
        if (lookup != 0) return lookup;
    } else if (recordMode == 3) {
        lookupKey[0] = 1;
        lookupKey[1] = '1';
        char name[40];
        // At most 31 bytes of the length-prefixed name are copied, which leaves room in the buffer
        // for the ending zero.
        const int32_t n = std::min<int32_t>(link.extractionRecord[0], 31);
        std::memcpy(name, link.extractionRecord + 1, static_cast<std::size_t>(n));
        name[n] = 0;
        record = FindTagNameIndexOrZero(name);
    }
    uint8_t* text = nullptr;
    int32_t length = 0;
    int16_t result = valueStatus;
    ExtractionRecord* cached = extractionRecord;
    StyleRecord* style = nullptr;
    const int16_t evaluated =
        GetFieldValueForLink(recordDefinition, recordSource, &link, dataEncoding == 1 ? 1 : 0, kLinkKindPicture,
                             nullptr, &text, &length, &result, nullptr, &cached, &style, &record, nullptr, 0);
    // value is replaced only when a text came back, so whatever LookupRecordForLink supplied in
    // mode 2 otherwise stays.
    if (text) {
        FreeValue();
        value = text;
        valueLength = length;
    }
    valueStatus = result;
    extractionRecord = cached;
    styleRecord = style;
    // With the lookup option off, a failed match passes as found, so EvaluateDataStatus does not
    // count it.
    if (valueStatus == kLinkNoMatch && !AppPrefs().linkLookupOption) valueStatus = kLinkValueFound;
    // For type 4 the fetched value is the input to the external text lookup, so it is freed only
    // after that call, when the blocks replace it. On failure the old value stays, but the status
    // says no data.
    if (extractionRecord && extractionRecord->type == 4) {
        valueStatus = kLinkValueFound;
        uint8_t* blocks = nullptr;
        int32_t blocksLength = 0;
        if (FetchExternalTextBlocks(item, value, &blocks, &blocksLength) != 0 || !blocks) {
            valueStatus = kLinkNoData;
        } else {
            FreeValue();
            value = blocks;
            valueLength = blocksLength;
        }
    }
    recordIndex = record;
    return evaluated;
}

int16_t VNCVPullFrameCallback::ShapeFrameLinkValue() {
    if (!value || !extractionRecord) return 0;
    // Trimming comes before the length test, so a value left empty by it counts as no data and
    // gets no prefix or suffix unless the keyword step changes the status.
    TrimValueSpaces(value, &valueLength);
    if (valueLength == 0) valueStatus = kLinkNoData;
    const int16_t keyword = EvaluateKeywordLinkValue(extractionRecord, &value, &valueLength, recordIndex, item,
                                                     UIDRef::gNull, &valueStatus, 0);
    if (keyword != 0) return keyword;
    // Only a found value gets affixes, and a link with a style record gets them only when the
    // preference is on.
    const bool affixes = valueStatus == kLinkValueFound && (AppPrefs().keywordPrefixSuffixOption || !styleRecord);
    const bool prefix = affixes && extractionRecord->prefixOn && extractionRecord->prefix[0];
    const bool suffix = affixes && extractionRecord->suffixOn && extractionRecord->suffix[0];
    if (!prefix && !suffix) return 0;
    std::string joined;
    // Affixes are length-prefixed. When dataEncoding is 1 they are converted to UTF-8, while the
    // value between them is appended as it is. "$", "12" and " USD" join to "$12 USD", 1 + 2 + 4 =
    // 7 bytes.
    auto part = [&](const uint8_t* text) {
        const std::string_view bytes(reinterpret_cast<const char*>(text + 1), text[0]);
        if (dataEncoding == 1) {
            PMString converted;
            converted.SetPlatformString(bytes);
            joined += converted.GetUTF8String();
        } else {
            joined += bytes;
        }
    };
    if (prefix) part(extractionRecord->prefix);
    joined.append(reinterpret_cast<const char*>(value), static_cast<std::size_t>(valueLength));
    if (suffix) part(extractionRecord->suffix);
    // The joined copy is made before the old value is freed, so running out of memory leaves value
    // intact.
    uint8_t* block = CopyBlock(joined.data(), static_cast<int32_t>(joined.size()));
    if (!block) return kOutOfMemory;
    FreeValue();
    value = block;
    valueLength = static_cast<int32_t>(joined.size());
    return 0;
}

// Runs the link's rule on a copy, so a failing rule leaves value as it was. A no-data value is
// offered as null with length 0, which lets the rule supply one; values with any other status skip
// the rule.
int16_t VNCVPullFrameCallback::ApplyValueRules() {
    if (!pullOn || !AppPrefs().rulesOn || link.rule[0] == 0) return 0;
    if (valueStatus != kLinkValueFound && valueStatus != kLinkNoData) return 0;
    const int16_t before = valueStatus;
    uint8_t* ruleValue = nullptr;
    int32_t ruleLength = 0;
    if (before == kLinkValueFound && value) {
        ruleValue = CopyBlock(value, valueLength);
        if (!ruleValue) return kOutOfMemory;
        ruleLength = valueLength;
    }
    const uint8_t* texts[4] = {link.key, link.searchCriteria, link.styleRecord,
                               extractionRecord ? extractionRecord->name : nullptr};
    if (!ruleActions) ruleActions = ruleBlocks.Actions();
    if (!ruleActions) return kOutOfMemory;
    std::memset(ruleActions, 0, 2);
    const int16_t answer = EvaluateFrameRules(&item, link.rule, &ruleValue, &ruleLength, dataEncoding, ruleActions,
                                              recordIndex + 1, static_cast<int16_t>(recordMode), texts,
                                              assetListActive);
    // A bad tag becomes a status for EvaluateDataStatus to report, while any other nonzero answer
    // asks for a stop. In both cases value is kept and the rule's copy is disposed below.
    if (answer == kRuleBadTag) {
        valueStatus = kLinkBadReference;
    } else if (answer != 0) {
        if (stopWord) *stopWord = 1;
    } else if (before == kLinkValueFound) {
        FreeValue();
        value = ruleValue;
        valueLength = ruleValue ? ruleLength : 0;
        // value now owns the block; without this the DisposePtr at the end would free it.
        ruleValue = nullptr;
        if (valueLength == 0) {
            // The rule emptied the value: the missing-data text takes its place.
            FreeValue();
            valueStatus = kLinkNoData;
            const uint8_t* text = nullptr;
            // A nodata code of 3 selects the record's own text even if that is empty; the
            // preference text is not tried then. The status stays no data even when a text is put
            // in.
            if (extractionRecord && extractionRecord->nodata == 3)
                text = extractionRecord->nodatastring;
            else if (AppPrefs().textNoDataOn)
                text = AppPrefs().textNoDataString;
            if (text && text[0]) {
                value = CopyBlock(text + 1, text[0]);
                if (!value) return kOutOfMemory;
                valueLength = text[0];
            }
        }
    } else if (ruleValue && ruleLength > 0) {
        // The rule supplied a value where the data had none. Marking it found keeps
        // EvaluateDataStatus from applying the record's no-data action.
        FreeValue();
        value = ruleValue;
        valueLength = ruleLength;
        ruleValue = nullptr;
        valueStatus = kLinkValueFound;
    }
    if (ruleValue) DisposePtr(ruleValue);
    // What the rules put in may name links too.
    return ExpandFramePlaceholders();
}

int16_t VNCVPullFrameCallback::ExpandFramePlaceholders() {
    if (!value) return 0;
    // A placeholder that cannot be filled leaves the value as it came; only
    // running out of memory stops the merge.
    const int16_t status =
        ExpandPlaceholdersInBuffer(&value, &valueLength, recordIndex, &item, dataEncoding == 1 ? 1 : 0);
    return status == kOutOfMemory ? status : 0;
}

int16_t VNCVPullFrameCallback::EvaluateDataStatus() {
    hasValue = value != nullptr;
    deleteFrame = 0;
    if (valueStatus == kLinkNoMatch) CountNoMatchLookup();
    if (valueStatus == kLinkNoData && extractionRecord) {
        NoteFieldTheDataLacks(recordDefinition, extractionRecord);
        // Code 0 only counts the lookup, 1 turns hasValue off without freeing value, and 2 marks
        // the frame for deletion. Other codes, including the 3 handled in ApplyValueRules, change
        // nothing here.
        switch (extractionRecord->nodata) {
            case 0: CountNoDataLookup(); break;
            case 1: hasValue = 0; break;
            case 2: deleteFrame = 1; break;
            default: break;
        }
    }
    // Either the link or its record can turn on locked and associated; resetStyles comes from the
    // record alone.
    locked = link.lk || (extractionRecord && extractionRecord->locked);
    resetStyles = extractionRecord ? extractionRecord->resetStyles : 0;
    associated = link.am || (extractionRecord && extractionRecord->associateMe);
    if (valueStatus == kLinkBadReference) {
        // Module mode 0 alerts the user, sets the job result and asks for a stop. Other modes only
        // raise a flag and go on. The failure is counted either way.
        if (MergeModuleMode == 0) {
            ShowErrorAlert(nullptr, kBadReferenceAlert);
            SetJobResult(kLookupFailedResult);
            SetStop();
        } else {
            MergeState.vendoraLookupFailed = 1;
        }
        CountLookupFailure();
    }
    if (valueStatus == kLinkStop) SetStop();
    return 0;
}

// linkProcessed is added to the caller's changed word before being cleared, so the next frame
// starts without it. The missing-picture lists are touched only if a link was processed.
int32_t VNCVPullFrameCallback::FinishFrame() {
    if (changedOut) *changedOut |= linkProcessed;
    if (linkProcessed & 1) {
        const std::string name = newFileName.GetUTF8String();
        if (recordMode == 2) {
            // Mode 2 counts missing and damaged pictures by page, and only when marking is on,
            // with an unknown page counted as page 0. Other modes list missing pictures by record
            // and pass over damaged ones.
            const bool missing = placeResult == kPlaceFileMissing || placeResult == kPlaceFileDamaged;
            if (missing && AppPrefs().markMissingPictures) {
                UIDRef at = item;
                int32_t pageIndex = -1;
                GetItemPageInfo(&at, &pageIndex, nullptr, nullptr, nullptr, 0, 0, 0, nullptr);
                if (pageIndex < 0) pageIndex = 0;
                if (placeResult == kPlaceFileMissing)
                    CountMissingPictureOnPage(pageIndex, item, name.data(), static_cast<int32_t>(name.size()));
                else
                    CountDamagedPictureOnPage(pageIndex, item, name.data(), static_cast<int32_t>(name.size()));
            }
        } else if (placeResult == kPlaceFileMissing) {
            AddMissingPicture(item, recordIndex, name.data(), static_cast<int32_t>(name.size()));
        }
    }
    linkProcessed = 0;
    // A file-name or copies control box names the page set of its page: the
    // drivers read its merged text through the page set (547).
    int32_t role = -1;
    // Done whether or not a link was processed. Here an item with no page is skipped, not assigned
    // to page 0 as above.
    if (MergeState.outputState != 0 && GetControlBoxKind(item, &role) == 1) {
        UIDRef at = item;
        int32_t pageIndex = -1;
        GetItemPageInfo(&at, &pageIndex, nullptr, nullptr, nullptr, 0, 0, 0, nullptr);
        if (pageIndex >= 0) SetPageSetItemRef(pageIndex, item, static_cast<int16_t>(role), 0);
    }
    return 0;
}
