// Placing a file into a new frame: the new-page-item command, then the
// import and the place, in one abortable sequence.
#include <algorithm>

#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "IImportResourceCmdData.h"
#include "INewPageItemCmdData.h"
#include "IPlaceFileUtils.h"
#include "IPlaceItemCmdData.h"
#include "InterfacePtr.h"
#include "LayoutModel.h"
#include "PlaceSupport.h"
#include "PlugInRegistration.h"

namespace host::place {
namespace {

// Both placing calls end in Place and differ only in how the bounds are given: two pasteboard
// points, or a rectangle already in the parent's space.
class PlaceFileUtils : public CPMUnknown<IPlaceFileUtils> {
public:
    using CPMUnknown::CPMUnknown;

    UIDRef ImportAndPlaceNewFrame(const UIDRef& parent, const PMPoint& a, const PMPoint& b,
                                  const IDFile& file) override {
        IDataBase* db = parent.GetDataBase();
        // Checked before the parent's matrix is asked for, which needs a live database and an
        // existing parent.
        if (!IsLiveDataBase(db) || !db->IsValidUID(parent.GetUID())) return UIDRef::gNull;
        // The points from the pasteboard into the parent's space.
        const PMMatrix toParent = layout::Inverse(layout::InnerToPasteboard(db, parent.GetUID()));
        const PMPoint p = toParent.TransformPoint(a), q = toParent.TransformPoint(b);
        // The points may be any two opposite corners, and the transform may swap their order.
        // Points (100, 50) and (20, 80) in the parent's space give the rectangle from (20, 50) to
        // (100, 80).
        return Place(parent, PMRect(std::min(p.X(), q.X()), std::min(p.Y(), q.Y()), std::max(p.X(), q.X()),
                                    std::max(p.Y(), q.Y())),
                     file);
    }
    UIDRef PlaceIntoNewFrame(const UIDRef& parent, const PMRect& bounds, const IDFile& file) override {
        return Place(parent, bounds, file);
    }
    // Tries the read without placing anything, using the default page request. An empty string
    // means that the file can be placed; otherwise it is the reader's reason.
    PMString GetPlaceFailure(const IDFile& file) const override {
        PlacedFileInfo info;
        std::string why;
        if (ReadPlaceableFile(file, PageRequest{}, &info, &why)) return PMString();
        return PMString::FromUTF8(why, nullptr, PMString::kNoTranslate);
    }

private:
    // Runs three commands, each needing the result of the one before. Once ok turns false, the
    // later steps are skipped and control falls through to the abort, so the sequence is closed on
    // one of two paths.
    static UIDRef Place(const UIDRef& parent, const PMRect& bounds, const IDFile& file) {
        IDataBase* db = parent.GetDataBase();
        // Tested before the sequence begins, so these early returns have nothing to abort.
        if (!IsLiveDataBase(db) || bounds.IsEmpty()) return UIDRef::gNull;
        ICommandSequence* seq = CmdUtils::BeginAbortableCmdSeq();
        if (!seq) return UIDRef::gNull;
        UIDRef frame = UIDRef::gNull;
        InterfacePtr<ICommand> make(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
        InterfacePtr<INewPageItemCmdData> makeData(make, IID_INEWPAGEITEMCMDDATA);
        bool ok = make && makeData;
        if (ok) {
            makeData->Set(parent, bounds, IFrameContentKind::kGraphic);
            make->SetItemList(UIDList(UIDRef(db, db->GetRootUID())));
            // The item list goes in holding the root and is read back as the new frame, so an
            // empty list counts as failure even if the command succeeded.
            ok = CmdUtils::ProcessCommand(make) == kSuccess && !make->GetItemList().IsEmpty();
        }
        if (ok) frame = make->GetItemList().GetRef(0);
        InterfacePtr<ICommand> import(ok ? CmdUtils::CreateCommand(kImportResourceCmdBoss) : nullptr);
        InterfacePtr<IImportResourceCmdData> importData(import, IID_IIMPORTRESOURCECMDDATA);
        ok = ok && import && importData;
        if (ok) {
            // No PDF options are set, so the import command uses the session's page preferences.
            importData->Set(db, file, 0);
            ok = CmdUtils::ProcessCommand(import) == kSuccess;
        }
        InterfacePtr<ICommand> place(ok ? CmdUtils::CreateCommand(kPlaceItemInGraphicFrameCmdBoss) : nullptr);
        InterfacePtr<IPlaceItemCmdData> placeData(place, IID_IPLACEITEMCMDDATA);
        ok = ok && place && placeData;
        if (ok) {
            // The resource is valid only now, because the import command wrote it into its data
            // while running.
            placeData->Set(db, frame.GetUID(), importData->GetResource(), 0);
            ok = CmdUtils::ProcessCommand(place) == kSuccess;
        }
        if (!ok) {
            // Gives up all three steps together, so a file that fails to import does not leave an
            // empty frame behind.
            CmdUtils::AbortCommandSequence(seq);
            return UIDRef::gNull;
        }
        CmdUtils::EndAbortableCmdSeq(seq);
        return frame;
    }
};

REGISTER_IMPLEMENTATION(PlaceFileUtils, kPlaceFileUtilsImpl.Get());

}  // namespace
}  // namespace host::place
