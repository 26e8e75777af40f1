/*
 * Brings a file into a frame in two steps: MakeResource reads it and creates an object outside any
 * frame, and PlaceResource gives that object to a spline frame with their top-left corners
 * together. Text takes its own path in both: an import provider builds a story, whose characters
 * are copied into the frame's text before the story is deleted. Either step answers kInvalidUID on
 * failure and leaves the reason in one shared string. Success does not clear that string, so
 * LastPlaceError means something only right after a failure.
 */
#include "PlaceSupport.h"

#include "CAlert.h"
#include "ClipSettingsImpl.h"
#include "CmdUtils.h"
#include "CommandSupport.h"
#include "GeometryImpls.h"
#include "IFileData.h"
#include "IImportProvider.h"
#include "IMultiColumnTextFrame.h"
#include "IServiceRegistry.h"
#include "ISession.h"
#include "ITextModel.h"
#include "ITextModelCmds.h"
#include "InterfacePtr.h"
#include "LayoutModel.h"
#include "PictureCheck.h"
#include "PlacedContentImpl.h"
#include "TextFrames.h"

namespace host::place {
namespace {

using layout::Held;

std::string& ErrorText() {
    static std::string text;
    return text;
}

// The first text import provider that can read the whole stream.
InterfacePtr<IImportProvider> TextProviderFor(IImportStream* stream) {
    InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), IID_ISERVICEREGISTRY);
    InterfacePtr<IImportProvider> partial;
    for (int32_t i = 0; registry && i < registry->GetProviderCount(kImportProviderService); ++i) {
        InterfacePtr<IImportProvider> provider(
            static_cast<IImportProvider*>(registry->QueryProvider(kImportProviderService, i, IID_IIMPORTPROVIDER)));
        if (!provider) continue;
        const int32_t can = provider->CanImportThisStream(stream);
        // An answer of 2 ends the search, while the first provider answering 1 is only remembered
        // as a fallback. Answers of 1, 1, 2 pick the third provider; 1, 0, 1 pick the first; all 0
        // gives a null pointer.
        if (can == 2) return provider;
        if (can == 1 && !partial) partial = provider;
    }
    return partial;
}

UID ImportText(IDataBase* db, const IDFile& file, bool alerts) {
    std::unique_ptr<IImportStream> stream = NewFileImportStream(file);
    InterfacePtr<IImportProvider> provider = stream ? TextProviderFor(stream.get()) : InterfacePtr<IImportProvider>();
    if (!provider) return SetPlaceError("no text filter reads \"" + file.GetPath() + "\"", alerts), kInvalidUID;
    UIDRef story;
    std::string why;
    // Both are required: a provider that reports success but hands back no valid story counts as
    // failed.
    if (provider->ImportIntoNewStory(db, stream.get(), &story, &why) != kSuccess || !story.GetUID().IsValid()) {
        return SetPlaceError("\"" + file.GetPath() + "\": " + why, alerts), kInvalidUID;
    }
    return story.GetUID();
}

// A frame's text becomes the story's; the story then goes.
bool PlaceText(IDataBase* db, UID frame, UID story) {
    if (db->GetClass(frame) != kSplineItemBoss) return false;
    // The frame is made a text frame first, because the multi-column child searched for below is
    // the one that belongs to its text content.
    layout::SetFrameContent(db, frame, IFrameContentKind::kText);
    UID text;
    for (UID child : layout::Children(db, frame)) {
        if (db->GetClass(child) == kMultiColumnItemBoss) text = child;
    }
    InterfacePtr<IMultiColumnTextFrame> columns = layout::Query<IMultiColumnTextFrame>(db, text);
    InterfacePtr<ITextModel> from = layout::Query<ITextModel>(db, story);
    InterfacePtr<ITextModel> to(columns ? columns->QueryTextModel() : nullptr);
    if (!from || !to) return false;
    WideString content;
    // Both ranges stop one short of TotalLength, so the last character of each story is left out
    // of the exchange. A source of length 6 gives 5 characters; a target of length 1 loses none
    // and only gains the new text.
    from->CopyRange(0, from->TotalLength() - 1, &content);
    InterfacePtr<ITextModelCmds> cmds(to, IID_ITEXTMODELCMDS);
    InterfacePtr<ICommand> replace(cmds ? cmds->ReplaceCmd(0, to->TotalLength() - 1, content) : nullptr);
    if (!replace || CmdUtils::ProcessCommand(replace) != kSuccess) return false;
    // The imported story is deleted only once its text has arrived, so after a failure above it
    // still exists.
    DeleteStoryObjects(db, story);
    return true;
}

}  // namespace

const std::string& LastPlaceError() { return ErrorText(); }

void SetPlaceError(const std::string& why, bool alerts) {
    ErrorText() = why;
    if (alerts) CAlert::ErrorAlert(PMString(why.c_str(), PMString::kNoTranslate));
}

bool IsPlacedItem(const IDataBase* db, UID uid) {
    if (!db || !db->IsValidUID(uid)) return false;
    const ClassID cls = db->GetClass(uid);
    // These are the classes PlacedItemClass hands out; a class added there must be added here too,
    // or its items will not be recognised as placed.
    return cls == kImageItemBoss || cls == kPDFItemBoss || cls == kEPSItemBoss;
}

UID PlacedItemOf(const IDataBase* db, UID uid) {
    if (IsPlacedItem(db, uid)) return uid;
    if (!db || !db->IsValidUID(uid)) return kInvalidUID;
    // Only direct children are looked at, so a placed item nested deeper is not found.
    for (UID child : layout::Children(db, uid)) {
        if (IsPlacedItem(db, child)) return child;
    }
    return kInvalidUID;
}

// A false answer can come after info was filled, when the file reads well but the picture check
// refuses it; callers should use info only on true.
bool ReadPlaceableFile(const IDFile& file, const PageRequest& request, PlacedFileInfo* info, std::string* why) {
    if (file.IsEmpty()) {
        if (why) *why = "no file to place";
        return false;
    }
    // Asking for no bytes lets the picture cache answer for a file already read.
    if (!ReadPlacedFile(file.GetPath(), request, info, nullptr, why)) return false;
    // A picture the output cannot draw is damaged for the record that
    // places it, not a gap found only when its page is written.
    std::string reason;
    if (PlacedItemClass(info->kind) == kImageItemBoss && !pdf::PictureFileCanBeDrawn(file.GetPath(), &reason)) {
        if (why) *why = "\"" + file.GetPath() + "\" " + reason;
        return false;
    }
    return true;
}

UID MakeResource(IDataBase* db, const IDFile& file, const PageRequest& request, bool alerts, int32_t importA,
                 int32_t importB) {
    PlacedFileInfo info;
    std::string why;
    if (!ReadPlaceableFile(file, request, &info, &why)) return SetPlaceError(why, alerts), kInvalidUID;
    // Text has to leave before NewUID, since PlacedItemClass gives kInvalidClass for it. importA
    // and importB are not used for a story.
    if (info.kind == PlacedFileInfo::kText) return ImportText(db, file, alerts);
    const UID item = db->NewUID(PlacedItemClass(info.kind));
    Held<layout::ItemGeometryImpl> geometry(db, item, IID_IGEOMETRY);
    Held<PlacedContentImpl> content(db, item, IID_IPLACEDCONTENT);
    InterfacePtr<IFileData> data = layout::Query<IFileData>(db, item, IID_IPLACEDFILE);
    if (!geometry || !content || !data) return SetPlaceError("the placed item cannot be made"), kInvalidUID;
    // The item's path is the file's own box, which for an EPS need not start at 0,0; PlaceResource
    // allows for that when it positions the item.
    geometry->SetPathRect(info.box);
    // SetInfo stores the whole record, so the import values must be in it before that call.
    info.importA = importA;
    info.importB = importB;
    content->SetInfo(info);
    data->Set(file);
    return item;
}

UID PlaceResource(IDataBase* db, UID frame, UID resource) {
    if (!db->IsValidUID(frame) || db->GetClass(frame) != kSplineItemBoss || layout::IsItemLocked(db, frame)) {
        return SetPlaceError("the frame cannot take the file"), kInvalidUID;
    }
    if (!db->IsValidUID(resource)) return SetPlaceError("nothing was imported"), kInvalidUID;
    if (db->GetClass(resource) == kTextStoryBoss) {
        return PlaceText(db, frame, resource) ? frame : (SetPlaceError("the text cannot be placed"), kInvalidUID);
    }
    // A resource must still be without a parent, as MakeResource leaves it; one already in the
    // layout is refused rather than put in a second place.
    if (!IsPlacedItem(db, resource) || layout::Parent(db, resource).IsValid()) {
        return SetPlaceError("the resource is no imported file"), kInvalidUID;
    }
    // Re-placing keeps the clip settings the frame's picture had.
    ClipValues clip;
    // The clip values must be copied out before the old children are deleted below. A frame
    // without a placed item leaves clip at its defaults.
    if (Held<ClipSettingsImpl> old(db, PlacedItemOf(db, frame), IID_ICLIPSETTINGS); old) clip = old->GetValues();
    layout::SetFrameContent(db, frame, IFrameContentKind::kGraphic);
    for (UID child : layout::Children(db, frame)) layout::DeleteTree(db, child);
    layout::InsertChild(db, frame, resource, 0);
    if (Held<ClipSettingsImpl> settings(db, resource, IID_ICLIPSETTINGS); settings) settings->SetValues(clip);
    // The content's top-left at the frame's.
    const PMRect frameBox = layout::PathBox(db, frame);
    const PMRect box = layout::PathBox(db, resource);
    // The matrix only moves and keeps scale 1, so no fitting happens here. A frame box starting at
    // 100,50 and a content box starting at 10,20 give a move of 90,30.
    layout::SetMatrix(db, resource, PMMatrix(1, 0, 0, 1, frameBox.Left() - box.Left(), frameBox.Top() - box.Top()));
    return resource;
}

}  // namespace host::place
