// Saving an item group: the selection copied as one group, either centred on
// the only page of a new document written to an item-group file, or onto
// the first page of a named master spread of its own document. A new
// item-group file takes the source document's properties along.
//
// The file form never leaves a half-made file: the new document is saved
// only when every step before worked (the host's save replaces the old file
// only once the new one is written), and the selected items get the file
// only after it was written, in one undo step. The master form runs whole
// inside TessarySaveCommand, so a failure undoes the master spread and the
// item data with it.
#include "TessarySave.h"

#include <algorithm>

#include "Command.h"
#include "CmdUtils.h"
#include "DocumentProperties.h"
#include "GlobalErrorCode.h"
#include "IDataBase.h"
#include "IDocFileHandler.h"
#include "IDocument.h"
#include "IDocumentUtils.h"
#include "IFileData.h"
#include "IGeometry.h"
#include "IMasterSpread.h"
#include "IMasterSpreadList.h"
#include "INewMasterSpreadCmdData.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadLayer.h"
#include "ISpreadList.h"
#include "IStringData.h"
#include "ITessaryUtils.h"
#include "ITransformUtils.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "TessaryPlacing.h"
#include "TessaryPrefs.h"

namespace {

constexpr double kTessaryMarginFactor = 0.15;
constexpr double kTessaryTolerance = 1e-8;

bool HasValidPath(const IDFile& file) { return !file.GetPath().empty(); }

// The union of the items' pasteboard bounds; false when none has geometry.
bool SelectionBounds(const UIDList& items, PMRect* bounds) {
    bool any = false;
    for (int32_t i = 0; i < items.Length(); ++i) {
        InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(items.GetRef(i)));
        if (!geometry) continue;
        const PMRect b = geometry->GetBBox(geometry->GetInnerToPasteboardMatrix());
        *bounds = any ? PMRect(std::min(bounds->Left(), b.Left()), std::min(bounds->Top(), b.Top()),
                               std::max(bounds->Right(), b.Right()), std::max(bounds->Bottom(), b.Bottom()))
                      : b;
        any = true;
    }
    return any;
}

void WriteItemName(const UIDList& items, const PMString& name) {
    for (int32_t i = 0; i < items.Length(); ++i) {
        InterfacePtr<IStringData> data(InstantiateAs<IStringData>(items.GetRef(i), IID_ITESSARYITEMNAME));
        if (data) data->Set(name);
    }
}

// A master spread named `name` emptied for reuse, or a new one; invalid
// when neither worked.
UID MasterTarget(IDataBase* db, const PMString& name) {
    InterfacePtr<IMasterSpreadList> masters(InstantiateAs<IMasterSpreadList>(UIDRef(db, db->GetRootUID())));
    if (!masters) return UID();
    for (int32_t i = 0; i < masters->GetMasterSpreadCount(); ++i) {
        const UIDRef ref(db, masters->GetNthMasterSpreadUID(i));
        InterfacePtr<IMasterSpread> master(InstantiateAs<IMasterSpread>(ref));
        if (!master || master->GetName() != name) continue;
        InterfacePtr<ISpread> spread(InstantiateAs<ISpread>(ref));
        UIDList old(db);
        if (spread && spread->GetNumPages() > 0) spread->GetItemsOnPage(0, &old, false);
        if (!old.IsEmpty() && TessaryDeleteItems(old) != kSuccess) return UID();
        return ref.GetUID();
    }
    InterfacePtr<ICommand> make(CmdUtils::CreateCommand(kNewMasterSpreadCmdBoss));
    InterfacePtr<INewMasterSpreadCmdData> data(make, IID_INEWMASTERSPREADCMDDATA);
    if (!make || !data) return UID();
    data->Set(name, PMString("0x129a00kTessaryMasterSpreadPrefixKey", PMString::kTranslateDuringCall), 1, -1,
              kInvalidUID);
    make->SetItemList(UIDList(UIDRef(db, db->GetRootUID())));
    if (CmdUtils::ProcessCommand(make) != kSuccess || make->GetItemList().IsEmpty()) return UID();
    return make->GetItemList().GetRef(0).GetUID();
}

// Moves the group so that its centre is the centre of the spread's first
// page.
int32_t CentreOnFirstPage(const UIDRef& group, const UIDRef& spreadRef) {
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(group));
    InterfacePtr<ISpread> spread(InstantiateAs<ISpread>(spreadRef));
    InterfacePtr<IGeometry> spreadGeometry(spread, IID_IGEOMETRY);
    InterfacePtr<ITransformUtils> transform(QueryTessarySession<ITransformUtils>());
    if (!geometry || !spread || !spreadGeometry || !transform || spread->GetNumPages() == 0) return kFailure;
    const PMRect bounds = geometry->GetBBox(geometry->GetInnerToPasteboardMatrix());
    const PMPoint centre = spreadGeometry->GetInnerToPasteboardMatrix().TransformPoint(
        spread->GetPageBounds(0).GetCenter());
    const PMReal left = centre.X() - bounds.Width() / 2;
    const PMReal top = centre.Y() - bounds.Height() / 2;
    return transform->MoveItems(UIDList(group), PMPoint(left - bounds.Left(), top - bounds.Top()));
}

// Steps 7 to 9 on a target spread: the copy, its group, its place.
int32_t CopyCentred(const UIDList& items, const UIDRef& targetDoc, UID spread) {
    InterfacePtr<ITessaryUtils> utils(QueryTessarySession<ITessaryUtils>());
    InterfacePtr<ISpreadLayer> layer(utils ? utils->GetSpreadLayer(targetDoc, spread) : nullptr);
    if (!layer) {
        SetGlobalErrorCode(kFailure);
        return kFailure;
    }
    IDataBase* db = targetDoc.GetDataBase();
    const UIDRef group = TessaryCopyIntoLayer(items, UIDRef(db, ::GetUID(layer.get())));
    if (!group.GetDataBase()) {
        if (GetGlobalErrorCode() == kSuccess) SetGlobalErrorCode(kFailure);
        return GetGlobalErrorCode();
    }
    return CentreOnFirstPage(group, UIDRef(db, layer->GetSpreadUID()));
}

// The source document's property set (when the preferences ask for it,
// through the host's set command) and its workspace's value pair go to the
// new document. A refused set command fails the save.
int32_t CopyDocumentSettings(IDataBase* sourceDB, const UIDRef& target) {
    const UIDRef source(sourceDB, sourceDB->GetRootUID());
    InterfacePtr<IDocumentProperties> properties(
        TessaryPrefs().copyDocumentSettings ? InstantiateAs<IDocumentProperties>(source) : nullptr);
    if (properties) {
        InterfacePtr<ICommand> set(CmdUtils::CreateCommand(kSetDocumentPropertiesCmdBoss));
        InterfacePtr<IDocumentProperties> data(set, IID_IDOCUMENTPROPERTIESCMDDATA);
        if (!set || !data) {
            SetGlobalErrorCode(kFailure);
            return kFailure;
        }
        data->Set(properties->Get());
        set->SetItemList(UIDList(target));
        if (CmdUtils::ProcessCommand(set) != kSuccess) return kFailure;
    }
    InterfacePtr<IDocument> from(InstantiateAs<IDocument>(source));
    InterfacePtr<IDocument> to(InstantiateAs<IDocument>(target));
    InterfacePtr<IIntPairData> pair(from ? InstantiateAs<IIntPairData>(from->GetDocWorkSpace()) : nullptr);
    InterfacePtr<IIntPairData> copy(to ? InstantiateAs<IIntPairData>(to->GetDocWorkSpace()) : nullptr);
    if (pair && copy) copy->Set(pair->GetFirst(), pair->GetSecond());
    return kSuccess;
}

int32_t SaveToFile(const UIDList& items, const IDFile& file, PMRect bounds) {
    const PMReal shorter = bounds.Height() - bounds.Width() > kTessaryTolerance ? bounds.Width() : bounds.Height();
    const PMReal margin = 2 * kTessaryMarginFactor * shorter;
    NewDocumentSettings settings;
    settings.pageWidth = bounds.Width() + 2 * margin;
    settings.pageHeight = bounds.Height() + 2 * margin;
    settings.wide = settings.pageWidth >= settings.pageHeight - kTessaryTolerance;
    settings.pageCount = 1;
    settings.pagesPerSpread = 1;
    InterfacePtr<IDocumentUtils> docs(QueryTessarySession<IDocumentUtils>());
    UIDRef target;
    if (!docs || docs->CreateNewDocument(settings, 0, &target) != kSuccess || !target.GetDataBase()) {
        if (GetGlobalErrorCode() == kSuccess) SetGlobalErrorCode(kFailure);
        return kFailure;
    }
    int32_t result = CopyDocumentSettings(items.GetDataBase(), target);
    if (result == kSuccess) result = CopyCentred(items, target, UID());
    CmdUtils::ProcessScheduledCmds();
    InterfacePtr<IDocFileHandler> handler(docs->QueryDocFileHandler(target));
    if (result == kSuccess) {
        result = handler && handler->CanSaveAs(target) ? handler->SaveAs(target, file, 0) : kFailure;
        if (result != kSuccess && GetGlobalErrorCode() == kSuccess) SetGlobalErrorCode(result);
    }
    // The new document goes whatever happened. The host closes nothing while
    // an error is pending, so the error of an earlier step waits meanwhile;
    // a failed close is reported unless an earlier step failed already.
    const int32_t pending = GetGlobalErrorCode();
    ClearGlobalErrorCode();
    if (handler && handler->CanClose(target)) {
        const int32_t closed = handler->Close(target, 0, false, IDocFileHandler::kCloseWithoutSaving);
        if (result == kSuccess) result = closed;
    }
    if (pending != kSuccess) SetGlobalErrorCode(pending);
    return result;
}

class TessarySaveCommand : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("0x129a00kTessarySaveCommandKey", PMString::kTranslateDuringCall); }
    bool LowMemIsOK() const override { return false; }

    void Do() override {
        if (GetItemList().IsEmpty()) return;
        InterfacePtr<IFileData> file(static_cast<IFileData*>(QueryInterface(IID_ITESSARYITEMFILE)));
        InterfacePtr<IStringData> name(static_cast<IStringData*>(QueryInterface(IID_ITESSARYITEMNAME)));
        const IDFile f = file ? file->GetFile() : IDFile();
        const PMString n = name ? name->GetString() : PMString();
        if (!HasValidPath(f) && n.IsEmpty()) {
            SetGlobalErrorCode(kFailure);
            return;
        }
        // A failure must fail the command, so that the host takes back the
        // master spread and the item data it made.
        const UIDList items = GetItemList();
        if (SaveItemGroup(items, f, n) != kSuccess && GetGlobalErrorCode() == kSuccess) SetGlobalErrorCode(kFailure);
    }
};

// Gives each item its item-group file; one undo step after a saved file.
class TessarySetItemFileCommand : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("0x129a00kTessarySaveCommandKey", PMString::kTranslateDuringCall); }

    void Do() override {
        InterfacePtr<IFileData> file(static_cast<IFileData*>(QueryInterface(IID_ITESSARYITEMFILE)));
        if (!file) return;
        const UIDList& items = GetItemList();
        for (int32_t i = 0; i < items.Length(); ++i) {
            InterfacePtr<IFileData> data(InstantiateAs<IFileData>(items.GetRef(i), IID_ITESSARYITEMFILE));
            if (data) data->Set(file->GetFile());
        }
    }
};

}  // namespace

int32_t SaveItemGroup(const UIDList& items, const IDFile& file, const PMString& name) {
    if (items.IsEmpty() || !items.GetDataBase()) return kFailure;
    const bool fileForm = HasValidPath(file);
    if (!fileForm && name.IsEmpty()) {
        SetGlobalErrorCode(kFailure);
        return kFailure;
    }
    PMRect bounds;
    if (!SelectionBounds(items, &bounds)) {
        SetGlobalErrorCode(kFailure);
        return kFailure;
    }
    bounds = PMRect(0, 0, bounds.Width(), bounds.Height());
    if (fileForm) return SaveToFile(items, file, bounds);

    WriteItemName(items, name);
    IDataBase* db = items.GetDataBase();
    const UID spread = MasterTarget(db, name);
    if (!spread.IsValid()) {
        if (GetGlobalErrorCode() == kSuccess) SetGlobalErrorCode(kFailure);
        return kFailure;
    }
    return CopyCentred(items, UIDRef(db, db->GetRootUID()), spread);
}

int32_t ProcessTessarySave(const UIDList& items, const PMString& name) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kTessarySaveCmdBoss));
    if (!cmd) return kFailure;
    InterfacePtr<IStringData> data(static_cast<IStringData*>(cmd->QueryInterface(IID_ITESSARYITEMNAME)));
    if (data) data->Set(name);
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd);
}

int32_t ProcessTessarySetItemFile(const UIDList& items, const IDFile& file) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kTessarySetItemFileCmdBoss));
    if (!cmd) return kFailure;
    InterfacePtr<IFileData> data(static_cast<IFileData*>(cmd->QueryInterface(IID_ITESSARYITEMFILE)));
    if (data) data->Set(file);
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd);
}

REGISTER_IMPLEMENTATION(TessarySaveCommand, kTessaryPrefix + 0x14);
REGISTER_IMPLEMENTATION(TessarySetItemFileCommand, kTessaryPrefix + 0x18);
