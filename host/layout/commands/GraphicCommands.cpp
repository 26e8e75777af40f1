// Swatches and graphic attributes: the new-swatch command, the
// apply-attributes command, the non-printing command, and the utilities on
// the session that make their data and find swatches by name.
#include <algorithm>
#include <array>
#include <functional>

#include "CmdUtils.h"
#include "CommandSupport.h"
#include "CreateObject.h"
#include "GraphicStyleImpl.h"
#include "IApplyAttributesCmdData.h"
#include "IBoolData.h"
#include "IGraphicAttribute.h"
#include "IGraphicAttributeUtils.h"
#include "PlaceIDs.h"
#include "ISwatchCmdData.h"
#include "ISwatchUtils.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"

namespace host::layout {
namespace {

// Below zero becomes 0 and above `high` becomes `high`: with 100, -5 gives 0 and 130 gives 100.
PMReal Clamp(PMReal value, PMReal high) { return std::clamp<PMReal>(value, 0, high); }

// Goes through the list itself, so the UID of some other object in the same database is refused.
// Without a swatch list nothing is a swatch.
bool IsSwatchOf(const IDataBase* db, UID uid) {
    InterfacePtr<ISwatchList> list = Query<ISwatchList>(db, WorkspaceOf(db));
    if (!list) return false;
    for (int32_t i = 0; i < list->GetSwatchCount(); ++i) {
        if (list->GetNthSwatchUID(i) == uid) return true;
    }
    return false;
}

// The spline items of a list: groups stand for the splines inside them.
bool Splines(const UIDList& list, std::vector<UID>* out) {
    // False can come after some splines are already in `out`, so the result must be tested before
    // `out` is used. A spline listed both by itself and through its group appears twice; that does
    // no harm as long as a change sets fixed values and does not add to old ones.
    IDataBase* db = list.GetDataBase();
    if (list.IsEmpty() || !IsLiveDataBase(db)) return false;
    for (UID uid : list) {
        if (db->GetClass(uid) == kSplineItemBoss) {
            out->push_back(uid);
        } else if (db->GetClass(uid) == kGroupItemBoss) {
            for (UID owned : OwnedObjects(db, uid)) {
                if (db->GetClass(owned) == kSplineItemBoss) out->push_back(owned);
            }
        } else {
            return false;
        }
    }
    return true;
}

// Gives every spline of the list (groups: the splines inside) the style
// `change` makes of its old one; false when an item is no spline or
// `change` refuses.
bool ChangeStyles(const UIDList& list, const std::function<bool(GraphicValues&)>& change) {
    IDataBase* db = list.GetDataBase();
    std::vector<UID> splines;
    if (!Splines(list, &splines)) return false;
    for (UID item : splines) {
        Held<GraphicStyleImpl> style(db, item, IID_IGRAPHICSTYLE);
        if (!style) return false;
        // `change` works on a copy, so a refusal leaves this spline as it was. Splines earlier in
        // the list keep their new style, which is why the commands call Fail on false.
        GraphicValues v = style->Values();
        if (!change(v)) return false;
        style->SetValues(v);
    }
    return true;
}

// The attributes of the command's data put into `v`; false for a value that
// cannot be applied.
bool Apply(const IDataBase* db, const IApplyAttributesCmdData* data, GraphicValues& v) {
    // Later attributes overwrite earlier ones of the same kind. Numbers out of range are limited,
    // but a wrong swatch, stroke type, alignment or kind ends the loop with false.
    for (int32_t i = 0; i < data->GetAttributeCount(); ++i) {
        // Never null for the data in CommandData.cpp: the index is below the count and
        // AddAttribute takes no null.
        IGraphicAttribute* a = data->GetNthAttribute(i);
        switch (a->GetKind()) {
            case IGraphicAttribute::kFillColor:
            case IGraphicAttribute::kStrokeColor:
                // A swatch UID means something only in its own document, so it must be in the list
                // of the document that holds the splines.
                if (!IsSwatchOf(db, a->GetSwatch())) return false;
                (a->GetKind() == IGraphicAttribute::kFillColor ? v.fill : v.stroke) = a->GetSwatch();
                break;
            case IGraphicAttribute::kFillTint: v.fillTint = Clamp(a->GetReal(), 100); break;
            case IGraphicAttribute::kStrokeTint: v.strokeTint = Clamp(a->GetReal(), 100); break;
            case IGraphicAttribute::kStrokeWeight: v.weight = Clamp(a->GetReal(), kMaxStrokeWeight); break;
            case IGraphicAttribute::kStrokeType:
                if (!a->GetClass().IsValid()) return false;
                v.strokeType = a->GetClass();
                break;
            case IGraphicAttribute::kStrokeAlignment:
                // Both ends are allowed. An alignment is a choice and not an amount, so a wrong
                // one is refused where a tint would be limited.
                if (a->GetInteger() < IGraphicStyle::kCentre || a->GetInteger() > IGraphicStyle::kOutside) return false;
                v.alignment = a->GetInteger();
                break;
            default: return false;
        }
    }
    return true;
}

// Item list: the document. ISwatchCmdData: the swatch to make.
class NewSwatchCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("New Color Swatch"); }

    // All checks come before CreateSwatch, so a refused request has changed nothing.
    void Do() override {
        IDataBase* db = GetTarget();
        InterfacePtr<ISwatchCmdData> data(this, IID_ISWATCHCMDDATA);
        InterfacePtr<ISwatchList> list = Query<ISwatchList>(db, WorkspaceOf(db));
        // Swatches are found by name, so an empty name or one already in the list is refused.
        if (!data || !list || data->GetName().IsEmpty() || list->FindSwatch(data->GetName()).IsValid()) return Fail();
        PMReal c, m, y, k, tint, rgb[3];
        data->GetValues(&c, &m, &y, &k, &tint);
        data->GetRGB(&rgb[0], &rgb[1], &rgb[2]);
        const ISwatch::Kind kind = data->GetKind();
        // Only colours of the document's own are made: process, RGB and spot.
        if (kind != ISwatch::kProcess && kind != ISwatch::kRGB && kind != ISwatch::kSpot) return Fail();
        const bool isRGB = kind == ISwatch::kRGB;
        // Each kind keeps only its own values: an RGB swatch gets CMYK zero, the others RGB zero.
        // A red of 300 is stored as 255 for kRGB and as 0 for kSpot.
        for (PMReal& v : rgb) v = isRGB ? Clamp(v, 255) : 0;
        if (isRGB) c = m = y = k = 0;
        const UID swatch = CreateSwatch(db, data->GetName(), kind, Clamp(c, 100), Clamp(m, 100), Clamp(y, 100),
                                        Clamp(k, 100), Clamp(tint, 100), rgb);
        if (!swatch.IsValid()) return Fail();
        // Replaces the document in the item list with the new swatch. This is how the result gets
        // back to SwatchUtils::Create, which reads the first item after the command ran.
        SetItemList(UIDList(UIDRef(db, swatch)));
    }
    // No single objects are named: observers of the document hear that its swatch list changed.
    void DoNotify() override { NotifyChanged(this, GetTarget(), {}, IID_ISWATCHLIST); }
};

class ApplyAttributesCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Apply Attributes"); }

    void Do() override {
        IDataBase* db = GetItemList().GetDataBase();
        InterfacePtr<IApplyAttributesCmdData> data(this, IID_IAPPLYATTRIBUTESCMDDATA);
        // The data is tested first, because the lambda hands it on to Apply, which uses it without
        // a test. All attributes are put into one copy of the values, so each visit to a spline
        // writes its style once.
        if (!data || !ChangeStyles(GetItemList(), [&](GraphicValues& v) { return Apply(db, data, v); })) return Fail();
    }
    void DoNotify() override { NotifyItemList(this, IID_IGRAPHICSTYLE); }
};

// IBoolData: true makes the items non-printing.
class SetNonPrintingCmd : public Command {
public:
    using Command::Command;
    PMString CreateName() override { return PMString("Nonprinting"); }

    void Do() override {
        InterfacePtr<IBoolData> data(this, IID_IBOOLDATA);
        // Uses `data` without a test, and may do so only because the line that runs it tests
        // `data` first.
        const auto change = [&](GraphicValues& v) {
            v.nonPrinting = data->Get();
            return true;
        };
        if (!data || !ChangeStyles(GetItemList(), change)) return Fail();
    }
    void DoNotify() override { NotifyItemList(this, IID_IGRAPHICSTYLE); }
};

// Makes attributes and commands for callers to use; nothing here changes a document. A caller adds
// the attributes to the data of an apply-attributes command, and runs a returned command itself.
class GraphicAttributeUtils : public CPMUnknown<IGraphicAttributeUtils> {
public:
    using CPMUnknown::CPMUnknown;

    // Takes any UID; whether it is a swatch of the document is tested only when the attribute is
    // applied.
    IGraphicAttribute* CreateFillColorAttribute(UID swatch) const override {
        return Make(IGraphicAttribute::kFillColor, swatch, 0, ClassID{}, 0);
    }
    IGraphicAttribute* CreateStrokeColorAttribute(UID swatch) const override {
        return Make(IGraphicAttribute::kStrokeColor, swatch, 0, ClassID{}, 0);
    }
    // The percentage is kept as given and limited to 0 to 100 by Apply.
    IGraphicAttribute* CreateFillTintAttribute(PMReal percent) const override {
        return Make(IGraphicAttribute::kFillTint, kInvalidUID, percent, ClassID{}, 0);
    }
    IGraphicAttribute* CreateStrokeTintAttribute(PMReal percent) const override {
        return Make(IGraphicAttribute::kStrokeTint, kInvalidUID, percent, ClassID{}, 0);
    }
    IGraphicAttribute* CreateStrokeWeightAttribute(PMReal points) const override {
        return Make(IGraphicAttribute::kStrokeWeight, kInvalidUID, points, ClassID{}, 0);
    }
    // Only the class counts; the UID is accepted and ignored.
    IGraphicAttribute* CreateStrokeTypeAttribute(ClassID strokeType, UID /*strokeTypeUID*/) const override {
        return Make(IGraphicAttribute::kStrokeType, kInvalidUID, 0, strokeType, 0);
    }
    IGraphicAttribute* CreateStrokeAlignmentAttribute(int32_t alignment) const override {
        return Make(IGraphicAttribute::kStrokeAlignment, kInvalidUID, 0, ClassID{}, alignment);
    }
    // The command comes back ready to run but not yet run, so a wrong item in the list shows only
    // when it is processed.
    ICommand* CreateNonPrintingCommand(const UIDList& items, bool nonPrinting) const override {
        ICommand* cmd = CmdUtils::CreateCommand(kSetNonPrintingCmdBoss);
        if (!cmd) return nullptr;
        InterfacePtr<IBoolData> data(cmd, IID_IBOOLDATA);
        if (data) data->Set(nonPrinting);
        cmd->SetItemList(items);
        return cmd;
    }
    ICommand* CreateClippingPathCommand(int32_t use, const UIDRef& target, int32_t reservedA,
                                        int32_t reservedB) const override {
        // Anything but 0 or 1 for `use`, a reserved value other than 0 or a target without a
        // database gives null before a command is made.
        if ((use != 0 && use != 1) || reservedA != 0 || reservedB != 0 || !target.GetDataBase()) return nullptr;
        ICommand* cmd = CmdUtils::CreateCommand(kUseClippingPathCmdBoss);
        if (!cmd) return nullptr;
        InterfacePtr<IBoolData> data(cmd, IID_IBOOLDATA);
        if (data) data->Set(use == 1);
        cmd->SetItemList(UIDList(target));
        return cmd;
    }
    PMString GetFillSwatchName(const IGraphicStyle* style) const override {
        return style ? NameOf(style, style->GetFillSwatchUID()) : PMString();
    }
    PMString GetStrokeSwatchName(const IGraphicStyle* style) const override {
        return style ? NameOf(style, style->GetStrokeSwatchUID()) : PMString();
    }

private:
    // Callers pass neutral values for what their kind does not use. Null comes back when the
    // object cannot be made.
    static IGraphicAttribute* Make(IGraphicAttribute::Kind kind, UID swatch, PMReal real, ClassID cls,
                                   int32_t integer) {
        IGraphicAttribute* attribute = CreateObject2<IGraphicAttribute>(kGraphicAttrBoss);
        if (attribute) attribute->SetValue(kind, swatch, real, cls, integer);
        return attribute;
    }
    // The style stores only a UID, so the database is taken from the style's own object. A UID
    // without a swatch gives an empty name.
    static PMString NameOf(const IGraphicStyle* style, UID swatch) {
        InterfacePtr<ISwatch> s = Query<ISwatch>(::GetDataBase(style), swatch);
        return s ? s->GetName() : PMString();
    }
};

// Finding reads the list directly, while making goes through a processed command. The three Create
// functions differ only in the kind and in which colour values they fill.
class SwatchUtils : public CPMUnknown<ISwatchUtils> {
public:
    using CPMUnknown::CPMUnknown;

    UID FindSwatch(IDataBase* db, const PMString& name) const override {
        InterfacePtr<ISwatchList> list = Query<ISwatchList>(db, WorkspaceOf(db));
        return list ? list->FindSwatch(name) : kInvalidUID;
    }
    PMString GetSwatchName(IDataBase* db, UID swatch) const override {
        // Being in the list is required, so a swatch object outside it has no name here, although
        // NameOf above would give one.
        if (!IsSwatchOf(db, swatch)) return PMString();
        InterfacePtr<ISwatch> s = Query<ISwatch>(db, swatch);
        return s ? s->GetName() : PMString();
    }
    UID CreateProcessSwatch(IDataBase* db, const PMString& name, PMReal c, PMReal m, PMReal y, PMReal k,
                            PMReal tint) override {
        return Create(db, name, ISwatch::kProcess, {c, m, y, k}, {0, 0, 0}, tint);
    }
    UID CreateRGBSwatch(IDataBase* db, const PMString& name, PMReal r, PMReal g, PMReal b, PMReal tint) override {
        return Create(db, name, ISwatch::kRGB, {0, 0, 0, 0}, {r, g, b}, tint);
    }
    UID CreateSpotSwatch(IDataBase* db, const PMString& name, PMReal c, PMReal m, PMReal y, PMReal k,
                         PMReal tint) override {
        return Create(db, name, ISwatch::kSpot, {c, m, y, k}, {0, 0, 0}, tint);
    }

private:
    UID Create(IDataBase* db, const PMString& name, ISwatch::Kind kind, std::array<PMReal, 4> cmyk,
               std::array<PMReal, 3> rgb, PMReal tint) {
        if (!IsLiveDataBase(db) || name.IsEmpty()) return kInvalidUID;
        // An existing swatch of that name is returned as it is, even when its kind or colours
        // differ: asking for an RGB swatch "Red" where a process "Red" exists gives the process
        // one. Without this test the command would refuse the name.
        if (UID existing = FindSwatch(db, name); existing.IsValid()) return existing;
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewSwatchCmdBoss));
        InterfacePtr<ISwatchCmdData> data(cmd, IID_ISWATCHCMDDATA);
        if (!cmd || !data) return kInvalidUID;
        data->Set(name, cmyk[0], cmyk[1], cmyk[2], cmyk[3], tint);
        data->SetKind(kind, rgb[0], rgb[1], rgb[2]);
        // The root object serves as the item list to tell the command its document; after success
        // the list holds the new swatch instead.
        cmd->SetItemList(UIDList(UIDRef(db, db->GetRootUID())));
        // Processed at once, so the swatch exists when the caller gets its UID. When the command
        // fails the list is not read, as it may still hold the document root.
        if (CmdUtils::ProcessCommand(cmd) != kSuccess) return kInvalidUID;
        return cmd->GetItemList().At(0);
    }
};

// Ties the commands and the two utilities to their implementation IDs; the unnamed namespace hides
// the classes from other source files.
REGISTER_IMPLEMENTATION(NewSwatchCmd, kNewSwatchCmdImpl.Get());
REGISTER_IMPLEMENTATION(ApplyAttributesCmd, kApplyAttributesCmdImpl.Get());
REGISTER_IMPLEMENTATION(SetNonPrintingCmd, kSetNonPrintingCmdImpl.Get());
REGISTER_IMPLEMENTATION(GraphicAttributeUtils, kGraphicAttributeUtilsImpl.Get());
REGISTER_IMPLEMENTATION(SwatchUtils, kSwatchUtilsImpl.Get());

}  // namespace
}  // namespace host::layout
