// The defaults of the preferences block.
#include "core/prefs/AppPrefs.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "core/ActiveModeWord.h"
#include "ui/links/panel/VarLinkPanelRefresh.h"
#include "strings/PMStringConversions.h"

namespace {

// A length-prefixed text in its slot, the rest of the slot cleared.
template <std::size_t N>
void SetText(uint8_t (&slot)[N], const char* text) {
    // The slot holds one length byte and up to N - 1 characters, so a longer text is cut; N must
    // not exceed 256 for the length to fit its byte. The text "_" becomes 1, '_', then zeros.
    std::memset(slot, 0, N);
    const std::size_t length = std::min(std::strlen(text), N - 1);
    slot[0] = static_cast<uint8_t>(length);
    std::memcpy(slot + 1, text, length);
}

// The translated text of a message key, in the platform encoding.
template <std::size_t N>
void SetKeyText(uint8_t (&slot)[N], const char* key) {
    PStr255 text;
    CopyCStrToPStrEncoded(key, text);
    std::memset(slot, 0, N);
    const std::size_t length = std::min<std::size_t>(text[0], N - 1);
    slot[0] = static_cast<uint8_t>(length);
    std::memcpy(slot + 1, text + 1, length);
}

// The list must not be longer than the field; with a shorter one the remaining elements keep their
// values.
template <typename T, std::size_t N>
void SetValues(T (&field)[N], std::initializer_list<int> values) {
    std::size_t i = 0;
    for (int value : values) field[i++] = static_cast<T>(value);
}

// Copies bytes instead of writing through a T pointer, so the target need not be aligned. The
// template argument fixes how many bytes are written: two for int16_t, four for int32_t.
template <typename T>
void Put(uint8_t* at, T value) {
    std::memcpy(at, &value, sizeof value);
}

// Indexed by group, then condition; the two groups differ only in the fourth key, article against
// picture. The columns must keep the order of the block's entries and cover kMissingDataEntries.
constexpr const char* kMissingDataKeys[2][6] = {
    {"0x1B9E00kVNCVDefaultNoDataString", "0x1B9E00kVNCVDefaultNoMatchString", "0x1B9E00kVNCVDefaultBadTagString",
     "0x1B9E00kVNCVDefaultMissingArticleString", "0x1B9E00kVNCVDefaultEOFString",
     "0x1B9E00kVNCVDefaultStackPadString"},
    {"0x1B9E00kVNCVDefaultNoDataString", "0x1B9E00kVNCVDefaultNoMatchString", "0x1B9E00kVNCVDefaultBadTagString",
     "0x1B9E00kVNCVDefaultMissingPictureString", "0x1B9E00kVNCVDefaultEOFString",
     "0x1B9E00kVNCVDefaultStackPadString"},
};

void SetMissingDataTexts(VNCVAppPrefsRec& p) {
    MissingDataText (&entries)[2][kMissingDataEntries] = MissingDataTexts(p);
    for (int group = 0; group < 2; ++group) {
        for (int condition = 0; condition < kMissingDataEntries; ++condition) {
            entries[group][condition].on = 1;
            SetKeyText(entries[group][condition].text, kMissingDataKeys[group][condition]);
        }
    }
}

// The template of new variable-link definitions.
void SetDefaultLinkTemplate(VNCVAppPrefsRec& p) {
    uint8_t* linkTemplate = p.defaultLinkTemplate;
    // Each name fills 32 bytes, at 0-31, 32-63 and 72-103; bytes 64 to 71 are not written here.
    for (int at : {0, 32, 72}) {
        uint8_t name[32];
        SetKeyText(name, "0x1B9E00kVNCVDefaultNoneString");
        std::memcpy(linkTemplate + at, name, sizeof name);
    }
    // Neither 2754 nor 2830 is a multiple of four, so the values go in through Put's byte copy.
    // The last two adjoin: four bytes from 2830, then two at 2834.
    Put<int32_t>(linkTemplate + 2754, 262144);
    Put<int32_t>(linkTemplate + 2830, 2);
    Put<int16_t>(linkTemplate + 2834, 0);
}

void SetOutputExtensions(VNCVAppPrefsRec& p) {
    struct Extension {
        int32_t code;
        const char* text;
    };
    constexpr Extension kExtensions[] = {{1, ".indd"}, {2, ".eps"}, {3, ".pdf"}, {4, ".ps"}, {5, ".ppml"}, {7, ".vps"}};
    // Four bytes of code and eight of length-prefixed text, so a text may have seven characters.
    // There is no code 6: code 7 is the sixth entry, at offset 60, so an entry's index is not
    // always its code less one.
    constexpr std::size_t kEntrySize = 12;
    std::memset(p.outputExtensions, 0, sizeof p.outputExtensions);
    std::size_t i = 0;
    for (const Extension& extension : kExtensions) {
        uint8_t* entry = p.outputExtensions + kEntrySize * i++;
        Put<int32_t>(entry, extension.code);
        uint8_t text[8];
        SetText(text, extension.text);
        std::memcpy(entry + 4, text, sizeof text);
    }
}

// An attribute dialog block: int32, 1,024-byte text, int32, int32, 1,024-byte
// text, int32.
void SetAttributeDialogBlock(uint8_t (&block)[2064], int32_t first, int32_t third) {
    std::memset(block, 0, sizeof block);
    Put<int32_t>(block, first);
    // 1032 is 4 + 1,024 + 4, just past the first int32, the first text and the second int32. The
    // second and last int32 and both texts stay zero.
    Put<int32_t>(block + 1032, third);
}

void SetLabelSort(VNCVAppPrefsRec& p) {
    Put<int32_t>(p.labelSort, 1);  // across
    Put<int32_t>(p.labelSort + 4, 1);  // down
    Put<int32_t>(p.labelSort + 8, 0);  // order
    Put<int16_t>(p.labelSort + 12, 1);
    Put<int16_t>(p.labelSort + 14, 0);
}

// The settings whose defaults follow the product mode.
void SetModeDefaults(VNCVAppPrefsRec& p) {
    // Mode 0 gives 1, 0, 1, 1 and mode 1 gives 0, 1, 0, 0, the same values as corvaneModeFlags and
    // vendoraModeFlags below, and they must change together. Any other mode word turns all four
    // off.
    const bool corvane = ActiveModeWord == 0;
    p.documentCarriesDefinition = corvane ? 1 : 0;
    p.priceModeLinks = ActiveModeWord == 1 ? 1 : 0;
    p.framesPassFirst = corvane ? 1 : 0;
    p.walkSkipsPasteboard = corvane ? 1 : 0;
    // Outside mode 0 the settings below are not touched, so they keep what the block held: zero
    // after a full reset, else their earlier values.
    if (!corvane) return;
    p.askOnMissingLink = 1;
    p.reindexAttachedData = 1;
    p.linkPanelExpanded = 1;
    // Fixed point with 16 fraction bits, rounded to nearest: a position of 100.5 is stored as
    // 6586368.
    p.linkPanelSplitPosition = static_cast<int32_t>(std::lround(LinkPanelDefaultSplitPosition * 65536.0));
}

void SetRunTimeDefaults(VNCVAppPrefsRec& p) {
    // Clears the bytes from sessionFlags up to, but not including, sessionFlagE; the next range
    // ends in the same way before mergeDocuments. Both depend on the record's field order: a field
    // placed between the ends is reset too.
    std::memset(&p.sessionFlags, 0, offsetof(VNCVAppPrefsRec, sessionFlagE) - offsetof(VNCVAppPrefsRec, sessionFlags));
    p.sessionFlagE = 1;
    std::memset(&p.moduleFlagC, 0,
                offsetof(VNCVAppPrefsRec, mergeDocuments) - offsetof(VNCVAppPrefsRec, moduleFlagC));
    // The same type that SetDriverPlaceholder gives slot 0, so the two must stay equal.
    p.outputDriverType = 1000;
    SetDriverPlaceholder(p.driverRegistry[0], nullptr);
}

// Lists only settings whose default is not zero; the others rely on SetDefaultAppPrefs clearing
// the block.
void SetOptionDefaults(VNCVAppPrefsRec& p) {
    p.askOnPlaceFailure = 1;
    p.copyFitOn = 1;
    p.copyFitSetting = 12;
    p.reserved3130 = 1;
    p.reserved3134 = 1;
    p.reportColumnMode = 1;
    p.linkEditButtonsOn = 1;
    p.showDataTagMarkers = 1;
    p.showProgress = 1;
    p.showMergeDialog = 1;
    p.indexBuildOption = 1;
    p.mainPrefsOptionB = 1;
    p.mainPrefsChoiceA = 1;
    p.reserved3153 = 1;
    p.reserved3154 = 1;
    p.textPullOption = 1;
    p.saveDefinitionWithDocument = 1;
    p.markMissingPictures = 1;
    p.reapplyMasterPages = 1;
    p.useItemCheckCounts = 1;
    p.duplicationModeSetting = 1;
    p.outputNameOption = 1;
    p.outputNameSeparatorMode = 2;
    SetText(p.outputNameSeparator, "_");
    p.batchSize = 5;
    p.hideWorkingCopy = 1;
    p.driverMergeWholeJobFirst = 1;
    p.namedBoxesOption = 1;
    p.pageSetTotalsDataOnly = 1;
    p.driverShowProgress = 1;
    p.closeOption = 1;
    p.oversetErrorAction = 1;
    p.pictureErrorAction = 1;
    p.errorDialogOption = 1;
    p.outputOptionF = 1;
    SetText(p.outputMarkText, "!");
    p.outputChoiceA = 2;
}

void SetSearchAndRuleDefaults(VNCVAppPrefsRec& p) {
    p.searchRecordLabelFolder = 1;
    p.searchDocumentFolder = 1;
    p.searchSubfolders = 1;
    p.rulesOn = 1;
    p.rulesOptionC = 1;
    p.linkLookupOption = 1;
    p.walkCloneItems = 1;
    p.groupLinksTakeLookupKey = 1;
    p.resolveItemGroupFiles = 1;
    p.printSimulation = 1;
    p.dataPreviewLeft = -1;
    p.dataPreviewTop = -1;
    p.indexBlockCount = 100;
    p.encodingCheckBytes = -1;
    p.quickSetupSampleSize = -1;
    // Neither mode, so the first SwitchProductMode saves no live options and loads the new mode's
    // copy.
    p.savedProductMode = -1;
    p.changeKeysOptionA = 1;
    // In the order of kModeOptionOffsets in ProductModeSwitch.cpp: documentCarriesDefinition,
    // priceModeLinks, framesPassFirst, walkSkipsPasteboard.
    SetValues(p.corvaneModeFlags, {1, 0, 1, 1});
    SetValues(p.vendoraModeFlags, {0, 1, 0, 0});
    p.pdfPageNumber = 1;
    p.stackPaddingOn = 1;
    p.showDataTags = 1;
    p.highlightDataTags = 1;
}

void SetMergeAndReportDefaults(VNCVAppPrefsRec& p) {
    p.mergeDocuments = 1;
    p.mergeOrderOption = 2;
    p.useDocumentNameForOutput = 1;
    SetText(p.outputBaseName, "Document");
    p.walkSkipsHiddenLayers = 1;
    p.proofOption = 1;
    p.reportType = 1;
    SetValues(p.reportColumns, {1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1});
    p.reportEntryMode = 1;
    p.reportFullPicturePaths = 1;
    SetText(p.textFileCreator, "ttxt");
    p.exportOptionA = 1;
    p.exportAssociatedJoinOnly = 1;
    SetValues(p.exportChoices, {2, 2, 2, 2});
    SetValues(p.exportFlags, {0, 1, 1, 1, 1, 1, 0, 1, 1, 0, 0, 0});
    p.saveBatchCopies = 1;
    SetText(p.batchSuffix, ".P");
    p.firstRecordOffset = 2;
    p.batchRecordSource = 1;
}

void SetTaggerAndOutputDefaults(VNCVAppPrefsRec& p) {
    p.tagKeyPrefixMode = 1;
    p.tagKeySuffixMode = 1;
    p.tagNumberTrimMode = 1;
    p.tableTaggerCount = 20;
    p.tagAuxKeyMode = 3;
    p.tableTaggingMethod = 1;
    SetValues(p.reserved21016, {1, 1, 1});
    SetText(p.epsExtension, ".eps");
    p.keyEntryChoice = 1;
    p.assignKeyChoice = 1;
    p.keyWidgetsOffInMergeMode = 1;
    p.reserved22129 = 1;
    p.fieldValueOption = 1;
    p.reserved22131 = 1;
    p.outputTypeCode = 1;
    p.reserved22136 = 1;
    p.assetListFileLinksOnly = 1;
    p.outputSelection = 1;
    p.reserved22416 = 1;
    p.reserved22421 = 1;
    SetText(p.copiesFieldName, "Copies");
    SetText(p.jobNameFieldName, "Job Name");
    SetText(p.copyFitFieldName, "copyfit");
}

void SetToolDefaults(VNCVAppPrefsRec& p) {
    p.reserved24128 = 1;
    SetValues(p.reserved24129, {1, 1});
    p.reserved24132 = 99;
    SetValues(p.reserved24136, {1, 1});
    p.reserved24142 = 1;
    SetValues(p.lineEndChoice, {2, 13, 10});
    p.reserved24152 = 1;
    SetText(p.untitledName, "Untitled");
    p.dataPreviewCheckOption = 1;
    p.sequenceOrder = 1;
    p.sequenceItemKind = 1;
    p.sequenceScope = 1;
    p.sequenceStart = 1;
    p.sequenceStep = 1;
    p.sequenceGridSize = 72;
    p.sequenceKeepGroupsWhole = 1;
    // The digit character, not the value zero; later elements are left alone.
    p.numberingPadChar[0] = '0';
    p.duplicationFixedCopies = 1;
}

}  // namespace

MissingDataText (&MissingDataTexts(VNCVAppPrefsRec& prefs))[2][kMissingDataEntries] {
    // Relies on all the entries lying one after another from textNoDataOn, laid out as
    // MissingDataText; reordering those fields in the record breaks the table.
    return *reinterpret_cast<MissingDataText(*)[2][kMissingDataEntries]>(&prefs.textNoDataOn);
}

void SetDriverPlaceholder(VNCVDriverSlot& slot, const PMString* translatedName) {
    slot.driverType = 1000;
    slot.regWordB = 1;
    slot.regWordC = 0;
    std::memset(slot.driverName, 0, sizeof slot.driverName);
    PStr255 name;
    if (translatedName) {
        CopyPMStringToPStr(*translatedName, name, 255);
    } else {
        // The text has 32 characters; sizeof also counts the closing null, hence the - 1 below.
        // The space ends the hex escape: a D right after it would be read as part of the number.
        constexpr char kUntranslated[] = "PostScript\xA8 Driver Not Installed";
        name[0] = sizeof kUntranslated - 1;
        std::memcpy(name + 1, kUntranslated, sizeof kUntranslated - 1);
    }
    const uint8_t length = std::min<uint8_t>(name[0], sizeof slot.driverName - 1);
    slot.driverName[0] = length;
    std::memcpy(slot.driverName + 1, name + 1, length);
}

void SetDefaultAppPrefs(bool keepRunState) {
    VNCVAppPrefsRec& p = AppPrefs();
    if (!keepRunState) std::memset(&p, 0, sizeof p);
    SetText(p.productWord, "Corvane");
    p.prefsVersion = kAppPrefsVersion;
    SetMissingDataTexts(p);
    SetOptionDefaults(p);
    SetDefaultLinkTemplate(p);
    // The number is an offset in the whole block, and taking off the field's own start turns it
    // into an index; the same holds for the three placeholderSearch bytes below.
    p.editDbDefDialogBlock[6920 - offsetof(VNCVAppPrefsRec, editDbDefDialogBlock)] = 1;
    SetOutputExtensions(p);
    SetSearchAndRuleDefaults(p);
    SetMergeAndReportDefaults(p);
    SetTaggerAndOutputDefaults(p);
    p.placeholderSearch[20602 - offsetof(VNCVAppPrefsRec, placeholderSearch)] = 1;
    p.placeholderSearch[20670 - offsetof(VNCVAppPrefsRec, placeholderSearch)] = 1;
    p.placeholderSearch[20705 - offsetof(VNCVAppPrefsRec, placeholderSearch)] = 1;
    SetToolDefaults(p);
    SetLabelSort(p);
    SetAttributeDialogBlock(p.varTableDialogBlock, 1, 4);
    SetAttributeDialogBlock(p.actionFrameDialogBlock, 1, 1);
    SetModeDefaults(p);
    // Skipped when the run state is kept, so slot 0 does not fall back to the placeholder and the
    // session flags survive.
    if (!keepRunState) SetRunTimeDefaults(p);
}
