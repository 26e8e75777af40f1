// Updating, relinking and embedding the link of a placed item, and the link
// utility that runs them. A new import keeps the item's place in its frame
// and its clip settings; only what the file says changes.
#include "CmdUtils.h"
#include "CommandSupport.h"
#include "GeometryImpls.h"
#include "IFileData.h"
#include "ILinkResource.h"
#include "ILinkUtils.h"
#include "InterfacePtr.h"
#include "PlaceSupport.h"
#include "PlacedContentImpl.h"
#include "PlugInRegistration.h"

namespace host::place {
namespace {

using layout::Held;

// Reads the file of a placed item again to update, relink or embed it. LinkUtils sets up a
// command, with a file only for relinking, and LinkCmd passes each of its items to Reimport, where
// the three operations share one path and differ by LinkOp. Reimport does all its reading and
// checking first and writes to the item only after that, so a file that is refused leaves the old
// import in place. Reasons for a refusal go to SetPlaceError.
enum class LinkOp { kUpdate, kRelink, kEmbed };

// A folder stands for the file of the link's name inside it.
IDFile RelinkTarget(const IDataBase* db, UID item, const IDFile& target) {
    // With an item linked to logo.eps, the folder /art becomes /art/logo.eps. If the item has no
    // file name to go by, the folder itself comes back, and the read then refuses it.
    if (!target.IsFolder()) return target;
    InterfacePtr<IFileData> file = layout::Query<IFileData>(db, PlacedItemOf(db, item), IID_IPLACEDFILE);
    const std::string name = file ? file->GetFile().GetName() : std::string();
    return name.empty() ? target : IDFile(target.GetPath() + "/" + name);
}

bool Reimport(IDataBase* db, UID uid, const IDFile& target, LinkOp op) {
    const UID item = PlacedItemOf(db, uid);
    Held<PlacedContentImpl> content(db, item, IID_IPLACEDCONTENT);
    Held<layout::ItemGeometryImpl> geometry(db, item, IID_IGEOMETRY);
    InterfacePtr<IFileData> file = layout::Query<IFileData>(db, item, IID_IPLACEDFILE);
    if (!content || !geometry || !file) return SetPlaceError("no placed item"), false;
    // Only relinking uses the target; updating and embedding read the file the item already names.
    const IDFile path = op == LinkOp::kRelink ? RelinkTarget(db, item, target) : file->GetFile();
    const PlacedFileInfo& old = content->GetInfo();
    // The same page, crop and background are asked for again. Stored pages count from 0 and
    // requests from 1, so a stored page 0 asks for page 1.
    const PageRequest request{old.page + 1, old.cropCode, old.transparentBackground};
    PlacedFileInfo info;
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadPlacedFile(path.GetPath(), request, &info, op == LinkOp::kEmbed ? &bytes : nullptr, &why)) {
        return SetPlaceError(why), false;
    }
    // The item keeps its UID and with it its class, so a file whose kind belongs to another item
    // class cannot take its place.
    if (PlacedItemClass(info.kind) != db->GetClass(item)) return SetPlaceError("the file is of another kind"), false;
    const bool embed = op == LinkOp::kEmbed;
    // The import values are not read from the file, so they are carried over into the new info
    // before it replaces the old.
    info.importA = old.importA;
    info.importB = old.importB;
    content->SetInfo(info);
    if (op != LinkOp::kEmbed) content->NextGeneration();
    // For an update or a relink this passes false and no bytes, so an item that was embedded
    // becomes a linked one again.
    content->SetEmbedded(embed, std::move(bytes));
    // Only the path box follows the new file. The item's matrix is not touched, which keeps its
    // scale and offset in the frame.
    geometry->SetPathRect(info.box);
    // Stores the resolved path, so after relinking to a folder the item names the file inside it.
    if (op == LinkOp::kRelink) file->Set(path);
    return true;
}

template <LinkOp kOp>
class LinkCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override {
        return PMString(kOp == LinkOp::kUpdate ? "Update Link" : kOp == LinkOp::kRelink ? "Relink" : "Embed Link");
    }
    void Do() override {
        IDataBase* db = GetItemList().GetDataBase();
        InterfacePtr<IFileData> data(this, IID_IFILEDATA);
        // Only relinking needs the file data; for the other two operations Reimport gets an empty
        // IDFile and ignores it.
        if (GetItemList().IsEmpty() || !IsLiveDataBase(db) || (kOp == LinkOp::kRelink && !data)) {
            return layout::Fail();
        }
        for (UID uid : GetItemList()) {
            if (!Reimport(db, uid, data ? data->GetFile() : IDFile(), kOp)) return layout::Fail();
        }
    }
    void DoNotify() override { layout::NotifyItemList(this, IID_IPLACEDCONTENT); }
};

using UpdateLinkCmd = LinkCmd<LinkOp::kUpdate>;
using RelinkCmd = LinkCmd<LinkOp::kRelink>;
using EmbedLinkCmd = LinkCmd<LinkOp::kEmbed>;

class LinkUtils : public CPMUnknown<ILinkUtils> {
public:
    using CPMUnknown::CPMUnknown;

    bool NeedsUpdate(const UIDRef& item) const override {
        InterfacePtr<ILinkResource> link = Link(item);
        // A missing file does not count as an update, because there would be nothing to read.
        return link && link->GetState() == ILinkResource::kModified;
    }
    ErrorCode Update(const UIDRef& item) override { return Run(kUpdateLinkCmdBoss, item, nullptr); }
    // Tries the import for real, with the item's own page and crop, into an info that is then
    // dropped. It passes no place for the bytes or the reason, so the caller learns only yes or
    // no.
    bool CanRelink(const UIDRef& item, const IDFile& file) const override {
        IDataBase* db = item.GetDataBase();
        const UID placed = PlacedItemOf(db, item.GetUID());
        InterfacePtr<IPlacedContent> content = layout::Query<IPlacedContent>(db, placed);
        if (!content) return false;
        const PlacedFileInfo& old = content->GetInfo();
        PlacedFileInfo info;
        // Only regular files: ReadPlacedFile refuses folders, devices and the like.
        return ReadPlacedFile(RelinkTarget(db, placed, file).GetPath(), {old.page + 1, old.cropCode, old.transparentBackground}, &info,
                              nullptr, nullptr) &&
               PlacedItemClass(info.kind) == db->GetClass(placed);
    }
    ErrorCode Relink(const UIDRef& item, const IDFile& file) override {
        // The file is read here and once more by the command, which makes its own checks because
        // the file may have changed in between.
        if (!CanRelink(item, file)) return kFailure;
        return Run(kRelinkCmdBoss, item, &file);
    }
    ErrorCode Embed(const UIDRef& item) override { return Run(kEmbedLinkCmdBoss, item, nullptr); }

private:
    static InterfacePtr<ILinkResource> Link(const UIDRef& item) {
        return layout::Query<ILinkResource>(item.GetDataBase(), PlacedItemOf(item.GetDataBase(), item.GetUID()));
    }
    static ErrorCode Run(ClassID cls, const UIDRef& item, const IDFile* file) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
        if (!cmd || !item.GetDataBase()) return kFailure;
        if (file) {
            InterfacePtr<IFileData> data(cmd, IID_IFILEDATA);
            if (!data) return kFailure;
            // The file has to be on the command before it is processed, as Do reads it from there.
            data->Set(*file);
        }
        cmd->SetItemList(UIDList(item));
        return CmdUtils::ProcessCommand(cmd);
    }
};

REGISTER_IMPLEMENTATION(UpdateLinkCmd, kUpdateLinkCmdImpl.Get());
REGISTER_IMPLEMENTATION(RelinkCmd, kRelinkCmdImpl.Get());
REGISTER_IMPLEMENTATION(EmbedLinkCmd, kEmbedLinkCmdImpl.Get());
REGISTER_IMPLEMENTATION(LinkUtils, kLinkUtilsImpl.Get());

}  // namespace
}  // namespace host::place
