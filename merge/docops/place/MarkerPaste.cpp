/*
 * Pastes the single item of the current clipboard data into a frame and lines it up with the
 * frame's top-left corner. The clipboard is brought in first, then its data is checked against the
 * target, and only then is the paste command built. Paste and alignment share one named sequence.
 * The data may come from a private scrap that the caller installed on the controller beforehand.
 */
#include "docops/place/MarkerPaste.h"

#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "IClipboardController.h"
#include "IClipboardData.h"
#include "IDataBase.h"
#include "IGeometry.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "IPasteIntoCheck.h"
#include "IPasteIntoCmdData.h"
#include "IPathUtils.h"
#include "ISession.h"
#include "ITransformUtils.h"
#include "IUIDListData.h"
#include "InterfacePtr.h"
#include "PlaceIDs.h"
#include "engine/state/pictures/PlacedPictureCache.h"
#include "records/utilities/HostQueries.h"

namespace {

UIDList ClipboardItems(IClipboardData* data) {
    // Data without an item list gives an empty list, which fails the one-item test in
    // CanPasteIntoFrame.
    InterfacePtr<IUIDListData> list(data, IID_ICLIPBOARDITEMLIST);
    return list ? list->GetList() : UIDList();
}

}  // namespace

int16_t CanPasteIntoFrame(const UIDRef& frame, IClipboardData* data) {
    if (!data) return 0;
    const UIDList items = ClipboardItems(data);
    if (items.Length() != 1) return 0;
    InterfacePtr<IGraphicFrameData> frameData(InstantiateAs<IGraphicFrameData>(frame));
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(frame));
    InterfacePtr<IPathUtils> paths(GetExecutionContextSession(), IID_IPATHUTILS);
    if (!frameData || !geometry || !paths) return 0;
    // Line paths enclose no area, so they cannot hold a picture.
    if (paths->IsLinePathClass(paths->ClassifyPath(frame)) != 0) return 0;
    if (frameData->GetTextContentUID().IsValid()) return 0;
    InterfacePtr<IPasteIntoCheck> check(InstantiateAs<IPasteIntoCheck>(frame));
    // The frame's own check is optional: a frame that offers none is accepted on the tests above.
    if (!check) return 1;
    return check->CanPasteInto(items.GetRef(0)) ? 1 : 0;
}

void AlignPastedContent(const UIDRef& item) {
    IDataBase* db = item.GetDataBase();
    if (!db || !db->IsValidUID(item.GetUID())) return;
    UIDRef frame = UIDRef::gNull, content = UIDRef::gNull;
    InterfacePtr<IHierarchy> hierarchy(InstantiateAs<IHierarchy>(item));
    if (!hierarchy) return;
    // The item may be the frame or the picture itself. A spline item stands for the frame and its
    // first child is the content; an image item is the content and its parent the frame. Other
    // classes are left alone.
    const ClassID cls = db->GetClass(item.GetUID());
    if (cls == kSplineItemBoss) {
        if (hierarchy->GetChildCount() < 1) return;
        frame = item;
        content = UIDRef(db, hierarchy->GetChildUID(0));
    } else if (cls == kImageItemBoss) {
        frame = UIDRef(db, hierarchy->GetParentUID());
        content = item;
    } else {
        return;
    }
    InterfacePtr<IGeometry> frameGeometry(InstantiateAs<IGeometry>(frame));
    InterfacePtr<ITransformUtils> transforms(GetExecutionContextSession(), IID_ITRANSFORMUTILS);
    if (!frameGeometry || !transforms) return;
    const PMRect f = frameGeometry->GetPathBoundingBox();
    PMPoint corner(f.Left(), f.Top());
    // The path box is in the frame's own coordinates, so its corner is converted before it is
    // compared with the content's spread bounds. With the corner at (100, 50) and the content at
    // (90, 70), the content moves by (10, -20).
    TransformItemToSpread(frame, &corner);
    const PMRect c = GetItemSpreadBounds(content);
    if (c.Left() != corner.X() || c.Top() != corner.Y())
        transforms->MoveItems(UIDList(content), PMPoint(corner.X() - c.Left(), corner.Y() - c.Top()));
}

int16_t PasteClipboardIntoItem(const UIDRef& target) {
    InterfacePtr<IClipboardController> controller(GetExecutionContextSession(), IID_ICLIPBOARDCONTROLLER);
    if (!controller || !controller->CanPaste()) return 1;
    // This must come before the data is queried: PasteMarker supplies TIFF data, while the check
    // below accepts nothing but kPageItemFlavor. A nonzero answer is passed on to the caller as it
    // is.
    const int32_t brought = controller->BringInClipboard();
    if (brought != 0) return static_cast<int16_t>(brought);
    InterfacePtr<IClipboardData> data(controller->QueryCurrentClipboardData());
    if (!data || data->GetFlavor() != kPageItemFlavor || data->IsEmpty() || CanPasteIntoFrame(target, data) != 1)
        return 1;
    InterfacePtr<ICommand> paste(CmdUtils::CreateCommand(kPasteIntoCmdBoss));
    InterfacePtr<IPasteIntoCmdData> pasteData(paste, IID_IPASTEINTOCMDDATA);
    if (!paste || !pasteData) return 1;
    pasteData->Set(ClipboardItems(data), target, 0);
    pasteData->SetSource(data->GetSourceDataBase(), data->GetTransformation());
    paste->SetItemList(UIDList(target.GetDataBase()));
    // The sequence opens after the last early return, so each begin meets its end.
    ICommandSequence* seq = BeginNamedCommandSequence(PMString("0x1B9B00kVNCVPasteClipboardSequenceStringKey"), 1);
    const int32_t result = CmdUtils::ProcessCommand(paste);
    // Alignment runs for a successful paste alone; its outcome does not change the returned
    // result.
    if (result == kSuccess) AlignPastedContent(target);
    EndNamedCommandSequence(seq);
    return static_cast<int16_t>(result);
}
