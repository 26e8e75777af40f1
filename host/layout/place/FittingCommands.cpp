// The fitting commands, the frame-fitting value command and the fitting
// facade. Each works on frames or their placed items; the content's matrix
// changes, the frame stays (except frame-to-content, whose point it is).
#include <algorithm>

#include "CmdUtils.h"
#include "CommandSupport.h"
#include "GeometryImpls.h"
#include "IFittingUtils.h"
#include "IIntData.h"
#include "InterfacePtr.h"
#include "PlaceSupport.h"
#include "PlacedContentImpl.h"
#include "PlugInRegistration.h"

namespace host::place {
namespace {

using layout::Held;

// Fits placed content to its frame, or the frame to its content, and stores a fitting value on
// placed items. FittingUtils creates a command by class, gives it the items and processes it;
// FittingCmd then calls FitOne for each item with the fit fixed by its template argument. FitOne
// finds the content and its parent frame, compares their path boxes and writes either a new
// content matrix or a new frame path. SetFrameFittingCmd stands apart: it only records a number
// and moves nothing.
enum class Fit { kFill, kFrameToContent, kProportional, kCentre, kContentToFrame };

// The content's matrix (or the frame's path) for one fitting.
bool FitOne(IDataBase* db, UID item, Fit fit) {
    // The item may be the frame or the content, as PlacedItemOf leads to the content and the frame
    // is then taken as its parent. A parent of another class, or a locked one, fails the fit
    // before anything changes.
    const UID content = PlacedItemOf(db, item);
    if (!content.IsValid()) return false;
    const UID frame = layout::Parent(db, content);
    if (db->GetClass(frame) != kSplineItemBoss || layout::IsItemLocked(db, frame)) return false;
    const PMRect f = layout::PathBox(db, frame);
    const PMRect c = layout::PathBox(db, content);
    const PMMatrix m = layout::InnerToParent(db, content);
    if (fit == Fit::kFrameToContent) {
        Held<layout::ItemGeometryImpl> geometry(db, frame, IID_IGEOMETRY);
        if (!geometry) return false;
        // The content's box is mapped by its own matrix into the frame's coordinates and becomes
        // the frame's path. The matrix is left alone, so the content does not move.
        geometry->SetPathRect(layout::MapRect(m, c));
        return true;
    }
    // Content without a size (an EPS without a box) has nothing to scale.
    if (c.Width() <= 0 || c.Height() <= 0) return true;
    // The result maps a content point x to x * sx + tx, and y likewise. Taking f.Left() - c.Left()
    // * sx as tx therefore puts the content's left edge exactly on the frame's.
    PMReal sx = 1, sy = 1, tx = 0, ty = 0;
    switch (fit) {
        case Fit::kContentToFrame:
            sx = f.Width() / c.Width();
            sy = f.Height() / c.Height();
            tx = f.Left() - c.Left() * sx;
            ty = f.Top() - c.Top() * sy;
            break;
        case Fit::kProportional:
        case Fit::kFill: {
            const PMReal ax = f.Width() / c.Width(), ay = f.Height() / c.Height();
            // For a 100 by 100 frame and 200 by 50 content, ax is 0.5 and ay is 2. Proportional
            // takes 0.5, so all of the content shows; fill takes 2, so no part of the frame stays
            // bare. Both align the top left corners, and the excess of a fill runs out to the
            // right or the bottom.
            sx = sy = fit == Fit::kFill ? std::max(ax, ay) : std::min(ax, ay);
            tx = f.Left() - c.Left() * sx;
            ty = f.Top() - c.Top() * sy;
            break;
        }
        case Fit::kCentre: {
            // Its present size, its centre at the frame's.
            const PMRect now = layout::MapRect(m, c);
            // The scale is recovered from the mapped box: content 200 wide that now shows 100 wide
            // gives 0.5. In a frame from 0 to 300 with content from 0 to 200, tx is 150 - 100 *
            // 0.5 = 100.
            sx = now.Width() / c.Width();
            sy = now.Height() / c.Height();
            tx = (f.Left() + f.Right()) / 2 - (c.Left() + c.Right()) / 2 * sx;
            ty = (f.Top() + f.Bottom()) / 2 - (c.Top() + c.Bottom()) / 2 * sy;
            break;
        }
        // kFrameToContent has already returned above. A new Fit value without its own case would
        // end up here and reset the content to the identity matrix.
        default: break;
    }
    // The whole matrix is replaced, with zeros in the two skew places, so the old one counts only
    // as far as the centre case has read it.
    layout::SetMatrix(db, content, PMMatrix(sx, 0, 0, sy, tx, ty));
    return true;
}

template <Fit kFit>
class FittingCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Fitting"); }
    void Do() override {
        IDataBase* db = GetItemList().GetDataBase();
        if (GetItemList().IsEmpty() || !IsLiveDataBase(db)) return layout::Fail();
        for (UID uid : GetItemList()) {
            // The first item that cannot be fitted ends the loop, and the items after it are not
            // tried.
            if (!FitOne(db, uid, kFit)) return layout::Fail();
        }
    }
    void DoNotify() override { layout::NotifyItemList(this, IID_IGEOMETRY); }
};

// IIntData: the value to store on the frame's placed item.
class SetFrameFittingCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Frame Fitting"); }
    void Do() override {
        IDataBase* db = GetItemList().GetDataBase();
        InterfacePtr<IIntData> data(this, IID_IINTDATA);
        if (!data || GetItemList().IsEmpty() || !IsLiveDataBase(db)) return layout::Fail();
        for (UID uid : GetItemList()) {
            // An item that leads to no placed content fails the command, since the value is kept
            // on the content and not on the frame.
            Held<PlacedContentImpl> content(db, PlacedItemOf(db, uid), IID_IPLACEDCONTENT);
            if (!content) return layout::Fail();
            content->SetFittingValue(data->Get());
        }
    }
};

class FittingUtils : public CPMUnknown<IFittingUtils> {
public:
    using CPMUnknown::CPMUnknown;
    ErrorCode F1(const UIDList& items) override { return Run(kFillFrameProportionallyCmdBoss, items); }
    ErrorCode F2(const UIDList& items) override { return Run(kFitFrameToContentCmdBoss, items); }
    ErrorCode F3(const UIDList& items) override { return Run(kFitContentPropCmdBoss, items); }
    ErrorCode F4(const UIDList& items) override { return Run(kCenterContentInFrameCmdBoss, items); }
    ErrorCode F5(const UIDList& items) override { return Run(kFitContentPropCmdBoss, items); }

private:
    // Returns what ProcessCommand reports, or kFailure if no command of this class can be created.
    static ErrorCode Run(ClassID cls, const UIDList& items) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
        if (!cmd) return kFailure;
        cmd->SetItemList(items);
        return CmdUtils::ProcessCommand(cmd);
    }
};

using FillFrameProportionallyCmd = FittingCmd<Fit::kFill>;
using FitFrameToContentCmd = FittingCmd<Fit::kFrameToContent>;
using FitContentPropCmd = FittingCmd<Fit::kProportional>;
using CenterContentInFrameCmd = FittingCmd<Fit::kCentre>;
using FitContentToFrameCmd = FittingCmd<Fit::kContentToFrame>;

// Each fit is registered as its own instantiation, so a further one needs an alias, an
// implementation ID and a case in FitOne.
REGISTER_IMPLEMENTATION(FillFrameProportionallyCmd, kFillFrameProportionallyCmdImpl.Get());
REGISTER_IMPLEMENTATION(FitFrameToContentCmd, kFitFrameToContentCmdImpl.Get());
REGISTER_IMPLEMENTATION(FitContentPropCmd, kFitContentPropCmdImpl.Get());
REGISTER_IMPLEMENTATION(CenterContentInFrameCmd, kCenterContentInFrameCmdImpl.Get());
REGISTER_IMPLEMENTATION(FitContentToFrameCmd, kFitContentToFrameCmdImpl.Get());
REGISTER_IMPLEMENTATION(SetFrameFittingCmd, kSetFrameFittingCmdImpl.Get());
REGISTER_IMPLEMENTATION(FittingUtils, kFittingUtilsImpl.Get());

}  // namespace
}  // namespace host::place
