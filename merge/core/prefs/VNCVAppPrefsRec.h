// VNCVAppPrefsRec: the merge plug-in's application preferences, one block of
// 30,616 bytes that is also, byte for byte, the preferences file (no header,
// no checksum). Every part of the plug-in reads and writes it by field.
//
// Layout rules: integers little-endian; a uint8 option is 0 (off) or 1 (on);
// a text named like a PStr is length-prefixed in its slot (at most slot - 1
// bytes), a char text is NUL-terminated. Bytes that no field names are
// written 0 by a full reset and never read. The layout is the stored file
// format: every field sits at a fixed offset, checked below.
//
// Fields that describe the running process (the session flags, the
// module-present flags 19644-19653, the chosen output driver and the driver
// registry) are stored like the rest but reset by start-up, and left alone
// by a reset that keeps the run state.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/bus/out/DriverRegistry.h"

inline constexpr int32_t kAppPrefsSize = 30616;
inline constexpr int32_t kAppPrefsVersion = 211;

// The missing-data texts: two groups (text links from byte 40, picture links
// from byte 1582) of six entries, each an option byte and a length-prefixed
// text; entry (group, condition) lies at 40 + group x 1,542 + condition x 257.
inline constexpr int32_t kMissingDataTextsOffset = 40;
inline constexpr int32_t kMissingDataGroupStride = 1542;
inline constexpr int32_t kMissingDataEntrySize = 257;

// One missing-data text: whether it is used, and the text (length-prefixed).
struct MissingDataText {
    uint8_t on = 0;
    uint8_t text[256] = {};
};
static_assert(sizeof(MissingDataText) == kMissingDataEntrySize && alignof(MissingDataText) == 1);

// The entries of a group of missing-data texts, in their stored order.
enum MissingDataEntry : int {
    kMissingNoData,
    kMissingNoMatch,
    kMissingBadTag,
    kMissingAsset,  // a missing article (text links) or picture (picture links)
    kMissingEndOfFile,
    kMissingStackPad,
    kMissingDataEntries
};
static_assert(kMissingDataEntries * kMissingDataEntrySize == kMissingDataGroupStride);

#pragma pack(push, 1)
struct VNCVAppPrefsRec {
    // Identity: a stored block is taken only with this word and version.
    uint8_t productWord[32];
    int32_t prefsVersion;
    uint8_t reserved36;
    uint8_t gap37[3];

    // The missing-data texts (see kMissingDataTextsOffset): text links...
    uint8_t textNoDataOn;
    uint8_t textNoDataString[256];
    uint8_t textNoMatchOn;
    uint8_t textNoMatchString[256];
    uint8_t textBadTagOn;
    uint8_t textBadTagString[256];
    uint8_t textMissingArticleOn;
    uint8_t textMissingArticleString[256];
    uint8_t textEofOn;
    uint8_t textEofString[256];
    uint8_t textStackPadOn;
    uint8_t textStackPadString[256];
    // ...then picture links.
    uint8_t pictureNoDataOn;
    uint8_t pictureNoDataString[256];
    uint8_t pictureNoMatchOn;
    uint8_t pictureNoMatchString[256];
    uint8_t pictureBadTagOn;
    uint8_t pictureBadTagString[256];
    uint8_t pictureMissingPictureOn;
    uint8_t pictureMissingPictureString[256];
    uint8_t pictureEofOn;
    uint8_t pictureEofString[256];
    uint8_t pictureStackPadOn;
    uint8_t pictureStackPadString[256];

    // Merge, link and dialog options. documentCarriesDefinition,
    // priceModeLinks, framesPassFirst and walkSkipsPasteboard follow the
    // product mode (their copies per mode are corvaneModeFlags and
    // vendoraModeFlags). The main preferences dialog's stored options
    // (mainPrefsOption..., mainPrefsChoiceA) are kept for the dialog only.
    uint8_t askOnPlaceFailure;
    uint8_t copyFitOn;
    int16_t copyFitSetting;
    uint8_t docDefinitionSwitchOption;
    uint8_t documentCarriesDefinition;
    uint8_t reserved3130;
    uint8_t confirmLinkAssign;  // assigning over a link asks first
    uint8_t mainPrefsOptionA;
    uint8_t priceModeLinks;
    uint8_t reserved3134;
    uint8_t gap3135[1];
    int16_t reportColumnMode;
    uint8_t linkEditButtonsOn;  // the link panel's edit buttons enabled
    uint8_t checkDataFile;  // check the data file before indexing
    uint8_t showDataTagMarkers;
    uint8_t keywordPrefixSuffixOption;
    uint8_t showProgress;
    uint8_t showMergeDialog;
    uint8_t framesPassFirst;  // with mergePassOrder 0
    uint8_t reserved3145;
    uint8_t indexBuildOption;
    uint8_t mainPrefsOptionB;
    int16_t mainPrefsChoiceA;
    uint8_t askOnMissingLink;  // else a missing link is removed unasked
    uint8_t linkRemovalOption;  // read by link removal; nothing here reads it
    uint8_t reportDocumentOption;
    uint8_t reserved3153;
    uint8_t reserved3154;
    uint8_t gap3155[1];
    uint8_t walkSkipsPasteboard;  // the walker's pasteboard-items argument
    uint8_t gap3157[1];
    uint8_t textPullOption;  // one byte: showHiddenDataTags owns the next
    uint8_t showHiddenDataTags;
    uint8_t saveDefinitionWithDocument;
    uint8_t gap3161[1];

    // The template of new variable-link definitions (an extraction-record
    // edit block) and two record-definition dialog blocks.
    uint8_t defaultLinkTemplate[2846];
    uint8_t dbDefsDialogBlock[848];
    uint8_t editDbDefDialogBlock[1764];
    uint8_t gap8620[1];

    // Output: naming, batches, page-set totals, record flags.
    uint8_t reindexAttachedData;
    uint8_t mainPrefsOptionC;
    uint8_t gap8623[3];
    uint8_t linkPanelShowAll;
    uint8_t assignOnListPick;  // picking a panel list entry assigns it
    uint8_t reserved8628;
    uint8_t markMissingPictures;  // mark and count missing pictures
    uint8_t reapplyMasterPages;
    uint8_t useItemCheckCounts;  // the resource check reports its checked and linked items
    int32_t duplicationModeSetting;
    uint8_t outputExtensions[120];
    uint8_t outputNameOption;  // check box of the output naming dialog
    uint8_t gap8757[1];
    int16_t outputNameSeparatorMode;
    uint8_t outputNameSeparator[4];
    uint8_t batchSizeAuto;
    uint8_t gap8765[3];
    int32_t batchSize;
    uint8_t hideWorkingCopy;  // open a run's working copy without a window
    uint8_t driverMergeWholeJobFirst;
    uint8_t namedBoxesOption;
    uint8_t pageSetTotalsDataOnly;
    uint8_t pageSetTotalsSkipOmitted;
    uint8_t driverShowProgress;
    uint8_t driverShowStepProgress;  // stored inverted over the bus
    uint8_t closeOption;
    int16_t oversetErrorAction;  // 1 omits page sets with overset text, 2 keeps them
    int16_t pictureErrorAction;  // 1 omits page sets with bad pictures, 2 keeps them
    uint8_t errorDialogOption;  // check box of the error preferences
    uint8_t outputOptionF;  // automation group A; nothing here reads it
    uint8_t outputMarkText[4];
    int16_t outputChoiceA;  // automation group A, 2 on and 1 off

    // Search paths for pictures and assets.
    uint8_t searchRecordLabelFolder;
    uint8_t searchDocumentFolder;
    uint8_t extraSearchOption;  // exchanged over the bus; the search ignores it
    uint8_t searchSubfolders;
    char searchPaths[10][1024];
    uint8_t unused19036[5];

    // Rules, walker, placing and saved dialog values.
    uint8_t rulesOption;  // handed to every rule evaluation, which may change it
    uint8_t rulesOn;
    uint8_t flagCompanionProblems;  // in duplication mode 1
    uint8_t rulesOptionC;  // automation group D; nothing here reads it
    uint8_t linkLookupOption;
    uint8_t unused19046[22];
    uint8_t mainPrefsOptionD;
    uint8_t walkCloneItems;  // the walker visits the merge's clone item list
    uint8_t groupLinksTakeLookupKey;  // links in a placed item group take the key
    uint8_t resolveItemGroupFiles;  // item-group files are sought as item groups
    uint8_t taggedTextOption;
    uint8_t printSimulation;
    uint8_t gap19074[2];
    int32_t dataPreviewLeft;
    int32_t dataPreviewTop;
    int32_t indexBlockCount;
    int32_t encodingCheckBytes;
    int32_t quickSetupSampleSize;
    int16_t savedProductMode;
    uint8_t reserved19098;
    uint8_t unused19099[255];
    int16_t reserved19354;
    uint8_t reserved19356;
    uint8_t unused19357[255];
    int16_t reserved19612;

    // Change keys, the mode copies, PDF page numbers, tag display.
    uint8_t changeKeysOptionA;  // automation group D; nothing here reads it
    uint8_t proofAfterChangeKeys;
    uint8_t outputFinishOption;
    uint8_t corvaneModeFlags[4];
    uint8_t vendoraModeFlags[4];
    uint8_t panelWidgetOption;
    uint8_t gap19626[2];
    int32_t pdfPageNumberMode;
    int16_t pdfPageNumber;
    uint8_t gap19634[2];
    uint8_t stackPaddingOn;
    uint8_t showDataTags;
    uint8_t highlightDataTags;
    uint8_t sortFieldsByPosition;

    // Run-time fields: this process's state, reset by start-up.
    uint8_t sessionFlags[4];
    uint8_t copyFitAvailable;
    uint8_t tableTaggingEnabled;  // set with tableTaggingEnabledAlso by selector 556
    uint8_t tableTaggingEnabledAlso;
    uint8_t reserved19647;
    uint8_t sessionFlagE;  // written 1; nothing here reads it
    uint8_t moduleFlagC;  // cleared at start-up; nothing here reads it
    uint8_t priceFunctionsInCorvane;
    uint8_t barcodeModulePresent;
    uint8_t httpLinksEnabled;
    uint8_t actionFramesEnabled;

    // Merge passes, merged-document names, reports, export and batches.
    uint8_t mergeDocuments;  // a report or batch run merges the documents
    uint8_t gap19655[1];
    int16_t mergeOrderOption;  // 16 bits: mergeOrder owns 19658; its byte 19657 picks walking mode 2
    int16_t mergeOrder;
    int16_t mergePassOrder;
    uint8_t useDocumentNameForOutput;
    uint8_t outputBaseName[34];
    uint8_t reserved19697;
    uint8_t walkSkipsHiddenLayers;  // the walker's hidden-layers argument
    uint8_t gap19699[1];
    int16_t mergeDialogChoice;
    uint8_t proofOption;
    uint8_t gap19703[1];
    int16_t reportType;
    uint8_t reportColumns[12];
    int16_t reportEntryMode;
    uint8_t reportFullPicturePaths;
    uint8_t textFileCreator[8];  // its four characters (19722) are read as one 32-bit code
    uint8_t reportUnassignedKeys;  // a report run reads the records too
    uint8_t reportChoiceA;  // report choice, one byte (reportOptionC owns the next); nothing here reads it
    uint8_t reportOptionC;  // report option; nothing here reads it
    uint8_t reportUpperCaseKeys;
    uint8_t reportWriteBOM;
    uint8_t gap19734[1];
    uint8_t exportOptionA;  // export dialog check box; nothing here reads it
    uint8_t exportAssociatedJoinOnly;
    uint8_t gap19737[1];
    int16_t exportChoices[4];
    uint8_t exportFlags[12];
    uint8_t exportValueSeparatorLength;  // length of the separator that follows
    char exportValueSeparatorText[255];  // the export's value separator
    uint8_t batchModeFlag;
    uint8_t saveBatchCopies;
    uint8_t batchSuffix[8];
    uint8_t processWithoutWindows;  // batch documents open without windows
    uint8_t gap20025[1];
    int16_t firstRecordOffset;
    int16_t batchRecordSource;  // record selector of a batch's record check
    int16_t keepBatchReports;  // reports gather over a batch's documents
    uint8_t gap20032[1];

    // The table tagger and the placeholder search-and-replace settings.
    uint8_t tagKeyDigitsOnly;
    uint8_t tagKeyLettersOnly;
    uint8_t formatPastedKeys;
    int16_t tagKeyPrefixMode;
    uint8_t tagKeyPrefix[256];
    int16_t tagKeySuffixMode;
    uint8_t tagKeySuffix[256];
    uint8_t tagTrimDollar;
    uint8_t gap20553[1];
    int16_t tagNumberTrimMode;
    int32_t tableTaggerCount;
    int16_t tagAuxKeyMode;
    uint8_t tableTaggerOptionC;  // table tagger option; nothing here reads it
    uint8_t gap20563[1];
    int16_t tableTaggingMethod;  // 1-based
    uint8_t tagSkipSingleCellRows;
    uint8_t gap20567[1];
    uint8_t placeholderSearch[448];
    uint8_t reserved21016[3];
    uint8_t unused21019[1033];

    // The variable-link panel, output types and the output record range.
    uint8_t epsExtension[64];
    int16_t keyEntryChoice;
    int16_t assignKeyChoice;
    uint8_t linkPanelExpanded;
    uint8_t gap22121[3];
    int32_t linkPanelSplitPosition;
    uint8_t keyWidgetsOffInMergeMode;  // answered by selector 1256
    uint8_t reserved22129;
    uint8_t fieldValueOption;
    uint8_t reserved22131;
    int32_t outputTypeCode;
    int32_t reserved22136;
    uint8_t reserved22140;
    uint8_t assetListFileLinksOnly;  // an asset-list pass takes only file links
    uint8_t gap22142[2];
    uint8_t savedRangeFlag;  // always 0
    uint8_t outputRangeOn;
    uint8_t gap22146[2];
    int32_t outputRangeFirst;
    int32_t outputRangeLast;
    int32_t outputSelection;
    char recordRangeText[256];
    int32_t reserved22416;
    uint8_t reserved22420;
    uint8_t reserved22421;
    uint8_t copiesFieldOn;
    uint8_t copiesFieldName[64];
    uint8_t jobNameFieldOn;
    uint8_t jobNameFieldName[64];
    uint8_t copyFitFieldOn;
    uint8_t copyFitFieldName[64];
    uint8_t gap22617[3];

    // Run-time fields: the chosen output driver and the driver registry.
    int32_t outputDriverType;
    int32_t outputFormatChoice;
    VNCVDriverSlot driverRegistry[kDriverSlotCount];
    uint8_t unused23468[660];
    uint8_t reserved24128;
    uint8_t reserved24129[2];
    uint8_t gap24131[1];
    int32_t reserved24132;
    int16_t reserved24136[2];
    uint8_t gap24140[2];
    int16_t reserved24142;

    // Line ends, sequencing of page items, numbering, label sort, record
    // duplication and the attribute dialogs' defaults.
    uint8_t lineEndChoice[3];
    uint8_t unused24147[5];
    int32_t reserved24152;
    uint8_t unused24156[128];
    uint8_t untitledName[256];  // length-prefixed; the 64 bytes after it are not used
    uint8_t gap24540[64];
    uint8_t dataPreviewCheckOption;
    uint8_t unused24605[7];
    int16_t sequenceOrder;
    int16_t sequenceItemKind;
    int16_t sequenceScope;
    uint8_t gap24618[2];
    int32_t sequenceStart;
    int32_t sequenceStep;
    int32_t sequenceGridSize;
    uint8_t sequenceProofItems;
    uint8_t sequenceRestartPerSpread;
    uint8_t sequenceKeepGroupsWhole;
    uint8_t unused24635[241];
    uint8_t reserved24876;
    uint8_t unused24877[1035];
    int32_t recordListStep;
    int32_t recordListSkipFirst;
    int16_t recordListMode;
    uint8_t gap25922[2];
    char numberingFirstText[64];
    char numberingLastText[64];
    char numberingPrefix[64];
    char numberingSuffix[64];
    int32_t numberingWidth;
    uint8_t numberingPadChar[1];
    uint8_t gap26185[3];
    uint8_t labelSort[16];
    int16_t recordDuplicationOn;
    uint8_t gap26206[2];
    uint8_t duplicateRecords;
    uint8_t gap26209[3];
    int32_t duplicationCopiesSource;  // 1: duplicationFixedCopies per record
    int32_t duplicationFixedCopies;
    uint8_t recordDuplicationText[256];
    uint8_t varTableDialogBlock[2064];
    uint8_t actionFrameDialogBlock[2064];
    uint8_t reserved30604;
    uint8_t gap30605[3];
    int32_t reserved30608;
    int32_t reserved30612;
};
#pragma pack(pop)

static_assert(sizeof(VNCVAppPrefsRec) == kAppPrefsSize);
static_assert(offsetof(VNCVAppPrefsRec, productWord) == 0);
static_assert(offsetof(VNCVAppPrefsRec, prefsVersion) == 32);
static_assert(offsetof(VNCVAppPrefsRec, reserved36) == 36);
static_assert(offsetof(VNCVAppPrefsRec, textNoDataOn) == 40);
static_assert(offsetof(VNCVAppPrefsRec, textNoDataString) == 41);
static_assert(offsetof(VNCVAppPrefsRec, textNoMatchOn) == 297);
static_assert(offsetof(VNCVAppPrefsRec, textNoMatchString) == 298);
static_assert(offsetof(VNCVAppPrefsRec, textBadTagOn) == 554);
static_assert(offsetof(VNCVAppPrefsRec, textBadTagString) == 555);
static_assert(offsetof(VNCVAppPrefsRec, textMissingArticleOn) == 811);
static_assert(offsetof(VNCVAppPrefsRec, textMissingArticleString) == 812);
static_assert(offsetof(VNCVAppPrefsRec, textEofOn) == 1068);
static_assert(offsetof(VNCVAppPrefsRec, textEofString) == 1069);
static_assert(offsetof(VNCVAppPrefsRec, textStackPadOn) == 1325);
static_assert(offsetof(VNCVAppPrefsRec, textStackPadString) == 1326);
static_assert(offsetof(VNCVAppPrefsRec, pictureNoDataOn) == 1582);
static_assert(offsetof(VNCVAppPrefsRec, pictureNoDataString) == 1583);
static_assert(offsetof(VNCVAppPrefsRec, pictureNoMatchOn) == 1839);
static_assert(offsetof(VNCVAppPrefsRec, pictureNoMatchString) == 1840);
static_assert(offsetof(VNCVAppPrefsRec, pictureBadTagOn) == 2096);
static_assert(offsetof(VNCVAppPrefsRec, pictureBadTagString) == 2097);
static_assert(offsetof(VNCVAppPrefsRec, pictureMissingPictureOn) == 2353);
static_assert(offsetof(VNCVAppPrefsRec, pictureMissingPictureString) == 2354);
static_assert(offsetof(VNCVAppPrefsRec, pictureEofOn) == 2610);
static_assert(offsetof(VNCVAppPrefsRec, pictureEofString) == 2611);
static_assert(offsetof(VNCVAppPrefsRec, pictureStackPadOn) == 2867);
static_assert(offsetof(VNCVAppPrefsRec, pictureStackPadString) == 2868);
static_assert(offsetof(VNCVAppPrefsRec, askOnPlaceFailure) == 3124);
static_assert(offsetof(VNCVAppPrefsRec, copyFitOn) == 3125);
static_assert(offsetof(VNCVAppPrefsRec, copyFitSetting) == 3126);
static_assert(offsetof(VNCVAppPrefsRec, docDefinitionSwitchOption) == 3128);
static_assert(offsetof(VNCVAppPrefsRec, documentCarriesDefinition) == 3129);
static_assert(offsetof(VNCVAppPrefsRec, reserved3130) == 3130);
static_assert(offsetof(VNCVAppPrefsRec, confirmLinkAssign) == 3131);
static_assert(offsetof(VNCVAppPrefsRec, mainPrefsOptionA) == 3132);
static_assert(offsetof(VNCVAppPrefsRec, priceModeLinks) == 3133);
static_assert(offsetof(VNCVAppPrefsRec, reserved3134) == 3134);
static_assert(offsetof(VNCVAppPrefsRec, reportColumnMode) == 3136);
static_assert(offsetof(VNCVAppPrefsRec, linkEditButtonsOn) == 3138);
static_assert(offsetof(VNCVAppPrefsRec, checkDataFile) == 3139);
static_assert(offsetof(VNCVAppPrefsRec, showDataTagMarkers) == 3140);
static_assert(offsetof(VNCVAppPrefsRec, keywordPrefixSuffixOption) == 3141);
static_assert(offsetof(VNCVAppPrefsRec, showProgress) == 3142);
static_assert(offsetof(VNCVAppPrefsRec, showMergeDialog) == 3143);
static_assert(offsetof(VNCVAppPrefsRec, framesPassFirst) == 3144);
static_assert(offsetof(VNCVAppPrefsRec, reserved3145) == 3145);
static_assert(offsetof(VNCVAppPrefsRec, indexBuildOption) == 3146);
static_assert(offsetof(VNCVAppPrefsRec, mainPrefsOptionB) == 3147);
static_assert(offsetof(VNCVAppPrefsRec, mainPrefsChoiceA) == 3148);
static_assert(offsetof(VNCVAppPrefsRec, askOnMissingLink) == 3150);
static_assert(offsetof(VNCVAppPrefsRec, linkRemovalOption) == 3151);
static_assert(offsetof(VNCVAppPrefsRec, reportDocumentOption) == 3152);
static_assert(offsetof(VNCVAppPrefsRec, reserved3153) == 3153);
static_assert(offsetof(VNCVAppPrefsRec, reserved3154) == 3154);
static_assert(offsetof(VNCVAppPrefsRec, walkSkipsPasteboard) == 3156);
static_assert(offsetof(VNCVAppPrefsRec, textPullOption) == 3158);
static_assert(offsetof(VNCVAppPrefsRec, showHiddenDataTags) == 3159);
static_assert(offsetof(VNCVAppPrefsRec, saveDefinitionWithDocument) == 3160);
static_assert(offsetof(VNCVAppPrefsRec, defaultLinkTemplate) == 3162);
static_assert(offsetof(VNCVAppPrefsRec, dbDefsDialogBlock) == 6008);
static_assert(offsetof(VNCVAppPrefsRec, editDbDefDialogBlock) == 6856);
static_assert(offsetof(VNCVAppPrefsRec, reindexAttachedData) == 8621);
static_assert(offsetof(VNCVAppPrefsRec, mainPrefsOptionC) == 8622);
static_assert(offsetof(VNCVAppPrefsRec, linkPanelShowAll) == 8626);
static_assert(offsetof(VNCVAppPrefsRec, assignOnListPick) == 8627);
static_assert(offsetof(VNCVAppPrefsRec, reserved8628) == 8628);
static_assert(offsetof(VNCVAppPrefsRec, markMissingPictures) == 8629);
static_assert(offsetof(VNCVAppPrefsRec, reapplyMasterPages) == 8630);
static_assert(offsetof(VNCVAppPrefsRec, useItemCheckCounts) == 8631);
static_assert(offsetof(VNCVAppPrefsRec, duplicationModeSetting) == 8632);
static_assert(offsetof(VNCVAppPrefsRec, outputExtensions) == 8636);
static_assert(offsetof(VNCVAppPrefsRec, outputNameOption) == 8756);
static_assert(offsetof(VNCVAppPrefsRec, outputNameSeparatorMode) == 8758);
static_assert(offsetof(VNCVAppPrefsRec, outputNameSeparator) == 8760);
static_assert(offsetof(VNCVAppPrefsRec, batchSizeAuto) == 8764);
static_assert(offsetof(VNCVAppPrefsRec, batchSize) == 8768);
static_assert(offsetof(VNCVAppPrefsRec, hideWorkingCopy) == 8772);
static_assert(offsetof(VNCVAppPrefsRec, driverMergeWholeJobFirst) == 8773);
static_assert(offsetof(VNCVAppPrefsRec, namedBoxesOption) == 8774);
static_assert(offsetof(VNCVAppPrefsRec, pageSetTotalsDataOnly) == 8775);
static_assert(offsetof(VNCVAppPrefsRec, pageSetTotalsSkipOmitted) == 8776);
static_assert(offsetof(VNCVAppPrefsRec, driverShowProgress) == 8777);
static_assert(offsetof(VNCVAppPrefsRec, driverShowStepProgress) == 8778);
static_assert(offsetof(VNCVAppPrefsRec, closeOption) == 8779);
static_assert(offsetof(VNCVAppPrefsRec, oversetErrorAction) == 8780);
static_assert(offsetof(VNCVAppPrefsRec, pictureErrorAction) == 8782);
static_assert(offsetof(VNCVAppPrefsRec, errorDialogOption) == 8784);
static_assert(offsetof(VNCVAppPrefsRec, outputOptionF) == 8785);
static_assert(offsetof(VNCVAppPrefsRec, outputMarkText) == 8786);
static_assert(offsetof(VNCVAppPrefsRec, outputChoiceA) == 8790);
static_assert(offsetof(VNCVAppPrefsRec, searchRecordLabelFolder) == 8792);
static_assert(offsetof(VNCVAppPrefsRec, searchDocumentFolder) == 8793);
static_assert(offsetof(VNCVAppPrefsRec, extraSearchOption) == 8794);
static_assert(offsetof(VNCVAppPrefsRec, searchSubfolders) == 8795);
static_assert(offsetof(VNCVAppPrefsRec, searchPaths) == 8796);
static_assert(offsetof(VNCVAppPrefsRec, unused19036) == 19036);
static_assert(offsetof(VNCVAppPrefsRec, rulesOption) == 19041);
static_assert(offsetof(VNCVAppPrefsRec, rulesOn) == 19042);
static_assert(offsetof(VNCVAppPrefsRec, flagCompanionProblems) == 19043);
static_assert(offsetof(VNCVAppPrefsRec, rulesOptionC) == 19044);
static_assert(offsetof(VNCVAppPrefsRec, linkLookupOption) == 19045);
static_assert(offsetof(VNCVAppPrefsRec, unused19046) == 19046);
static_assert(offsetof(VNCVAppPrefsRec, mainPrefsOptionD) == 19068);
static_assert(offsetof(VNCVAppPrefsRec, walkCloneItems) == 19069);
static_assert(offsetof(VNCVAppPrefsRec, groupLinksTakeLookupKey) == 19070);
static_assert(offsetof(VNCVAppPrefsRec, resolveItemGroupFiles) == 19071);
static_assert(offsetof(VNCVAppPrefsRec, taggedTextOption) == 19072);
static_assert(offsetof(VNCVAppPrefsRec, printSimulation) == 19073);
static_assert(offsetof(VNCVAppPrefsRec, dataPreviewLeft) == 19076);
static_assert(offsetof(VNCVAppPrefsRec, dataPreviewTop) == 19080);
static_assert(offsetof(VNCVAppPrefsRec, indexBlockCount) == 19084);
static_assert(offsetof(VNCVAppPrefsRec, encodingCheckBytes) == 19088);
static_assert(offsetof(VNCVAppPrefsRec, quickSetupSampleSize) == 19092);
static_assert(offsetof(VNCVAppPrefsRec, savedProductMode) == 19096);
static_assert(offsetof(VNCVAppPrefsRec, reserved19098) == 19098);
static_assert(offsetof(VNCVAppPrefsRec, unused19099) == 19099);
static_assert(offsetof(VNCVAppPrefsRec, reserved19354) == 19354);
static_assert(offsetof(VNCVAppPrefsRec, reserved19356) == 19356);
static_assert(offsetof(VNCVAppPrefsRec, unused19357) == 19357);
static_assert(offsetof(VNCVAppPrefsRec, reserved19612) == 19612);
static_assert(offsetof(VNCVAppPrefsRec, changeKeysOptionA) == 19614);
static_assert(offsetof(VNCVAppPrefsRec, proofAfterChangeKeys) == 19615);
static_assert(offsetof(VNCVAppPrefsRec, outputFinishOption) == 19616);
static_assert(offsetof(VNCVAppPrefsRec, corvaneModeFlags) == 19617);
static_assert(offsetof(VNCVAppPrefsRec, vendoraModeFlags) == 19621);
static_assert(offsetof(VNCVAppPrefsRec, panelWidgetOption) == 19625);
static_assert(offsetof(VNCVAppPrefsRec, pdfPageNumberMode) == 19628);
static_assert(offsetof(VNCVAppPrefsRec, pdfPageNumber) == 19632);
static_assert(offsetof(VNCVAppPrefsRec, stackPaddingOn) == 19636);
static_assert(offsetof(VNCVAppPrefsRec, showDataTags) == 19637);
static_assert(offsetof(VNCVAppPrefsRec, highlightDataTags) == 19638);
static_assert(offsetof(VNCVAppPrefsRec, sortFieldsByPosition) == 19639);
static_assert(offsetof(VNCVAppPrefsRec, sessionFlags) == 19640);
static_assert(offsetof(VNCVAppPrefsRec, copyFitAvailable) == 19644);
static_assert(offsetof(VNCVAppPrefsRec, tableTaggingEnabled) == 19645);
static_assert(offsetof(VNCVAppPrefsRec, tableTaggingEnabledAlso) == 19646);
static_assert(offsetof(VNCVAppPrefsRec, reserved19647) == 19647);
static_assert(offsetof(VNCVAppPrefsRec, sessionFlagE) == 19648);
static_assert(offsetof(VNCVAppPrefsRec, moduleFlagC) == 19649);
static_assert(offsetof(VNCVAppPrefsRec, priceFunctionsInCorvane) == 19650);
static_assert(offsetof(VNCVAppPrefsRec, barcodeModulePresent) == 19651);
static_assert(offsetof(VNCVAppPrefsRec, httpLinksEnabled) == 19652);
static_assert(offsetof(VNCVAppPrefsRec, actionFramesEnabled) == 19653);
static_assert(offsetof(VNCVAppPrefsRec, mergeDocuments) == 19654);
static_assert(offsetof(VNCVAppPrefsRec, mergeOrderOption) == 19656);
static_assert(offsetof(VNCVAppPrefsRec, mergeOrder) == 19658);
static_assert(offsetof(VNCVAppPrefsRec, mergePassOrder) == 19660);
static_assert(offsetof(VNCVAppPrefsRec, useDocumentNameForOutput) == 19662);
static_assert(offsetof(VNCVAppPrefsRec, outputBaseName) == 19663);
static_assert(offsetof(VNCVAppPrefsRec, reserved19697) == 19697);
static_assert(offsetof(VNCVAppPrefsRec, walkSkipsHiddenLayers) == 19698);
static_assert(offsetof(VNCVAppPrefsRec, mergeDialogChoice) == 19700);
static_assert(offsetof(VNCVAppPrefsRec, proofOption) == 19702);
static_assert(offsetof(VNCVAppPrefsRec, reportType) == 19704);
static_assert(offsetof(VNCVAppPrefsRec, reportColumns) == 19706);
static_assert(offsetof(VNCVAppPrefsRec, reportEntryMode) == 19718);
static_assert(offsetof(VNCVAppPrefsRec, reportFullPicturePaths) == 19720);
static_assert(offsetof(VNCVAppPrefsRec, textFileCreator) == 19721);
static_assert(offsetof(VNCVAppPrefsRec, reportUnassignedKeys) == 19729);
static_assert(offsetof(VNCVAppPrefsRec, reportChoiceA) == 19730);
static_assert(offsetof(VNCVAppPrefsRec, reportOptionC) == 19731);
static_assert(offsetof(VNCVAppPrefsRec, reportUpperCaseKeys) == 19732);
static_assert(offsetof(VNCVAppPrefsRec, reportWriteBOM) == 19733);
static_assert(offsetof(VNCVAppPrefsRec, exportOptionA) == 19735);
static_assert(offsetof(VNCVAppPrefsRec, exportAssociatedJoinOnly) == 19736);
static_assert(offsetof(VNCVAppPrefsRec, exportChoices) == 19738);
static_assert(offsetof(VNCVAppPrefsRec, exportFlags) == 19746);
static_assert(offsetof(VNCVAppPrefsRec, exportValueSeparatorLength) == 19758);
static_assert(offsetof(VNCVAppPrefsRec, exportValueSeparatorText) == 19759);
static_assert(offsetof(VNCVAppPrefsRec, batchModeFlag) == 20014);
static_assert(offsetof(VNCVAppPrefsRec, saveBatchCopies) == 20015);
static_assert(offsetof(VNCVAppPrefsRec, batchSuffix) == 20016);
static_assert(offsetof(VNCVAppPrefsRec, processWithoutWindows) == 20024);
static_assert(offsetof(VNCVAppPrefsRec, firstRecordOffset) == 20026);
static_assert(offsetof(VNCVAppPrefsRec, batchRecordSource) == 20028);
static_assert(offsetof(VNCVAppPrefsRec, keepBatchReports) == 20030);
static_assert(offsetof(VNCVAppPrefsRec, tagKeyDigitsOnly) == 20033);
static_assert(offsetof(VNCVAppPrefsRec, tagKeyLettersOnly) == 20034);
static_assert(offsetof(VNCVAppPrefsRec, formatPastedKeys) == 20035);
static_assert(offsetof(VNCVAppPrefsRec, tagKeyPrefixMode) == 20036);
static_assert(offsetof(VNCVAppPrefsRec, tagKeyPrefix) == 20038);
static_assert(offsetof(VNCVAppPrefsRec, tagKeySuffixMode) == 20294);
static_assert(offsetof(VNCVAppPrefsRec, tagKeySuffix) == 20296);
static_assert(offsetof(VNCVAppPrefsRec, tagTrimDollar) == 20552);
static_assert(offsetof(VNCVAppPrefsRec, tagNumberTrimMode) == 20554);
static_assert(offsetof(VNCVAppPrefsRec, tableTaggerCount) == 20556);
static_assert(offsetof(VNCVAppPrefsRec, tagAuxKeyMode) == 20560);
static_assert(offsetof(VNCVAppPrefsRec, tableTaggerOptionC) == 20562);
static_assert(offsetof(VNCVAppPrefsRec, tableTaggingMethod) == 20564);
static_assert(offsetof(VNCVAppPrefsRec, tagSkipSingleCellRows) == 20566);
static_assert(offsetof(VNCVAppPrefsRec, placeholderSearch) == 20568);
static_assert(offsetof(VNCVAppPrefsRec, reserved21016) == 21016);
static_assert(offsetof(VNCVAppPrefsRec, unused21019) == 21019);
static_assert(offsetof(VNCVAppPrefsRec, epsExtension) == 22052);
static_assert(offsetof(VNCVAppPrefsRec, keyEntryChoice) == 22116);
static_assert(offsetof(VNCVAppPrefsRec, assignKeyChoice) == 22118);
static_assert(offsetof(VNCVAppPrefsRec, linkPanelExpanded) == 22120);
static_assert(offsetof(VNCVAppPrefsRec, linkPanelSplitPosition) == 22124);
static_assert(offsetof(VNCVAppPrefsRec, keyWidgetsOffInMergeMode) == 22128);
static_assert(offsetof(VNCVAppPrefsRec, reserved22129) == 22129);
static_assert(offsetof(VNCVAppPrefsRec, fieldValueOption) == 22130);
static_assert(offsetof(VNCVAppPrefsRec, reserved22131) == 22131);
static_assert(offsetof(VNCVAppPrefsRec, outputTypeCode) == 22132);
static_assert(offsetof(VNCVAppPrefsRec, reserved22136) == 22136);
static_assert(offsetof(VNCVAppPrefsRec, reserved22140) == 22140);
static_assert(offsetof(VNCVAppPrefsRec, assetListFileLinksOnly) == 22141);
static_assert(offsetof(VNCVAppPrefsRec, savedRangeFlag) == 22144);
static_assert(offsetof(VNCVAppPrefsRec, outputRangeOn) == 22145);
static_assert(offsetof(VNCVAppPrefsRec, outputRangeFirst) == 22148);
static_assert(offsetof(VNCVAppPrefsRec, outputRangeLast) == 22152);
static_assert(offsetof(VNCVAppPrefsRec, outputSelection) == 22156);
static_assert(offsetof(VNCVAppPrefsRec, recordRangeText) == 22160);
static_assert(offsetof(VNCVAppPrefsRec, reserved22416) == 22416);
static_assert(offsetof(VNCVAppPrefsRec, reserved22420) == 22420);
static_assert(offsetof(VNCVAppPrefsRec, reserved22421) == 22421);
static_assert(offsetof(VNCVAppPrefsRec, copiesFieldOn) == 22422);
static_assert(offsetof(VNCVAppPrefsRec, copiesFieldName) == 22423);
static_assert(offsetof(VNCVAppPrefsRec, jobNameFieldOn) == 22487);
static_assert(offsetof(VNCVAppPrefsRec, jobNameFieldName) == 22488);
static_assert(offsetof(VNCVAppPrefsRec, copyFitFieldOn) == 22552);
static_assert(offsetof(VNCVAppPrefsRec, copyFitFieldName) == 22553);
static_assert(offsetof(VNCVAppPrefsRec, outputDriverType) == 22620);
static_assert(offsetof(VNCVAppPrefsRec, outputFormatChoice) == 22624);
static_assert(offsetof(VNCVAppPrefsRec, driverRegistry) == 22628);
static_assert(offsetof(VNCVAppPrefsRec, unused23468) == 23468);
static_assert(offsetof(VNCVAppPrefsRec, reserved24128) == 24128);
static_assert(offsetof(VNCVAppPrefsRec, reserved24129) == 24129);
static_assert(offsetof(VNCVAppPrefsRec, reserved24132) == 24132);
static_assert(offsetof(VNCVAppPrefsRec, reserved24136) == 24136);
static_assert(offsetof(VNCVAppPrefsRec, reserved24142) == 24142);
static_assert(offsetof(VNCVAppPrefsRec, lineEndChoice) == 24144);
static_assert(offsetof(VNCVAppPrefsRec, unused24147) == 24147);
static_assert(offsetof(VNCVAppPrefsRec, reserved24152) == 24152);
static_assert(offsetof(VNCVAppPrefsRec, unused24156) == 24156);
static_assert(offsetof(VNCVAppPrefsRec, untitledName) == 24284);
static_assert(offsetof(VNCVAppPrefsRec, dataPreviewCheckOption) == 24604);
static_assert(offsetof(VNCVAppPrefsRec, unused24605) == 24605);
static_assert(offsetof(VNCVAppPrefsRec, sequenceOrder) == 24612);
static_assert(offsetof(VNCVAppPrefsRec, sequenceItemKind) == 24614);
static_assert(offsetof(VNCVAppPrefsRec, sequenceScope) == 24616);
static_assert(offsetof(VNCVAppPrefsRec, sequenceStart) == 24620);
static_assert(offsetof(VNCVAppPrefsRec, sequenceStep) == 24624);
static_assert(offsetof(VNCVAppPrefsRec, sequenceGridSize) == 24628);
static_assert(offsetof(VNCVAppPrefsRec, sequenceProofItems) == 24632);
static_assert(offsetof(VNCVAppPrefsRec, sequenceRestartPerSpread) == 24633);
static_assert(offsetof(VNCVAppPrefsRec, sequenceKeepGroupsWhole) == 24634);
static_assert(offsetof(VNCVAppPrefsRec, unused24635) == 24635);
static_assert(offsetof(VNCVAppPrefsRec, reserved24876) == 24876);
static_assert(offsetof(VNCVAppPrefsRec, unused24877) == 24877);
static_assert(offsetof(VNCVAppPrefsRec, recordListStep) == 25912);
static_assert(offsetof(VNCVAppPrefsRec, recordListSkipFirst) == 25916);
static_assert(offsetof(VNCVAppPrefsRec, recordListMode) == 25920);
static_assert(offsetof(VNCVAppPrefsRec, numberingFirstText) == 25924);
static_assert(offsetof(VNCVAppPrefsRec, numberingLastText) == 25988);
static_assert(offsetof(VNCVAppPrefsRec, numberingPrefix) == 26052);
static_assert(offsetof(VNCVAppPrefsRec, numberingSuffix) == 26116);
static_assert(offsetof(VNCVAppPrefsRec, numberingWidth) == 26180);
static_assert(offsetof(VNCVAppPrefsRec, numberingPadChar) == 26184);
static_assert(offsetof(VNCVAppPrefsRec, labelSort) == 26188);
static_assert(offsetof(VNCVAppPrefsRec, recordDuplicationOn) == 26204);
static_assert(offsetof(VNCVAppPrefsRec, duplicateRecords) == 26208);
static_assert(offsetof(VNCVAppPrefsRec, duplicationCopiesSource) == 26212);
static_assert(offsetof(VNCVAppPrefsRec, duplicationFixedCopies) == 26216);
static_assert(offsetof(VNCVAppPrefsRec, recordDuplicationText) == 26220);
static_assert(offsetof(VNCVAppPrefsRec, varTableDialogBlock) == 26476);
static_assert(offsetof(VNCVAppPrefsRec, actionFrameDialogBlock) == 28540);
static_assert(offsetof(VNCVAppPrefsRec, reserved30604) == 30604);
static_assert(offsetof(VNCVAppPrefsRec, reserved30608) == 30608);
static_assert(offsetof(VNCVAppPrefsRec, reserved30612) == 30612);
static_assert(offsetof(VNCVAppPrefsRec, pictureNoDataOn) ==
              kMissingDataTextsOffset + kMissingDataGroupStride);
static_assert(offsetof(VNCVAppPrefsRec, pictureStackPadString) ==
              kMissingDataTextsOffset + kMissingDataGroupStride + 5 * kMissingDataEntrySize + 1);

// The one block of the process, owned by the plug-in core and never freed.
// Zero until start-up reads the file.
VNCVAppPrefsRec& AppPrefs();
