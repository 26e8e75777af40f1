#include "PPMLItemTests.h"

#include <cstdlib>
#include <filesystem>
#include <strings.h>

#include "DriverBuild.h"
#include "DriverState.h"
#include "IHierarchy.h"
#include "ILinkManager.h"
#include "ILinkResource.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "ITransform.h"
#include "IDataBase.h"
#include "InterfacePtr.h"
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
    char* path = nullptr;
    const int32_t status = SendItemQuery(code, selector, item, &path);
    std::free(path);
    return status == 0;
}

}  // namespace

bool GetPlacedFileName(const UIDRef& item, std::string* name) {
    InterfacePtr<IHierarchy> hierarchy(InstantiateAs<IHierarchy>(item));
    if (!hierarchy || hierarchy->GetChildCount() == 0) return false;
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

bool IsVariableItem(const UIDRef& item) {
    if (AnswersItemQuery(kCodePruvo, 574, item)) return true;
    if (AnswersItemQuery(kCodeCorvane, 575, item)) return true;
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    if (!types || !types->IsGraphicItem(item)) return false;
    std::string name;
    if (!GetPlacedFileName(item, &name)) return false;
    return !(name.size() >= 8 && ::strncasecmp(name.c_str(), "plotwisp", 8) == 0);
}

namespace {

void TransformValues(const UIDRef& item, double out[4]) {
    InterfacePtr<ITransform> transform(InstantiateAs<ITransform>(item));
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

}  // namespace

bool DescribeItem(const UIDRef& item, const PPMLItemPlace& place, PPMLItemSignature* out, bool* asOwnFile,
                  bool* prerendered) {
    PPMLItemSignature s;
    if (asOwnFile) *asOwnFile = false;
    if (prerendered) *prerendered = false;
    // One of Pruvo's frames: its content is Pruvo's, placed or not. With a
    // path the frame stays empty and that file is its content.
    char* pruvoFile = nullptr;
    const bool isPruvoFrame = SendItemQuery(kCodePruvo, 574, item, &pruvoFile) == 0;
    if (isPruvoFrame && pruvoFile && *pruvoFile) s.sourcePath = pruvoFile;
    std::free(pruvoFile);
    InterfacePtr<IHierarchy> hierarchy(InstantiateAs<IHierarchy>(item));
    const UIDRef child = hierarchy && hierarchy->GetChildCount() > 0
                             ? UIDRef(item.GetDataBase(), hierarchy->GetChildUID(0))
                             : UIDRef::gNull;
    if (s.sourcePath.empty()) {
        int16_t marked = 0;
        if (AskPassThruMark(item, &marked) != 0) return false;
        if (asOwnFile) *asOwnFile = marked == 1;
        char* variable = nullptr;
        const bool hasVariable = SendItemQuery(kCodeCorvane, 575, item, &variable) == 0 && variable && *variable;
        if (hasVariable) s.sourcePath = variable;
        std::free(variable);
        if (!hasVariable) {
            InterfacePtr<ILinkManager> links(InstantiateAs<ILinkManager>(child));
            InterfacePtr<ILinkResource> link(links && links->GetLinkCount() > 0 ? links->QueryNthLink(0) : nullptr);
            if (link) s.sourcePath = link->GetLongName().GetUTF8String();
        }
        if (s.sourcePath.empty() || !child.GetDataBase()) return false;
    } else if (prerendered) {
        *prerendered = true;
    }
    InterfacePtr<ITransform> childTransform(InstantiateAs<ITransform>(child));
    if (!isPruvoFrame && !childTransform) return false;
    s.pagePosition = place.pagesPerDocument > 0 ? place.pageIndex % place.pagesPerDocument : place.pageIndex;
    s.parentBounds = GetItemBoundsInParent(item);
    s.bleedOverhang = GetBleedOverhang(item, place.bleeds);
    s.paperOverhang = GetPaperOverhang(item, place.paperWidth, place.paperHeight);
    s.itemClass = static_cast<int32_t>(item.GetDataBase()->GetClass(item.GetUID()).Get());
    TransformValues(item, s.itemTransform);
    // A Pruvo frame's content is its pre-rendered file: no placement of its own.
    if (!isPruvoFrame) {
        s.contentClass = static_cast<int32_t>(item.GetDataBase()->GetClass(child.GetUID()).Get());
        const PPMLRect content = GetItemBoundsInParent(child);
        s.contentBounds = PPMLRect{content.top - s.parentBounds.top, content.left - s.parentBounds.left,
                                   content.bottom, content.right};
        TransformValues(child, s.contentTransform);
    }
    if (out) *out = s;
    return true;
}

int32_t AddItemObjectEntry(PPMLPageModel& model, const UIDRef& item, const PPMLItemPlace& place, int32_t markIndex,
                           const std::string& occurrenceName) {
    PPMLObjectEntry entry;
    if (!DescribeItem(item, place, &entry.item, nullptr)) return -1;
    if (markIndex < 0 || markIndex >= model.GetMarkCount()) return -1;
    entry.filePath = model.Marks()[markIndex].filePath;
    entry.occurrenceName = occurrenceName.empty() ? entry.filePath : occurrenceName;
    entry.pageBounds = GetItemBoundsOnPage(item);
    return model.AddObjectEntry(entry, markIndex);
}

bool RegisterReusedItem(PPMLPageModel& model, const UIDRef& item, const PPMLItemPlace& place, bool acrossPositions,
                        int32_t pageRecordIndex) {
    PPMLItemSignature signature;
    if (!DescribeItem(item, place, &signature, nullptr)) return false;
    PPMLReuseHit hit;
    if (!model.FindReusableObject(signature, acrossPositions, &hit)) return false;
    model.AddMark(pageRecordIndex, hit.filePath, hit.index, hit.xOffset, hit.yOffset);
    return true;
}
