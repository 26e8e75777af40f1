// IPlaceGunUtils on the session: the place command and the two clicks, each
// one command (one undo step).
#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "IFileData.h"
#include "IPlaceGunUtils.h"
#include "IPointData.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"

namespace host::place {
namespace {

// Each call builds one command, fills in its data, processes it and hands back its error code;
// nothing is kept between calls. Both clicks go through Click, which passes frame and point
// together, and the command uses the point only when the frame is nil. A missing database, command
// or data interface gives kFailure before anything is processed.
ErrorCode Click(IDataBase* db, const UIDRef& frame, const PMPoint& point) {
    InterfacePtr<ICommand> click(CmdUtils::CreateCommand(kPlaceGunClickCmdBoss));
    InterfacePtr<IUIDData> target(click, IID_IUIDDATA);
    InterfacePtr<IPointData> where(click, IID_IPOINTDATA);
    if (!db || !click || !target || !where) return kFailure;
    click->SetItemList(UIDList(UIDRef(db, db->GetRootUID())));
    target->Set(frame);
    where->Set(point);
    return CmdUtils::ProcessCommand(click);
}

class PlaceGunUtils : public CPMUnknown<IPlaceGunUtils> {
public:
    using CPMUnknown::CPMUnknown;

    ErrorCode PlaceFile(const UIDRef& document, const IDFile& file) override {
        IDataBase* db = document.GetDataBase();
        InterfacePtr<ICommand> place(CmdUtils::CreateCommand(kImportAndLoadPlaceGunCmdBoss));
        InterfacePtr<IFileData> data(place, IID_IFILEDATA);
        if (!db || !place || !data) return kFailure;
        // The command takes its target database from this list and later replaces the list with
        // what it loaded.
        place->SetItemList(UIDList(UIDRef(db, db->GetRootUID())));
        data->Set(file);
        return CmdUtils::ProcessCommand(place);
    }
    ErrorCode ClickOntoFrame(const UIDRef& frame) override {
        // A nil frame is refused here, because Click would otherwise treat it as a click at the
        // default point.
        return frame.GetUID().IsValid() ? Click(frame.GetDataBase(), frame, PMPoint()) : kFailure;
    }
    ErrorCode ClickAt(const UIDRef& document, const PMPoint& pasteboardPoint) override {
        return Click(document.GetDataBase(), UIDRef::gNull, pasteboardPoint);
    }
};

REGISTER_IMPLEMENTATION(PlaceGunUtils, kPlaceGunUtilsImpl.Get());

}  // namespace
}  // namespace host::place
