/*
 * Decides which items of a merged page vary and matches them with objects already exported. The
 * questions go over the driver's bus to Pruvo and the merge plug-in, and the host's hierarchy,
 * links and transforms fill in the rest. DescribeItem gathers the answers into one signature;
 * RegisterReusedItem looks that signature up, AddItemObjectEntry stores it for later items, and
 * ResolvePendingPassThrus settles the marks left open once the page's other objects are known. An
 * entry takes its file from its mark, so the mark has to exist first.
 */
#include "PPMLItemTests.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <strings.h>

#include "DriverBuild.h"
#include "DriverState.h"
#include "HostConstants.h"
#include "IHierarchy.h"
#include "ILinkManager.h"
#include "ILinkResource.h"
#include "IPDFAttributes.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "ITransform.h"
#include "IDataBase.h"
#include "InterfacePtr.h"
#include "memory/Pointers.h"
#include "bus/BusRect.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"

namespace {

// The receiver's status, or the bus's own when the call reached no handler:
// an absent receiver leaves the preset result, which is no answer at all.
int32_t SendItemCall(ModuleCode code, int32_t selector, ModuleArgsRecord& args) {
    ModuleReplyRecord reply{};
    reply.senderCode = kDriverBuild.moduleCode;
    // The block starts out as not handled, so silence from the receiver cannot pass for status 0.
    // Three results are checked in turn: the sender's, the block's, then the receiver's own.
    ModuleCallBlock block{kModulePresetNotHandled, selector, &reply, &args};
    const int32_t sent = GetDriverSender()(code, &block);
    if (sent != 0) return sent;
    return block.result != 0 ? block.result : reply.status;
}

// a1 the item, a2 the path the receiver may hand back (allocated).
int32_t SendItemQuery(ModuleCode code, int32_t selector, const UIDRef& item, char** path) {
    ModuleArgsRecord args{};
    UIDRef ref = item;
    args.param[0] = &ref;
    args.param[1] = path;
    return SendItemCall(code, selector, args);
}

// Status 0 from the receiver; the path it may hand back is freed.
bool AnswersItemQuery(ModuleCode code, int32_t selector, const UIDRef& item) {
    // Starts null because DisposePtr runs whatever the outcome, including when no path is handed
    // back.
    char* path = nullptr;
    const int32_t status = SendItemQuery(code, selector, item, &path);
    DisposePtr(path);
    return status == 0;
}

}  // namespace

bool GetPlacedFileName(const UIDRef& item, std::string* name) {
    InterfacePtr<IHierarchy> hierarchy(InstantiateAs<IHierarchy>(item));
    if (!hierarchy || hierarchy->GetChildCount() == 0) return false;
    // The link hangs on the frame's first child, the placed content, and not on the frame itself.
    InterfacePtr<ILinkManager> links(InstantiateAs<ILinkManager>(UIDRef(item.GetDataBase(), hierarchy->GetChildUID(0))));
    if (!links || links->GetLinkCount() == 0) return false;
    InterfacePtr<ILinkResource> link(links->QueryNthLink(0));
    if (!link) return false;
    const std::string path = link->GetLongName().GetUTF8String();
    if (path.empty()) return false;
    if (name) *name = std::filesystem::path(path).filename().string();
    return true;
}

bool GetPrerenderedRects(const UIDRef& item, OptimizerRectList* rects) {
    ModuleArgsRecord args{};
    UIDRef ref = item;
    args.param[0] = &ref;
    args.param[2] = rects;
    return SendItemCall(kCodePruvo, 574, args) == 0;
}

int32_t GetImageAttribute(const UIDRef& item) {
    IDataBase* db = item.GetDataBase();
    if (!db) return 0;
    UIDRef image = item;
    // A PDF page is asked directly. A frame counts only with exactly one child that is a PDF page,
    // so one with several children gives 0.
    if (db->GetClass(item.GetUID()) != kPDFItemBoss) {
        InterfacePtr<IHierarchy> hierarchy(InstantiateAs<IHierarchy>(item));
        if (!hierarchy || hierarchy->GetChildCount() != 1) return 0;
        image = UIDRef(db, hierarchy->GetChildUID(0));
        if (db->GetClass(image.GetUID()) != kPDFItemBoss) return 0;
    }
    InterfacePtr<IPDFAttributes> attributes(InstantiateAs<IPDFAttributes>(image));
    // 0 stands both for a first page and for no PDF page at all, so a caller cannot tell the two
    // apart from it.
    return attributes ? attributes->GetPageIndex() : 0;
}

bool IsVariableItem(const UIDRef& item) {
    // The bus answers come first because either one settles the matter; the host's types and links
    // are looked at only when both say no.
    if (AnswersItemQuery(kCodePruvo, 574, item)) return true;
    if (AnswersItemQuery(kCodeCorvane, 575, item)) return true;
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    if (!types || !types->IsGraphicItem(item)) return false;
    std::string name;
    if (!GetPlacedFileName(item, &name)) return false;
    // Plotwisp_3.eps matches on its first eight letters and stays static; a shorter name cannot
    // match, and other.eps makes the item variable.
    return !(name.size() >= 8 && ::strncasecmp(name.c_str(), "plotwisp", 8) == 0);
}

namespace {

// What 575 reports for one item. The flag starts at 1, the value that does not mean pass-through,
// so a receiver that leaves it alone changes nothing.
struct PPMLVariablePicture {
    std::string path;
    int32_t contentClass = 0;
    PPMLRect contentBounds;
    double contentTransform[4] = {0, 0, 0, 0};
    int16_t passThruFlag = 1;
};

void TransformValues(const UIDRef& item, double out[4]) {
    InterfacePtr<ITransform> transform(InstantiateAs<ITransform>(item));
    // Without a transform the four values stay as the caller set them.
    if (!transform) return;
    // The rotation stands third, as the writer reads it.
    out[0] = transform->GetXScale();
    out[1] = transform->GetYScale();
    out[2] = transform->GetRotationAngle();
    out[3] = transform->GetSkewAngle();
}

// 587: a2 (16-bit) is 1 when the user marked the item's picture to pass through.
int32_t AskPassThruMark(const UIDRef& item, int16_t* answer) {
    ModuleArgsRecord args{};
    UIDRef ref = item;
    args.param[0] = &ref;
    args.param[1] = answer;
    return SendItemCall(kCodeCorvane, 587, args);
}

// 575: a2 the picture's path (allocated), a3 its content class, a4 its
// content rectangle, a5..a8 its four placement values, a9 (16-bit) 0 when
// the merge plug-in did not place the picture again.
bool AskVariablePicture(const UIDRef& item, PPMLVariablePicture* picture) {
    ModuleArgsRecord args{};
    UIDRef ref = item;
    char* path = nullptr;
    int32_t contentClass = 0;
    // Room for two rectangles is handed over; only the first is read back.
    BusRect rects[2] = {};
    double values[4] = {0, 0, 0, 0};
    int16_t flag = 1;
    args.param[0] = &ref;
    args.param[1] = &path;
    args.param[2] = &contentClass;
    args.param[3] = rects;
    // The four values take parameter slots 4 to 7, so the flag follows in slot 8.
    for (int k = 0; k < 4; ++k) args.param[4 + k] = &values[k];
    args.param[8] = &flag;
    const bool answered = SendItemCall(kCodeCorvane, 575, args) == 0;
    // Copied only after status 0, so a refused call leaves the caller's picture at its defaults.
    if (answered && picture) {
        picture->path = path ? path : "";
        picture->contentClass = contentClass;
        picture->contentBounds = PPMLRect{rects[0].top, rects[0].left, rects[0].bottom, rects[0].right};
        std::copy(std::begin(values), std::end(values), picture->contentTransform);
        picture->passThruFlag = flag;
    }
    // The string was copied above, so the receiver's allocation can go on both outcomes.
    DisposePtr(path);
    return answered;
}

}  // namespace

bool DescribeItem(const UIDRef& item, const PPMLItemPlace& place, PPMLItemSignature* out, PPMLItemSource* source) {
    PPMLItemSignature s;
    PPMLItemSource found;
    // One of Pruvo's frames: its content is Pruvo's, placed or not. With a
    // path the frame stays empty and that file is its content.
    char* pruvoFile = nullptr;
    const bool isPruvoFrame = SendItemQuery(kCodePruvo, 574, item, &pruvoFile) == 0;
    if (isPruvoFrame && pruvoFile && *pruvoFile) s.sourcePath = pruvoFile;
    // Freed whether or not it was used, since sourcePath holds its own copy.
    DisposePtr(pruvoFile);
    InterfacePtr<IHierarchy> hierarchy(InstantiateAs<IHierarchy>(item));
    const UIDRef child = hierarchy && hierarchy->GetChildCount() > 0
                             ? UIDRef(item.GetDataBase(), hierarchy->GetChildUID(0))
                             : UIDRef::gNull;
    PPMLVariablePicture picture;
    // Pruvo wins: once it claims the frame, the merge plug-in is not asked for a picture.
    const bool isVariablePicture = !isPruvoFrame && AskVariablePicture(item, &picture);
    if (s.sourcePath.empty()) {
        int16_t marked = 0;
        // A nonzero status from 587 leaves the item undescribed: it would not be known whether the
        // user's own file is to be the object.
        if (AskPassThruMark(item, &marked) != 0) return false;
        found.asOwnFile = marked == 1;
        if (isVariablePicture && !picture.path.empty()) {
            s.sourcePath = picture.path;
            // The merge plug-in did not place the picture again: its file
            // goes through as it is.
            found.passThru = picture.passThruFlag == 0;
        } else {
            InterfacePtr<ILinkManager> links(InstantiateAs<ILinkManager>(child));
            InterfacePtr<ILinkResource> link(links && links->GetLinkCount() > 0 ? links->QueryNthLink(0) : nullptr);
            if (link) s.sourcePath = link->GetLongName().GetUTF8String();
        }
        if (s.sourcePath.empty()) return false;
    } else {
        found.prerendered = true;
    }
    // The position within its document, so that the same spot in each document compares equal:
    // page 13 with 4 pages per document is position 1, as is page 5.
    s.pagePosition = place.pagesPerDocument > 0 ? place.pageIndex % place.pagesPerDocument : place.pageIndex;
    s.parentBounds = GetItemBoundsInParent(item);
    s.bleedOverhang = GetBleedOverhang(item, place.bleeds);
    s.paperOverhang = GetPaperOverhang(item, place.paperWidth, place.paperHeight);
    s.imageAttribute = GetImageAttribute(item);
    s.itemClass = static_cast<int32_t>(item.GetDataBase()->GetClass(item.GetUID()).Get());
    TransformValues(item, s.itemTransform);
    if (isPruvoFrame) {
        // A Pruvo frame's content is its pre-rendered file: no placement of its own.
    } else if (isVariablePicture) {
        // The merge plug-in's placement of its picture, as it reports it.
        s.contentClass = picture.contentClass;
        s.contentBounds = picture.contentBounds;
        std::copy(std::begin(picture.contentTransform), std::end(picture.contentTransform), s.contentTransform);
    } else {
        InterfacePtr<ITransform> childTransform(InstantiateAs<ITransform>(child));
        if (!child.GetDataBase() || !childTransform) return false;
        s.contentClass = static_cast<int32_t>(item.GetDataBase()->GetClass(child.GetUID()).Get());
        const PPMLRect content = GetItemBoundsInParent(child);
        s.contentBounds = PPMLRect{content.top - s.parentBounds.top, content.left - s.parentBounds.left,
                                   content.bottom, content.right};
        TransformValues(child, s.contentTransform);
    }
    // Written only here, so a caller's structures are untouched on false.
    if (out) *out = s;
    if (source) *source = found;
    return true;
}

int32_t AddItemObjectEntry(PPMLPageModel& model, const UIDRef& item, const PPMLItemPlace& place, int32_t markIndex,
                           const std::string& occurrenceName) {
    PPMLObjectEntry entry;
    if (!DescribeItem(item, place, &entry.item)) return -1;
    if (markIndex < 0 || markIndex >= model.GetMarkCount()) return -1;
    // The file comes from the mark, which may be an exported object, and not from the signature's
    // source path.
    entry.filePath = model.Marks()[markIndex].filePath;
    entry.occurrenceName = occurrenceName.empty() ? entry.filePath : occurrenceName;
    entry.pageBounds = GetItemBoundsOnPage(item);
    return model.AddObjectEntry(entry, markIndex);
}

bool RegisterReusedItem(PPMLPageModel& model, const UIDRef& item, const PPMLItemPlace& place, bool acrossPositions,
                        int32_t pageRecordIndex) {
    PPMLItemSignature signature;
    if (!DescribeItem(item, place, &signature)) return false;
    PPMLReuseHit hit;
    if (!model.FindReusableObject(signature, acrossPositions, &hit)) return false;
    // The new mark shares the entry's file and index; nothing is exported. On a miss no mark is
    // added and the caller has to find or make an object itself.
    model.AddMark(pageRecordIndex, hit.filePath, hit.index, hit.xOffset, hit.yOffset);
    return true;
}

void ResolvePendingPassThrus(PPMLPageModel& model, const UIDList& itemList, const PPMLItemPlace& place,
                             bool acrossPositions, const PPMLObjectNames& names) {
    // Taking the list empties it, so a mark is settled once. Positions index itemList, which must
    // be the list the pending marks were made from.
    for (const PPMLPageModel::PendingPassThru& pending : model.TakePendingPassThrus()) {
        if (pending.markIndex < 0 || pending.markIndex >= model.GetMarkCount()) continue;
        if (pending.itemPosition < 0 || pending.itemPosition >= itemList.Length()) continue;
        const UIDRef item = itemList.GetRef(pending.itemPosition);
        PPMLItemSignature signature;
        if (!DescribeItem(item, place, &signature)) continue;
        PPMLReuseHit hit;
        if (model.FindReusableObject(signature, acrossPositions, &hit)) {
            // The mark already stands in page order, so it is filled in place instead of a new one
            // being added behind the later items.
            PPMLMark& mark = model.Marks()[pending.markIndex];
            mark.objectIndex = hit.index;
            mark.filePath = hit.filePath;
            mark.xOffset = hit.xOffset;
            mark.yOffset = hit.yOffset;
            continue;
        }
        // Found nowhere: a mark without a file would lose the picture. Its
        // own file is the object, entered as the user's (never deleted).
        model.Marks()[pending.markIndex].filePath = signature.sourcePath;
        // Runs after the mark has its path, because the entry copies that path. Later pending
        // items with the same signature can then find this entry.
        AddItemObjectEntry(model, item, place, pending.markIndex, MakeObjectFilePath(names, 2));
    }
}
