// Placed items in the layout description: "page" (from 1) and "cropCode"
// of a placed PDF or document page, and, when the description is read, what
// the import would have seen of the item's file, so that its link starts up
// to date (or missing) and not modified.
#include "IFileData.h"
#include "IPDFAttributes.h"
#include "InterfacePtr.h"
#include "LayoutDescription.h"
#include "LayoutModel.h"
#include "PlaceImport.h"
#include "PlaceReaders.h"
#include "PlaceSupport.h"
#include "PlacedContentImpl.h"

namespace host::place {
namespace {

class PlaceDescription : public layout::DescriptionExtension {
public:
    std::vector<std::string> ItemKeys() const override { return {"file", "page", "cropCode"}; }

    bool ReadItem(layout::DescriptionReader& r, const layout::JsonValue& item, const std::string& where,
                  UID uid) override {
        IDataBase* db = r.DB();
        int64_t page = 1, crop = 3;
        if (!r.Integer(item, "page", where, 1, kMaxPages, &page) || !r.Integer(item, "cropCode", where, 0, 7, &crop)) {
            return false;
        }
        const bool pageKeys = item.HasMember("page") || item.HasMember("cropCode");
        if (pageKeys && db->GetClass(uid) != kPDFItemBoss) {
            return r.Fail(where, "only placed PDF and document pages have a page and a crop code");
        }
        layout::Held<PlacedContentImpl> content(db, uid, IID_IPLACEDCONTENT);
        InterfacePtr<IFileData> file = layout::Query<IFileData>(db, uid, IID_IPLACEDFILE);
        if (!content || !file || file->GetFile().IsEmpty()) return true;
        // A file that cannot be read now keeps the page asked for; its link
        // reports what became of the file.
        PlacedFileInfo info;
        info.page = static_cast<int32_t>(page - 1);
        info.cropCode = static_cast<int32_t>(crop);
        if (!ReadPlacedFile(file->GetFile().GetPath(), {int32_t(page), int32_t(crop), false}, &info, nullptr, nullptr) ||
            PlacedItemClass(info.kind) != db->GetClass(uid)) {
            info = PlacedFileInfo();
            info.page = static_cast<int32_t>(page - 1);
            info.cropCode = static_cast<int32_t>(crop);
        }
        content->SetInfo(info);
        return true;
    }

    void WriteItem(layout::DescriptionWriter& w, UID uid, layout::JsonValue& object) override {
        if (w.DB()->GetClass(uid) != kPDFItemBoss) return;
        InterfacePtr<IPDFAttributes> attributes = layout::Query<IPDFAttributes>(w.DB(), uid);
        if (!attributes) return;
        if (attributes->GetPageIndex() != 0) w.Add(object, "page", double(attributes->GetPageIndex() + 1));
        if (attributes->GetCropCode() != 3) w.Add(object, "cropCode", double(attributes->GetCropCode()));
    }
};

PlaceDescription gDescription;
const bool gRegistered = (layout::RegisterDescriptionExtension(&gDescription), true);

}  // namespace
}  // namespace host::place
