// Paste-into from a private scrap: the marker images go into their frames
// in-process, the user's clipboard untouched.
#include "CommandSupport.h"
#include "GeometryImpls.h"
#include "IPasteIntoCmdData.h"
#include "IPlacedContent.h"
#include "InterfacePtr.h"
#include "LayoutModel.h"
#include "PlaceSupport.h"
#include "PlacedContentImpl.h"
#include "PlugInRegistration.h"

namespace host::place {
namespace {

using layout::Held;

// Puts a picture into a frame as a new embedded item, taken either from raw scrap bytes or from an
// item in the clipboard's database. PasteIntoCmdData carries the frame and one of the two sources,
// and has to be filled before the command runs, because SetUpTarget takes the target database from
// the frame. PasteIntoCmd::Do gets info and bytes from the source, creates the item, places it and
// applies the transformation. The new item becomes the command's item list, where a caller can
// find it.
class PasteIntoCmdData : public CPMUnknown<IPasteIntoCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDRef& frame, std::vector<uint8_t> scrap) override {
        frame_ = frame;
        scrap_ = std::move(scrap);
        // Each Set clears the other's source. Do takes the clipboard path whenever this list is
        // not empty, so items left from an earlier call would win over the new scrap.
        items_ = UIDList();
    }
    void Set(const UIDList& clipboardItems, const UIDRef& frame, int32_t) override {
        items_ = clipboardItems;
        frame_ = frame;
        scrap_.clear();
    }
    // Kept apart from both Set calls, which leave these two values as they are.
    void SetSource(IDataBase* source, const PMMatrix& transformation) override {
        source_ = source;
        transformation_ = transformation;
    }
    const UIDRef& GetFrame() const override { return frame_; }
    const std::vector<uint8_t>& GetScrap() const override { return scrap_; }
    const UIDList& GetClipboardItems() const override { return items_; }
    IDataBase* GetSource() const override { return source_; }
    const PMMatrix& GetTransformation() const override { return transformation_; }

private:
    UIDRef frame_;
    std::vector<uint8_t> scrap_;
    UIDList items_;
    IDataBase* source_ = nullptr;
    PMMatrix transformation_;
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
        std::vector<uint8_t> bytes;
        PMMatrix transformation;
        if (!data->GetClipboardItems().IsEmpty()) {
            if (!FromClipboard(*data, &info, &bytes)) return layout::Fail();
            transformation = data->GetTransformation();
        } else {
            std::string why;
            // The scrap comes without a file name, so its kind has to show in the bytes
            // themselves.
            if (!ReadPlacedBytes(data->GetScrap(), std::string(), PageRequest{}, &info, &why)) {
                return SetPlaceError(why), layout::Fail();
            }
            bytes = data->GetScrap();
        }
        const ClassID cls = PlacedItemClass(info.kind);
        // Tested before NewUID, so a scrap of an unsuitable kind creates no item.
        if (cls == kInvalidClass) return SetPlaceError("the scrap holds nothing to paste into a frame"), layout::Fail();
        const UID item = db->NewUID(cls);
        Held<layout::ItemGeometryImpl> geometry(db, item, IID_IGEOMETRY);
        Held<PlacedContentImpl> content(db, item, IID_IPLACEDCONTENT);
        if (!geometry || !content) return layout::Fail();
        geometry->SetPathRect(info.box);
        content->SetInfo(info);
        // There is no file to read again later, so the item has to carry the bytes itself. They
        // are moved, and bytes must not be used after this.
        content->SetEmbedded(true, std::move(bytes));
        // The steps below work with the UID that PlaceResource returns and not with item.
        const UID placed = PlaceResource(db, data->GetFrame().GetUID(), item);
        if (!placed.IsValid()) return layout::Fail();
        const PMMatrix& t = transformation;
        // Only scale and rotation are looked at. A transformation that merely shifts leaves the
        // item where PlaceResource put it.
        if (t.A() != 1 || t.B() != 0 || t.C() != 0 || t.D() != 1) Transform(db, placed, t);
        SetItemList(UIDList(UIDRef(db, placed)));
    }

private:
    // The one placed item of the clipboard's scrap, with its bytes.
    static bool FromClipboard(const IPasteIntoCmdData& data, PlacedFileInfo* info, std::vector<uint8_t>* bytes) {
        const UIDList& items = data.GetClipboardItems();
        IDataBase* scrap = items.GetDataBase();
        // Exactly one item is accepted, and if a source database was named, the item has to come
        // from it.
        if (items.Length() != 1 || !scrap || (data.GetSource() && data.GetSource() != scrap)) {
            return SetPlaceError("the clipboard holds no single item to paste into a frame"), false;
        }
        InterfacePtr<IPlacedContent> content = layout::Query<IPlacedContent>(scrap, items.At(0));
        // Only an embedded item will do, as its bytes are what gets copied into the new one.
        if (!content || !content->IsEmbedded()) return SetPlaceError("the clipboard's item is no picture"), false;
        *info = content->GetInfo();
        *bytes = content->GetEmbeddedBytes();
        return true;
    }
    // The transformation's scale and rotation, the top-left kept at the frame's.
    static void Transform(IDataBase* db, UID placed, const PMMatrix& t) {
        const PMRect frame = layout::PathBox(db, layout::Parent(db, placed));
        PMMatrix m(t.A(), t.B(), t.C(), t.D(), 0, 0);
        // Maps the box without an offset first to see where its corner lands. With a scale of 2, a
        // box starting at 10 lands at 20; in a frame starting at 100 the offset becomes 80, and 10
        // * 2 + 80 is 100 again.
        const PMRect moved = layout::MapRect(m, layout::PathBox(db, placed));
        layout::SetMatrix(db, placed, PMMatrix(t.A(), t.B(), t.C(), t.D(), frame.Left() - moved.Left(),
                                               frame.Top() - moved.Top()));
    }

public:
    void DoNotify() override { layout::NotifyChanged(this, GetTarget(), {}, IID_IHIERARCHY); }
};

REGISTER_IMPLEMENTATION(PasteIntoCmdData, kPasteIntoCmdDataImpl.Get());
REGISTER_IMPLEMENTATION(PasteIntoCmd, kPasteIntoCmdImpl.Get());

}  // namespace
}  // namespace host::place
