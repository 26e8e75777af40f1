// The host's persistent layout implementations, as the layout model sees
// them: each reads through its SDK interface and has setters that only the
// model (the commands, document set-up and the layout description) calls.
// Every setter marks its object changed before it changes anything.
#pragma once

#include <utility>
#include <vector>

#include "CPMUnknown.h"
#include "HostExport.h"
#include "IDocumentLayer.h"
#include "IFrameContentKind.h"
#include "IGeometry.h"
#include "IGraphicStyle.h"
#include "IHierarchy.h"
#include "IInlineData.h"
#include "IItemVisibility.h"
#include "ILayerList.h"
#include "ILockPosition.h"
#include "IMasterItemSetting.h"
#include "IMasterSpread.h"
#include "IMasterSpreadList.h"
#include "IPMStream.h"
#include "IPageMaster.h"
#include "IPageSetupPrefs.h"
#include "ISectionList.h"
#include "ISpreadLayer.h"
#include "ISpreadList.h"
#include "ISwatch.h"
#include "ISwatchList.h"

namespace host::layout {

// ---- the tree --------------------------------------------------------------

class HOST_API HierarchyImpl : public CPMUnknown<IHierarchy> {
public:
    using CPMUnknown::CPMUnknown;

    UID GetParentUID() const override { return parent_; }
    IHierarchy* QueryParent() const override;
    int32_t GetChildCount() const override;
    UID GetChildUID(int32_t index) const override;
    IHierarchy* QueryChild(int32_t index) const override;
    int32_t GetChildIndex(UID child) const override;
    void GetDescendents(UIDList* out, PMIID filter) const override;
    UID GetSpreadLayerUID() const override;
    UID GetSpreadUID() const override;
    UID GetGeometryOwnerUID() const override;

    // The stored children, gone ones included.
    const std::vector<UID>& Children() const { return children_; }
    void SetParent(UID parent);
    // At `index` (clamped; -1 or past the end: in front).
    void InsertChild(UID child, int32_t index);
    bool RemoveChild(UID child);

    void ReadWrite(IPMStream* s, ImplementationID);

private:
    // The children that still exist.
    std::vector<UID> Live() const;

    UID parent_;
    std::vector<UID> children_;
};

// ---- geometry ----------------------------------------------------------------

// What every geometry answers from its inner-to-parent matrix and its boxes.
class HOST_API GeometryBase : public CPMUnknown<IGeometry> {
public:
    using CPMUnknown::CPMUnknown;

    PMRect GetBBox(const PMMatrix& innerToTarget) const override;
    PMRect GetBoundsOfKind(BoundsKind kind, const PMMatrix& innerToTarget) const override;
    PMMatrix GetInnerToSpreadMatrix() const override;
    PMMatrix GetInnerToPasteboardMatrix() const override;
    bool GetInnerToArbitraryParentMatrix(UID ancestor, PMMatrix* out) const override;
    PMRect TransformInnerRectToPasteboard(const PMRect& innerRect) const override;
};

// A page item's: its path (a closed polygon in inner space; empty for a group
// or an anchored object, whose box is its members') and its matrix.
class HOST_API ItemGeometryImpl : public GeometryBase {
public:
    using GeometryBase::GeometryBase;

    PMRect GetPathBoundingBox() const override;
    PMRect GetStrokeBoundingBox() const override;
    PMRect GetBBox(const PMMatrix& innerToTarget) const override;
    PMMatrix GetInnerToParentMatrix() const override { return matrix_; }

    const std::vector<PMPoint>& Path() const { return path_; }
    // True when the path is a rectangle with sides along the axes.
    bool PathIsRectangle() const;
    void SetPath(std::vector<PMPoint> path);
    void SetPathRect(const PMRect& r);
    void SetMatrix(const PMMatrix& m);

    void ReadWrite(IPMStream* s, ImplementationID);

private:
    std::vector<PMPoint> path_;
    PMMatrix matrix_;
};

// A page's: its size; where it lies follows from the pages before it.
class HOST_API PageGeometryImpl : public GeometryBase {
public:
    using GeometryBase::GeometryBase;

    PMRect GetPathBoundingBox() const override { return PMRect(0, 0, width_, height_); }
    PMRect GetStrokeBoundingBox() const override { return GetPathBoundingBox(); }
    PMMatrix GetInnerToParentMatrix() const override;

    PMReal Width() const { return width_; }
    PMReal Height() const { return height_; }
    void SetSize(PMReal width, PMReal height);

    void ReadWrite(IPMStream* s, ImplementationID);

private:
    PMReal width_ = 612;
    PMReal height_ = 792;
};

// A spread's: its pages; where it lies on the pasteboard follows from the
// spreads before it. Nothing stored.
class HOST_API SpreadGeometryImpl : public GeometryBase {
public:
    using GeometryBase::GeometryBase;

    PMRect GetPathBoundingBox() const override;
    PMRect GetStrokeBoundingBox() const override { return GetPathBoundingBox(); }
    PMMatrix GetInnerToParentMatrix() const override;
};

// ---- structure -------------------------------------------------------------------

// A stored list of UIDs behind a list interface.
class HOST_API UIDVector {
public:
    const std::vector<UID>& UIDs() const { return uids_; }
    int32_t Count() const { return static_cast<int32_t>(uids_.size()); }
    UID At(int32_t index) const;
    int32_t IndexOf(UID uid) const;
    void Insert(const IPMUnknown* self, UID uid, int32_t index);
    bool Remove(const IPMUnknown* self, UID uid);
    void Xfer(IPMStream* s);

private:
    std::vector<UID> uids_;
};

class HOST_API SpreadListImpl : public CPMUnknown<ISpreadList> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t GetSpreadCount() const override { return list_.Count(); }
    UID GetNthSpreadUID(int32_t index) const override { return list_.At(index); }
    ISpread* QueryNthSpread(int32_t index) const override;
    int32_t GetSpreadIndex(UID spread) const override { return list_.IndexOf(spread); }

    UIDVector& List() { return list_; }
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    UIDVector list_;
};

class HOST_API MasterSpreadListImpl : public CPMUnknown<IMasterSpreadList> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t GetMasterSpreadCount() const override { return list_.Count(); }
    UID GetNthMasterSpreadUID(int32_t index) const override { return list_.At(index); }
    int32_t GetMasterSpreadIndex(UID master) const override { return list_.IndexOf(master); }
    UID FindMasterSpread(const PMString& name) const override;

    UIDVector& List() { return list_; }
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    UIDVector list_;
};

class HOST_API LayerListImpl : public CPMUnknown<ILayerList> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t GetCount() const override { return list_.Count(); }
    UID GetNthLayerUID(int32_t index) const override { return list_.At(index); }
    IDocumentLayer* QueryNthLayer(int32_t index) const override;
    int32_t GetLayerIndex(UID layer) const override { return list_.IndexOf(layer); }
    UID FindByName(const PMString& name) const override;
    UID GetActiveLayerUID() const override;

    UIDVector& List() { return list_; }
    void SetActiveLayer(UID layer);
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    UIDVector list_;
    UID active_;
};

class HOST_API DocumentLayerImpl : public CPMUnknown<IDocumentLayer> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetName() const override { return name_; }
    bool IsVisible() const override { return visible_; }
    bool IsLocked() const override { return locked_; }
    bool IsPrintable() const override { return printable_; }
    bool IsPagesLayer() const override { return pages_; }

    void Set(const PMString& name, bool visible, bool locked, bool printable, bool pagesLayer);
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    PMString name_;
    bool visible_ = true;
    bool locked_ = false;
    bool printable_ = true;
    bool pages_ = false;
};

class HOST_API SpreadLayerImpl : public CPMUnknown<ISpreadLayer> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetDocLayerUID() const override { return docLayer_; }
    IDocumentLayer* QueryDocLayer() const override;
    UID GetSpreadUID() const override;
    bool IsPagesLayer() const override;
    bool IsVisible() const override;
    bool IsLocked() const override;

    void SetDocLayer(UID layer);
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    UID docLayer_;
};

class HOST_API MasterSpreadImpl : public CPMUnknown<IMasterSpread> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetName() const override { return name_; }
    PMString GetPrefix() const override { return prefix_; }
    PMString GetFullName() const override;
    UID GetBasedOnUID() const override { return basedOn_; }

    void Set(const PMString& name, const PMString& prefix, UID basedOn);
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    PMString name_;
    PMString prefix_;
    UID basedOn_;
};

class HOST_API PageMasterImpl : public CPMUnknown<IPageMaster> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetMasterSpreadUID() const override { return master_; }
    int32_t GetMasterPageIndex() const override { return index_; }
    bool IsOverridden(UID masterItem) const override { return GetOverride(masterItem).IsValid(); }
    UID GetOverride(UID masterItem) const override;
    int32_t GetOverrideCount() const override { return static_cast<int32_t>(overrides_.size()); }
    UID GetNthOverriddenItem(int32_t index) const override;
    UID GetNthOverride(int32_t index) const override;

    void SetMaster(UID master, int32_t index);
    void AddOverride(UID masterItem, UID copy);
    // Forgets the overrides whose copy is `copy` (it was deleted).
    void ForgetCopy(UID copy);
    void ClearOverrides();
    const std::vector<std::pair<UID, UID>>& Overrides() const { return overrides_; }
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    UID master_;
    int32_t index_ = 0;
    std::vector<std::pair<UID, UID>> overrides_;  // master item, its copy
};

class HOST_API SectionListImpl : public CPMUnknown<ISectionList> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t GetSectionCount() const override { return static_cast<int32_t>(sections_.size()); }
    bool GetNthSection(int32_t index, SectionSettings* out) const override;
    int32_t GetSectionOfPage(UID page) const override;
    bool IsAutoNumbered(int32_t index) const override;
    int32_t GetPageNumber(UID page) const override;

    const std::vector<SectionSettings>& Sections() const { return sections_; }
    void SetSections(std::vector<SectionSettings> sections);
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    std::vector<SectionSettings> sections_;
};

class HOST_API PageSetupPrefsImpl : public CPMUnknown<IPageSetupPrefs> {
public:
    using CPMUnknown::CPMUnknown;
    PMReal GetPageWidth() const override { return width_; }
    PMReal GetPageHeight() const override { return height_; }
    int32_t GetPagesPerSpread() const override { return perSpread_; }
    void Set(PMReal width, PMReal height, int32_t pagesPerSpread) override;
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    PMReal width_ = 612;
    PMReal height_ = 792;
    int32_t perSpread_ = 1;
};

// ---- page items --------------------------------------------------------------------

class HOST_API FrameContentKindImpl : public CPMUnknown<IFrameContentKind> {
public:
    using CPMUnknown::CPMUnknown;
    ContentKind GetContentKind() const override { return kind_; }
    bool HasContent() const override;

    void SetContentKind(ContentKind kind);
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    ContentKind kind_ = kUnassigned;
};

class HOST_API LockPositionImpl : public CPMUnknown<ILockPosition> {
public:
    using CPMUnknown::CPMUnknown;
    bool IsLocked() const override { return locked_; }
    void SetLocked(bool locked);
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    bool locked_ = false;
};

class HOST_API ItemVisibilityImpl : public CPMUnknown<IItemVisibility> {
public:
    using CPMUnknown::CPMUnknown;
    bool IsHidden() const override { return hidden_; }
    void SetHidden(bool hidden);
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    bool hidden_ = false;
};

class HOST_API MasterItemSettingImpl : public CPMUnknown<IMasterItemSetting> {
public:
    using CPMUnknown::CPMUnknown;
    bool GetAllowOverride() const override { return allow_; }
    void SetAllowOverride(bool allow) override;
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    bool allow_ = true;
};

class HOST_API InlineDataImpl : public CPMUnknown<IInlineData> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetAnchorFrameUID() const override { return frame_; }
    int32_t GetAnchorIndex() const override { return index_; }
    void SetAnchor(UID frame, int32_t index);
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    UID frame_;
    int32_t index_ = 0;
};

// The values of a graphic style, as one value type.
struct GraphicValues {
    UID fill;
    UID stroke;
    PMReal fillTint = 100;
    PMReal strokeTint = 100;
    PMReal weight = 0;
    ClassID strokeType = ClassID{23081};
    int32_t alignment = IGraphicStyle::kCentre;
    bool nonPrinting = false;
};

class HOST_API GraphicStyleImpl : public CPMUnknown<IGraphicStyle> {
public:
    using CPMUnknown::CPMUnknown;
    UID GetFillSwatchUID() const override { return v_.fill; }
    UID GetStrokeSwatchUID() const override { return v_.stroke; }
    PMReal GetFillTint() const override { return v_.fillTint; }
    PMReal GetStrokeTint() const override { return v_.strokeTint; }
    PMReal GetStrokeWeight() const override { return v_.weight; }
    ClassID GetStrokeType() const override { return v_.strokeType; }
    StrokeAlignment GetStrokeAlignment() const override { return StrokeAlignment(v_.alignment); }
    bool IsNonPrinting() const override { return v_.nonPrinting; }

    const GraphicValues& Values() const { return v_; }
    void SetValues(const GraphicValues& values);
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    GraphicValues v_;
};

// ---- swatches ----------------------------------------------------------------------

class HOST_API SwatchListImpl : public CPMUnknown<ISwatchList> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t GetSwatchCount() const override { return list_.Count(); }
    UID GetNthSwatchUID(int32_t index) const override { return list_.At(index); }
    UID FindSwatch(const PMString& name) const override;

    UIDVector& List() { return list_; }
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    UIDVector list_;
};

class HOST_API SwatchImpl : public CPMUnknown<ISwatch> {
public:
    using CPMUnknown::CPMUnknown;
    PMString GetName() const override { return name_; }
    Kind GetKind() const override { return kind_; }
    void GetCMYK(PMReal* c, PMReal* m, PMReal* y, PMReal* k) const override;
    PMReal GetTint() const override { return tint_; }

    void Set(const PMString& name, Kind kind, PMReal c, PMReal m, PMReal y, PMReal k, PMReal tint);
    void ReadWrite(IPMStream* s, ImplementationID);

private:
    PMString name_;
    Kind kind_ = kProcess;
    PMReal cmyk_[4] = {0, 0, 0, 0};
    PMReal tint_ = 100;
};

}  // namespace host::layout
