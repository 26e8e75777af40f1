// Clipboard data: one item as page items in a scrap database of its own.
#include <memory>

#include "CPMUnknown.h"
#include "Database.h"
#include "GeometryImpls.h"
#include "IClipboardData.h"
#include "IUIDListData.h"
#include "InterfacePtr.h"
#include "LayoutModel.h"
#include "PlaceImport.h"
#include "PlacedContentImpl.h"
#include "PlugInRegistration.h"

namespace host::place {
namespace {

// Turns bytes from outside into one placed item in a private database and offers that item as the
// clipboard's content. The item list lives in a separate interface on the same object, and the
// flavor and emptiness are worked out from it on each call. SetExternalData drops the old content,
// reads the bytes, builds the new item and only then publishes it.
class ClipboardData : public CPMUnknown<IClipboardData> {
public:
    using CPMUnknown::CPMUnknown;

    PMFlavor GetFlavor() const override { return Items().IsEmpty() ? kNoClipboardFlavor : kPageItemFlavor; }
    bool IsEmpty() const override { return Items().IsEmpty(); }
    IDataBase* GetSourceDataBase() const override { return scrap_.get(); }
    PMMatrix GetTransformation() const override { return PMMatrix(); }

    ErrorCode SetExternalData(ExternalFlavor, const std::vector<uint8_t>& bytes) override {
        // The list goes first because it refers to the scrap database freed on the next line. Old
        // content is therefore gone even when the new bytes are refused.
        SetItems(UIDList());
        scrap_.reset();
        PlacedFileInfo info;
        std::string why;
        if (!ReadPlacedBytes(bytes, std::string(), PageRequest{}, &info, &why)) return kFailure;
        const ClassID cls = PlacedItemClass(info.kind);
        if (cls == kInvalidClass) return kFailure;
        // Built in a local owner, so a failed step destroys the half-made database and the
        // clipboard stays empty.
        auto scrap = std::make_unique<Database>();
        const UID item = scrap->NewUID(cls);
        {
            layout::Held<layout::ItemGeometryImpl> geometry(scrap.get(), item, IID_IGEOMETRY);
            layout::Held<PlacedContentImpl> content(scrap.get(), item, IID_IPLACEDCONTENT);
            if (!geometry || !content) return kFailure;
            geometry->SetPathRect(info.box);
            content->SetInfo(info);
            content->SetEmbedded(true, bytes);
        }
        scrap_ = std::move(scrap);
        // The local pointer is null after the move, so the reference must be made from the member.
        SetItems(UIDList(UIDRef(scrap_.get(), item)));
        return kSuccess;
    }

private:
    UIDList Items() const {
        InterfacePtr<IUIDListData> list(this, IID_ICLIPBOARDITEMLIST);
        return list ? list->GetList() : UIDList();
    }
    void SetItems(const UIDList& items) {
        InterfacePtr<IUIDListData> list(this, IID_ICLIPBOARDITEMLIST);
        if (list) list->Set(items);
    }

    // Owns the database that GetSourceDataBase hands out, so that pointer is good only until the
    // next SetExternalData or the end of this object.
    std::unique_ptr<Database> scrap_;
};

REGISTER_IMPLEMENTATION(ClipboardData, kClipboardDataImpl.Get());

}  // namespace
}  // namespace host::place
