/*
 * Applies clip settings to a picture or other placed content and rebuilds its clipping path where
 * needed. SetClippingPath finds the target, DecidePasses compares the request with the stored
 * settings, and RebuildPath runs the chosen passes in the order generate, offset, edge. The new
 * path is built inside the set-path command and reaches the target only when that command is
 * processed. The settings are stored after the path, because the comparison needs the old ones.
 * All of it lies within one command sequence, which each way out has to end.
 */
#include "docops/place/ClippingPaths.h"

#include <cmath>
#include <vector>

#include "CmdUtils.h"
#include "CreateObject.h"
#include "GlobalErrorCode.h"
#include "IClipSettings.h"
#include "IClipSettingsCmdData.h"
#include "IClippingPathGenerator.h"
#include "IDataBase.h"
#include "IGeometry.h"
#include "IGraphicAttributeUtils.h"
#include "IHierarchy.h"
#include "IPathGeometry.h"
#include "IPathOffsetter.h"
#include "IPathUtils.h"
#include "IPlacedContent.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "records/utilities/HostQueries.h"
#include "system/AdoptedCommands.h"
#include "docops/items/ItemGeometry.h"

namespace {


bool IsPicture(const UIDRef& item) {
    // The UID is checked before its class is asked for. Only the exact class kImageItemBoss
    // counts.
    return item.GetDataBase() && item.GetDataBase()->IsValidUID(item.GetUID()) &&
           item.GetDataBase()->GetClass(item.GetUID()) == kImageItemBoss;
}
bool HasGraphicContent(const UIDRef& item) {
    InterfacePtr<IPlacedContent> content(InstantiateAs<IPlacedContent>(item));
    return content != nullptr;
}

void Descendants(const UIDRef& item, std::vector<UIDRef>* out) {
    InterfacePtr<IHierarchy> hierarchy(InstantiateAs<IHierarchy>(item));
    if (!hierarchy) return;
    for (int32_t i = 0; i < hierarchy->GetChildCount(); ++i) {
        const UIDRef child(item.GetDataBase(), hierarchy->GetChildUID(i));
        // Each child is listed before its own descendants; the starting item is not in the list.
        out->push_back(child);
        Descendants(child, out);
    }
}

// The item itself when it is placed content, else the only picture (or
// else the only placed content) below an item with exactly one child.
UIDRef FindClipTarget(const UIDRef& item) {
    if (IsPicture(item) || HasGraphicContent(item)) return item;
    InterfacePtr<IHierarchy> hierarchy(InstantiateAs<IHierarchy>(item));
    if (!hierarchy || hierarchy->GetChildCount() != 1) return UIDRef::gNull;
    std::vector<UIDRef> below;
    Descendants(item, &below);
    // Pictures are tried first. With two pictures below, that test fails, and the second succeeds
    // only if exactly one descendant is placed content. The one-child rule holds for the top item
    // alone; deeper levels may branch.
    for (bool (*test)(const UIDRef&) : {IsPicture, HasGraphicContent}) {
        UIDRef found = UIDRef::gNull;
        int count = 0;
        for (const UIDRef& d : below)
            if (test(d)) found = d, ++count;
        if (count == 1) return found;
    }
    return UIDRef::gNull;
}

// Which steps RebuildPath takes. Either generate or threshold runs the generator; with neither,
// the work starts from a copy of the present path.
struct Passes {
    bool generate = false, threshold = false, inset = false, edge = false;
    bool Any() const { return generate || threshold || inset || edge; }
};

bool Bit(uint32_t options, uint32_t bit) { return (options & bit) != 0; }

// Chooses the passes by comparing the request with the stored settings, or from the request alone
// when there are none. For types other than 1 and 2 it also replaces *invert with the stored
// value, which the caller then uses for the settings it saves.
Passes DecidePasses(const IClipSettings* current, const IPathGeometry* path, int32_t type, int32_t index,
                    double threshold, double inset, bool* invert, uint32_t options) {
    Passes p;
    const bool edgeBit = Bit(options, kClipEdgeOption);
    if (!current) {
        p.generate = type == 1 || type == 2;
        p.threshold = p.generate && threshold != 0;
        p.inset = inset != 0 && type != 4;
        p.edge = edgeBit && type != 4;
        return p;
    }
    const uint32_t cur = current->GetOptions();
    const bool curEdge = Bit(cur, kClipEdgeOption);
    if (type != 1 && type != 2) {
        *invert = current->GetInvert();
        // Type 4 is judged by the change: a stored inset of 2 and a wanted 5 call for an offset, 5
        // and 5 do not. RebuildPath then offsets by the difference only.
        p.inset = type == 4 ? std::fabs(inset - current->GetInset()) > kGeometryTolerance : inset != 0;
        p.edge = type == 4 ? edgeBit != curEdge : edgeBit;
        return p;
    }
    // With both flags at 1, a changed invert alone does not force a new generation.
    const bool invertFree = path && path->GetGenerationFlag(kPathGenFlagBoundsKey) == 1 &&
                            path->GetGenerationFlag(kPathGenFlagInvertFreeKey) == 1;
    const bool thresholdDiffers = std::fabs(threshold - current->GetThreshold()) >= kGeometryTolerance;
    const bool insetSame = std::fabs(inset - current->GetInset()) <= kGeometryTolerance;
    const bool curInset = current->GetInset() != 0;
    bool g = (*invert != current->GetInvert() && !invertFree) || thresholdDiffers;
    g = g || Bit(options, kClipModeOption) != Bit(cur, kClipModeOption) ||
        Bit(options, kClipFineOption) != Bit(cur, kClipFineOption);
    // With a changed inset, the path is generated anew unless the old inset was 0 and the edge bit
    // is off both before and now. Going from 0 to 3 can offset the present path; going from 2 to 3
    // cannot, as that path was already offset. With the same inset, only switching the edge bit
    // off counts here.
    g = g || (insetSame ? (!edgeBit && curEdge) : (curInset || edgeBit != curInset || curEdge));
    // The index matters for type 2 only.
    g = g || current->GetType() != type || (type == 2 && index != current->GetIndex());
    g = g || Bit(options, kClipFrameEdgeOption) != Bit(cur, kClipFrameEdgeOption);
    p.generate = g;
    p.threshold = threshold != 0 && inset == 0 && (g || thresholdDiffers);
    p.inset = inset != 0;
    // Switching the edge bit off has already set g above, so the second half applies only when the
    // bit is newly on.
    p.edge = (edgeBit && g) || (edgeBit != curEdge && !g);
    return p;
}

// The new path's outline for the edge pass: emptied, then the frame's
// outline or a rectangle through the target's bounds.
void EdgePass(const UIDRef& target, IPathGeometry* path, uint32_t options) {
    // Counting down keeps the remaining indexes valid while paths are removed.
    for (int32_t i = path->GetNumPaths() - 1; i >= 0; --i) path->RemovePath(i);
    if (!Bit(options, kClipEdgeOption)) return;
    if (Bit(options, kClipFrameEdgeOption)) {
        InterfacePtr<IPathUtils> paths(GetExecutionContextSession(), IID_IPATHUTILS);
        std::vector<PMPoint> outline;
        if (paths && paths->GetFrameOutline(target, &outline)) path->AddPath(std::move(outline), true);
        return;
    }
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(target));
    if (!geometry) return;
    const PMRect b = geometry->GetPathBoundingBox();
    // The fifth point repeats the first, bringing the outline back to its start.
    path->AddPath({PMPoint(b.Left(), b.Top()), PMPoint(b.Right(), b.Top()), PMPoint(b.Right(), b.Bottom()),
                   PMPoint(b.Left(), b.Bottom()), PMPoint(b.Left(), b.Top())},
                  true);
}

// Steps 4 to 10: the new path made and set; 0 or the host's error.
int32_t RebuildPath(const UIDRef& target, const IClipSettings* current, const Passes& passes, int32_t type,
                    int32_t index, double threshold, double inset, double tolerance, bool invert, uint32_t options) {
    // -1 is kept for a target without path geometry; SetClippingPath turns it into success.
    InterfacePtr<IPathGeometry> currentPath(InstantiateAs<IPathGeometry>(target));
    if (!currentPath) return -1;
    InterfacePtr<ICommand> setPath(CmdUtils::CreateCommand(kSetClippingPathCmdBoss));
    // This geometry belongs to the command, not to the target, so the passes below can change it
    // freely.
    InterfacePtr<IPathGeometry> path(setPath, IID_IPATHGEOMETRY);
    if (!setPath || !path) return kFailure;
    setPath->SetItemList(UIDList(target));
    if (type != 0) {
        InterfacePtr<IGraphicAttributeUtils> utils(GetExecutionContextSession(), IID_IGRAPHICATTRIBUTEUTILS);
        if (utils) {
            const int32_t result = ProcessAdoptedCommand(utils->CreateClippingPathCommand(1, target, 0, 0));
            if (result != kSuccess) return result;
        }
    }
    ErrorCode error = kSuccess;
    if (passes.generate || passes.threshold) {
        InterfacePtr<IClippingPathGenerator> generator(
            CreateObject2<IClippingPathGenerator>(kClippingPathGeneratorBoss));
        if (!generator) return kFailure;
        ClippingPathGenSettings s;
        // The channel counts from 1 for type 2, so index 0 gives 1; type 1 gives 0.
        s.channel = type == 2 ? index + 1 : 0;
        s.value = Bit(options, kClipFineOption) || type == 2 ? 96 : 72;
        // Works out to 1 for the mode option plus 2 for the frame-edge option: neither gives 0,
        // mode alone 3 - 0 - 2 = 1, frame edge alone 3 - 1 - 0 = 2, both 3.
        s.mode = 3 - (Bit(options, kClipModeOption) ? 0 : 1) - (Bit(options, kClipFrameEdgeOption) ? 0 : 2);
        s.invert = invert;
        s.threshold = threshold;
        s.tolerance = tolerance;
        generator->SetSettings(s);
        error = generator->Generate(target, path);
    } else {
        path->CopyPathFrom(currentPath);
    }
    if (error == kSuccess && passes.inset) {
        InterfacePtr<IPathOffsetter> offsetter(CreateObject2<IPathOffsetter>(kPathOffsetterBoss));
        // For type 4 with stored inset 2 and wanted 5, this is 3 and the offsetter gets -3. Other
        // types pass on the whole inset.
        const double by = type == 4 && current ? inset - current->GetInset() : inset;
        error = offsetter ? offsetter->Offset(path, -by) : kFailure;
    }
    // Comes last because it discards the outline the earlier passes made; an offset after it would
    // move the new edge.
    if (error == kSuccess && passes.edge) EdgePass(target, path, options);
    // Returning before the set command is processed keeps a half-built path off the target.
    if (error != kSuccess) return error;
    return CmdUtils::ProcessCommand(setPath);
}

}  // namespace

int32_t SetClippingPath(const UIDRef& document, const UIDRef& item, int32_t type, int32_t index, int32_t,
                        PMReal threshold, PMReal inset, PMReal tolerance, bool invert, uint32_t options) {
    const UIDRef target = FindClipTarget(item);
    if (!IsPicture(target)) options &= ~kClipFineOption;
    ICommandSequence* seq = BeginNamedCommandSequence(PMString("Set Clipping Path"), 1);
    int32_t result = kSuccess;
    if (target.GetDataBase()) {
        InterfacePtr<IClipSettings> current(InstantiateAs<IClipSettings>(target));
        InterfacePtr<IPathGeometry> path(InstantiateAs<IPathGeometry>(target));
        const Passes passes = DecidePasses(current, path, type, index, threshold, inset, &invert, options);
        // Only types 1 and 2 can stop here. Other types go on even with no pass chosen: the
        // present path is copied and set again, and the settings are stored.
        if (current && (type == 1 || type == 2) && !passes.Any()) {
            EndNamedCommandSequence(seq);
            return kSuccess;
        }
        result = RebuildPath(target, current, passes, type, index, threshold, inset, tolerance, invert, options);
        if (result == -1) {
            // No path geometry on the target: nothing to rebuild.
            EndNamedCommandSequence(seq);
            return kSuccess;
        }
        // A failed rebuild leaves before the settings command, so the stored settings do not run
        // ahead of the path.
        if (result != kSuccess) {
            EndNamedCommandSequence(seq);
            return result;
        }
    }
    InterfacePtr<ICommand> settings(CmdUtils::CreateCommand(kClipSettingsCmdBoss));
    InterfacePtr<IClipSettingsCmdData> data(settings, IID_ICLIPSETTINGSCMDDATA);
    if (settings && data) {
        ClipValues v;
        v.type = type;
        v.index = index;
        v.threshold = threshold;
        v.inset = inset;
        v.tolerance = tolerance;
        v.invert = invert;
        v.options = options & (kClipEdgeOption | kClipFineOption | kClipModeOption | kClipFrameEdgeOption);
        if (target.GetDataBase()) {
            InterfacePtr<IClipSettings> current(InstantiateAs<IClipSettings>(target));
            // Set takes the whole record, so the two values this function has no arguments for are
            // carried over from the stored settings.
            if (current) v.mainValue = current->GetMainValue(), v.bytes = current->GetBytes();
        }
        data->Set(v);
        // With no target found, the rebuild was skipped and the command gets a list made from the
        // document's database alone.
        settings->SetItemList(target.GetDataBase() ? UIDList(target) : UIDList(document.GetDataBase()));
        result = CmdUtils::ProcessCommand(settings);
    } else {
        result = kFailure;
    }
    EndNamedCommandSequence(seq);
    return result;
}

int32_t ReapplyClippingPath(IDataBase* db, const UIDRef& picture) {
    InterfacePtr<IClipSettings> settings(InstantiateAs<IClipSettings>(picture));
    // Type 0 leaves before any command sequence is begun.
    if (!settings || settings->GetType() == 0) return 1;
    if (!db || !db->IsValidUID(db->GetRootUID())) return 1;
    // The result is not looked at, so a caller cannot tell a failed rebuild from a good one.
    SetClippingPath(UIDRef(db, db->GetRootUID()), picture, settings->GetType(), 0, 0, settings->GetThreshold(),
                    settings->GetInset(), 2.0, settings->GetInvert(), kClipFineOption | kClipModeOption);
    return 1;
}
