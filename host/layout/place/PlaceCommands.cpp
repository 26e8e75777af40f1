// The import-resource and place-into-frame commands. Both run inside the
// caller's sequence and undo with it: the import makes the resource (a
// placed item not yet in a frame), the place puts it into the frame in
// place of what the frame showed.
#include "CAlert.h"
#include "CommandSupport.h"
#include "GeometryImpls.h"
#include "IClipSettings.h"
#include "IFileData.h"
#include "IImportResourceCmdData.h"
#include "IPDFPlacePrefs.h"
#include "IPlaceItemCmdData.h"
#include "InterfacePtr.h"
#include "PlaceImport.h"
#include "PlaceSupport.h"
#include "PlacedContentImpl.h"
#include "PlugInRegistration.h"
#include "SessionWorkspace.h"

namespace host::place {
namespace {

using layout::Fail;
using layout::Held;

// Turns a file into a resource in the target database. The result goes out twice, in the command
// data and as the item list, so callers can use either.
class ImportResourceCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Import"); }
    // The database named in the data wins; the item list's database is only the fallback.
    void SetUpTarget() override {
        InterfacePtr<IImportResourceCmdData> data(this, IID_IIMPORTRESOURCECMDDATA);
        SetTarget(data && data->GetDataBase() ? data->GetDataBase() : GetItemList().GetDataBase());
    }

    void Do() override {
        InterfacePtr<IImportResourceCmdData> data(this, IID_IIMPORTRESOURCECMDDATA);
        IDataBase* db = GetTarget();
        if (!data || !IsLiveDataBase(db)) return Fail();
        PageRequest request;
        // Options given for this import come first, then the session's preferences. If neither is
        // there, the request keeps its defaults.
        if (data->HasPDFOptions()) {
            request = {data->GetPage(), data->GetCropCode(), data->GetTransparentBackground()};
        } else if (InterfacePtr<IPDFPlacePrefs> prefs(InstantiateAs<IPDFPlacePrefs>(GetSessionWorkspace())); prefs) {
            request = {prefs->GetPage(), prefs->GetCropCode(), prefs->GetTransparentBackground()};
        }
        // The UI flags are reduced to zero or non-zero here, so single bits do not reach the
        // import.
        const UID resource = MakeResource(db, data->GetFile(), request, data->GetUIFlags() != 0, data->GetImportValue(0),
                                          data->GetImportValue(1));
        if (!resource.IsValid()) return Fail();
        // Set only after the resource proved valid, so a failed import does not leave an invalid
        // one in the data.
        data->SetResource(resource);
        SetItemList(UIDList(UIDRef(db, resource)));
    }
};

// Puts an imported resource into a frame. Its item list afterwards holds what PlaceResource
// returned, and DoNotify depends on that.
class PlaceItemInGraphicFrameCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Place"); }
    void SetUpTarget() override {
        InterfacePtr<IPlaceItemCmdData> data(this, IID_IPLACEITEMCMDDATA);
        SetTarget(data && data->GetDataBase() ? data->GetDataBase() : GetItemList().GetDataBase());
    }

    void Do() override {
        InterfacePtr<IPlaceItemCmdData> data(this, IID_IPLACEITEMCMDDATA);
        IDataBase* db = GetTarget();
        if (!data || !IsLiveDataBase(db)) return Fail();
        // The returned item may be the frame itself, when a text file became the frame's own text,
        // and need not be the resource passed in.
        const UID placed = PlaceResource(db, data->GetFrame(), data->GetResource());
        if (!placed.IsValid()) return Fail();
        SetItemList(UIDList(UIDRef(db, placed)));
    }
    void DoNotify() override {
        layout::NotifyChanged(this, GetTarget(), {}, IID_IHIERARCHY);
        // A text file becomes the frame's own text: nothing moved.
        InterfacePtr<IPlaceItemCmdData> data(this, IID_IPLACEITEMCMDDATA);
        // The item list is compared with the frame to tell the two outcomes apart: a different
        // item means that something was moved into the frame, so the hierarchy message goes out as
        // well.
        if (data && GetItemList().At(0) != data->GetFrame())
            layout::NotifyHierarchy(this, GetTarget(), kItemMovedIntoParentMessage);
    }
};

REGISTER_IMPLEMENTATION(ImportResourceCmd, kImportResourceCmdImpl.Get());
REGISTER_IMPLEMENTATION(PlaceItemInGraphicFrameCmd, kPlaceItemInGraphicFrameCmdImpl.Get());

}  // namespace
}  // namespace host::place
