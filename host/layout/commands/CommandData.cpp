// The data implementations of the layout commands. None is stored: they
// live with their command.
#include <algorithm>
#include <vector>

#include "CPMUnknown.h"
#include "IApplyAttributesCmdData.h"
#include "IApplyMasterCmdData.h"
#include "IBoolData.h"
#include "IDuplicateCmdData.h"
#include "IGraphicAttribute.h"
#include "IIntData.h"
#include "ILayerOptionsCmdData.h"
#include "INewMasterSpreadCmdData.h"
#include "INewPageItemCmdData.h"
#include "INewSpreadCmdData.h"
#include "IOverrideMasterCmdData.h"
#include "IPointData.h"
#include "IRectData.h"
#include "ISectionCmdData.h"
#include "ISpreadContentCmdData.h"
#include "ISwatchCmdData.h"
#include "ITransformCmdData.h"
#include "IUIDListData.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"

namespace host::layout {
namespace {

// Carries a list of objects for a command. GetList returns a reference to the member, so it must
// not be used after this object is gone.
class UIDListData : public CPMUnknown<IUIDListData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDList& list) override { list_ = list; }
    const UIDList& GetList() const override { return list_; }

private:
    UIDList list_;
};

// The integer view of a command's boolean data: one value, two interfaces
// (0 is false, anything else true).
class BoolAsIntData : public CPMUnknown<IIntData> {
public:
    using CPMUnknown::CPMUnknown;
    // Asks the boolean data of the same object at each call and keeps no copy, so the two views
    // cannot disagree. An object without boolean data reads as 0, the same as false.
    int32_t Get() const override {
        InterfacePtr<IBoolData> data(this, IID_IBOOLDATA);
        return data && data->Get() ? 1 : 0;
    }
    // Only the truth of the number is kept: Set(5) or Set(-3) stores true, and Get then returns 1.
    // Without boolean data on the object the value goes nowhere.
    void Set(int32_t value) override {
        InterfacePtr<IBoolData> data(this, IID_IBOOLDATA);
        if (data) data->Set(value != 0);
    }
};

class PointData : public CPMUnknown<IPointData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const PMPoint& point) override { point_ = point; }
    PMPoint Get() const override { return point_; }

private:
    PMPoint point_;
};

class RectData : public CPMUnknown<IRectData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const PMRect& rect) override { rect_ = rect; }
    PMRect Get() const override { return rect_; }

private:
    PMRect rect_;
};

// The matrix and its coordinate space are set in one call, since the same matrix moves an item
// differently in another space.
class TransformCmdData : public CPMUnknown<ITransformCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const PMMatrix& m, CoordinateSpace space) override {
        m_ = m;
        space_ = space;
    }
    PMMatrix GetMatrix() const override { return m_; }
    CoordinateSpace GetSpace() const override { return space_; }

private:
    PMMatrix m_;
    // The space that holds until Set is called; the matrix is then still the default-constructed
    // one.
    CoordinateSpace space_ = CoordinateSpace::kPasteboard;
};

// Where a new page item goes, how large it is and what it is to contain. The parent is a UIDRef,
// so it names its database as well as the object.
class NewPageItemCmdData : public CPMUnknown<INewPageItemCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDRef& parent, const PMRect& bounds, IFrameContentKind::ContentKind content) override {
        parent_ = parent;
        bounds_ = bounds;
        content_ = content;
    }
    const UIDRef& GetParent() const override { return parent_; }
    PMRect GetBounds() const override { return bounds_; }
    IFrameContentKind::ContentKind GetContent() const override { return content_; }

private:
    UIDRef parent_;
    PMRect bounds_;
    // Data whose Set was never called asks for a graphic frame.
    IFrameContentKind::ContentKind content_ = IFrameContentKind::kGraphic;
};

// Page count, place and page size for a new spread, kept as given: range checks are left to
// whoever reads them.
class NewSpreadCmdData : public CPMUnknown<INewSpreadCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(int32_t pageCount, int32_t index, PMReal pageWidth, PMReal pageHeight) override {
        count_ = pageCount;
        index_ = index;
        width_ = pageWidth;
        height_ = pageHeight;
    }
    int32_t GetPageCount() const override { return count_; }
    int32_t GetIndex() const override { return index_; }
    PMReal GetPageWidth() const override { return width_; }
    PMReal GetPageHeight() const override { return height_; }

private:
    int32_t count_ = 1;
    // A negative index is what NewSpreadWithPages takes as the end of the spread list, so -1
    // appends there.
    int32_t index_ = -1;
    // Both sizes are zero until Set; there is no default page size here.
    PMReal width_ = 0;
    PMReal height_ = 0;
};

// The getters for name and prefix return references to the members, which a second Set overwrites:
// copy them if they must outlast it.
class NewMasterSpreadCmdData : public CPMUnknown<INewMasterSpreadCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const PMString& name, const PMString& prefix, int32_t pageCount, int32_t index, UID basedOn) override {
        name_ = name;
        prefix_ = prefix;
        count_ = pageCount;
        index_ = index;
        basedOn_ = basedOn;
    }
    const PMString& GetName() const override { return name_; }
    const PMString& GetPrefix() const override { return prefix_; }
    int32_t GetPageCount() const override { return count_; }
    int32_t GetIndex() const override { return index_; }
    UID GetBasedOn() const override { return basedOn_; }

private:
    PMString name_;
    PMString prefix_;
    int32_t count_ = 1;
    int32_t index_ = -1;
    UID basedOn_;
};

// Each option has a value and a flag that says whether it was given, so a command can change one
// option and leave the others alone. After SetLocked(true) alone, GetLocked returns true and
// writes true, while GetVisible returns false and writes nothing.
class LayerOptionsCmdData : public CPMUnknown<ILayerOptionsCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    // The flag goes up whatever the value is, so SetVisible(true) on fresh data counts as given
    // although true is also the default. No setter takes a flag down again: an option once given
    // stays given as long as the data lives.
    void SetName(const PMString& name) override { name_ = name, nameSet_ = true; }
    void SetVisible(bool visible) override { visible_ = visible, visibleSet_ = true; }
    void SetLocked(bool locked) override { locked_ = locked, lockedSet_ = true; }
    void SetPrintable(bool printable) override { printable_ = printable, printableSet_ = true; }
    bool GetName(PMString* name) const override { return Give(nameSet_, name_, name); }
    bool GetVisible(bool* visible) const override { return Give(visibleSet_, visible_, visible); }
    bool GetLocked(bool* locked) const override { return Give(lockedSet_, locked_, locked); }
    bool GetPrintable(bool* printable) const override { return Give(printableSet_, printable_, printable); }

private:
    // The one place that keeps the getters' rule: the result says whether the option was given,
    // and `out` is written only then. A caller can therefore load `out` with the present value
    // first and use it whatever the result. A null `out` just asks whether the option was given.
    template <class T>
    static bool Give(bool set, const T& value, T* out) {
        if (set && out) *out = value;
        return set;
    }
    PMString name_;
    // These starting values never leave through the getters, since Give holds them back until the
    // matching flag is set.
    bool visible_ = true, locked_ = false, printable_ = true;
    bool nameSet_ = false, visibleSet_ = false, lockedSet_ = false, printableSet_ = false;
};

// The offset and the target are independent values; the target is a default-constructed UIDRef
// until Set names one.
class DuplicateCmdData : public CPMUnknown<IDuplicateCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const PMPoint& offset, const UIDRef& target) override {
        offset_ = offset;
        target_ = target;
    }
    PMPoint GetOffset() const override { return offset_; }
    const UIDRef& GetTarget() const override { return target_; }

private:
    PMPoint offset_;
    UIDRef target_;
};

// An index together with a full SectionSettings: Set replaces all the settings, so a caller who
// wants to change one field must fill in the others too.
class SectionCmdData : public CPMUnknown<ISectionCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(int32_t index, const SectionSettings& settings) override {
        index_ = index;
        settings_ = settings;
    }
    int32_t GetIndex() const override { return index_; }
    const SectionSettings& GetSettings() const override { return settings_; }

private:
    // Not a position in any list, so data that was never set can be told from data for the first
    // section, which is 0.
    int32_t index_ = -1;
    SectionSettings settings_;
};

// The master and the policy for the pages' old overrides. Set replaces both, so the default policy
// counts only for data that was never set.
class ApplyMasterCmdData : public CPMUnknown<IApplyMasterCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDRef& master, int32_t policy) override {
        master_ = master;
        policy_ = policy;
    }
    const UIDRef& GetMaster() const override { return master_; }
    int32_t GetPolicy() const override { return policy_; }

private:
    UIDRef master_;
    int32_t policy_ = kKeepOverrides;
};

// Both ends are full references, each with its own database. Their order matters: swapping them
// turns the direction round.
class SpreadContentCmdData : public CPMUnknown<ISpreadContentCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDRef& from, const UIDRef& to) override {
        from_ = from;
        to_ = to;
    }
    const UIDRef& GetFrom() const override { return from_; }
    const UIDRef& GetTo() const override { return to_; }

private:
    UIDRef from_;
    UIDRef to_;
};

class OverrideMasterCmdData : public CPMUnknown<IOverrideMasterCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(bool onlyDirect, int32_t options) override {
        onlyDirect_ = onlyDirect;
        options_ = options;
    }
    bool GetOnlyDirect() const override { return onlyDirect_; }
    int32_t GetOptions() const override { return options_; }

private:
    bool onlyDirect_ = false;
    int32_t options_ = 0;
};

// Keeps its attributes alive by holding one reference to each. The order of adding is kept and
// matters: Apply goes through them from index 0, so of two fill tints, 30 and then 60, the spline
// ends with 60.
class ApplyAttributesCmdData : public CPMUnknown<IApplyAttributesCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    // Gives back exactly the references AddAttribute took. An attribute added twice stands in the
    // vector twice and is released twice.
    ~ApplyAttributesCmdData() override {
        for (IGraphicAttribute* attribute : attributes_) attribute->Release();
    }
    // Null is dropped here, so the vector holds no null and readers within the count need no test.
    // The caller's own reference is untouched and still has to be released by the caller.
    void AddAttribute(IGraphicAttribute* attribute) override {
        if (!attribute) return;
        attribute->AddRef();
        attributes_.push_back(attribute);
    }
    int32_t GetAttributeCount() const override { return static_cast<int32_t>(attributes_.size()); }
    // An index outside 0 to count - 1 gives null. The pointer comes without a reference added: the
    // caller must not release it, and must add its own to keep it beyond the life of this data.
    IGraphicAttribute* GetNthAttribute(int32_t index) const override {
        return index >= 0 && index < GetAttributeCount() ? attributes_[static_cast<std::size_t>(index)] : nullptr;
    }

private:
    // Plain pointers, so each entry needs the AddRef and Release done by hand above; whatever
    // takes an entry out must release it too.
    std::vector<IGraphicAttribute*> attributes_;
};

// Set and SetKind fill separate members and may come in either order. With Set alone the kind
// stays kProcess and RGB stays black, which is enough for a process swatch. Values are stored as
// given; NewSwatchCmd limits them.
class SwatchCmdData : public CPMUnknown<ISwatchCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const PMString& name, PMReal c, PMReal m, PMReal y, PMReal k, PMReal tint) override {
        name_ = name;
        // The order c, m, y, k, tint is shared with GetValues and with the defaults of values_,
        // and has to change in all three places together.
        values_[0] = c, values_[1] = m, values_[2] = y, values_[3] = k, values_[4] = tint;
    }
    const PMString& GetName() const override { return name_; }
    // A null pointer skips that value, so a caller can ask for the tint alone.
    void GetValues(PMReal* c, PMReal* m, PMReal* y, PMReal* k, PMReal* tint) const override {
        if (c) *c = values_[0];
        if (m) *m = values_[1];
        if (y) *y = values_[2];
        if (k) *k = values_[3];
        if (tint) *tint = values_[4];
    }
    void SetKind(ISwatch::Kind kind, PMReal r, PMReal g, PMReal b) override {
        kind_ = kind;
        rgb_[0] = r, rgb_[1] = g, rgb_[2] = b;
    }
    ISwatch::Kind GetKind() const override { return kind_; }
    void GetRGB(PMReal* r, PMReal* g, PMReal* b) const override {
        if (r) *r = rgb_[0];
        if (g) *g = rgb_[1];
        if (b) *b = rgb_[2];
    }

private:
    PMString name_;
    // The last entry is the tint, which is why it starts at 100 and not at 0.
    PMReal values_[5] = {0, 0, 0, 0, 100};
    ISwatch::Kind kind_ = ISwatch::kProcess;
    PMReal rgb_[3] = {0, 0, 0};
};

// One class for every kind of attribute. The kind decides which member counts: the swatch for
// colours, the real for tints and weight, the class for the stroke type, the integer for the
// alignment. The other members are carried along but Apply does not read them.
class GraphicAttributeImpl : public CPMUnknown<IGraphicAttribute> {
public:
    using CPMUnknown::CPMUnknown;
    Kind GetKind() const override { return kind_; }
    UID GetSwatch() const override { return swatch_; }
    PMReal GetReal() const override { return real_; }
    ClassID GetClass() const override { return cls_; }
    int32_t GetInteger() const override { return integer_; }
    // Overwrites all five members, so an attribute that is set again keeps nothing of its former
    // kind.
    void SetValue(Kind kind, UID swatch, PMReal real, ClassID cls, int32_t integer) override {
        kind_ = kind;
        swatch_ = swatch;
        real_ = real;
        cls_ = cls;
        integer_ = integer;
    }

private:
    // An attribute that was never given a value has this kind, and Apply refuses it in its default
    // case, which makes the whole command fail.
    Kind kind_ = kNoAttribute;
    UID swatch_;
    PMReal real_ = 0;
    ClassID cls_;
    int32_t integer_ = 0;
};

// The classes above are in an unnamed namespace, so other source files cannot name them; these
// lines tie each to its implementation ID. A new data class needs its own line here.
REGISTER_IMPLEMENTATION(UIDListData, kUIDListDataImpl.Get());
REGISTER_IMPLEMENTATION(BoolAsIntData, kBoolAsIntDataImpl.Get());
REGISTER_IMPLEMENTATION(PointData, kPointDataImpl.Get());
REGISTER_IMPLEMENTATION(RectData, kRectDataImpl.Get());
REGISTER_IMPLEMENTATION(TransformCmdData, kTransformCmdDataImpl.Get());
REGISTER_IMPLEMENTATION(NewPageItemCmdData, kNewPageItemCmdDataImpl.Get());
REGISTER_IMPLEMENTATION(NewSpreadCmdData, kNewSpreadCmdDataImpl.Get());
REGISTER_IMPLEMENTATION(NewMasterSpreadCmdData, kNewMasterSpreadCmdDataImpl.Get());
REGISTER_IMPLEMENTATION(LayerOptionsCmdData, kLayerOptionsCmdDataImpl.Get());
REGISTER_IMPLEMENTATION(DuplicateCmdData, kDuplicateCmdDataImpl.Get());
REGISTER_IMPLEMENTATION(SectionCmdData, kSectionCmdDataImpl.Get());
REGISTER_IMPLEMENTATION(ApplyMasterCmdData, kApplyMasterCmdDataImpl.Get());
REGISTER_IMPLEMENTATION(SpreadContentCmdData, kSpreadContentCmdDataImpl.Get());
REGISTER_IMPLEMENTATION(OverrideMasterCmdData, kOverrideMasterCmdDataImpl.Get());
REGISTER_IMPLEMENTATION(ApplyAttributesCmdData, kApplyAttributesCmdDataImpl.Get());
REGISTER_IMPLEMENTATION(SwatchCmdData, kSwatchCmdDataImpl.Get());
REGISTER_IMPLEMENTATION(GraphicAttributeImpl, kGraphicAttributeImpl.Get());

}  // namespace
}  // namespace host::layout
