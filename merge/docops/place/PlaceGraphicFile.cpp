/*
 * Imports a file and places it into a frame, then fits and aligns the new picture. Lock, clip
 * settings and PDF preferences are changed first and held in a PlaceState, whose Restore has to be
 * called on each way out because it has no destructor doing so. The import runs before the old
 * content is removed, so a file that fails to import costs the frame nothing. Without a frame, the
 * work ends after the import. Place gun, link and PDF page are dealt with once the state is back.
 */
#include "docops/place/PlaceGraphicFile.h"

#include <filesystem>
#include <system_error>

#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "IBoolData.h"
#include "IFittingUtils.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "IImportResourceCmdData.h"
#include "ILinkData.h"
#include "ILockPosition.h"
#include "IPDFAttributes.h"
#include "IPageItemTypeUtils.h"
#include "IPlaceGun.h"
#include "IPlaceItemCmdData.h"
#include "ISession.h"
#include "ITransformUtils.h"
#include "IUIDData.h"
#include "IURIUtils.h"
#include "InterfacePtr.h"
#include "docops/items/FramesAndStories.h"
#include "docops/items/PlacedFileLinks.h"
#include "docops/place/ClippingPaths.h"
#include "docops/place/FrameClipSettings.h"
#include "docops/place/PDFPlaceSettings.h"
#include "engine/state/pictures/PlacedPictureCache.h"
#include "system/SessionInterface.h"
#include "system/AdoptedCommands.h"

namespace {

int32_t SetLocked(const UIDRef& frame, bool locked) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetLockPositionCmdBoss));
    InterfacePtr<IBoolData> data(cmd, IID_IBOOLDATA);
    if (!cmd || !data) return kFailure;
    data->Set(locked);
    cmd->SetItemList(UIDList(frame));
    return CmdUtils::ProcessCommand(cmd);
}

// What the place changes for its time and puts back on every way out.
class PlaceState {
public:
    explicit PlaceState(const UIDRef& frame) : frame_(frame) {}

    void Unlock() {
        InterfacePtr<ILockPosition> lock(InstantiateAs<ILockPosition>(frame_));
        // relock_ is set only when the frame was locked and the unlock worked, so Restore does not
        // lock a frame that was open before.
        if (lock && lock->IsLocked() && SetLocked(frame_, false) == kSuccess) relock_ = true;
    }
    void ClipOff() {
        // The settings belong to the frame's first child and would go with it when the frame is
        // emptied, so they are copied here first. Type 0 means there is nothing to switch off.
        clipType_ = GetFrameClipSettings(frame_, &clip_);
        if (clipType_ != 0) SetFrameClipSettings(frame_, 0, ClipValues{0, -1, 0, 0, 0, false, 0, 0, {}, {}});
    }
    // The host's own values are kept, so that they come back exactly:
    // reading them as crop choices would turn a host crop 1 into 0.
    void Preferences(int32_t page, int32_t crop, bool transparent) {
        if (!ReadPDFPlaceHostValues(&prefs_)) return;
        // A crop of 0 asks for no particular crop and does not count as a difference. With host
        // crop 0 and choice 2 wanted, the host reads as choice 1, so 7 is written and 0 comes back
        // later. Host crop 1 with choice 1 wanted counts as equal and is left alone.
        const bool differs = prefs_.page != page || (crop != 0 && CropChoiceFromHost(prefs_.hostCrop) != crop) ||
                             prefs_.transparent != transparent;
        if (!differs) return;
        const int32_t host = HostCropFromChoice(crop);
        // Restoring is armed only if the write succeeded.
        restorePrefs_ = WritePDFPlaceHostValues({page, host < 0 ? prefs_.hostCrop : host, transparent});
    }

    // Puts everything back after a failure: the frame's content, where it
    // survived, gets its clip settings again. The host's error code stays
    // set for the caller's sequence.
    void Restore() { Restore(UIDRef::gNull, false, true); }
    // After a place: with `placedGraphic` the remembered clip settings go
    // onto the new picture and its path is rebuilt.
    void Restore(const UIDRef& placed, bool placedGraphic, bool failed = false) {
        // The standing error is set aside so that the restoring commands start without one, and it
        // replaces any error they leave behind.
        const ErrorCode error = GetGlobalErrorCode();
        ClearGlobalErrorCode();
        if (restorePrefs_) WritePDFPlaceHostValues(prefs_);
        restorePrefs_ = false;
        // After a place that brought no graphic, the remembered settings are not applied, since
        // there is no picture to take them.
        if (clipType_ != 0 && (placedGraphic || failed)) {
            SetFrameClipSettings(frame_, clipType_, clip_);
            if (placedGraphic && placed.GetDataBase()) ReapplyClippingPath(placed.GetDataBase(), placed);
        }
        if (relock_) SetLocked(frame_, true);
        // The flags are cleared once used, so a second call would not write the preferences or
        // lock the frame again.
        relock_ = false;
        if (error != kSuccess) SetGlobalErrorCode(error);
    }

private:
    UIDRef frame_;
    bool relock_ = false;
    int32_t clipType_ = 0;
    ClipValues clip_;
    PDFPlaceHostValues prefs_;
    bool restorePrefs_ = false;
};

bool IsLocalRegularFile(const IDFile& file) {
    std::error_code ec;
    // Wants an absolute path. The emptiness test must stay first, because front() on an empty
    // string is undefined; the error_code overload makes a file system failure read as false
    // instead of throwing.
    return !file.IsEmpty() && file.GetPath().front() == '/' && std::filesystem::is_regular_file(file.GetPath(), ec);
}

// The import values of the frame's current content, where it keeps them.
void CurrentImportValues(const UIDRef& frame, int32_t* importA, int32_t* importB) {
    // Both values are in-out: the caller's numbers stand unless the present content has link data
    // to replace them. In a text frame, the content looked at is the first child of the text
    // content, not of the frame. This has to run while the old content is still there.
    InterfacePtr<IHierarchy> hierarchy(InstantiateAs<IHierarchy>(frame));
    if (!hierarchy || hierarchy->GetChildCount() < 1) return;
    UIDRef content(frame.GetDataBase(), hierarchy->GetChildUID(0));
    InterfacePtr<IGraphicFrameData> frameData(InstantiateAs<IGraphicFrameData>(frame));
    if (frameData && frameData->GetTextContentUID().IsValid()) {
        InterfacePtr<IHierarchy> text(
            InstantiateAs<IHierarchy>(UIDRef(frame.GetDataBase(), frameData->GetTextContentUID())));
        if (!text || text->GetChildCount() < 1) return;
        content = UIDRef(frame.GetDataBase(), text->GetChildUID(0));
    }
    InterfacePtr<ILinkData> link(InstantiateAs<ILinkData>(content));
    if (!link) return;
    *importA = link->GetImportValue(0);
    *importB = link->GetImportValue(1);
}

// The import: the new resource's UID and the command's result, or
// kInvalidUID.
UID Import(IDataBase* db, const IDFile& file, int32_t uiFlags, int32_t a, int32_t b, int32_t c, int32_t* result) {
    InterfacePtr<IURIUtils> uris = SessionInterface<IURIUtils>();
    // The file goes through a URI and back, so the import gets the path in the form the host's URI
    // service gives it. An empty file from that ends the import.
    const IDFile source = uris ? uris->URIToFile(uris->FileToURI(file)) : file;
    if (source.IsEmpty()) return kInvalidUID;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kImportResourceCmdBoss));
    InterfacePtr<IImportResourceCmdData> data(cmd, IID_IIMPORTRESOURCECMDDATA);
    if (!cmd || !data) return kInvalidUID;
    cmd->SetItemList(UIDList(db));
    data->Set(db, source, uiFlags, a, b, c);
    *result = CmdUtils::ProcessCommand(cmd);
    // The resource is asked for only after success. On the earlier returns the result keeps the
    // kFailure its caller started with.
    return *result == kSuccess ? data->GetResource() : kInvalidUID;
}

int32_t EmptyFrame(const UIDRef& frame) {
    InterfacePtr<IHierarchy> hierarchy(InstantiateAs<IHierarchy>(frame));
    // An empty frame is a success, not an error, so the caller can go on to place.
    if (!hierarchy || hierarchy->GetChildCount() == 0) return kSuccess;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteFrameContentCmdBoss));
    if (!cmd) return kFailure;
    cmd->SetItemList(UIDList(frame));
    return CmdUtils::ProcessCommand(cmd);
}

void Fit(const UIDRef& placed, int16_t fitType) {
    InterfacePtr<ITransformUtils> transforms = SessionInterface<ITransformUtils>();
    // A transformation already on the picture is cleared first, so that the fitting starts from
    // the untransformed picture.
    if (transforms && transforms->CanClearTransformation(placed)) transforms->ClearTransformation(UIDList(placed));
    InterfacePtr<IFittingUtils> fitting = SessionInterface<IFittingUtils>();
    const UIDList items(placed);
    switch (fitType) {
        case 0:
            ProcessItemCommand(kFitContentToFrameCmdBoss, placed);
            break;
        case 1:
            if (fitting) fitting->F4(items);
            break;
        case 2:
            // Centring follows only when the fitting step before it succeeded.
            if (fitting && fitting->F3(items) == kSuccess) ProcessItemCommand(kCenterContentInFrameCmdBoss, placed);
            break;
        case 3:
            if (fitting) fitting->F2(items);
            break;
        case 5:
        case 6:
        case 7:
            if (fitting && fitting->F5(items) == kSuccess) ProcessItemCommand(kCenterContentInFrameCmdBoss, placed);
            break;
        case 8:
            if (fitting) fitting->F1(items);
            break;
        default:
            break;
    }
}

// Type 4 is left out on purpose here: it also keeps PlaceGraphicFile from emptying the frame
// first.
bool IsFitType(int16_t fitType) { return fitType >= 0 && fitType <= 8 && fitType != 4; }

void Align(const UIDRef& frame, const UIDRef& placed, int16_t hAlign, int16_t vAlign) {
    const PMRect f = GetItemSpreadBounds(frame);
    const PMRect p = GetItemSpreadBounds(placed);
    // Starts from the present position, so an alignment of 0 leaves that direction as it is. For a
    // frame from 100 to 300 and a picture 50 wide, 1 gives 100, 2 gives 100 + 150 / 2 = 175, and 3
    // gives 300 - 50 = 250.
    PMReal left = p.Left(), top = p.Top();
    if (hAlign == 1) left = f.Left();
    if (hAlign == 2) left = f.Left() + (f.Width() - p.Width()) / 2;
    if (hAlign == 3) left = f.Right() - p.Width();
    if (vAlign == 1) top = f.Top();
    if (vAlign == 2) top = f.Top() + (f.Height() - p.Height()) / 2;
    if (vAlign == 3) top = f.Bottom() - p.Height();
    InterfacePtr<ITransformUtils> transforms = SessionInterface<ITransformUtils>();
    if (transforms && (left != p.Left() || top != p.Top()))
        transforms->MoveItems(UIDList(placed), PMPoint(left - p.Left(), top - p.Top()));
}

void ClearPendingPlaceGun(IDataBase* db, UID resource) {
    // The gun is reached through the document's root. One that is not loaded needs no command.
    InterfacePtr<IPlaceGun> gun(InstantiateAs<IPlaceGun>(UIDRef(db, db->GetRootUID())));
    if (!gun || !gun->IsLoaded()) return;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kClearPlaceGunCmdBoss));
    InterfacePtr<IUIDData> data(cmd, IID_IUIDDATA);
    if (!cmd || !data) return;
    data->Set(UIDRef(db, db->GetRootUID()));
    cmd->SetItemList(UIDList(UIDRef(db, resource)));
    CmdUtils::ProcessCommand(cmd);
}

}  // namespace

int32_t PlaceGraphicFile(IDataBase* db, const IDFile& file, const UID* frameUID, const UID*, const K2Vector<PMPoint>*,
                         int32_t uiFlags, int32_t importA, int32_t importB, int32_t importC, int16_t fitType, int16_t,
                         int16_t updateLink, int32_t pdfPage, int32_t pdfCrop, int16_t pdfTransparent, int16_t hAlign,
                         int16_t vAlign) {
    if (!db) return 0;
    const UID uid = frameUID ? *frameUID : kInvalidUID;
    const UIDRef frame(db, uid);
    PlaceState state(frame);
    if (uid.IsValid()) {
        state.Unlock();
        // Clip settings can be changed only after the unlock above has had its turn, and both need
        // a real frame.
        state.ClipOff();
    }
    // Set before the import and kept until after the place, so both steps run under the wanted
    // page, crop and transparency.
    state.Preferences(pdfPage, pdfCrop, pdfTransparent != 0);

    if (uid.IsValid()) CurrentImportValues(frame, &importA, &importB);
    int32_t importResult = kFailure;
    const UID resource =
        IsLocalRegularFile(file) ? Import(db, file, uiFlags, importA, importB, importC, &importResult) : kInvalidUID;
    if (!resource.IsValid()) {
        // Cleared before Restore, which would otherwise save the error and set it again. A failed
        // import is thus reported by the return value alone and leaves no global error to the
        // caller's sequence.
        ClearGlobalErrorCode();
        state.Restore();
        return kPlaceImportFailed;
    }
    if (!uid.IsValid()) {
        state.Restore();
        return 0;
    }
    // Only a graphic frame without text is emptied, and not for fit type 4. The import has
    // succeeded by this point.
    if (fitType != 4 && IsGraphicFrameWithoutText(frame)) {
        const int32_t removed = EmptyFrame(frame);
        if (removed != kSuccess) {
            state.Restore();
            return removed;
        }
    }
    InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kPlaceItemInGraphicFrameCmdBoss));
    InterfacePtr<IPlaceItemCmdData> placeData(place, IID_IPLACEITEMCMDDATA);
    if (!place || !placeData) {
        state.Restore();
        return kFailure;
    }
    place->SetItemList(UIDList(db));
    placeData->Set(db, uid, resource, importResult);
    const int32_t placedResult = CmdUtils::ProcessCommand(place);
    if (placedResult != kSuccess) {
        // The old content may be gone already: the caller's sequence rolls
        // back on the error left set.
        state.Restore();
        return placedResult;
    }
    // After the command has run, its item list names what was placed. An empty list is not treated
    // as a failure: the state is restored and 0 returned.
    const UID placedUID = place->GetItemList().IsEmpty() ? kInvalidUID : place->GetItemList().At(0);
    if (!placedUID.IsValid()) {
        state.Restore();
        return 0;
    }
    const UIDRef placed(db, placedUID);
    InterfacePtr<IPageItemTypeUtils> types = SessionInterface<IPageItemTypeUtils>();
    // When the command names the frame itself as the placed item, there is no separate picture to
    // fit, align or clip.
    const bool graphic = types && types->IsGraphicItem(placed) && placedUID != uid;
    if (graphic && IsFitType(fitType)) Fit(placed, fitType);
    // Comes after the fit, because it measures the picture at its final size.
    if (graphic && (hAlign != 0 || vAlign != 0)) Align(frame, placed, hAlign, vAlign);
    // The clip settings go back after fitting and aligning, so the path is rebuilt for the picture
    // as it finally lies.
    state.Restore(placed, graphic);
    ClearPendingPlaceGun(db, resource);
    if (updateLink) UpdateItemLinkIfOutOfDate(frame);
    InterfacePtr<IPDFAttributes> pdf(InstantiateAs<IPDFAttributes>(placed));
    // The page index counts from 0 and pdfPage from 1, so index 2 matches page 3. On a mismatch
    // the picture stays placed and the code just tells the caller that another page came in.
    if (pdf && pdf->GetPageIndex() + 1 != pdfPage) return kPlacePDFPageDiffers;
    return 0;
}
