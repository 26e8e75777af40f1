// Puts a page item from the place gun into the layout: into a frame as its
// content (in place of what the frame held), or onto a spread with its
// top-left at a pasteboard point. The hierarchy observers hear that the
// item moved into a parent, or that it was added.
#include "CommandSupport.h"
#include "IPointData.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "PlaceGunSupport.h"
#include "PlaceIDs.h"
#include "PlugInRegistration.h"

namespace host::place {
namespace {

// The matrix that keeps `item`'s shape and puts the top-left of its bounds
// at `topLeft`, both in the space of the parent it goes to.
PMMatrix MovedTo(const IDataBase* db, UID item, const PMMatrix& itemToPasteboard, const PMMatrix& parentToPasteboard,
                 const PMPoint& topLeftOnPasteboard) {
    PMMatrix m = itemToPasteboard;
    const PMRect box = layout::MapRect(m, layout::PathBox(db, item));
    m.PostConcat(PMMatrix(1, 0, 0, 1, topLeftOnPasteboard.X() - box.Left(), topLeftOnPasteboard.Y() - box.Top()));
    m.PostConcat(layout::Inverse(parentToPasteboard));
    return m;
}

// Item list: the item (outside the layout). IUIDData: the frame, or nil;
// IPointData: the pasteboard point when there is no frame.
class PlaceGunItemCmd : public PlacingCommand {
public:
    using PlacingCommand::PlacingCommand;

    void Do() override {
        IDataBase* db = GetTarget();
        const UID item = GetItemList().At(0);
        if (GetItemList().IsEmpty() || !IsLiveDataBase(db) || !layout::IsPageItem(db, item) ||
            layout::Parent(db, item).IsValid())
            return layout::Fail();
        InterfacePtr<IUIDData> frameData(this, IID_IUIDDATA);
        const UID frame = frameData && frameData->GetItemDataBase() == db ? frameData->GetUID() : kInvalidUID;
        const PMMatrix itemToPasteboard = layout::InnerToPasteboard(db, item);
        if (frame.IsValid()) {
            if (!CanTakeGunItem(db, frame) || frame == item) return layout::Fail();
            into_ = true;
            layout::SetFrameContent(db, frame, IFrameContentKind::kGraphic);
            for (UID child : layout::Children(db, frame)) layout::DeleteTree(db, child);
            const PMMatrix frameToPasteboard = layout::InnerToPasteboard(db, frame);
            const PMPoint corner = layout::MapRect(frameToPasteboard, layout::PathBox(db, frame)).LeftTop();
            layout::InsertChild(db, frame, item, 0);
            layout::SetMatrix(db, item, MovedTo(db, item, itemToPasteboard, frameToPasteboard, corner));
            return;
        }
        InterfacePtr<IPointData> point(this, IID_IPOINTDATA);
        const UID layer = LayerUnderPoint(db, point ? point->Get() : PMPoint());
        if (!layer.IsValid()) return layout::Fail();
        layout::InsertChild(db, layer, item, -1);
        layout::SetMatrix(db, item, MovedTo(db, item, itemToPasteboard, layout::ParentToPasteboard(db, item),
                                            point ? point->Get() : PMPoint()));
    }
    void DoNotify() override {
        layout::NotifyChanged(this, GetTarget(), {}, IID_IHIERARCHY);
        layout::NotifyHierarchy(this, GetTarget(), into_ ? kItemMovedIntoParentMessage : kItemsAddedToHierarchyMessage);
    }

private:
    bool into_ = false;
};

REGISTER_IMPLEMENTATION(PlaceGunItemCmd, kPlaceGunItemCmdImpl.Get());

}  // namespace
}  // namespace host::place
