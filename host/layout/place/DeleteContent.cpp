// Removing a frame's content item itself (the frame stays, empty), as
// before a frame gets new content pasted into it.
#include "CommandSupport.h"
#include "LayoutModel.h"
#include "PlaceIDs.h"
#include "PlugInRegistration.h"

namespace host::place {
namespace {

// Item list: content items, each the child of an unlocked frame.
class DeleteContentCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Delete Content"); }

    void Do() override {
        IDataBase* db = GetItemList().GetDataBase();
        if (GetItemList().IsEmpty() || !IsLiveDataBase(db)) return layout::Fail();
        for (UID item : GetItemList()) {
            const UID frame = db->IsValidUID(item) ? layout::Parent(db, item) : kInvalidUID;
            if (!frame.IsValid() || db->GetClass(frame) != kSplineItemBoss || layout::IsItemLocked(db, frame)) {
                return layout::Fail();
            }
            layout::DeleteTree(db, item);
        }
    }
    void DoNotify() override { layout::NotifyItemList(this, IID_IHIERARCHY); }
};

REGISTER_IMPLEMENTATION(DeleteContentCmd, kDeleteContentCmdImpl.Get());

}  // namespace
}  // namespace host::place
