// The file route of the frame pull: the value names a file that is placed
// into the frame, with the missing-file and damaged-file handling.
#include <algorithm>
#include <cstring>
#include <string>

#include "IHierarchy.h"
#include "IPageItemTypeUtils.h"
#include "IPlaceFileUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "UIDList.h"
#include "alerts/Alerts.h"
#include "core/PrefsSeam.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "dialogs/ModalAlertDialog.h"
#include "ITextModel.h"
#include "docops/clones/CloneLookups.h"
#include "docops/import/RangeImport.h"
#include "docops/import/TextImportFilters.h"
#include "docops/items/FramesAndStories.h"
#include "docops/items/FrameTextEdits.h"
#include "docops/items/ItemLists.h"
#include "docops/items/PlacedFileLinks.h"
#include "docops/marks/ItemMarks.h"
#include "engine/bus/out/BusJobFlags.h"
#include "engine/frames/AddPlacedPictureToCache.h"
#include "engine/frames/FrameAssetUses.h"
#include "engine/frames/FramePlacementSeam.h"
#include "engine/frames/ReusedPlacement.h"
#include "engine/frames/VNCVPullFrameCallback.h"
#include "reports/utilities/BarcodeFrames.h"
#include "engine/state/pictures/PlacedPictureCache.h"
#include "engine/state/ProblemLists.h"
#include "engine/state/RecordStepping.h"
#include "engine/state/VNCVMergeState.h"
#include "records/definitions/RecordDefinition.h"
#include "records/utilities/ItemQueries.h"
#include "records/sources/LinkValues.h"
#include "records/utilities/LinkValueUtilities.h"
#include "reports/assets/AssetList.h"
#include "reports/assets/AssetResolution.h"
#include "reports/assets/AssetUseList.h"
#include "reports/placeholders/DataPlaceholders.h"
#include "strings/PMStringConversions.h"
#include "alerts/CaretParams.h"

namespace {

// Types 2 and 3 have routes of their own in PlaceResolvedFile; other types are placed as graphics.
// An article whose articleImportFilter is 4 also goes the graphic way.
constexpr int16_t kArticle = 2;
constexpr int16_t kItemGroup = 3;

// An interactive run may ask; an automated one only when showAlerts is set.
bool AlertsAllowed() { return !BusJobFlags.automation || BusJobFlags.showAlerts; }

// Works on a lower-cased copy, so "A.PDF" matches. The unsigned char parameter keeps UTF-8 bytes
// above 127 from reaching tolower as negative numbers, and the size test keeps the offset from
// wrapping on names shorter than four bytes.
bool EndsWithPdf(const PMString& name) {
    std::string text = name.GetUTF8String();
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text.size() >= 4 && text.compare(text.size() - 4, 4, ".pdf") == 0;
}

// Tells the placed kind of a file the user picks by hand: PlaceOrPrompt turns true into kind 1 and
// false into 0. Case does not matter.
bool IsDocumentOrGroupFile(const PMString& path) {
    std::string text = path.GetUTF8String();
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    auto ends = [&](const char* tail) {
        const std::size_t n = std::strlen(tail);
        return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
    };
    return ends(".indd") || ends(".ty");
}

// "/jobs/a/pic.tif" gives "pic.tif"; a path without a slash comes back whole.
std::string FileNameOf(const PMString& path) {
    const std::string text = path.GetUTF8String();
    const std::size_t slash = text.find_last_of('/');
    return slash == std::string::npos ? text : text.substr(slash + 1);
}

// An item without a database gives the null reference instead of a call through a null pointer.
UIDRef DocumentOf(const UIDRef& item) {
    IDataBase* db = item.GetDataBase();
    return db ? UIDRef(db, db->GetRootUID()) : UIDRef::gNull;
}

// Answers false when the utility cannot be had, which leaves the reuse route of PlaceResolvedFile
// open to the item.
bool IsInline(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    return types && types->IsAnchoredItem(item);
}

// Page, crop and transparency go into locals and are dropped, so the page already settled in
// pdfPage is not disturbed.
bool FrameHasPdfPageNumber(const UIDRef& item) {
    int32_t page = -1, crop = 0;
    int16_t transparent = 0, json = 0;
    GetFramePdfPageNumber(item, &page, &crop, &transparent, &json);
    return json != 0;
}

}  // namespace

// Does nothing unless assets are being collected, so callers need no test of their own. The 1 is
// the count of a new entry; an index of -1 records a use without an asset.
void VNCVPullFrameCallback::RecordAssetUse(int32_t assetIndex, int32_t page, int32_t cropTo, int16_t transparent) {
    if (!assetListActive) return;
    RecordFrameAssetUse(item.GetUID(), FrameAssetUse{assetIndex, page, cropTo, transparent, 1});
}

// Looks a data text up and leaves the answer in fileLookup. resolvedFile and newFileName change
// only when a file was found, so after a miss the caller's name is still there for messages and
// markers. The found flag is not cleared here: whoever looks up a second time must reset it first,
// as UseMissingAssetFile and PlaceOrPrompt do.
int16_t VNCVPullFrameCallback::ResolveDataText(const char* text, int16_t status) {
    if (status != 0) return status;
    char dataText[kAssetDataTextSize] = {};
    // strncpy writes no terminator when the text fills the buffer; copying one byte less into a
    // zeroed array keeps a cut text terminated.
    std::strncpy(dataText, text, sizeof dataText - 1);
    char path[kAssetDataTextSize] = {};
    // The search folder and its subfolders count only when the record definition has picture
    // search enabled; otherwise the folder is empty and the subfolder flag off.
    const bool searchOn = recordDefinition && recordDefinition->pictureSearch.enable;
    AssetRequest request;
    request.document = DocumentOf(item);
    request.dataText = dataText;
    request.dataEncoding = dataEncoding;
    request.callerFolder = searchOn ? recordDefinition->pictureSearch.searchPath : "";
    request.callerSubfolders = searchOn && recordDefinition->pictureSearch.subDirs;
    request.masterSpreads = AppPrefs().resolveItemGroupFiles && ExtractionType() == kItemGroup;
    // Every outcome goes into the job's asset list, so a data text is sought
    // once per job and a file the user chose stands for its missing path.
    request.collect = true;
    request.barcodeFile = barcodeFile != 0;
    request.httpMode = 1;
    // The answer points at the members and at the local path buffer, so the lookup writes straight
    // into them. The path has to be copied into resolvedFile and newFileName before this method
    // returns.
    AssetAnswer answer;
    answer.path = path;
    answer.found = &fileLookup.fileFound;
    answer.fileType = &fileLookup.placedKind;
    answer.assetIndex = &fileLookup.assetIndex;
    status = ResolveAssetFile(request, answer, status);
    if (fileLookup.fileFound) {
        resolvedFile = IDFile(path);
        newFileName = PMString::FromUTF8(path, nullptr, PMString::kNoTranslate);
    }
    return status;
}

// Prepares what PlaceFrameFile works from: newFileName, the placement settings, the PDF page and
// the lookup result. It has to run first, and like PlaceFrameFile it does nothing in record mode 3
// or after an earlier error.
int16_t VNCVPullFrameCallback::ResolveFrameFile(int16_t status) {
    if (status != 0 || recordMode == 3) return status;
    if (AppPrefs().barcodeModulePresent) {
        // A bar-code frame gets its symbol built from the value, and the
        // value becomes the path of the file it was written to.
        const int32_t outputType = FramePlacement().outputTypeCode;
        // Mode 1 builds symbols for every output type, mode 2 only for these four. With mode 2 and
        // output type 1, for instance, build stays 0.
        const bool buildingOutput = recordMode == 1 || (recordMode == 2 && (outputType == 0x10001 || outputType == 0x10002 ||
                                                                           outputType == 0x20001 || outputType == 0x20007));
        const uint8_t build = buildingOutput && pullOn && hasValue && !assetListActive && !locked;
        // Must come before the name is decoded below, because value and valueLength are passed by
        // address and may be different afterwards. The barcodeFile it fills is read again in
        // ResolveDataText and PlaceFrameFile.
        status = UpdateBarcodeFrame(item, outputType != 0x20006, build, &value, &valueLength, &barcodeFile, nullptr,
                                    nullptr, status);
        if (status != 0) return status;
    }
    // Encoding 1 is decoded as UTF-8, others as platform text, both bounded by valueLength since
    // the value carries no promise of a terminator. A null value gives an empty name. kNoTranslate
    // keeps a file name from being treated as a string key.
    newFileName = value ? (dataEncoding == 1
                               ? PMString::FromUTF8(std::string(reinterpret_cast<const char*>(value), valueLength),
                                                    nullptr, PMString::kNoTranslate)
                               : [&] {
                                     PMString text;
                                     text.SetPlatformString(
                                         std::string_view(reinterpret_cast<const char*>(value), valueLength));
                                     return text;
                                 }())
                        : PMString();
    picturePosition = extractionRecord ? extractionRecord->picturePosition : 0;
    hAlign = extractionRecord ? extractionRecord->hAlign : 0;
    vAlign = extractionRecord ? extractionRecord->vAlign : 0;
    // A page already set in pdfPage wins over the one stored with the frame, and -1 means none was
    // set: 5 before and 2 in the frame gives 5, while -1 before gives 2. Crop and transparency are
    // taken from the frame in both cases.
    const int32_t rulePage = pdfPage;
    int16_t json = 0;
    GetFramePdfPageNumber(item, &pdfPage, &pdfCropTo, &pdfTransparent, &json);
    if (rulePage != -1) pdfPage = rulePage;
    if (valueStatus != kLinkValueFound) {
        // With nodata 3 an empty field that still came with a text is promoted to found. The text
        // is then looked up like any file name, and PlaceFrameFile takes the file route instead of
        // HandleMissingValue.
        if (!newFileName.IsEmpty() && valueStatus == kLinkNoData && extractionRecord && extractionRecord->nodata == 3) {
            valueStatus = kLinkValueFound;
        } else {
            // The item still gets its entry while assets are collected, with index -1 as there is
            // nothing to look up.
            RecordAssetUse(-1, 0, 0, 1);
            return status;
        }
    }
    const std::string text = newFileName.GetUTF8String();
    status = ResolveDataText(text.c_str(), status);
    uint8_t active = 0;
    // Follows the lookup because it needs the asset index found there. It is given the value as it
    // came from the data, not the resolved path.
    status = AddAssetUse(extractionRecord, 1, value, valueLength, dataEncoding, fileLookup.assetIndex, &active, status);
    RecordAssetUse(fileLookup.assetIndex, pdfPage, pdfCropTo, pdfTransparent);
    return status;
}

// The name arrives with its length in the first byte and the text after it, so 3, a, b, c reads as
// "abc". The buffer starts zeroed, which makes the result empty if nothing is written to it.
void VNCVPullFrameCallback::ReadPlacedFileName() {
    currentFileName.Clear();
    int32_t state = 0;
    unsigned char name[256] = {};
    GetPlacedFileName(item, &state, name);
    currentFileName = PMString::FromUTF8(std::string(reinterpret_cast<const char*>(name + 1), name[0]), nullptr,
                                         PMString::kNoTranslate);
}

uint8_t VNCVPullFrameCallback::UseMissingAssetFile() {
    if (!extractionRecord || extractionRecord->missingasset != 3) return fileLookup.fileFound;
    const char* replacement = extractionRecord->missingassetstring;
    if (strnlen(replacement, sizeof extractionRecord->missingassetstring) == 0) {
        newFileName = PMString("???", PMString::kNoTranslate);
        return fileLookup.fileFound;
    }
    const std::string text(replacement, strnlen(replacement, sizeof extractionRecord->missingassetstring));
    // The old lookup must be wiped first: after a damaged file the found flag is still 1, and a
    // replacement that is not found would otherwise pass as found.
    fileLookup.assetIndex = -1;
    fileLookup.fileFound = 0;
    EngineStatus = ResolveDataText(text.c_str(), EngineStatus);
    uint8_t active = 0;
    EngineStatus = AddAssetUse(extractionRecord, 1, reinterpret_cast<const uint8_t*>(text.data()),
                               static_cast<int32_t>(text.size()), 0, fileLookup.assetIndex, &active, EngineStatus);
    RecordAssetUse(fileLookup.assetIndex, pdfPage, pdfCropTo, pdfTransparent);
    // A later marker then names the replacement that was sought, not the first file.
    if (!fileLookup.fileFound) newFileName = PMString::FromUTF8(text, nullptr, PMString::kNoTranslate);
    return fileLookup.fileFound;
}

void VNCVPullFrameCallback::ShowTextOrMessage(const PMString& text) {
    if (IsTextFrameItem())
        ReplaceFrameText(item, text);
    else
        FramePlacement().showMessageInFrame(item, text, pdfPage);
}

// Decides what a frame shows when its link gave no usable value. Frames that may not be changed
// leave at the top; for the rest the link status, the nodata choice and the preferences decide
// between text, message, removal and leaving the content alone.
void VNCVPullFrameCallback::HandleMissingValue() {
    if (!pullOn || !hasValue || assetListActive || locked) {
        // An empty field whose link keeps the frame's content (nodata 1) has
        // its value cleared for that very reason; the copy of that content
        // prepared before the merge goes back in the frame's place.
        if (pullOn && !assetListActive && !locked && valueStatus == kLinkNoData && extractionRecord &&
            extractionRecord->nodata == 1)
            RestorePreflightOriginal(item);
        // The frame keeps its file, so the data name is set equal to it. AddFrameReportEntry
        // compares the two and would otherwise report a change.
        newFileName = currentFileName;
        return;
    }
    const bool textFrame = IsTextFrameItem();
    switch (valueStatus) {
        case kLinkNoData: {
            const int16_t nodata = extractionRecord ? extractionRecord->nodata : 0;
            // Choices 0 and 3 show the text that came with the empty field, 2 asks, and others
            // leave the frame as it is.
            if (nodata == 0 || nodata == 3) {
                if (!textFrame && !newFileName.IsEmpty())
                    FramePlacement().showMessageInFrame(item, newFileName, pdfPage);
                else
                    ReplaceFrameText(item, newFileName);
            } else if (nodata == 2) {
                int16_t answer = 0;
                // A return of 0 means the question is not in use, and the frame is then removed
                // just as for answer 2. Answer 3 puts a notice in its place; answer 1 falls
                // through and keeps the frame.
                if (AskMissingLink(&answer) == 0 || answer == 2) {
                    DeleteItem(item);
                } else if (answer == 3) {
                    PMString text("0x1B9B00kVNCVBoxDeletedStringKey");
                    text.Translate();
                    ShowTextOrMessage(text);
                }
            }
            break;
        }
        case kLinkNoMatch:
            // With the matching preference off, the frame keeps its old content without a notice.
            // Text and graphic frames have separate preferences, here and for bad references
            // below.
            if (!textFrame && AppPrefs().pictureNoMatchOn) FramePlacement().showMessageInFrame(item, newFileName, pdfPage);
            if (textFrame && AppPrefs().textNoMatchOn) ReplaceFrameText(item, newFileName);
            break;
        case kLinkBadReference:
            if (!textFrame && AppPrefs().pictureBadTagOn) FramePlacement().showMessageInFrame(item, newFileName, pdfPage);
            if (textFrame && AppPrefs().textBadTagOn) ReplaceFrameText(item, newFileName);
            break;
        default:
            break;
    }
}

// The clone is asked for by item, file, page, crop and transparency together. On true the callers
// treat the frame as finished and place nothing more.
bool VNCVPullFrameCallback::UsePreparedClone() const {
    return UsePreflightClone(item, resolvedFile, pdfPage, pdfCropTo, pdfTransparent) != 0;
}

// Fills the frame with the text of the resolved file, either as plain text (filter 0) or through
// the tagged text import. Failures to read or import are reported as kPlaceFileDamaged, which
// sends PlaceFrameFile on to the replacement file or the marker.
int16_t VNCVPullFrameCallback::ImportArticleFile() {
    if (UsePreparedClone()) return kPlaceDone;
    PMString text;
    if (ImportTextFile(resolvedFile, item.GetDataBase(), &text) != 0) return kPlaceFileDamaged;
    // The article's own placeholders; one that cannot be filled stays as written.
    ExpandDataPlaceholders(text, recordIndex, 1, nullptr, nullptr);
    const int16_t filter = extractionRecord ? extractionRecord->articleImportFilter : 0;
    if (filter != 0) {
        UIDRef storyRef;
        GetStoryOfFrame(&storyRef, item, 0, nullptr);
        InterfacePtr<ITextModel> story(InstantiateAs<ITextModel>(storyRef));
        if (!story) return kPlaceFileDamaged;
        int32_t at = 0;
        int16_t imported = 0;
        int32_t importedLength = 0;
        int32_t modeUsed = 0;
        // The range stops one short of TotalLength because a story ends with a paragraph return
        // that must stay. Success needs a zero return, the imported flag and a length above zero;
        // an import that brought in nothing counts as a damaged file.
        if (ImportTaggedTextIntoRange(story, &at, story->TotalLength() - 1, text, &imported, &importedLength, filter,
                                      &modeUsed) != 0 ||
            !imported || importedLength == 0)
            return kPlaceFileDamaged;
        return kPlaceDone;
    }
    ReplaceFrameText(item, text);
    return kPlaceDone;
}

// Picks the route for a file that was found. The order of the branches matters: articles and item
// groups are taken out first, then pictures that may be reused, then prepared clones, and what
// remains is placed directly.
int16_t VNCVPullFrameCallback::PlaceResolvedFile(bool barcodeFlag) {
    const int16_t type = ExtractionType();
    // Read before anything is placed, because the direct route below compares it with the state
    // afterwards.
    const int32_t kindBefore = GetPlacedGraphicInfo(item, nullptr);
    int16_t result = kPlaceDone;
    if (type == kArticle && (!extractionRecord || extractionRecord->articleImportFilter != 4)) {
        result = ImportArticleFile();
    } else if (type == kItemGroup) {
        // Leaves before the counting below, so a clone adds nothing to itemTotal.
        if (UsePreparedClone()) return kPlaceDone;
        int32_t added = 0;
        const int32_t placed = FramePlacement().placeFileInFrame(item, fileLookup.placedKind, resolvedFile, newFileName,
                                                                 lookupKey, extractionRecord, &added);
        if (placed != 0) {
            PMString message("0x1B9B00kVNCVTessaryImportErrPart1Key");
            message.Translate();
            PMString second("0x1B9B00kVNCVTessaryImportErrPart2Key");
            second.Translate();
            message.Append(PMString::FromUTF8(FileNameOf(newFileName), nullptr, PMString::kNoTranslate));
            message.Append(second);
            ShowErrorAlertPM(message);
            // The user has already seen the alert; PlaceFrameFile answers this result by stopping
            // the job, without a marker in the frame.
            return kPlaceGroupFailed;
        }
        itemTotal += added;
        // Only with importPosition 1 are the new items also reported to the walker, while
        // itemTotal counts them for each arrangement.
        if (extractionRecord && extractionRecord->importPosition == 1) FramePlacement().addWalkerInsertedItems(added);
        // Anchored items are kept out of reuse and go on to the clone or direct route.
        return kPlaceDone;
    } else if (PlacedPictureOptions().reusePlacedPictures && !IsInline(item)) {
        const PicturePlacement placement{picturePosition, barcodeFlag, pdfPage, pdfCropTo, pdfTransparent, hAlign,
                                         vAlign};
        result = PlacePictureWithReuse(item, resolvedFile, newFileName, placement, nullptr);
    } else if (UsePreparedClone()) {
        return kPlaceDone;
    } else {
        result = FramePlacement().placeGraphicFile(item, resolvedFile, picturePosition, barcodeFlag, pdfPage,
                                                   pdfCropTo, pdfTransparent, hAlign, vAlign);
        // The item joins the pulled list only if placing changed its graphic info and the merge
        // keeps such a list.
        if (kindBefore != GetPlacedGraphicInfo(item, nullptr) && MergeState.pulledItemList)
            MergeState.pulledItemList->Append(item.GetUID());
    }
    return result;
}

// The record counts the file as damaged; the job's warnings say why, once
// per file and reason.
void VNCVPullFrameCallback::NameDamagedFile() const {
    InterfacePtr<IPlaceFileUtils> utils(GetExecutionContextSession(), IID_IPLACEFILEUTILS);
    // Without the utility, or when it gives no reason, no warning is added; the record's result
    // stays the same.
    const PMString why = utils ? utils->GetPlaceFailure(resolvedFile) : PMString();
    if (!why.IsEmpty()) AddJobWarning("A file cannot be placed: " + why.GetUTF8String() + ".");
}

// Settles one frame's file and returns the place result. apply says whether the frame may be
// changed, ask whether the user may be questioned about a missing file. A file that was found is
// placed without a question.
int16_t VNCVPullFrameCallback::PlaceOrPrompt(bool apply, bool ask, bool barcodeFlag) {
    // While assets are collected nothing is placed. A missing file still has its replacement
    // looked up, so that it too enters the asset lists.
    if (assetListActive) {
        newFileName = currentFileName;
        if (apply && !fileLookup.fileFound) {
            UseMissingAssetFile();
            return kPlaceFileMissing;
        }
        return kPlaceDone;
    }
    // A locked or switched-off frame counts as done under its current name, which keeps it from
    // being marked.
    if (!apply) {
        newFileName = currentFileName;
        return kPlaceDone;
    }
    if (fileLookup.fileFound) return PlaceResolvedFile(barcodeFlag);
    if (!AlertsAllowed()) return kPlaceFileMissing;
    if (ask) {
        // A name that is a keyword link is reported missing without a question unless the lookup
        // option is on.
        if (IsKeywordLinkName(newFileName) && !AppPrefs().linkLookupOption) return kPlaceFileMissing;
        AlertNamedEntry entry;
        if (extractionRecord) {
            entry.id = 0;
            // The record's name is length-prefixed; no more than 31 bytes are read whatever the
            // length byte says.
            entry.name = PMString(std::string(reinterpret_cast<const char*>(extractionRecord->name + 1),
                                              std::min<int>(extractionRecord->name[0], 31))
                                      .c_str(),
                                  PMString::kNoTranslate);
        }
        PMString message("0x1B9B00kVNCVMsgStr90Key");
        message.Translate();
        const int16_t answer = AskContinueAbortNoPromptChooseFile(message, newFileName, nullptr, &entry);
        switch (answer) {
            case 1:
                // Stopping returns kPlaceDone on purpose of control flow: PlaceFrameFile then
                // leaves at once and the frame gets no marker.
                if (stopWord) *stopWord = 1;
                return kPlaceDone;
            case 2: {
                // Articles have a prompt switch of their own and use the one for files if it is
                // not supplied. After silencing, the answer is handled like 0: try the
                // replacement, else report the file missing.
                int16_t* flag = ExtractionType() == kArticle && keepPromptingArticles ? keepPromptingArticles
                                                                                      : keepPromptingFiles;
                if (flag) *flag = 0;
                [[fallthrough]];
            }
            case 0:
                return UseMissingAssetFile() ? PlaceResolvedFile(barcodeFlag) : kPlaceFileMissing;
            case 3: {
                // Copied before newFileName is overwritten, since the asset list needs both the
                // missing name and the chosen one. placedKind must likewise be set before the
                // AddAssetByName call that passes it on.
                const std::string missing = newFileName.GetUTF8String();
                newFileName = ModalAlertRequest().chosenFile;
                fileLookup.placedKind = IsDocumentOrGroupFile(newFileName) ? 1 : 0;
                const std::string chosen = newFileName.GetUTF8String();
                AddAssetByName(missing.c_str(), chosen.c_str(), dataEncoding, fileLookup.placedKind, nullptr,
                               &fileLookup.assetIndex);
                // The chosen file goes through the same checks as a resolved one.
                fileLookup.fileFound = 0;
                EngineStatus = ResolveDataText(chosen.c_str(), EngineStatus);
                if (!fileLookup.fileFound) return kPlaceFileMissing;
                return PlaceResolvedFile(barcodeFlag);
            }
            default:
                return kPlaceFileMissing;
        }
    }
    // Reached when questions are allowed in general but switched off for this kind of file.
    return UseMissingAssetFile() ? PlaceResolvedFile(barcodeFlag) : kPlaceFileMissing;
}

// Missingasset 0 and 3 mark the frame, 2 removes it, and other values leave it alone. A wrong PDF
// page is marked whatever the setting, so such a frame is not deleted.
void VNCVPullFrameCallback::MarkFrameByMissingAsset() {
    const int16_t missingAsset = extractionRecord ? extractionRecord->missingasset : 0;
    if (placeResult == kPlacePageDiffers || missingAsset == 0 || missingAsset == 3) {
        PMString marker;
        if (placeResult == kPlacePageDiffers) {
            marker = PMString("0x1B9B00kVNCVPDFPageImportErrorKey");
            marker.Translate();
            const PMString page(std::to_string(pdfPage).c_str(), PMString::kNoTranslate);
            // The page asked for and the file name go into the translated message, in this order.
            ReplaceCaretParamsPM(marker, &page, &newFileName);
        } else {
            // A missing photo.tif reads "<MISSING!> photo.tif".
            marker = PMString(placeResult == kPlaceFileDamaged ? "<DAMAGED!> " : "<MISSING!> ", PMString::kNoTranslate);
            marker.Append(newFileName);
        }
        ShowTextOrMessage(marker);
    } else if (missingAsset == 2) {
        DeleteItem(item);
    }
}

// Carries out what ResolveFrameFile prepared: missing values first, then placing or asking, then
// the follow-up of a failure. It returns the status it was given on every path, so the outcome has
// to be read from placeResult and the stop word.
int16_t VNCVPullFrameCallback::PlaceFrameFile(int16_t status) {
    if (status != 0 || recordMode == 3 || !item.GetDataBase()) return status;
    // Has to happen before placing, which can replace the file whose name is wanted here and in
    // the report.
    ReadPlacedFileName();
    if (!item.ExistsInDB()) return status;
    if (valueStatus != kLinkValueFound) {
        HandleMissingValue();
        placeResult = 0;
        return status;
    }
    const int16_t type = ExtractionType();
    int16_t* promptFlag = type == kArticle ? keepPromptingArticles : keepPromptingFiles;
    // Without a switch to read, prompting counts as on.
    const int16_t keepPrompting = promptFlag ? *promptFlag : 1;
    const int32_t outputType = FramePlacement().outputTypeCode;
    // The same four types as in ResolveFrameFile. The lists must stay equal, or a symbol file
    // built there would be placed here without the bar-code flag.
    const bool driverType = outputType == 0x10001 || outputType == 0x10002 || outputType == 0x20001 ||
                            outputType == 0x20007;
    const bool barcodeFlag = barcodeFile && (recordMode == 1 || (recordMode == 2 && driverType));
    const bool ask = AppPrefs().askOnPlaceFailure && keepPrompting == 1 && AlertsAllowed();
    const bool apply = pullOn && hasValue && !locked;
    placeResult = PlaceOrPrompt(apply, ask, barcodeFlag);
    if (placeResult == kPlaceDone) return status;
    // Ends the job, not just the frame; the marker code below is skipped.
    if (placeResult == kPlaceGroupFailed) {
        if (stopWord) *stopWord = 1;
        SetJobResult(kGroupImportJobResult);
        return status;
    }
    if (recordMode == 2 && outputType == 1 && FrameHasPdfPageNumber(item)) ToggleImagePassThru(item);
    if (placeResult == kPlaceFileDamaged) {
        // Unlike the missing-file question, this one stays off in an automated run even when
        // showAlerts is set.
        if (!BusJobFlags.automation && AppPrefs().askOnPlaceFailure && keepPrompting == 1) {
            const PMString fileName = PMString::FromUTF8(FileNameOf(newFileName), nullptr, PMString::kNoTranslate);
            const char* key = EndsWithPdf(fileName) ? "0x1B9B00kVNCVPDFPlaceErrorStringKey"
                                                    : "0x1B9E00kVNCVFilePlaceErrorContinuePromptMsgKey";
            const int16_t answer = AskContinueAbortNoPrompt(key, &fileName, nullptr, nullptr);
            if (answer == 1) {
                if (stopWord) *stopWord = 1;
                return status;
            }
            // The damaged-file question always silences the other-files one.
            if (answer == 2 && keepPromptingFiles) *keepPromptingFiles = 0;
        }
        // A damaged file gets one try with the replacement. If that is not found, placeResult
        // stays damaged; if it is placed, the method ends below; if it fails as well, its own
        // result decides the marking.
        if (placeResult != 0 && extractionRecord && extractionRecord->missingasset == 3 && UseMissingAssetFile())
            placeResult = PlaceResolvedFile(barcodeFlag);
        if (placeResult == kPlaceDone) return status;
        NameDamagedFile();
    }
    // A merely missing file is marked only if the preference asks for it, while damaged files and
    // wrong PDF pages are marked regardless. Frames that may not be changed are left out again
    // here.
    if (pullOn && hasValue && !assetListActive && !locked &&
        (AppPrefs().markMissingPictures || placeResult == kPlaceFileDamaged || placeResult == kPlacePageDiffers))
        MarkFrameByMissingAsset();
    return status;
}
