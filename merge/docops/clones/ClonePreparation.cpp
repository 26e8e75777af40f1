#include "docops/clones/ClonePreparation.h"

#include <climits>
#include <cstring>
#include <string>

#include "GlobalErrorCode.h"
#include "IDFile.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "alerts/Alerts.h"
#include "alerts/CaretParams.h"
#include "core/AlertSeam.h"
#include "docops/clones/ClonePlacement.h"
#include "docops/clones/CloneLookups.h"
#include "docops/clones/PlacementComparison.h"
#include "docops/clones/PreflightTables.h"
#include "docops/import/RangeImport.h"
#include "docops/import/TextImportFilters.h"
#include "docops/items/FrameTextEdits.h"
#include "docops/items/FramesAndStories.h"
#include "docops/items/ItemLists.h"
#include "docops/items/ItemStacking.h"
#include "docops/marks/DocumentDataBlocks.h"
#include "docops/place/PlaceFileInFrame.h"
#include "docops/place/PlaceGraphicFile.h"
#include "dialogs/ProgressWindow.h"
#include "engine/bus/in/queries/status/JobEvents.h"
#include "engine/state/pictures/PlacedPictureCache.h"
#include "links/AttachedData.h"
#include "links/ItemVarLink.h"
#include "links/VarLinkRec.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "reports/preflight/PreflightInfo.h"

namespace {

constexpr const char* kCloneErrorKey = "0x1B9D00kVNCVPreflightInfoCloneErrorContinueKey";
constexpr const char* kCloningProgressKey = "0x1B9D00kVNCVPreflightInfoCloningProgressMsgKey";
// The event the job reports when a clone could not be prepared.
constexpr int32_t kCloneFailedEvent = 5;
constexpr int16_t kItemGroupLink = 3;

// The placing options of the item's link; zeroed when it names none.
ExtractionRecord LinkOptions(const UIDRef& item) {
    ExtractionRecord options;
    std::memset(&options, 0, sizeof options);
    dbLinkRec link;
    std::memset(&link, 0, sizeof link);
    if (LoadVarLinkFromItem(item, &link) != 0 || link.loadState != 0) return options;
    RecordDefinition* definition = nullptr;
    if (FindRecordDefinition(GetCurrentRecordDefinitionName(), &definition, 0) != 0 || !definition) return options;
    ExtractionRecord* extraction = nullptr;
    if (FindExtractionRecordByName(definition, link.extractionRecord, &extraction, 0) == 0 && extraction)
        options = *extraction;
    return options;
}

// A copy of the item in its place that no longer carries the item's link
// and sits off its spread, so that it shows nowhere until it is moved in.
int32_t PrepareCopy(const UIDRef& item, UID* copy) {
    if (!item.GetDataBase() || !item.GetUID().IsValid()) return -1;
    UID made;
    if (DuplicateItemInPlace(item, &made) != 0 || !made.IsValid()) return -1;
    *copy = made;
    return 0;
}

void Settle(const UIDRef& copy) {
    SetItemAttachedData(copy, kItemLevel, kAttachedVarLink, nullptr, 0, 0);
    FitItemToBounds(copy, 0);
}

// Puts the text into the frame's story: through the import filter the link
// names (the host's Tagged Text, RTF or the system's tag markup), or as
// plain text without one. False when the filter refused the text.
bool PutTextIntoFrame(const UIDRef& frame, const PMString& text, int16_t filter) {
    if (filter == 0) {
        ReplaceFrameText(frame, text);
        return true;
    }
    UIDRef storyRef;
    GetStoryOfFrame(&storyRef, frame, 0, nullptr);
    InterfacePtr<ITextModel> story(InstantiateAs<ITextModel>(storyRef));
    if (!story) return false;
    int32_t at = 0;
    int16_t imported = 0;
    int32_t importedLength = 0;
    int32_t modeUsed = 0;
    return ImportTaggedTextIntoRange(story, &at, story->TotalLength() - 1, text, &imported, &importedLength, filter,
                                     &modeUsed) == 0 &&
           imported != 0;
}

int32_t FillCopy(const UIDRef& frame, const AssetRecord& asset, const ExtractionRecord& options, int32_t page,
                 int32_t crop, int16_t transparent) {
    const PMString path = PMString::FromUTF8(asset.path, nullptr, PMString::kNoTranslate);
    const IDFile file(asset.path);
    if (options.type == kItemGroupLink) {
        const uint8_t noKey[1] = {0};
        return PlaceFileInFrame(frame, 0, file, path, 0, 0, noKey, nullptr, options.pictureBoxAction,
                               options.addPicBoxToGroup, options.importPosition, nullptr) == 0
                   ? 0
                   : kClonePlaceInFrameFailed;
    }
    if (options.type != 2 || options.articleImportFilter == kImportFilterXpressTags) {
        const UID uid = frame.GetUID();
        return PlaceGraphicFile(frame.GetDataBase(), file, &uid, nullptr, nullptr, 0, 1, 0, 0,
                                options.picturePosition, 0, 0, page, crop, transparent, options.hAlign,
                                options.vAlign);
    }
    PMString text;
    if (ImportTextFile(file, frame.GetDataBase(), &text) != 0) return kCloneTextImportFailed;
    if (text.GetUTF8String().find("<$") != std::string::npos) return kCloneTextHoldsPlaceholders;
    return PutTextIntoFrame(frame, text, options.articleImportFilter) ? 0 : kCloneTextImportFailed;
}

// Whether `item` would show the file as the linked item the placement was
// made for does.
bool SamePlacement(const UIDRef& item, const UIDRef& source, int16_t position) {
    if (!ItemsHaveSameFrameValues(item, source)) return false;
    if (LinkOptions(source).picturePosition != position) return false;
    return position != 4 || ArePlacementsEqual(item, source) == 1;
}

// Gives the placement its copy once it serves two or more uses.
int32_t CopyWhenShared(const UIDRef& item, const AssetRecord& asset, AssetPlacement* use) {
    if (use->useCount < 2 || use->copy.IsValid()) return 0;
    UID copy;
    int16_t flags = 0;
    const int32_t status = PlaceAssetClone(item, asset, use->page, use->crop, use->transparent, &copy, &flags);
    if (status != 0) return status;
    use->copy = copy;
    use->flag = flags;
    for (AssetUsePair& pair : use->pairs) pair.clone = copy;
    return 0;
}

// Places the uses of one clone object; false when a failure was answered
// with Abort.
bool PrepareUses(const UIDRef& item, PreflightCloneObject* object, std::vector<AssetRecord>* assets) {
    for (PreflightClone& clone : object->entries) {
        if (clone.assetIndex < 0 || clone.assetIndex >= static_cast<int32_t>(assets->size())) continue;
        AssetRecord& asset = (*assets)[static_cast<std::size_t>(clone.assetIndex)];
        if (asset.status != "OK") continue;
        const int32_t status = CloneAssetUse(item, &asset, clone.page, clone.crop, clone.transparent,
                                             clone.useCount, &clone.useIndex, &clone.pairIndex);
        if (status == 0 || status == kCloneTextHoldsPlaceholders) continue;
        AddJobEventCode(kCloneFailedEvent);
        if (MergeQuestionsSkipped()) continue;
        PMString text(kCloneErrorKey, PMString::kTranslateDuringCall);
        text.Translate();
        PMString assetPath = PMString::FromUTF8(asset.path, nullptr, PMString::kNoTranslate);
        ReplaceCaretParamsPM(text, &assetPath);
        if (!AskAbortOrContinuePM(text, false, 2)) return false;
    }
    return true;
}

}  // namespace

int32_t PlaceAssetClone(const UIDRef& item, const AssetRecord& asset, int32_t page, int32_t crop,
                        int16_t transparent, UID* copy, int16_t* flags) {
    if (copy) *copy = kInvalidUID;
    if (flags) *flags = 0;
    UID made;
    if (PrepareCopy(item, &made) != 0) return -1;
    const UIDRef frame(item.GetDataBase(), made);
    const ExtractionRecord options = LinkOptions(item);
    const int32_t status = FillCopy(frame, asset, options, page, crop, transparent);
    if (status != 0) {
        // The status reports the failure; a command error left behind would
        // keep the copy from being deleted.
        ClearGlobalErrorCode();
        DeleteItem(frame);
        return status;
    }
    Settle(frame);
    if (copy) *copy = made;
    // A placed item group brings items of its own layers: the copy is
    // ungrouped in the merge and goes to its item's layer when moved in.
    if (flags && options.type == kItemGroupLink) *flags = kCloneLayerFlag;
    return 0;
}

int32_t CloneAssetUse(const UIDRef& item, AssetRecord* asset, int32_t page, int32_t crop, int16_t transparent,
                      int32_t useCount, int32_t* placement, int32_t* pair) {
    if (placement) *placement = -1;
    if (pair) *pair = -1;
    if (!asset || !item.GetDataBase()) return -1;
    if (PlacedPictureOptions().reusePlacedPictures != 0) {
        const int16_t position = LinkOptions(item).picturePosition;
        for (std::size_t i = 0; i < asset->uses.size(); ++i) {
            AssetPlacement& use = asset->uses[i];
            if (use.page != page || use.crop != crop || use.transparent != transparent) continue;
            if (!SamePlacement(item, UIDRef(item.GetDataBase(), use.source), position)) continue;
            use.useCount += useCount;
            if (const int32_t status = CopyWhenShared(item, *asset, &use); status != 0) {
                use.useCount -= useCount;
                return status;
            }
            // This item's own stand-in, shown with the placement's copy and
            // stacked directly above the item it stands for.
            UID standIn;
            if (PrepareCopy(item, &standIn) != 0) {
                use.useCount -= useCount;
                return -1;
            }
            Settle(UIDRef(item.GetDataBase(), standIn));
            // Stacking is cosmetic here: a refused reorder leaves the stand-in usable.
            if (MoveItemAboveItem(standIn, item) != 0) ClearGlobalErrorCode();
            use.pairs.push_back({standIn, use.copy});
            if (placement) *placement = static_cast<int32_t>(i);
            if (pair) *pair = static_cast<int32_t>(use.pairs.size() - 1);
            return 0;
        }
    }
    UID placed;
    int16_t placedFlags = 0;
    if (const int32_t status = PlaceAssetClone(item, *asset, page, crop, transparent, &placed, &placedFlags);
        status != 0)
        return status;
    AssetPlacement use;
    use.item = placed;
    use.source = item.GetUID();
    use.page = page;
    use.crop = crop;
    use.transparent = transparent;
    use.useCount = useCount;
    use.pairs.push_back({placed, kInvalidUID});
    asset->uses.push_back(use);
    AssetPlacement& added = asset->uses.back();
    if (const int32_t status = CopyWhenShared(item, *asset, &added); status != 0) return status;
    if (placement) *placement = static_cast<int32_t>(asset->uses.size() - 1);
    if (pair) *pair = 0;
    return 0;
}

int16_t ClonePreflightInfo(const UIDRef& document, uint8_t* cancel) {
    if (!document.GetDataBase()) return -1;
    PMString stored;
    if (ReadItemInfoText(&document, &stored) != 0 || stored.IsEmpty()) return 0;
    // The preparation covers whatever range the record was made for.
    const int16_t read = ReadPreflightInfo(stored, INT32_MAX, INT32_MIN, nullptr);
    if (read == kPreflightVersion || read == kPreflightMissingMember || read == kPreflightParseError) return read;

    IDataBase* db = document.GetDataBase();
    std::vector<AssetRecord>& assets = AssetUseList();
    std::vector<PreflightCloneObject>& objects = PreflightCloneObjects();
    ShowProgressWindowKey(kCloningProgressKey, 0, 1, 0, 0, 0);
    bool aborted = false;
    for (std::size_t i = 0; i < objects.size() && !aborted; ++i) {
        PreflightCloneObject& object = objects[i];
        const UIDRef item(db, object.item);
        if (object.item.IsValid() && CanCloneForPreflight(item) != 0) {
            UID prepared;
            if (PrepareCopy(item, &prepared) == 0) {
                Settle(UIDRef(db, prepared));
                object.placedCopy = prepared;
                aborted = !PrepareUses(item, &object, &assets);
            }
        }
        ShowProgressWindowKey(kCloningProgressKey, static_cast<int16_t>((i + 1) * 100 / objects.size()), 1, 0, 0,
                              0);
    }
    ShowProgressWindowKey(kCloningProgressKey, -1, 1, 0, 0, 0);
    if (aborted && cancel) *cancel = 1;
    return read;
}
