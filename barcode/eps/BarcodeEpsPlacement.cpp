/*
 * Replaces a graphic frame's content with an imported EPS file by running a chain of commands.
 * PlaceBarcodeEps leads: it unlocks the frame, saves and switches off the old content's clipping,
 * imports and places the file, then fits it, restores the clipping, embeds the link and locks the
 * frame again. The small helpers each build and process commands for one of these steps. Fitting,
 * clipping and embedding work on the item just placed, so they have to follow the place command,
 * and their failures do not change the result.
 */
#include "eps/BarcodeEpsPlacement.h"

#include "CmdUtils.h"
#include "CreateObject.h"
#include "IBoolData.h"
#include "IClipSettings.h"
#include "IClipSettingsCmdData.h"
#include "IClippingPathGenerator.h"
#include "IDataBase.h"
#include "IHierarchy.h"
#include "IImportResourceCmdData.h"
#include "IIntData.h"
#include "ILinkResource.h"
#include "ILinkUtils.h"
#include "ILockPosition.h"
#include "IPathGeometry.h"
#include "IPlaceItemCmdData.h"
#include "IPlacedContent.h"
#include "ISession.h"
#include "IURIUtils.h"
#include "InterfacePtr.h"
#include "PlaceIDs.h"
#include "UIDList.h"
#include "system/AdoptedCommands.h"

namespace {

// Takes the frame's first child as its content. An empty frame gives the null reference, which
// callers recognise by its missing database.
UIDRef ContentOf(const UIDRef& frame) {
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(frame));
    if (!node || node->GetChildCount() == 0) return UIDRef::gNull;
    return UIDRef(frame.GetDataBase(), node->GetChildUID(0));
}

// Serves the commands that need nothing but an item list; those with a value to set have their own
// helpers below. The result is 1 if the command cannot be created, else the command's own.
int32_t RunOn(ClassID cls, const UIDRef& item) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    if (!cmd) return 1;
    cmd->SetItemList(UIDList(item));
    return CmdUtils::ProcessCommand(cmd);
}

int32_t SetLocked(const UIDRef& frame, bool locked) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetLockPositionCmdBoss));
    InterfacePtr<IBoolData> data(cmd, IID_IBOOLDATA);
    if (!cmd || !data) return 1;
    data->Set(locked);
    cmd->SetItemList(UIDList(frame));
    return CmdUtils::ProcessCommand(cmd);
}

int32_t SetClipValues(const UIDRef& item, const ClipValues& values) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kClipSettingsCmdBoss));
    InterfacePtr<IClipSettingsCmdData> data(cmd, IID_ICLIPSETTINGSCMDDATA);
    if (!cmd || !data) return 1;
    data->Set(values);
    cmd->SetItemList(UIDList(item));
    return CmdUtils::ProcessCommand(cmd);
}

int32_t SetFittingValue(const UIDRef& frame, int32_t value) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetFrameFittingCmdBoss));
    InterfacePtr<IIntData> data(cmd, IID_IINTDATA);
    if (!cmd || !data) return 1;
    data->Set(value);
    cmd->SetItemList(UIDList(frame));
    return CmdUtils::ProcessCommand(cmd);
}

// Works on the placed item, not the frame. Results are dropped, so a fit that fails leaves the
// graphic placed.
void Fit(const UIDRef& placed, int32_t option) {
    switch (option) {
        case 0: RunOn(kFitContentToFrameCmdBoss, placed); break;
        case 1: RunOn(kCenterContentInFrameCmdBoss, placed); break;
        case 2:
        case 5:
        case 6:
        case 7:
            // Proportional scaling can leave room along one side, so centring comes second, once
            // the final size is known.
            RunOn(kFitContentPropCmdBoss, placed);
            RunOn(kCenterContentInFrameCmdBoss, placed);
            break;
        case 3: RunOn(kFitFrameToContentCmdBoss, placed); break;
        case 8: RunOn(kFillFrameProportionallyCmdBoss, placed); break;
        default: break;
    }
}

// The frame's graphic embedded in the document, so that its file may go.
void EmbedLink(const UIDRef& frame) {
    const UIDRef content = ContentOf(frame);
    InterfacePtr<IPlacedContent> placed(InstantiateAs<IPlacedContent>(content));
    InterfacePtr<ILinkResource> link(InstantiateAs<ILinkResource>(content));
    InterfacePtr<ILinkUtils> utils(GetExecutionContextSession(), IID_ILINKUTILS);
    // Content that is not a placed graphic, has no link or is already embedded is left alone.
    if (!placed || !link || !utils || placed->IsEmbedded()) return;
    IDataBase* db = frame.GetDataBase();
    db->BeginTransaction();
    utils->Embed(content);
    db->EndTransaction();
}

}  // namespace

int32_t RebuildClippingPath(const UIDRef& item) {
    // Accepts the graphic itself or the frame around it; for a frame, the work moves to its first
    // child.
    const UIDRef target = InstantiateAs<IPlacedContent>(item) ? item : ContentOf(item);
    InterfacePtr<IClipSettings> settings(InstantiateAs<IClipSettings>(target));
    if (!settings || settings->GetType() == 0) return 1;
    CmdUtils::SequenceContext sequence;
    if (sequence.get()) sequence.get()->SetName(PMString("Set Clipping Path", PMString::kNoTranslate));
    InterfacePtr<ICommand> setPath(CmdUtils::CreateCommand(kSetClippingPathCmdBoss));
    InterfacePtr<IPathGeometry> path(setPath, IID_IPATHGEOMETRY);
    InterfacePtr<IPathGeometry> current(InstantiateAs<IPathGeometry>(target));
    if (!setPath || !path || !current) return 1;
    const int32_t type = settings->GetType();
    // Types 1 and 2 have their path computed from the graphic; any other type but 0 reuses the
    // path the item already has.
    if (type == 1 || type == 2) {
        InterfacePtr<IClippingPathGenerator> generator(CreateObject2<IClippingPathGenerator>(kClippingPathGeneratorBoss));
        if (!generator) return 1;
        ClippingPathGenSettings s;
        // Type 2 counts its channels from 1 here: index 0 becomes channel 1. Type 1 uses 0.
        s.channel = type == 2 ? settings->GetIndex() + 1 : 0;
        // Type 2 gives 96 whatever the options are. For type 1, bit 2 of the options decides:
        // options 3 gives 96, options 1 gives 72.
        s.value = (settings->GetOptions() & 2) || type == 2 ? 96 : 72;
        s.invert = settings->GetInvert();
        s.threshold = settings->GetThreshold();
        s.tolerance = settings->GetTolerance();
        generator->SetSettings(s);
        // The generator writes straight into the command's own path. If it fails, the command is
        // never processed and the item keeps its present path.
        if (generator->Generate(target, path) != kSuccess) return 1;
    } else {
        path->CopyPathFrom(current);
    }
    setPath->SetItemList(UIDList(target));
    CmdUtils::ProcessCommand(setPath);
    return 1;
}

int32_t DeleteFrameContent(const UIDRef& frame) {
    IDataBase* db = frame.GetDataBase();
    // The order matters: the database is asked about the UID only once it is known to be non-null
    // and live.
    if (!db || !IsLiveDataBase(db) || !db->IsValidUID(frame.GetUID())) return 1;
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(frame));
    if (!node) return 1;
    if (node->GetChildCount() == 0) return 0;
    return RunOn(kDeleteCmdBoss, UIDRef(db, node->GetChildUID(0)));
}

int32_t PlaceBarcodeEps(const UIDRef& frame, const IDFile& file, int32_t fittingOption, bool fitFrame, bool embed,
                        UIDRef* placedOut) {
    IDataBase* db = frame.GetDataBase();
    if (!db || !IsLiveDataBase(db) || !db->IsValidUID(frame.GetUID())) return 1;
    InterfacePtr<ILockPosition> lock(InstantiateAs<ILockPosition>(frame));
    // Remembered so that a frame that was not locked before is not locked afterwards.
    const bool locked = lock && lock->IsLocked();
    if (locked) SetLocked(frame, false);

    // A clipping path the old content had comes back on the new.
    ClipValues saved;
    if (const UIDRef content = ContentOf(frame); content.GetDataBase()) {
        InterfacePtr<IClipSettings> settings(InstantiateAs<IClipSettings>(content));
        if (settings) saved = settings->GetValues();
        if (saved.type != 0) {
            // Only the copy gets type 0 and index -1; `saved` keeps the original values for the
            // new content. With no old content, or none with clip settings, `saved` stays as
            // constructed.
            ClipValues off = saved;
            off.type = 0;
            off.index = -1;
            SetClipValues(content, off);
        }
    }

    InterfacePtr<IURIUtils> uris(GetExecutionContextSession(), IID_IURIUTILS);
    InterfacePtr<ICommand> import(CmdUtils::CreateCommand(kImportResourceCmdBoss));
    InterfacePtr<IImportResourceCmdData> importData(import, IID_IIMPORTRESOURCECMDDATA);
    if (!import || !importData) return 1;
    import->SetItemList(UIDList(db));
    // The file is passed through a URI and back when the session offers the conversion, else used
    // as it is.
    importData->Set(db, uris ? uris->URIToFile(uris->FileToURI(file)) : file, 0);
    const int32_t imported = CmdUtils::ProcessCommand(import);
    // A command can succeed and still yield no valid resource. That case returns 1, because
    // passing on its 0 would read as success.
    if (imported != 0 || !importData->GetResource().IsValid()) {
        if (locked) SetLocked(frame, true);
        return imported != 0 ? imported : 1;
    }
    InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kPlaceItemInGraphicFrameCmdBoss));
    InterfacePtr<IPlaceItemCmdData> placeData(place, IID_IPLACEITEMCMDDATA);
    if (!place || !placeData) return 1;
    place->SetItemList(UIDList(db));
    placeData->Set(db, frame.GetUID(), importData->GetResource(), imported);
    if (const int32_t e = CmdUtils::ProcessCommand(place)) {
        if (locked) SetLocked(frame, true);
        return e;
    }
    // Read again after placing, since the frame's child is now the new graphic and a reference to
    // the old content would be stale.
    const UIDRef placed = ContentOf(frame);
    Fit(placed, fittingOption);
    SetFittingValue(frame, fitFrame ? 2 : 1);
    // The values must be set before the rebuild, because RebuildClippingPath reads the type from
    // the item and does nothing while it is 0. The rebuild's result carries no information and is
    // ignored.
    if (saved.type != 0 && placed.GetDataBase() && SetClipValues(placed, saved) == 0) RebuildClippingPath(placed);
    if (embed) EmbedLink(frame);
    // Comes last, after the steps that change the frame or its content.
    if (locked) SetLocked(frame, true);
    if (placedOut) *placedOut = placed;
    return 0;
}
