// Paste-into from a private scrap: the marker images go into their frames
// in-process, the user's clipboard untouched.
#include "CommandSupport.h"
#include "GeometryImpls.h"
#include "IPasteIntoCmdData.h"
#include "InterfacePtr.h"
#include "PlaceSupport.h"
#include "PlacedContentImpl.h"
#include "PlugInRegistration.h"

namespace host::place {
namespace {

using layout::Held;

class PasteIntoCmdData : public CPMUnknown<IPasteIntoCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDRef& frame, std::vector<uint8_t> scrap) override {
        frame_ = frame;
        scrap_ = std::move(scrap);
    }
    const UIDRef& GetFrame() const override { return frame_; }
    const std::vector<uint8_t>& GetScrap() const override { return scrap_; }

private:
    UIDRef frame_;
    std::vector<uint8_t> scrap_;
};

class PasteIntoCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Paste Into"); }
    void SetUpTarget() override {
        InterfacePtr<IPasteIntoCmdData> data(this, IID_IPASTEINTOCMDDATA);
        SetTarget(data ? data->GetFrame().GetDataBase() : nullptr);
    }

    void Do() override {
        InterfacePtr<IPasteIntoCmdData> data(this, IID_IPASTEINTOCMDDATA);
        IDataBase* db = GetTarget();
        if (!data || !IsLiveDataBase(db)) return layout::Fail();
        PlacedFileInfo info;
        std::string why;
        if (!ReadPlacedBytes(data->GetScrap(), std::string(), PageRequest{}, &info, &why)) {
            return SetPlaceError(why), layout::Fail();
        }
        const ClassID cls = PlacedItemClass(info.kind);
        if (cls == kInvalidClass) return SetPlaceError("the scrap holds nothing to paste into a frame"), layout::Fail();
        const UID item = db->NewUID(cls);
        Held<layout::ItemGeometryImpl> geometry(db, item, IID_IGEOMETRY);
        Held<PlacedContentImpl> content(db, item, IID_IPLACEDCONTENT);
        if (!geometry || !content) return layout::Fail();
        geometry->SetPathRect(info.box);
        content->SetInfo(info);
        content->SetEmbedded(true, data->GetScrap());
        const UID placed = PlaceResource(db, data->GetFrame().GetUID(), item);
        if (!placed.IsValid()) return layout::Fail();
        SetItemList(UIDList(UIDRef(db, placed)));
    }
    void DoNotify() override { layout::NotifyChanged(this, GetTarget(), {}, IID_IHIERARCHY); }
};

REGISTER_IMPLEMENTATION(PasteIntoCmdData, kPasteIntoCmdDataImpl.Get());
REGISTER_IMPLEMENTATION(PasteIntoCmd, kPasteIntoCmdImpl.Get());

}  // namespace
}  // namespace host::place
