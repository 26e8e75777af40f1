/*
 * Draws a text as a picture inside a frame, or reuses an equal picture through the reuse table.
 * Drawing unlocks the frame and turns it upright, drops its content, sets the text in a temporary
 * text frame of the same bounds, takes a TIFF of that area and pastes it back through a private
 * scrap. Rotation and lock are then put back in the reverse order of their removal. The reuse path
 * wraps this: look up first, draw on a miss, then record and tag the frame.
 */
#include "docops/place/MarkerImages.h"

#include <cmath>

#include "CmdUtils.h"
#include "CreateObject.h"
#include "GlobalErrorCode.h"
#include "IClipboardController.h"
#include "IClipboardData.h"
#include "IDataBase.h"
#include "IHierarchy.h"
#include "IIntData.h"
#include "IItemLockUtils.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "MemoryStreams.h"
#include "PlaceIDs.h"
#include "SnapshotUtils.h"
#include "docops/graphics/BNXGraphicHelper.h"
#include "docops/items/ItemGeometry.h"
#include "docops/items/PagesAndSpreads.h"
#include "docops/place/MarkerPaste.h"
#include "docops/place/PictureReuseSeam.h"
#include "docops/place/PlaceLayout.h"
#include "docops/text/TextRanges.h"
#include "engine/bus/out/AddOnCalls.h"
#include "engine/state/pictures/PlacedPictureCache.h"
#include "system/SessionInterface.h"
#include "system/AdoptedCommands.h"

namespace {

constexpr int16_t kMarkerReuseKind = 2;

// The frame's rotation, or its nearest group's when the frame itself is
// upright.
PMReal MarkerRotation(const UIDRef& frame) {
    // The frame's own angle wins. Otherwise the walk goes up the parents and stops at the first
    // group, whatever its angle: an upright frame in a group turned by 30 gives 30, and an upright
    // inner group gives its own near-zero angle even inside a turned outer one.
    PMReal m = 0;
    GetItemRotation(&m, frame);
    if (std::fabs(double(m)) > kGeometryTolerance) return m;
    InterfacePtr<IPageItemTypeUtils> types = SessionInterface<IPageItemTypeUtils>();
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(frame));
    for (UID parent = node ? node->GetParentUID() : kInvalidUID; types && parent.IsValid();) {
        const UIDRef ref(frame.GetDataBase(), parent);
        if (types->IsGroup(ref)) {
            GetItemRotation(&m, ref);
            return m;
        }
        InterfacePtr<IHierarchy> up(InstantiateAs<IHierarchy>(ref));
        // A parent without a hierarchy yields kInvalidUID, which ends the loop.
        parent = up ? up->GetParentUID() : kInvalidUID;
    }
    return 0;
}

// The page lookup works on a copy, so the caller's frame reference is unchanged. A spread index
// left negative falls back to spread 0.
UIDRef SpreadOf(const UIDRef& frame) {
    UIDRef item = frame;
    int32_t pageIndex = -1, spreadIndex = -1;
    GetItemPageInfo(&item, &pageIndex, &spreadIndex, nullptr, nullptr, 0, 0, 0, nullptr);
    IDataBase* db = frame.GetDataBase();
    return GetSpreadRef(UIDRef(db, db->GetRootUID()), spreadIndex < 0 ? 0 : spreadIndex);
}

// The marker's text in the temporary frame, on its background, sized.
bool SetUpMarkerFrame(const UIDRef& temp, const PMString& text, uint8_t magenta, uint8_t shrink) {
    BNXGraphicHelper graphics(temp);
    const UID swatch = graphics.GetNamedSwatch(PMString(magenta ? "Magenta" : "Black"), temp.GetDataBase());
    graphics.AddFillRendering(swatch);
    graphics.AddFillTint(20.0);
    graphics.ApplyAttributes();
    InterfacePtr<ITextUtils> utils = SessionInterface<ITextUtils>();
    InterfacePtr<ITextModel> story(utils ? InstantiateAs<ITextModel>(utils->GetStoryOfFrame(temp)) : nullptr);
    if (!story) return false;
    // Insertion starts at 0 in the new story, so the range 0 to wide.Length() used for the
    // alignment below covers exactly the inserted text.
    int32_t at = 0;
    const WideString wide(text);
    if (InsertWideTextWithAttrs(story, &at, wide) != 0) return false;
    InterfacePtr<IIntData> centred(CreateObject2<IIntData>(kTextAttrAlignmentBoss));
    if (centred) {
        centred->Set(1);
        AttributeBossList list;
        list.ApplyAttribute(centred.get());
        ApplyTextAttributes(story, 0, wide.Length(), list);
    }
    // FitMarkerText answers 0 when no size could be applied, and the marker then counts as not set
    // up, so no snapshot is taken.
    return FitMarkerText(story, shrink != 0) > 0;
}

// The temporary frame drawn as a TIFF; empty when the snapshot fails.
std::vector<uint8_t> Snapshot(const UIDRef& spread, const UIDRef& temp) {
    MemoryWriteStream stream;
    SnapshotUtils snapshot(spread, GetItemSpreadBounds(temp), 1.0, 1.0, 72.0, 72.0, 0.0, 0x1000, false, false, false, 3,
                           7.0, true, false);
    // Both the snapshot itself and the export must succeed. The empty vector tells the caller to
    // skip the paste.
    if (snapshot.GetStatus() != kSuccess || snapshot.ExportImageToTIFF(&stream) != kSuccess) return {};
    return stream.Take();
}

// The picture goes in from a private scrap: the user's clipboard is never
// read or written.
void PasteMarker(const UIDRef& frame, const std::vector<uint8_t>& tiff) {
    InterfacePtr<IClipboardController> controller = SessionInterface<IClipboardController>();
    InterfacePtr<IClipboardData> scrap(CreateObject2<IClipboardData>(kClipboardDataBoss));
    if (!controller || !scrap || scrap->SetExternalData(kTIFFExternalFlavor, tiff) != kSuccess) return;
    // The scrap is installed just for the paste and taken out again whatever the paste returned,
    // before the local pointer lets go of it. Leaving it installed would make later pastes see the
    // marker instead of the user's clipboard.
    controller->SetPrivateScrap(scrap);
    PasteClipboardIntoItem(frame);
    controller->SetPrivateScrap(nullptr);
}

}  // namespace

void DrawProofMarker(const UIDRef& frame, const PMString& text, int32_t, uint8_t magenta, uint8_t shrink) {
    IDataBase* db = frame.GetDataBase();
    // These checks come before the frame is changed, so returning here leaves nothing to put back.
    if (!db || !IsLiveDataBase(db) || !db->IsValidUID(frame.GetUID()) || text.IsEmpty()) return;
    InterfacePtr<IItemLockUtils> locks = SessionInterface<IItemLockUtils>();
    // Unlocked first: a locked frame cannot be turned.
    const bool locked = locks && locks->IsLocked(frame);
    if (locked) locks->SetLocked(UIDList(frame), false);
    const PMReal m = MarkerRotation(frame);
    // The turn is remembered only if it succeeded, so the closing rotation by m undoes a rotation
    // by -m that really took place.
    const bool turned = std::fabs(double(m)) > kGeometryTolerance && RotateItemAboutCentre(frame, -m) == kSuccess;

    InterfacePtr<IHierarchy> hierarchy(InstantiateAs<IHierarchy>(frame));
    if (hierarchy && hierarchy->GetChildCount() > 0)
        ProcessItemCommand(kDeleteContentCmdBoss, UIDRef(db, hierarchy->GetChildUID(0)));
    const UIDRef spread = SpreadOf(frame);
    if (spread.GetDataBase()) {
        // Bounds are measured after the frame was turned upright. For a rotated frame they would
        // be those of the larger enclosing box, and the text would be fitted to the wrong size.
        const UIDRef temp = CreateFrameOnSpread(spread, GetItemSpreadBounds(frame), IFrameContentKind::kText);
        if (temp.GetDataBase()) {
            if (SetUpMarkerFrame(temp, text, magenta, shrink)) {
                const std::vector<uint8_t> tiff = Snapshot(spread, temp);
                UIDRef target = frame;
                RemovePlacedItemGroup(&target);
                if (!tiff.empty()) PasteMarker(frame, tiff);
            }
            // The temporary frame goes whether or not the text could be set. The TIFF bytes are
            // already held in memory by then.
            ProcessItemCommand(kDeleteCmdBoss, temp);
        }
    }
    if (turned) RotateItemAboutCentre(frame, m);
    // Locking comes last because the rotation above needs an unlocked frame.
    if (locked) locks->SetLocked(UIDList(frame), true);
}

void DrawItemMarker(const UIDRef& frame, const PMString& text, int32_t unused, uint8_t magenta, int32_t key) {
    InterfacePtr<IPageItemTypeUtils> types = SessionInterface<IPageItemTypeUtils>();
    // Anchored frames skip both the lookup and the recording, so their markers do not become
    // entries for other frames.
    const bool anchored = types && types->IsAnchoredItem(frame);
    if (PlacedPictureOptions().reusePlacedPictures == 0 || anchored) {
        DrawProofMarker(frame, text, unused, magenta, 0);
        return;
    }
    int32_t index = -1;
    // Lookup and recording must pass the same text, kind and key, or a recorded marker would not
    // be found again. If the first marker is recorded as entry 3, its frame is tagged {3, 1}; an
    // equal one later is tagged {3, 0} and not drawn.
    if (FindReusablePicture(frame, text, kMarkerReuseKind, &index, key)) {
        TagItemWithPictureEntry(frame, index, 0);
        return;
    }
    DrawProofMarker(frame, text, unused, magenta, 0);
    index = RecordReusablePicture(frame, text, kMarkerReuseKind, key);
    // A negative index means no entry was made; the frame keeps its drawn marker but gets no tag.
    if (index >= 0) TagItemWithPictureEntry(frame, index, 1);
}
