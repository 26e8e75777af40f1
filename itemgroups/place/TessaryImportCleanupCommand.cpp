// TessaryImportCleanupCommand: after the host's placing stopped because the
// item group was to go into a frame, places the file again with that frame
// as target. Item list: [the item the host left (or the frame), the frame
// (optional)]; its file data: the file last placed. A re-place that fails
// (or whose page choice is cancelled) fails the command, so the host puts
// back the item it deleted.
#include "Command.h"
#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "IDocument.h"
#include "IFileData.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "ITessaryUtils.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "TessaryDialogs.h"
#include "TessaryPlaceIntegration.h"
#include "TessaryPlacing.h"
#include "TessaryPrefs.h"

// Runs a second placing as a command of its own. ScheduleTessaryCleanup packs the item, the frame
// and the last placed file into the command and queues it; Do later unpacks them, removes the
// left-over item where that is possible without losing the frame, and calls PlaceFile. Because Do
// runs after the scheduling call has returned, all it needs must travel in the item list and the
// file data. The place target on the document's workspace is reached through the query here, and
// is state shared with the import provider and the observer.
IUIDData* QueryTessaryPlaceTarget(IDataBase* db) {
    InterfacePtr<IDocument> doc(db ? InstantiateAs<IDocument>(UIDRef(db, db->GetRootUID())) : nullptr);
    return doc ? InstantiateAs<IUIDData>(doc->GetDocWorkSpace(), IID_ITESSARYTARGET) : nullptr;
}

void ScheduleTessaryCleanup(const UIDRef& frame, const UIDRef& item) {
    const bool hasFrame = frame.GetDataBase() && frame.GetUID().IsValid();
    UIDRef first = item.GetDataBase() && item.GetUID().IsValid() ? item : UIDRef::gNull;
    // Without a valid item the frame stands in for it, so the list becomes [frame, frame].
    // GetUndoability recognises that pair, and Do sees no separate item to delete.
    if (!first.GetDataBase() && hasFrame) first = frame;
    InterfacePtr<ITessaryUtils> utils(QueryTessarySession<ITessaryUtils>());
    if (!first.GetDataBase() || !utils) return;
    IDataBase* db = first.GetDataBase();
    InterfacePtr<ICommand> cleanup(CmdUtils::CreateCommand(kTessaryImportCleanupCmdBoss));
    InterfacePtr<IFileData> file(cleanup, IID_ITESSARYITEMFILE);
    if (!cleanup || !file) return;
    UIDList items(first);
    // A UIDList holds UIDs of one database, so a frame from another one is left out. Do then finds
    // a single entry and takes the old item's position instead of a target.
    if (hasFrame && frame.GetDataBase() == db) items.Append(frame.GetUID());
    cleanup->SetItemList(items);
    // Fixed at scheduling time: a further import would overwrite the document's last placed file
    // before the command runs.
    file->Set(utils->GetLastPlacedFile(UIDRef(db, db->GetRootUID())));
    CmdUtils::ScheduleCommand(cleanup);
}

namespace {

class TessaryImportCleanupCommand : public Command {
public:
    using Command::Command;
    PMString CreateName() override {
        return PMString("0x129a00kTessaryImportCleanupCommandKey", PMString::kTranslateDuringCall);
    }
    // Put into the frame that was selected: part of the placing before it.
    Undoability GetUndoability() const override {
        const UIDList& items = GetItemList();
        // For example, [7, 7] gives kAutoUndo, while [7, 9] or a lone [7] gives kRegularUndo.
        return items.Length() == 2 && items.At(0) == items.At(1) ? kAutoUndo : kRegularUndo;
    }

    void Do() override {
        const UIDList& items = GetItemList();
        if (items.IsEmpty()) return SetGlobalErrorCode(kFailure);
        const UIDRef item = items.GetRef(0);
        const UIDRef frame = items.Length() > 1 ? items.GetRef(1) : UIDRef::gNull;
        InterfacePtr<ITessaryUtils> utils(QueryTessarySession<ITessaryUtils>());
        if (!utils || !TessaryIsLiveItem(item) || !utils->IsItemGroup(item)) return;
        InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
        if (!geometry) return;
        // Must be read before the deletion below, as the geometry goes away with the item.
        const PMRect bounds = geometry->GetBBox(geometry->GetInnerToPasteboardMatrix());
        // An item that has the frame as its first child is kept, since deleting it would take the
        // target with it. When item and frame are the same there is nothing left over to delete.
        if (frame != item && !IsFirstChild(item, frame)) {
            const int32_t removed = TessaryDeleteItems(UIDList(item));
            if (removed != kSuccess) return SetGlobalErrorCode(removed);
        }
        const PMReal left = bounds.Left();
        const PMReal top = bounds.Top();
        // Frame and position exclude each other: with a valid frame both coordinates are passed as
        // null, without one the new group goes to the old item's top left corner.
        const bool atPosition = !frame.GetUID().IsValid();
        InterfacePtr<IFileData> data(this, IID_ITESSARYITEMFILE);
        const IDFile file = data ? data->GetFile() : IDFile();
        const TessaryPageChoice choice = ChooseTessaryPage(file);
        if (!choice.goOn) return SetGlobalErrorCode(kCancel);
        IDataBase* db = item.GetDataBase();
        UIDRef target = frame;
        const TessaryAppPrefsRec& prefs = TessaryPrefs();
        const int32_t result = utils->PlaceFile(UIDRef(db, db->GetRootUID()), &target, atPosition ? &left : nullptr,
                                                atPosition ? &top : nullptr, file, prefs.pictureBoxAction,
                                                prefs.addFrameToGroup, -1, -2, 0, choice.page);
        if (result != kSuccess) {
            ReportTessaryPlaceFailure(result);
            SetGlobalErrorCode(result);
        }
    }

private:
    static bool IsFirstChild(const UIDRef& parent, const UIDRef& child) {
        InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(parent));
        return child.GetUID().IsValid() && node && node->GetChildCount() > 0 && node->GetChildUID(0) == child.GetUID();
    }
};

}  // namespace

REGISTER_IMPLEMENTATION(TessaryImportCleanupCommand, kTessaryPrefix + 0x1C);
