// TessaryImportCommand: places the page items of one page of an item-group
// file (any host document), or of a named master spread of the target
// document, as one group, fits it to its target and tags both. One undo
// step: a failure anywhere before the group stands fails the command, and
// the host restores what it had changed (a group it replaced among them).
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "Command.h"
#include "CmdUtils.h"
#include "FileUtils.h"
#include "GlobalErrorCode.h"
#include "IApplication.h"
#include "IApplyMasterCmdData.h"
#include "IBoolData.h"
#include "ICurrentSpread.h"
#include "IDataBase.h"
#include "IDocFileHandler.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IDocumentUtils.h"
#include "IFileData.h"
#include "IGeometry.h"
#include "IGeometryPrefs.h"
#include "IHierarchy.h"
#include "IIntData.h"
#include "IItemLockUtils.h"
#include "ILayoutControlData.h"
#include "ILayoutCurrentPage.h"
#include "IMasterItemSetting.h"
#include "IMasterSpread.h"
#include "IMasterSpreadList.h"
#include "IMasterSpreadUtils.h"
#include "IMultiColumnTextFrame.h"
#include "IOwnerPageUtils.h"
#include "IPageList.h"
#include "IPointData.h"
#include "ISelectionUtils.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadLayer.h"
#include "ISpreadList.h"
#include "IStringData.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "ITextUtils.h"
#include "ITransformUtils.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "ITessaryUtils.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"
#include "SessionWorkspace.h"
#include "TessaryPlacing.h"
#include "TessaryPrefs.h"
#include "TessarySnapshotData.h"
#include "WideString.h"

namespace {

// Runs `cmd` and, when it fails, forgets its error: for the steps after the
// group stands, whose failures leave the placement in force.
void ProcessKeepingPlacement(ICommand* cmd) {
    // A null command is skipped, so callers can pass on what CreateCommand gave them without
    // testing it first.
    if (cmd && CmdUtils::ProcessCommand(cmd) != kSuccess) ClearGlobalErrorCode();
}

// The same forgiveness for helpers that return a result code instead of a command: the error is
// dropped and the work goes on.
void ResetAfterFailure(int32_t result) {
    if (result != kSuccess) ClearGlobalErrorCode();
}

// Switches off the allow-override setting of every item on every page of
// every master spread.
void ResetMasterItemSettings(IDataBase* db) {
    // The master spread list hangs on the document's root object. Settings are written only where
    // they are on, so other items are not touched.
    InterfacePtr<IMasterSpreadList> masters(InstantiateAs<IMasterSpreadList>(UIDRef(db, db->GetRootUID())));
    if (!masters) return;
    for (int32_t m = 0; m < masters->GetMasterSpreadCount(); ++m) {
        InterfacePtr<ISpread> spread(InstantiateAs<ISpread>(UIDRef(db, masters->GetNthMasterSpreadUID(m))));
        if (!spread) continue;
        for (int32_t p = 0; p < spread->GetNumPages(); ++p) {
            UIDList items(db);
            spread->GetItemsOnPage(p, &items, false);
            for (int32_t i = 0; i < items.Length(); ++i) {
                InterfacePtr<IMasterItemSetting> setting(InstantiateAs<IMasterItemSetting>(items.GetRef(i)));
                if (setting && setting->GetAllowOverride()) setting->SetAllowOverride(false);
            }
        }
    }
}

// Uses the kind of bounds the user prefers, and falls back to the plain bounding box when that
// preference cannot be had. An item without geometry gives a default point, not an error.
PMPoint Centre(const UIDRef& item) {
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
    InterfacePtr<IGeometryPrefs> prefs(InstantiateAs<IGeometryPrefs>(GetSessionWorkspace()));
    if (!geometry) return PMPoint();
    const PMRect bounds = prefs ? geometry->GetBoundsOfKind(prefs->GetPreferredBounds(),
                                                            geometry->GetInnerToPasteboardMatrix())
                                : geometry->GetBBox(geometry->GetInnerToPasteboardMatrix());
    return bounds.GetCenter();
}

// Turns the items by `degrees` about the centre of the pivot's bounds.
void RotateAboutCentre(const UIDList& items, const UIDRef& pivot, PMReal degrees) {
    // The centre is taken before anything turns, and the pivot need not be among the items: the
    // placed group is turned about its target frame this way.
    InterfacePtr<ITransformUtils> transform(QueryTessarySession<ITransformUtils>());
    if (transform) ResetAfterFailure(transform->RotateItems(items, degrees, Centre(pivot)));
}

// When it returns false, *bounds keeps its old value, so callers must test the result first.
// Unlike Centre, it does not consult the bounds preference.
bool PasteboardBounds(const UIDRef& item, PMRect* bounds) {
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(item));
    if (!geometry) return false;
    *bounds = geometry->GetBBox(geometry->GetInnerToPasteboardMatrix());
    return true;
}

// The work is split so that Do only reports the error and Place does the steps in order. The
// helpers between them open and close the source, collect its items, pick the layer and handle
// inline placing. The item list has two roles: on entry it names the target document through its
// database, and after the copy it holds the new group.
class TessaryImportCommand : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("0x129a00kTessaryImportCommandKey", PMString::kTranslateDuringCall); }
    bool LowMemIsOK() const override { return false; }

    void Do() override {
        // The document is known only through this list, so an empty one ends the command without
        // an error or a change.
        if (GetItemList().IsEmpty()) return;
        const int32_t error = Place();
        if (error != kSuccess) SetGlobalErrorCode(error);
    }

private:
    template <class T>
    T* Data(PMIID iid) const {
        // The result is unchecked: T must be the interface that iid stands for, and it may be
        // null. Callers put it in an InterfacePtr, which takes over the reference.
        return static_cast<T*>(const_cast<TessaryImportCommand*>(this)->QueryInterface(iid));
    }
    // The fallback applies only when the command lacks the interface; a stored value is returned
    // as it is, whatever its range.
    int32_t Int(PMIID iid, int32_t fallback) const {
        InterfacePtr<IIntData> data(Data<IIntData>(iid));
        return data ? data->Get() : fallback;
    }

    // The source document and how it came: opened here (closed at the end),
    // or a private copy of a document the user has open (closed and deleted).
    struct Source {
        // Null until OpenSource succeeds, and null again once CloseSource has closed it.
        UIDRef doc;
        // Decides ownership: when false, the document belongs to the user's session and
        // CloseSource leaves it open.
        bool openedHere = false;
        // Has a path only for the private copy, and it is this path that tells CloseSource to
        // delete a file.
        IDFile scratch;
    };

    // Can be called on each way out of Place: it does nothing for a name-based placing, for the
    // user's own open document, or a second time. Closing comes before deleting the file. Failures
    // of either are ignored because the copied group no longer needs the source.
    void CloseSource(Source& source) {
        if (!source.openedHere || !source.doc.GetDataBase()) return;
        InterfacePtr<IDocumentUtils> utils(QueryTessarySession<IDocumentUtils>());
        InterfacePtr<IDocFileHandler> handler(utils ? utils->QueryDocFileHandler(source.doc) : nullptr);
        // Closing without saving also drops the changes ReleaseMasterItems made, so they are not
        // written to the source file.
        if (handler) ResetAfterFailure(handler->Close(source.doc, 0, false, IDocFileHandler::kCloseWithoutSaving));
        if (!source.scratch.GetPath().empty()) {
            std::error_code ec;
            // The error_code form reports a failure instead of throwing, so a file that cannot be
            // deleted does not interrupt the command.
            std::filesystem::remove(source.scratch.GetPath(), ec);
        }
        source.doc = UIDRef::gNull;
    }

    // Chooses one of three ways. An open document is used directly when its master items are not
    // wanted, an open document is copied when they are, and a file that is not open is opened
    // here. On failure it cleans up an unopened copy itself, because Place then returns without
    // calling CloseSource.
    int32_t OpenSource(const IDFile& file, bool wasOpen, bool releaseMasters, Source* source) {
        InterfacePtr<IDocumentUtils> utils(QueryTessarySession<IDocumentUtils>());
        InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
        InterfacePtr<IDocumentList> list(app, IID_IDOCUMENTLIST);
        if (!utils || !list) return kFailure;
        if (wasOpen) {
            InterfacePtr<IDocument> open(list->FindDocByFile(file));
            if (!open) return kFailure;
            const UIDRef openRef(open->GetDocumentDataBase(), open->GetDocumentDataBase()->GetRootUID());
            if (!releaseMasters) {
                // openedHere stays false here, which is what keeps CloseSource from closing the
                // user's document.
                source->doc = openRef;
                return kSuccess;
            }
            // Releasing master items changes the source: work on a private
            // copy, so a document the user has open is never altered.
            InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(openRef));
            IDFile scratch;
            if (!handler || FileUtils::CreateUniqueTemporaryFile("Tessary", "Source.ty", &scratch) != 0 ||
                handler->SaveACopy(openRef, scratch, 0) != kSuccess) {
                ClearGlobalErrorCode();
                return kFailure;
            }
            // Recorded before opening, so that once the copy is open CloseSource knows which file
            // to delete.
            source->scratch = scratch;
            if (utils->OpenDocument(scratch, 0, false, &source->doc) != kSuccess || !source->doc.GetDataBase()) {
                ClearGlobalErrorCode();
                std::error_code ec;
                // CloseSource will not run for this source, so the copy has to be deleted here.
                std::filesystem::remove(scratch.GetPath(), ec);
                return kFailure;
            }
            source->openedHere = true;
            return kSuccess;
        }
        if (utils->OpenDocument(file, 0, false, &source->doc) != kSuccess || !source->doc.GetDataBase()) {
            ClearGlobalErrorCode();
            return kFailure;
        }
        source->openedHere = true;
        return kSuccess;
    }

    // Turns master items into page items in three steps, and their order matters: the settings are
    // reset, the master items are overridden on the pages, and then the master is taken off.
    // Taking it off first would leave nothing to override. Only a document opened by this command
    // may be passed in, since its pages really change.
    void ReleaseMasterItems(IDataBase* db) {
        const TessaryAppPrefsRec& prefs = TessaryPrefs();
        ResetMasterItemSettings(db);
        InterfacePtr<IPageList> pages(InstantiateAs<IPageList>(UIDRef(db, db->GetRootUID())));
        InterfacePtr<IMasterSpreadUtils> masters(QueryTessarySession<IMasterSpreadUtils>());
        if (!pages || !masters) return;
        UIDList all(db);
        for (int32_t i = 0; i < pages->GetPageCount(); ++i) all.Append(pages->GetNthPageUID(i));
        if (all.IsEmpty()) return;
        // Every master item becomes an ordinary item of each page that shows
        // it, whatever its own allow-override setting says.
        int32_t options = 0;
        // The two options combine as bits: with hidden items excluded and locked ones included,
        // only kSkipHidden is set.
        if (!prefs.includeHiddenItems) options |= IMasterSpreadUtils::kSkipHidden;
        if (!prefs.includeLockedItems) options |= IMasterSpreadUtils::kSkipLocked;
        InterfacePtr<ICommand> overrideCmd(masters->CreateOverrideCommand(all, false, options));
        ProcessKeepingPlacement(overrideCmd);
        InterfacePtr<ICommand> apply(CmdUtils::CreateCommand(kApplyMasterCmdBoss));
        InterfacePtr<IApplyMasterCmdData> data(apply, IID_IAPPLYMASTERCMDDATA);
        if (apply && data) {
            // A null master removes the assignment from the pages, while kKeepOverrides leaves the
            // items just overridden in place.
            data->Set(UIDRef::gNull, IApplyMasterCmdData::kKeepOverrides);
            apply->SetItemList(all);
            ProcessKeepingPlacement(apply);
        }
    }

    // pageNumber is a zero-based index over the whole document. It is first translated into a
    // spread and a page within it, because items are asked for by spread. An index the lookup
    // rejects gives kFailure; a page without items gives success and an empty list, which Place
    // judges.
    int32_t PageItems(IDataBase* db, int32_t pageNumber, UIDList* items) {
        InterfacePtr<IOwnerPageUtils> owner(QueryTessarySession<IOwnerPageUtils>());
        InterfacePtr<ISpreadList> spreads(InstantiateAs<ISpreadList>(UIDRef(db, db->GetRootUID())));
        int32_t spreadIndex = -1;
        int32_t pageInSpread = -1;
        if (!owner || !spreads || !owner->GetPageByIndex(db, pageNumber, &spreadIndex, &pageInSpread))
            return kFailure;
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(spreadIndex));
        if (!spread) return kFailure;
        spread->GetItemsOnPage(pageInSpread, items, false);
        return kSuccess;
    }

    // The first master spread with exactly this name wins, and only its first page is read. If it
    // has no pages or no items, the result is still success with an empty list, so Place can
    // report an empty source rather than a missing master.
    int32_t MasterItems(IDataBase* db, const PMString& name, UIDList* items) {
        InterfacePtr<IMasterSpreadList> masters(InstantiateAs<IMasterSpreadList>(UIDRef(db, db->GetRootUID())));
        if (!masters) return kFailure;
        for (int32_t i = 0; i < masters->GetMasterSpreadCount(); ++i) {
            const UIDRef ref(db, masters->GetNthMasterSpreadUID(i));
            InterfacePtr<IMasterSpread> master(InstantiateAs<IMasterSpread>(ref));
            if (!master || master->GetName() != name) continue;
            InterfacePtr<ISpread> spread(InstantiateAs<ISpread>(ref));
            if (spread && spread->GetNumPages() > 0) spread->GetItemsOnPage(0, items, false);
            return kSuccess;
        }
        return kTessaryNoMasterError;
    }

    // Drops locked and hidden items unless the preferences include them. Without the lock
    // interface nothing is dropped. Order is kept, and the result belongs to the source's
    // database, so it is of use only while the source is open.
    static UIDList Filtered(const UIDList& items) {
        const TessaryAppPrefsRec& prefs = TessaryPrefs();
        InterfacePtr<IItemLockUtils> lock(QueryTessarySession<IItemLockUtils>());
        UIDList kept(items.GetDataBase());
        for (int32_t i = 0; i < items.Length(); ++i) {
            const UIDRef item = items.GetRef(i);
            if (lock && !prefs.includeLockedItems && lock->IsLocked(item)) continue;
            if (lock && !prefs.includeHiddenItems && lock->IsHidden(item)) continue;
            kept.Append(item.GetUID());
        }
        return kept;
    }

    // Prefers the layer the target already lies on, so the group lands on the same spread as its
    // frame. Without a usable target, the layer comes from the current spread, or from a null
    // spread id when there is none. A null result stops the placing.
    UIDRef TargetLayer(const UIDRef& docRef, const UIDRef& target, bool targetValid) {
        IDataBase* db = docRef.GetDataBase();
        if (targetValid) {
            InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(target));
            if (node && node->GetSpreadLayerUID().IsValid()) return UIDRef(db, node->GetSpreadLayerUID());
        }
        InterfacePtr<ICurrentSpread> current(InstantiateAs<ICurrentSpread>(docRef));
        InterfacePtr<ITessaryUtils> utils(QueryTessarySession<ITessaryUtils>());
        if (!utils) return UIDRef::gNull;
        InterfacePtr<ISpreadLayer> layer(
            utils->GetSpreadLayer(docRef, current ? current->GetCurrentSpreadUID() : UID()));
        return layer ? UIDRef(db, ::GetUID(layer.get())) : UIDRef::gNull;
    }

    // The group as the inline object of the text frame's story; false
    // (nothing changed) when the frame has no story or the index and count
    // do not fit it.
    bool PlaceInline(const UIDRef& frame, const UIDRef& group, int32_t index, int32_t count) {
        IDataBase* db = frame.GetDataBase();
        InterfacePtr<IMultiColumnTextFrame> columns(InstantiateAs<IMultiColumnTextFrame>(frame));
        if (!columns) {
            InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(frame));
            // The given frame may be only the outer item, with the text column as its first child.
            if (node && node->GetChildCount() > 0)
                columns.reset(InstantiateAs<IMultiColumnTextFrame>(UIDRef(db, node->GetChildUID(0))));
        }
        if (!columns || !columns->GetTextModelUID().IsValid()) return false;
        const UIDRef story(db, columns->GetTextModelUID());
        InterfacePtr<ITextModel> text(InstantiateAs<ITextModel>(story));
        InterfacePtr<ITextModelCmds> cmds(InstantiateAs<ITextModelCmds>(story));
        InterfacePtr<ITextUtils> textUtils(QueryTessarySession<ITextUtils>());
        if (!text || !cmds || !textUtils) return false;
        // The index and count come from callers: anything outside the story
        // (its final character included) leaves it untouched.
        const int32_t length = text->TotalLength();
        // The story's final character must stay last, so -1 means just before it: in a story of 11
        // characters, index 10.
        if (index == -1) index = length - 1;
        // With 11 characters and index 4, at most 11 - 1 - 4 = 6 characters can be replaced.
        // Comparing count with the remainder, rather than adding index and count, avoids an
        // overflow for large values.
        if (index < 0 || index >= length || count < 0 || count > length - 1 - index) return false;
        // The old text goes first, so the same index is still right for the anchor that takes its
        // place.
        if (count > 0) {
            InterfacePtr<ICommand> remove(cmds->DeleteCmd(index, count));
            if (!remove || CmdUtils::ProcessCommand(remove) != kSuccess) return false;
        }
        WideString anchor;
        // The object replacement character stands in the text for the inline object; the group is
        // then bound to it at this index.
        anchor.Append(char16_t(0xFFFC));
        InterfacePtr<ICommand> insert(cmds->InsertCmd(index, anchor));
        if (!insert || CmdUtils::ProcessCommand(insert) != kSuccess) return false;
        InterfacePtr<ICommand> inlineCmd(textUtils->BuildInlineCmd(story, index, group));
        return inlineCmd && CmdUtils::ProcessCommand(inlineCmd) == kSuccess;
    }

    int32_t Place();
};

// Works through numbered steps: inputs, target, old group, source items, copy, then inline or free
// placing. Up to the measuring of the bounds a failure is returned and fails the command; after
// the move, failures are mostly dropped. Keep the steps that can fail outright before those that
// only refine the result.
int32_t TessaryImportCommand::Place() {
    const TessaryAppPrefsRec& prefs = TessaryPrefs();
    IDataBase* db = GetItemList().GetDataBase();
    const UIDRef docRef(db, db->GetRootUID());
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(docRef));
    if (!document) return kFailure;

    // 1-2: what to place.
    InterfacePtr<IFileData> fileData(Data<IFileData>(IID_ITESSARYITEMFILE));
    const IDFile file = fileData ? fileData->GetFile() : IDFile();
    // Tested before anything changes. A document that was never saved has no file of its own to
    // compare.
    if (!document->IsNeverSaved() && TessarySameFile(document->GetDocumentFile(), file)) return kTessaryOwnFileError;
    // A file that exists takes precedence over a name. If the path is empty or is not a regular
    // file, the name is used, and with neither the command fails.
    const bool fileForm = !file.GetPath().empty() && FileUtils::IsRegularFile(file);
    InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocumentList> openDocs(app, IID_IDOCUMENTLIST);
    // Noted before the source is opened, because OpenSource must know whether the document was
    // already the user's.
    const bool wasOpen = fileForm && openDocs && openDocs->IsFileOpen(file);
    InterfacePtr<IStringData> nameData(Data<IStringData>(IID_ITESSARYITEMNAME));
    const PMString name = nameData ? nameData->GetString() : PMString();
    if (!fileForm && name.IsEmpty()) return kFailure;

    // 3-5: the target, the position and the arrangement.
    InterfacePtr<IUIDData> targetData(Data<IUIDData>(IID_ITESSARYTARGET));
    // A target from another document is treated as no target, since the ids are resolved in this
    // document's database.
    const UIDRef target = targetData && targetData->GetItemDataBase() == db ? targetData->GetRef() : UIDRef::gNull;
    const bool targetValid = TessaryIsLiveItem(target);
    InterfacePtr<ITransformUtils> transform(QueryTessarySession<ITransformUtils>());
    const PMReal rotation = targetValid && transform ? transform->GetRotationAngle(target) : 0.0;
    const PMReal h = targetValid ? 360.0 - rotation : 0.0;
    InterfacePtr<IBoolData> givenData(Data<IBoolData>(IID_ITESSARYPOSITIONGIVEN));
    InterfacePtr<IPointData> pointData(Data<IPointData>(IID_ITESSARYPOSITION));
    const bool positionGiven = givenData && givenData->Get() && pointData;
    const PMPoint position = positionGiven ? pointData->Get() : PMPoint();
    InterfacePtr<ITessarySnapshotData> snapshot(InstantiateAs<ITessarySnapshotData>(docRef));
    // While this is set, the target is not deleted, tagged, resized or grouped at the end; the
    // group is still placed.
    const bool placeBusy = snapshot && snapshot->GetPlaceBusy() != 0;
    const int32_t arrangement = Int(IID_ITESSARYARRANGEMENT, 0);
    // Values other than 0 and 1 defer to the preference: arrangement 2 with a default of 1 sends
    // the group to the back. If the default is neither 0 nor 1, the stacking order is left alone.
    // At most one of front and back is true.
    const bool other = arrangement != 0 && arrangement != 1;
    const bool front = arrangement == 0 || (other && prefs.defaultArrangement == 0);
    const bool back = arrangement == 1 || (other && prefs.defaultArrangement == 1);

    // 6: the group placed for this frame before goes first.
    UIDRef previous;
    if (targetValid && prefs.replacePreviousGroup && TessaryFrameHoldsLiveGroup(target, &previous)) {
        const int32_t removed = TessaryDeleteItems(UIDList(previous));
        // Returning the error here fails the command before any source has been opened, so there
        // is nothing to close.
        if (removed != kSuccess) return removed;
    }

    // 7-10: the source's items.
    Source source;
    UIDList items(db);
    int32_t error = kSuccess;
    if (fileForm) {
        error = OpenSource(file, wasOpen, prefs.includeMasterItems != 0, &source);
        if (error != kSuccess) return error;
        if (prefs.includeMasterItems) ReleaseMasterItems(source.doc.GetDataBase());
        // The list must be tied to the source's database before it is filled, because its ids mean
        // nothing in the target document.
        items = UIDList(source.doc.GetDataBase());
        error = PageItems(source.doc.GetDataBase(), Int(IID_ITESSARYPAGENUMBER, 0), &items);
    } else {
        error = MasterItems(db, name, &items);
    }
    // Judged before filtering: a page with no items gives this error, while a page whose items are
    // all filtered out ends in kFailure below.
    if (error == kSuccess && items.IsEmpty()) error = kTessaryEmptySourceError;
    if (error != kSuccess) {
        CloseSource(source);
        return error;
    }
    const UIDList filtered = Filtered(items);

    // 11-13: the copy, its data and its back-link; the source closes.
    const UIDRef layer = TargetLayer(docRef, target, targetValid);
    if (!layer.GetDataBase()) {
        CloseSource(source);
        return kFailure;
    }
    // Success is judged by the returned group alone, which is why the error code is cleared
    // straight after.
    UIDRef placed = filtered.IsEmpty() ? UIDRef::gNull : TessaryCopyIntoLayer(filtered, layer);
    ClearGlobalErrorCode();
    // The filtered list must not be used after this point, because its database may be gone;
    // placed lives in the target document.
    CloseSource(source);
    if (!placed.GetDataBase() || !placed.GetUID().IsValid()) return kFailure;
    // Set already here because the inline case returns early, and the command's list should name
    // the new group then too.
    SetItemList(UIDList(placed));
    if (fileForm) {
        InterfacePtr<IFileData> groupFile(InstantiateAs<IFileData>(placed, IID_ITESSARYITEMFILE));
        // The file the caller named is recorded, not the temporary copy, which has been deleted by
        // now.
        if (groupFile) groupFile->Set(file);
    } else {
        InterfacePtr<IStringData> groupName(InstantiateAs<IStringData>(placed, IID_ITESSARYITEMNAME));
        if (groupName) groupName->Set(name);
    }
    InterfacePtr<ITessaryUtils> utils(QueryTessarySession<ITessaryUtils>());
    if (!utils) return kFailure;
    // A group placed without a target gets a null back-link, so the link is written in both cases.
    ResetAfterFailure(utils->SetGroupBackLink(placed, targetValid ? target : UIDRef(db, UID())));

    // 14-15: inline into the target's story.
    const int32_t textIndex = Int(IID_ITESSARYTEXTINDEX, -2);
    if (targetValid && textIndex != -2 &&
        PlaceInline(target, placed, textIndex, Int(IID_ITESSARYREPLACECOUNT, 0))) {
        // An inline group takes its place from the text, so moving, turning, arranging and the box
        // action are all skipped.
        return kSuccess;
    }
    // Inline placing that did not succeed is not fatal: the group already exists and is placed
    // freely instead.
    ClearGlobalErrorCode();

    // 16: position.
    PMRect bounds;
    // Measured before the move, since both the offset and the final rectangle are worked out from
    // these bounds.
    if (!transform || !PasteboardBounds(placed, &bounds)) return kFailure;
    if (targetValid) {
        InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(target));
        // The ids are collected first and deleted together, because deleting during the walk would
        // shift the child indexes.
        UIDList children(db);
        for (int32_t i = 0; node && i < node->GetChildCount(); ++i) children.Append(node->GetChildUID(i));
        if (!children.IsEmpty()) ResetAfterFailure(TessaryDeleteItems(children));
    }
    PMPoint wanted;
    const bool turn = targetValid && !positionGiven && prefs.matchTargetRotation && std::fabs(h) >= 1e-8;
    if (positionGiven) {
        // A given position is the group's top left corner in pasteboard coordinates, and it takes
        // precedence over the target's corner.
        wanted = position;
    } else if (targetValid) {
        // With a frame turned by 30 degrees, it is first turned by -30 so its bounds are those of
        // the upright frame. The group is set at their corner, and both are later turned by 30.
        if (turn) RotateAboutCentre(UIDList(target), target, -rotation);
        PMRect targetBounds;
        if (!PasteboardBounds(target, &targetBounds)) return kFailure;
        wanted = targetBounds.LeftTop();
    } else {
        PMPoint centre;
        bool found = false;
        InterfacePtr<ISelectionUtils> selection(QueryTessarySession<ISelectionUtils>());
        InterfacePtr<ILayoutControlData> view(selection ? selection->QueryFrontLayoutView() : nullptr);
        InterfacePtr<ILayoutCurrentPage> page(view, IID_ILAYOUTCURRENTPAGE);
        // The front view may show another document, whose current page would have no meaning here.
        if (page && view->GetDocumentRef().GetDataBase() == db) {
            PMRect pageBounds;
            if (PasteboardBounds(UIDRef(db, page->GetCurrentPageUID()), &pageBounds)) {
                centre = pageBounds.GetCenter();
                found = true;
            }
        }
        // Without a usable view, the centre of the first page of the layer's spread is taken.
        if (!found) {
            InterfacePtr<ISpreadLayer> spreadLayer(InstantiateAs<ISpreadLayer>(layer));
            InterfacePtr<ISpread> spread(
                spreadLayer ? InstantiateAs<ISpread>(UIDRef(db, spreadLayer->GetSpreadUID())) : nullptr);
            InterfacePtr<IGeometry> spreadGeometry(spread, IID_IGEOMETRY);
            if (spread && spread->GetNumPages() > 0 && spreadGeometry) {
                const PMRect pageBounds = spread->GetPageBounds(0);
                // Page bounds are in the spread's own coordinates, so the point is converted to
                // the pasteboard before use.
                centre = spreadGeometry->GetInnerToPasteboardMatrix().TransformPoint(pageBounds.GetCenter());
            }
        }
        // Converts a centre to a top left corner: a group of 200 by 100 around (300, 400) starts
        // at (200, 350).
        wanted = PMPoint(centre.X() - bounds.Width() / 2, centre.Y() - bounds.Height() / 2);
    }
    // MoveItems takes a distance, not a destination: from (100, 50) to (200, 350) it is (100,
    // 300).
    ResetAfterFailure(transform->MoveItems(UIDList(placed), PMPoint(wanted.X() - bounds.Left(),
                                                                   wanted.Y() - bounds.Top())));
    // Worked out from the wanted corner and the measured size, and before any turning; box action
    // 2 gives the target these bounds.
    const PMRect moved(wanted.X(), wanted.Y(), wanted.X() + bounds.Width(), wanted.Y() + bounds.Height());
    if (turn) {
        RotateAboutCentre(UIDList(target), target, rotation);
        // The pivot is the target and not the group, so the group follows its frame instead of
        // spinning on the spot.
        RotateAboutCentre(UIDList(placed), target, rotation);
    }
    if (back) {
        InterfacePtr<ICommand> arrange(CmdUtils::CreateCommand(kSendToBackCmdBoss));
        if (arrange) arrange->SetItemList(UIDList(placed));
        ProcessKeepingPlacement(arrange);
    } else if (front) {
        InterfacePtr<ICommand> arrange(CmdUtils::CreateCommand(kBringToFrontCmdBoss));
        if (arrange) arrange->SetItemList(UIDList(placed));
        ProcessKeepingPlacement(arrange);
        InterfacePtr<ISelectionUtils> selection(QueryTessarySession<ISelectionUtils>());
        // Only a group brought to the front also becomes the selection; one sent to the back
        // leaves the selection as it was.
        if (selection) selection->SelectPageItems(UIDList(placed), ISelectionUtils::kReplace, 0, 0);
    }
    if (targetValid && !placeBusy) {
        const int32_t action = Int(IID_ITESSARYBOXACTION, 0);
        if (action == 1) {
            // A deleted target can be neither tagged, resized nor grouped, hence the separate
            // branch.
            ResetAfterFailure(TessaryDeleteItems(UIDList(target)));
        } else {
            // The tag is tied to the same preference that lets a later placing remove the earlier
            // group.
            if (prefs.replacePreviousGroup) ResetAfterFailure(utils->SetPlacedGroupTag(target, placed.GetUID()));
            if (action == 2) ResetAfterFailure(transform->SetItemBounds(target, moved));
            if (Int(IID_ITESSARYADDFRAME, 0) != 0) {
                InterfacePtr<ICommand> group(CmdUtils::CreateCommand(kGroupCmdBoss));
                // The list starts with the target and then takes the placed group, so the two
                // become one group.
                UIDList pair(target);
                pair.Append(placed.GetUID());
                if (group) group->SetItemList(pair);
                ProcessKeepingPlacement(group);
            }
        }
    }
    SetItemList(UIDList(placed));
    // Errors dropped along the way must not remain behind a result of success.
    ClearGlobalErrorCode();
    return kSuccess;
}

}  // namespace

// This implementation number is separate from the command's class number, kTessaryImportCmdBoss,
// which has offset 0x06.
REGISTER_IMPLEMENTATION(TessaryImportCommand, kTessaryPrefix + 0x10);
