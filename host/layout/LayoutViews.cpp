// The layout interfaces that store nothing of their own: they answer from
// the tree (spreads, the page list, the current spread, what kind of item an
// item is, the frame data, the transform reading of a matrix).
#include <algorithm>
#include <cmath>

#include "CPMUnknown.h"
#include "ICurrentSpread.h"
#include "IGraphicFrameData.h"
#include "IPageItem.h"
#include "IPageList.h"
#include "ISpread.h"
#include "ITextFrameData.h"
#include "ITransform.h"
#include "ItemManipulator.h"
#include "KeptPages.h"
#include "LayerMask.h"
#include "LayoutModel.h"
#include "PageNumbers.h"
#include "PersistUtils.h"
#include "PlugInRegistration.h"

namespace host::layout {
namespace {

// Page and item lists are read from the tree on each call, so nothing here needs refreshing after
// an edit. An index is good only until the pages of the spread change.
class SpreadImpl : public CPMUnknown<ISpread> {
public:
    using CPMUnknown::CPMUnknown;

    int32_t GetNumPages() const override { return static_cast<int32_t>(Pages().size()); }
    // An index outside 0 to count - 1 gives kInvalidUID; GetPageBounds and GetItemsOnPage rely on
    // this instead of checking the range themselves.
    UID GetNthPageUID(int32_t index) const override {
        const std::vector<UID> pages = Pages();
        return index >= 0 && index < static_cast<int32_t>(pages.size()) ? pages[static_cast<std::size_t>(index)]
                                                                         : kInvalidUID;
    }
    // The index is 0-based within this spread, and a page of another spread gives -1.
    int32_t GetPageIndex(UID page) const override {
        const std::vector<UID> pages = Pages();
        auto it = std::find(pages.begin(), pages.end(), page);
        return it == pages.end() ? -1 : static_cast<int32_t>(it - pages.begin());
    }
    PMRect GetPageBounds(int32_t index) const override {
        const UID page = GetNthPageUID(index);
        return page.IsValid() ? SpreadBounds(DB(), page) : PMRect();
    }
    // Takes the box of the spread object itself and does not join the page boxes.
    PMRect GetPagesBounds() const override { return PathBox(DB(), Self()); }

    // Appends without clearing a list that is already bound to a database. With includePage the
    // page comes first, ahead of its items. A bad index leaves the list untouched.
    void GetItemsOnPage(int32_t index, UIDList* items, bool includePage) const override {
        if (!items) return;
        const UID page = GetNthPageUID(index);
        if (!page.IsValid()) return;
        Bind(items);
        if (includePage) items->Append(page);
        const PMRect bounds = SpreadBounds(DB(), page);
        for (UID item : SpreadItems(DB(), Self())) {
            const PMRect r = SpreadBounds(DB(), item);
            // Either test is enough. An item that straddles two pages overlaps both, so it is
            // listed for each. PageUnder can still admit a box with no overlap area, such as a
            // line of zero height.
            if (OverlapArea(r, bounds) > 0 || PageUnder(DB(), Self(), r) == page) items->Append(item);
        }
    }
    void GetPasteboardItems(UIDList* items) const override {
        if (!items) return;
        Bind(items);
        for (UID item : SpreadItems(DB(), Self())) {
            // Only PageUnder decides here, not the overlap: an item belongs to the pasteboard when
            // no page is found for its box.
            if (!PageUnder(DB(), Self(), SpreadBounds(DB(), item)).IsValid()) items->Append(item);
        }
    }

    // Guide layers are not looked up; asking for one gives kInvalidUID whatever the document layer
    // is.
    UID GetSpreadLayerUID(UID docLayer, bool wantGuideLayer) const override {
        return wantGuideLayer ? kInvalidUID : SpreadLayerFor(DB(), Self(), docLayer);
    }
    // forget() gives up the pointer's reference without releasing it, so the caller owns the
    // result and must release it.
    ISpreadLayer* QueryLayer(UID docLayer, bool wantGuideLayer) const override {
        return Query<ISpreadLayer>(DB(), GetSpreadLayerUID(docLayer, wantGuideLayer)).forget();
    }

    // Goes through the layers in the order of SpreadLayersOf and hands each child to Visit. A null
    // mask lets all layers through. When false comes from a layer without ISpreadLayer, items of
    // earlier layers have already been visited.
    bool WalkItems(ItemManipulator* visitor, LayerMask* mask) const override {
        IDataBase* db = DB();
        if (!db || !visitor) return false;
        for (UID layer : SpreadLayersOf(db, Self())) {
            InterfacePtr<ISpreadLayer> spreadLayer = Query<ISpreadLayer>(db, layer);
            if (!spreadLayer) return false;
            // Any mask result other than 0 leaves out the layer with all its items.
            if (mask && mask->IncludeLayer(spreadLayer) != 0) continue;
            for (UID item : Children(db, layer)) Visit(visitor, item);
        }
        return true;
    }

    bool IsMasterSpread() const override { return layout::IsMasterSpread(DB(), Self()); }

private:
    IDataBase* DB() const { return ::GetDataBase(this); }
    UID Self() const { return ::GetUID(this); }
    std::vector<UID> Pages() const { return PagesOf(DB(), Self()); }
    // A list without a database is replaced by one on this spread's database, so that the UIDs
    // appended next can be resolved.
    void Bind(UIDList* items) const {
        if (!items->GetDataBase()) *items = UIDList(DB());
    }
    // The visitor sees a group before its members. A result of 0 only skips the members of that
    // item; its siblings and the later layers still follow.
    void Visit(ItemManipulator* visitor, UID item) const {
        if (visitor->ManipulateItem(UIDRef(DB(), item)) == 0) return;
        // Members of groups only: a frame's content is no page item of the
        // spread.
        if (DB()->GetClass(item) != kGroupItemBoss) return;
        for (UID member : Children(DB(), item)) Visit(visitor, member);
    }
};

class PageListImpl : public CPMUnknown<IPageList> {
public:
    using CPMUnknown::CPMUnknown;

    int32_t GetPageCount() const override { return static_cast<int32_t>(DocumentPages(DB()).size()); }
    UID GetNthPageUID(int32_t index) const override {
        const std::vector<UID> pages = DocumentPages(DB());
        return index >= 0 && index < static_cast<int32_t>(pages.size()) ? pages[static_cast<std::size_t>(index)]
                                                                         : kInvalidUID;
    }
    // Gives the 0-based position over all spreads, matching GetNthPageUID, or -1 for a page that
    // no document spread holds.
    int32_t GetPageIndex(UID page) const override {
        // Asked for every item of long documents: the search stops at the
        // page's spread instead of listing every page first.
        if (!page.IsValid()) return -1;
        // The kept index answers without a walk; the loop below runs only when it has no answer.
        if (int32_t index = -1; KeptDocumentPageIndex(DB(), page, &index)) return index;
        int32_t before = 0;
        for (UID spread : Spreads(DB())) {
            // Both branches add the spread's page count to `before`, so spreads with and without
            // kept pages can be mixed in one walk.
            if (const std::vector<KeptPage>* kept = KeptPagesOf(DB(), spread)) {
                for (const KeptPage& p : *kept) {
                    if (p.page == page) return before;
                    ++before;
                }
                continue;
            }
            const std::vector<UID> pages = PagesOf(DB(), spread);
            auto it = std::find(pages.begin(), pages.end(), page);
            // With spreads of 1, 2 and 2 pages, the second page of the third spread has before = 3
            // and offset 1, so the result is 4.
            if (it != pages.end()) return before + static_cast<int32_t>(it - pages.begin());
            before += static_cast<int32_t>(pages.size());
        }
        return -1;
    }
    PMString GetPageString(UID page, int16_t includePrefix, int16_t absolute, int16_t useStyle) const override {
        return PageString(DB(), page, includePrefix != 0, absolute != 0, useStyle != 0);
    }
    PMString GetPageName(UID page) const override { return layout::PageName(DB(), page); }

private:
    IDataBase* DB() const { return ::GetDataBase(this); }
};

class CurrentSpreadImpl : public CPMUnknown<ICurrentSpread> {
public:
    using CPMUnknown::CPMUnknown;

    // The stored UID is checked against the spreads on each call, because the spread may have gone
    // since it was set. The fallback is the first spread, or kInvalidUID without spreads; current_
    // itself stays, so a spread that returns to the list is current again.
    UID GetCurrentSpreadUID() const override {
        const std::vector<UID> spreads = Spreads(::GetDataBase(this));
        if (std::find(spreads.begin(), spreads.end(), current_) != spreads.end()) return current_;
        return spreads.empty() ? kInvalidUID : spreads.front();
    }
    // Refuses a UID that is not among the document's spreads and then keeps the previous choice.
    bool SetCurrentSpread(UID spread) override {
        const std::vector<UID> spreads = Spreads(::GetDataBase(this));
        if (std::find(spreads.begin(), spreads.end(), spread) == spreads.end()) return false;
        current_ = spread;
        return true;
    }

private:
    UID current_;
};

class PageItemImpl : public CPMUnknown<IPageItem> {
public:
    using CPMUnknown::CPMUnknown;

    // The group test comes first, so a group is reported as such whatever interfaces it has. An
    // item without IFrameContentKind counts as placed content, and a frame that is neither text
    // nor graphic as a shape.
    Kind GetKind() const override {
        const IDataBase* db = ::GetDataBase(this);
        const UID self = ::GetUID(this);
        const ClassID cls = db ? db->GetClass(self) : ClassID{};
        if (cls == kGroupItemBoss) return kGroup;
        InterfacePtr<IFrameContentKind> kind(this, IID_IFRAMECONTENTKIND);
        if (!kind) return kPlacedContent;
        switch (kind->GetContentKind()) {
            case IFrameContentKind::kText: return kTextFrame;
            case IFrameContentKind::kGraphic: return kGraphicFrame;
            default: return kShape;
        }
    }
};

// Shared by both frame data classes: the text content is the frame's child of class
// kMultiColumnItemBoss, found by class and not by position.
UID TextContentOf(const IPMUnknown* frame) {
    return FirstChildOfClass(::GetDataBase(frame), ::GetUID(frame), kMultiColumnItemBoss);
}

class GraphicFrameDataImpl : public CPMUnknown<IGraphicFrameData> {
public:
    using CPMUnknown::CPMUnknown;

    bool IsGraphicFrame() const override { return true; }
    // The first child counts as the content, whatever its class; GetTextContentUID looks for a
    // particular class instead.
    UID GetContentUID() const override {
        const std::vector<UID> children = Children(::GetDataBase(this), ::GetUID(this));
        return children.empty() ? kInvalidUID : children.front();
    }
    bool HasContent() const override { return GetContentUID().IsValid(); }
    UID GetTextContentUID() const override { return TextContentOf(this); }
};

class TextFrameDataImpl : public CPMUnknown<ITextFrameData> {
public:
    using CPMUnknown::CPMUnknown;

    bool HasTextContent() const override { return GetTextContentUID().IsValid(); }
    UID GetTextContentUID() const override { return TextContentOf(this); }
};

// Scale, skew and rotation are worked out from the geometry's inner-to-parent matrix on each call,
// so they cannot drift from it.
class TransformImpl : public CPMUnknown<ITransform> {
public:
    using CPMUnknown::CPMUnknown;

    PMReal GetXScale() const override { return Matrix().XScale(); }
    PMReal GetYScale() const override { return Matrix().YScale(); }
    PMReal GetSkewAngle() const override {
        // With rotation r read from the matrix: c cos r + d sin r = sy k and
        // -c sin r + d cos r = sy, where k is the skew's tangent.
        const PMMatrix m = Matrix();
        // RotationAngle is in degrees, while sin and cos need radians.
        const PMReal r = m.RotationAngle() * M_PI / 180;
        const PMReal sy = -m.C() * std::sin(r) + m.D() * std::cos(r);
        // A vertical scale of about zero would make the division below meaningless, so the skew is
        // reported as 0.
        if (std::fabs(sy) <= kPMRealTolerance) return 0;
        // Without rotation this is c / d: c = 1 and d = 1 give k = 1, an angle of 45 degrees.
        const PMReal k = (m.C() * std::cos(r) + m.D() * std::sin(r)) / sy;
        return std::atan(k) * 180 / M_PI;
    }
    PMReal GetRotationAngle() const override { return Matrix().RotationAngle(); }

private:
    // An item without IGeometry gets a default PMMatrix instead of an error.
    PMMatrix Matrix() const {
        InterfacePtr<IGeometry> geometry(this, IID_IGEOMETRY);
        return geometry ? geometry->GetInnerToParentMatrix() : PMMatrix();
    }
};

// These classes have no ReadWrite and are registered as not persistent, so the chosen current
// spread is not stored with the document.
REGISTER_IMPLEMENTATION(SpreadImpl, kSpreadImpl.Get());
REGISTER_IMPLEMENTATION(PageListImpl, kPageListImpl.Get());
REGISTER_IMPLEMENTATION(CurrentSpreadImpl, kCurrentSpreadImpl.Get());
REGISTER_IMPLEMENTATION(PageItemImpl, kPageItemImpl.Get());
REGISTER_IMPLEMENTATION(GraphicFrameDataImpl, kGraphicFrameDataImpl.Get());
REGISTER_IMPLEMENTATION(TextFrameDataImpl, kTextFrameDataImpl.Get());
REGISTER_IMPLEMENTATION(TransformImpl, kTransformImpl.Get());

}  // namespace
}  // namespace host::layout
