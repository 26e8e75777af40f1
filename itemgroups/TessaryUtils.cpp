// ITessaryUtils on the session: the place calls around the import command,
// the live-group test and the two tags.
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "CAlert.h"
#include "CErrorStringService.h"
#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "ErrorStrings.h"
#include "GlobalErrorCode.h"
#include "ICommand.h"
#include "IBoolData.h"
#include "IDataBase.h"
#include "IDuplicateCmdData.h"
#include "IApplication.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IDocumentLayer.h"
#include "IFileData.h"
#include "IHierarchy.h"
#include "IIntData.h"
#include "ILayerList.h"
#include "IMasterSpread.h"
#include "IMasterSpreadList.h"
#include "IPointData.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadLayer.h"
#include "ISpreadList.h"
#include "IStringData.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "ITessaryUtils.h"
#include "PlugInRegistration.h"
#include "TessaryPlacing.h"
#include "TessaryPrefs.h"
#include "TessarySave.h"
#include "TessaryTags.h"
#include "memory/Pointers.h"

// Tells whether a UID read from a tag still names something in the page hierarchy. The item may be
// gone since the tag was written, so the database is asked about the UID before anything is
// instantiated from it.
bool TessaryIsLiveItem(const UIDRef& ref) {
    IDataBase* db = ref.GetDataBase();
    if (!db || !ref.GetUID().IsValid() || !db->IsValidUID(ref.GetUID())) return false;
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(ref));
    return node != nullptr;
}

int32_t TessaryDeleteItems(const UIDList& items) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteCmdBoss));
    if (!cmd) return kFailure;
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd);
}

// Duplicates the items into the layer and returns one reference that stands for them. Three items
// give three copies, which are grouped, and the group is returned; a single item's copy comes back
// ungrouped. Nil on failure.
UIDRef TessaryCopyIntoLayer(const UIDList& items, const UIDRef& layer) {
    InterfacePtr<ICommand> copy(CmdUtils::CreateCommand(kDuplicateItemsCmdBoss));
    InterfacePtr<IDuplicateCmdData> data(copy, IID_IDUPLICATECMDDATA);
    if (!copy || !data || items.IsEmpty()) return UIDRef::gNull;
    data->Set(PMPoint(0, 0), layer);
    copy->SetItemList(items);
    // The command's item list holds the originals before it runs and is read as the copies
    // afterwards, so it must be fetched again here. An empty list counts as a failure.
    if (CmdUtils::ProcessCommand(copy) != kSuccess || copy->GetItemList().IsEmpty()) return UIDRef::gNull;
    const UIDList copies = copy->GetItemList();
    if (copies.Length() == 1) return copies.GetRef(0);
    InterfacePtr<ICommand> group(CmdUtils::CreateCommand(kGroupCmdBoss));
    if (!group) return UIDRef::gNull;
    group->SetItemList(copies);
    if (CmdUtils::ProcessCommand(group) != kSuccess || group->GetItemList().IsEmpty()) return UIDRef::gNull;
    return group->GetItemList().GetRef(0);
}

void ReportTessaryPlaceFailure(int32_t error) {
    if (error == kSuccess) return;
    PMString text = GetErrorString(error);
    // A code without a text of its own gets the general failure text, so the alert isn't blank.
    if (text.IsEmpty()) text = GetErrorString(kFailure);
    CAlert::ErrorAlert(text);
}

bool TessarySameFile(const IDFile& a, const IDFile& b) {
    // Two empty paths don't count as the same file, so a missing path matches nothing.
    if (a.GetPath().empty() || b.GetPath().empty()) return false;
    if (a == b) return true;
    std::error_code ec;
    // Catches one file reached by two spellings, such as a symbolic link and its target. The
    // error_code form doesn't throw: a path that doesn't exist just gives false.
    return std::filesystem::equivalent(a.GetPath(), b.GetPath(), ec) && !ec;
}

namespace {

// The result of the read is not needed: without a block the vector stays empty, and the tag
// readers treat that as a missing chunk.
std::vector<uint8_t> TessaryStoreOf(const UIDRef& item) {
    std::vector<uint8_t> store;
    ReadTessaryTagBlock(item, kTessaryItemLevel, &store);
    return store;
}

int32_t WriteTessaryChunkBytes(const UIDRef& item, uint32_t key, const std::vector<uint8_t>& data) {
    void* block = NewPtr(static_cast<uint32_t>(data.size()));
    if (!block) return kSuccess;  // nothing written, nothing to report
    std::memcpy(block, data.data(), data.size());
    // WriteTessaryTagChunk frees the block whether or not it succeeds, so it must not be disposed
    // of here.
    return WriteTessaryTagChunk(item, kTessaryItemLevel, key, block, static_cast<int32_t>(data.size()));
}

// Fetches data kept per document, on the document's workspace. Any reference in the document will
// do, since the root is looked up from the database. The caller owns the result, which may be
// null.
template <class T>
T* QueryWorkspaceData(const UIDRef& document, PMIID iid) {
    IDataBase* db = document.GetDataBase();
    if (!db) return nullptr;
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(UIDRef(db, db->GetRootUID())));
    return doc ? InstantiateAs<T>(doc->GetDocWorkSpace(), iid) : nullptr;
}

// Null for a missing command or interface, in which case Place leaves that value unset and goes
// on.
template <class T>
T* QueryCmdData(ICommand* cmd, PMIID iid) {
    return static_cast<T*>(cmd ? cmd->QueryInterface(iid) : nullptr);
}

// Keeps no fields: what it needs is in the tags, the document's workspace, the preferences or the
// import command, so calls on different documents don't affect one another here.
class TessaryUtils : public CPMUnknown<ITessaryUtils> {
public:
    using CPMUnknown::CPMUnknown;

    int32_t PlaceFile(const UIDRef& docRoot, UIDRef* target, const PMReal* left, const PMReal* top,
                      const IDFile& file, int16_t boxAction, uint8_t addFrameToGroup, int16_t arrangement,
                      int32_t textIndex, int32_t replaceCount, int32_t pageNumber) override {
        return Place(docRoot, target, left, top, &file, nullptr, boxAction, addFrameToGroup, arrangement, textIndex,
                     replaceCount, pageNumber);
    }
    int32_t PlaceMaster(const UIDRef& docRoot, UIDRef* target, const PMReal* left, const PMReal* top,
                        const PMString& masterName, int16_t boxAction, uint8_t addFrameToGroup, int16_t arrangement,
                        int32_t textIndex, int32_t replaceCount) override {
        return Place(docRoot, target, left, top, nullptr, &masterName, boxAction, addFrameToGroup, arrangement,
                     textIndex, replaceCount, 0);
    }

    // Answers two separate questions, and either pointer may be null. The first looks at the
    // frame; the second is the user's preference and doesn't depend on the frame.
    int32_t QueryPlacedGroup(const UIDRef& frame, uint8_t* isLive, uint8_t* replace) override {
        if (isLive) *isLive = TessaryFrameHoldsLiveGroup(frame, nullptr) ? 1 : 0;
        if (replace) *replace = TessaryPrefs().replacePreviousGroup;
        return kSuccess;
    }
    int32_t RemovePlacedGroup(const UIDRef& frame) override {
        UIDRef group;
        // No live group is a success, as there is nothing to remove. The test matters because the
        // frame's tag alone may be stale: its UID must not lead to the deletion of an item that
        // isn't this frame's group.
        if (!TessaryFrameHoldsLiveGroup(frame, &group)) return kSuccess;
        return TessaryDeleteItems(UIDList(group));
    }
    UID GetPlacedGroupUID(const UIDRef& item) override { return UID(PlacedGroupUIDInStore(TessaryStoreOf(item))); }
    int32_t SetPlacedGroupTag(const UIDRef& frame, UID group) override {
        // The time goes into the tag beside the group's UID, as seconds in 32 bits.
        // GetPlacedGroupUID reads back the UID alone.
        const auto now = static_cast<uint32_t>(std::time(nullptr));
        return WriteTessaryChunkBytes(frame, kTessaryPlacedGroupTag, PlacedGroupTagData(now, group.Get()));
    }
    ISpreadLayer* GetSpreadLayer(const UIDRef& document, UID spread) override {
        IDataBase* db = document.GetDataBase();
        if (!db) return nullptr;
        UIDRef docRef(db, db->GetRootUID());
        // A spread that isn't valid stands for the document's first one; a document without
        // spreads gives null.
        if (!spread.IsValid()) {
            InterfacePtr<ISpreadList> spreads(InstantiateAs<ISpreadList>(docRef));
            if (!spreads || spreads->GetSpreadCount() == 0) return nullptr;
            spread = spreads->GetNthSpreadUID(0);
        }
        InterfacePtr<ISpread> s(InstantiateAs<ISpread>(UIDRef(db, spread)));
        InterfacePtr<ILayerList> layers(InstantiateAs<ILayerList>(docRef));
        if (!s || !layers) return nullptr;
        // The layer is the active one at the time of the call, so the answer can change between
        // calls. The caller owns the returned interface.
        return s->QueryLayer(layers->GetActiveLayerUID());
    }
    bool HasMasterSpread(const UIDRef& document, const PMString& name) override {
        IDataBase* db = document.GetDataBase();
        if (!db) return false;
        InterfacePtr<IMasterSpreadList> masters(InstantiateAs<IMasterSpreadList>(UIDRef(db, db->GetRootUID())));
        if (!masters) return false;
        for (int32_t i = 0; i < masters->GetMasterSpreadCount(); ++i) {
            InterfacePtr<IMasterSpread> master(
                InstantiateAs<IMasterSpread>(UIDRef(db, masters->GetNthMasterSpreadUID(i))));
            // Names are compared whole. The reference passed in may be any object of the document,
            // as the list is taken from the root.
            if (master && master->GetName() == name) return true;
        }
        return false;
    }
    // Stores the group's own UID next to the frame's, so that the tag holds for this one object. A
    // group 200 in frame 150 stores 200 and 150; should a copy with UID 310 carry the same bytes,
    // CheckGroupBackLink finds 200 instead of 310 and refuses it.
    int32_t SetGroupBackLink(const UIDRef& group, const UIDRef& frame) override {
        return WriteTessaryChunkBytes(group, kTessaryBackLinkTag,
                                      BackLinkTagData(group.GetUID().Get(), frame.GetUID().Get()));
    }
    // Asks whether the item has one of the two interfaces, not whether a file or name is set in
    // them. TessaryFrameHoldsLiveGroup calls this after TessaryIsLiveItem, so the UID is known to
    // exist by then.
    bool IsItemGroup(const UIDRef& item) override {
        if (!item.GetDataBase()) return false;
        InterfacePtr<IPMUnknown> file(item.GetDataBase()->Instantiate(item.GetUID(), IID_ITESSARYITEMFILE));
        InterfacePtr<IPMUnknown> name(item.GetDataBase()->Instantiate(item.GetUID(), IID_ITESSARYITEMNAME));
        return file || name;
    }
    bool CheckGroupBackLink(const UIDRef& group, const UIDRef& frame) override {
        uint32_t groupUID = 0;
        uint32_t frameUID = 0;
        // Both UIDs must match. If the tag is missing or has the wrong size, the comparisons
        // aren't reached.
        return BackLinkInStore(TessaryStoreOf(group), &groupUID, &frameUID) && groupUID == group.GetUID().Get() &&
               frameUID == frame.GetUID().Get();
    }

    int32_t SaveFile(const UIDList& items, const IDFile& file) override {
        if (items.IsEmpty() || !items.GetDataBase()) return kFailure;
        // Saving over a document the user has open would leave that
        // document with a file it no longer matches.
        InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
        InterfacePtr<IDocumentList> openDocs(app, IID_IDOCUMENTLIST);
        if (openDocs && !file.GetPath().empty() && OpenAsDocument(openDocs, file)) {
            CAlert::ErrorAlert(PMString("0x129a00kTessarySaveOpenFileErrorKey", PMString::kTranslateDuringCall));
            return kFailure;
        }
        const int32_t result = SaveItemGroup(items, file, PMString());
        // A failed save stops here, so the items keep the file they were linked to before.
        if (result != kSuccess) return result;
        return ProcessTessarySetItemFile(items, file);
    }
    int32_t SaveMaster(const UIDList& items, const PMString& name) override { return ProcessTessarySave(items, name); }
    // The workspace uses the same interface ID as the items: on an item it holds the file the item
    // belongs to, on the workspace the file placed last in the document.
    void SetLastPlacedFile(const UIDRef& document, const IDFile& file) override {
        InterfacePtr<IFileData> data(QueryWorkspaceData<IFileData>(document, IID_ITESSARYITEMFILE));
        if (data) data->Set(file);
    }
    IDFile GetLastPlacedFile(const UIDRef& document) override {
        InterfacePtr<IFileData> data(QueryWorkspaceData<IFileData>(document, IID_ITESSARYITEMFILE));
        // An empty file stands for no document or no stored value.
        return data ? data->GetFile() : IDFile();
    }

private:
    static bool OpenAsDocument(IDocumentList* docs, const IDFile& file) {
        // The list's own test comes first. The loop then compares documents with TessarySameFile,
        // which also finds a file opened under another spelling of its path.
        if (docs->IsFileOpen(file)) return true;
        for (int32_t i = 0; i < docs->GetDocCount(); ++i) {
            InterfacePtr<IDocument> doc(docs->GetNthDoc(i));
            // A document that was never saved has no file to compare and is skipped.
            if (doc && !doc->IsNeverSaved() && TessarySameFile(doc->GetDocumentFile(), file)) return true;
        }
        return false;
    }

    // Shared by PlaceFile and PlaceMaster, which pass either a file or a name and null for the
    // other. Fills the import command's data, runs it and takes the result from its item list.
    int32_t Place(const UIDRef& docRoot, UIDRef* target, const PMReal* left, const PMReal* top, const IDFile* file,
                  const PMString* name, int16_t boxAction, uint8_t addFrameToGroup, int16_t arrangement,
                  int32_t textIndex, int32_t replaceCount, int32_t pageNumber) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kTessaryImportCmdBoss));
        if (!cmd || !docRoot.GetDataBase()) return kFailure;
        IDataBase* db = docRoot.GetDataBase();
        // The command works on the document as a whole, so its list starts as the root; the UID in
        // docRoot itself isn't used.
        cmd->SetItemList(UIDList(UIDRef(db, db->GetRootUID())));
        if (file) {
            InterfacePtr<IFileData> data(QueryCmdData<IFileData>(cmd, IID_ITESSARYITEMFILE));
            if (data) data->Set(*file);
        }
        if (name) {
            InterfacePtr<IStringData> data(QueryCmdData<IStringData>(cmd, IID_ITESSARYITEMNAME));
            if (data) data->Set(*name);
        }
        if (target) {
            InterfacePtr<IUIDData> data(QueryCmdData<IUIDData>(cmd, IID_ITESSARYTARGET));
            if (data) data->Set(*target);
        }
        // A position needs both coordinates. The separate flag tells a real position of 0, 0 from
        // none at all: both pointers at zero values set the point and the flag, while one null
        // pointer leaves both untouched.
        if (left && top) {
            InterfacePtr<IPointData> point(QueryCmdData<IPointData>(cmd, IID_ITESSARYPOSITION));
            InterfacePtr<IBoolData> given(QueryCmdData<IBoolData>(cmd, IID_ITESSARYPOSITIONGIVEN));
            if (point) point->Set(PMPoint(*left, *top));
            if (given) given->Set(true);
        }
        // The small integers and the byte widen to int32_t here, so one loop can set them. A
        // master spread has no page to choose, so its page number is 0 whatever was passed.
        const std::pair<PMIID, int32_t> ints[] = {
            {IID_ITESSARYARRANGEMENT, arrangement}, {IID_ITESSARYBOXACTION, boxAction},
            {IID_ITESSARYADDFRAME, addFrameToGroup}, {IID_ITESSARYTEXTINDEX, textIndex},
            {IID_ITESSARYREPLACECOUNT, replaceCount}, {IID_ITESSARYPAGENUMBER, file ? pageNumber : 0}};
        for (const auto& [iid, value] : ints) {
            InterfacePtr<IIntData> data(QueryCmdData<IIntData>(cmd, iid));
            if (data) data->Set(value);
        }
        const int32_t result = CmdUtils::ProcessCommand(cmd);
        if (result == kSuccess) {
            // The target works both ways: the frame to place into on the way in, the first
            // resulting item on the way out. It stays as it was when the command fails or leaves
            // an empty list.
            if (target && !cmd->GetItemList().IsEmpty()) *target = cmd->GetItemList().GetRef(0);
        } else {
            // Commands don't run while the global error code is set, so it is cleared for the ones
            // that follow. The return value is then the sole trace of the failure, and the caller
            // has to report it.
            ClearGlobalErrorCode();
        }
        return result;
    }
};

}  // namespace

// Follows the frame's tag to the group and the group's tag back to the frame. With frame 150
// naming group 200, group 200 must name 200 and 150. If a copy of the frame, 160, carries the same
// tag, the group still names 150, so 160 doesn't count as holding it.
bool TessaryFrameHoldsLiveGroup(const UIDRef& frame, UIDRef* group) {
    // Cleared before the first return, so a false result leaves no old reference with the caller.
    if (group) *group = UIDRef::gNull;
    InterfacePtr<ITessaryUtils> utils(GetExecutionContextSession(), IID_ITESSARYUTILS);
    if (!utils || !frame.GetDataBase()) return false;
    const UID uid = utils->GetPlacedGroupUID(frame);
    if (!uid.IsValid()) return false;
    const UIDRef candidate(frame.GetDataBase(), uid);
    // The order matters: the UID must exist before its interfaces are queried, and the back link
    // is read last, from an item known to be an item group.
    if (!TessaryIsLiveItem(candidate) || !utils->IsItemGroup(candidate) ||
        !utils->CheckGroupBackLink(candidate, frame))
        return false;
    if (group) *group = candidate;
    return true;
}

REGISTER_IMPLEMENTATION(TessaryUtils, kTessaryPrefix + 0x0F);

namespace {

// The texts of placing's own error codes.
constexpr CErrorStringService::Entry kTessaryErrors[] = {
    {kTessaryNoMasterError, "0x129a00kTessaryNoMasterErrorKey"},
    {kTessaryEmptySourceError, "0x129a00kTessaryEmptySourceErrorKey"},
    {kTessaryOwnFileError, "0x129a00kTessaryOwnFileErrorKey"},
};

// Supplies the texts that ReportTessaryPlaceFailure looks up by code. A new placing error needs a
// row in the table above as well as its constant, or the alert has no specific text to show.
class TessaryErrorStringService : public CErrorStringService {
public:
    explicit TessaryErrorStringService(IPMUnknown* boss)
        : CErrorStringService(boss, PluginID{kTessaryPrefix}, kTessaryErrors) {}
};

}  // namespace

REGISTER_IMPLEMENTATION(TessaryErrorStringService, kTessaryPrefix + 0x13);
