// TessaryPlaceObserver: follows a document's place gun and hierarchy while
// the gun holds an item group that Tessary's import provider placed. When
// the group is to go into a frame (an empty graphic frame was selected when
// the place command started, or the loaded gun was clicked onto a frame)
// it stops the host's placing and, once the gun is empty, schedules the
// clean-up command that places the file again with that frame as target.
#include "CObserver.h"
#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "ICommand.h"
#include "IHierarchy.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "PlaceIDs.h"
#include "PlugInRegistration.h"
#include "TessaryPlaceIntegration.h"
#include "TessaryPlacing.h"
#include "TessarySnapshotData.h"

namespace {

class TessaryPlaceObserver : public CObserver {
public:
    explicit TessaryPlaceObserver(IPMUnknown* boss) : CObserver(boss, IID_ITESSARYPLACEOBSERVER) {}

    void AutoAttach() override {
        InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
        AttachTo(subject, kDocHierarchyProtocol);
        AttachTo(subject, kPlaceGunProtocol);
    }
    void AutoDetach() override {
        InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
        DetachFrom(subject, kDocHierarchyProtocol);
        DetachFrom(subject, kPlaceGunProtocol);
    }

    void Update(MessageID change, ISubject*, ProtocolID protocol, IPMUnknown* changedBy) override {
        InterfacePtr<ICommand> cmd(changedBy ? static_cast<ICommand*>(changedBy->QueryInterface(IID_ICOMMAND))
                                             : nullptr);
        InterfacePtr<ITessarySnapshotData> snapshot(this, IID_ITESSARYSNAPSHOTDATA);
        if (!cmd || !snapshot || snapshot->GetPlaceLoaded() == 0) return;
        if (protocol == kPlaceGunProtocol) GunChanged(change, cmd, snapshot);
        else if (protocol == kDocHierarchyProtocol) HierarchyChanged(change, cmd, snapshot);
    }

private:
    IDataBase* DB() const { return ::GetDataBase(this); }
    static UIDRef First(ICommand* cmd) {
        const UIDList& items = cmd->GetItemList();
        return items.IsEmpty() ? UIDRef::gNull : items.GetRef(0);
    }

    // Clears the gun and stops the host's placing there.
    void StopPlacing() {
        InterfacePtr<ICommand> clear(CmdUtils::CreateCommand(kClearPlaceGunCmdBoss));
        InterfacePtr<IUIDData> gun(clear, IID_IUIDDATA);
        if (clear && gun) {
            gun->Set(UIDRef(DB(), DB()->GetRootUID()));
            CmdUtils::ProcessCommand(clear);
        }
        SetGlobalErrorCode(kFailure);
    }

    void GunChanged(MessageID change, ICommand* cmd, ITessarySnapshotData* snapshot) {
        if (change == MessageID{kLoadPlaceGunCmdBoss.Get()}) {
            loadedItem_ = First(cmd);
            InterfacePtr<IUIDData> remembered(QueryTessaryPlaceTarget(DB()));
            dropFrame_ = remembered ? remembered->GetRef() : UIDRef::gNull;
            if (!TessaryIsLiveItem(dropFrame_)) {
                dropFrame_ = UIDRef::gNull;
                return;
            }
            remembered->Set(UIDRef(DB(), kInvalidUID));
            StopPlacing();
        } else if (change == MessageID{kClearPlaceGunCmdBoss.Get()} || change == MessageID{kEmptyPlaceGunCmdBoss.Get()}) {
            // The gun holds nothing of ours any more: later changes to the
            // group are the user's own.
            snapshot->SetPlaceLoaded(0);
            loadedItem_ = lastAdded_ = UIDRef::gNull;
            if (dropFrame_.GetUID().IsValid() || droppedItem_.GetUID().IsValid()) {
                const UIDRef frame = dropFrame_;
                const UIDRef item = droppedItem_;
                dropFrame_ = droppedItem_ = UIDRef::gNull;
                ScheduleTessaryCleanup(frame, item);
            }
        }
    }

    void HierarchyChanged(MessageID change, ICommand* cmd, ITessarySnapshotData* snapshot) {
        if (cmd->GetItemList().IsEmpty() || cmd->GetCommandState() == ICommand::kNotDone) return;
        loadedItem_ = UIDRef::gNull;
        const UIDRef first = First(cmd);
        if (change == kItemsAddedToHierarchyMessage) {
            if (!lastAdded_.GetUID().IsValid()) lastAdded_ = first;
        } else if (change == kItemMovedIntoParentMessage) {
            droppedItem_ = first;
            if (first.GetDataBase() == DB() && first.GetUID().Get() == snapshot->GetPlacedItemUID() &&
                first != lastAdded_) {
                InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(first));
                dropFrame_ = node ? UIDRef(DB(), node->GetParentUID()) : UIDRef::gNull;
                StopPlacing();
            }
            lastAdded_ = UIDRef::gNull;
        } else if (change == kItemsRemovedFromHierarchyMessage) {
            for (int32_t i = 0; i < cmd->GetItemList().Length(); ++i)
                if (cmd->GetItemList().GetRef(i) == droppedItem_) droppedItem_ = UIDRef::gNull;
            lastAdded_ = UIDRef::gNull;
        }
    }

    UIDRef dropFrame_;
    UIDRef droppedItem_;
    UIDRef loadedItem_;  // kept, not used further
    UIDRef lastAdded_;
};

}  // namespace

REGISTER_IMPLEMENTATION(TessaryPlaceObserver, kTessaryPrefix + 0x17);
