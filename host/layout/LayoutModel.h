// The layout model: reading and changing the layout tree of a document
// (spreads, spread layers, pages, page items), the geometry that follows
// from it, and the deep copies and deletions the commands are made of.
//
// Everything here works on one live database and goes through the objects'
// implementations, which mark themselves changed: called inside a command
// the changes undo with it; called while a database is being set up (its
// recording off) they are simply made. Nothing here sets the global error
// code: callers decide what a failure means.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "Database.h"
#include "HostExport.h"
#include "IFrameContentKind.h"
#include "InterfacePtr.h"
#include "LayoutImpls.h"
#include "NewDocumentSettings.h"
#include "PMMatrix.h"
#include "PMRect.h"
#include "UIDList.h"

namespace host::layout {

// The host implementation behind interface `iid` of an object, holding one
// reference; null when the object or the interface is missing or is not
// the host's.
template <class Impl>
class Held {
public:
    Held(const IDataBase* db, UID uid, PMIID iid)
        : ptr_(db && IsLiveDataBase(db) && db->IsValidUID(uid) ? db->Instantiate(uid, iid) : nullptr),
          impl_(dynamic_cast<Impl*>(ptr_.get())) {}
    Impl* get() const { return impl_; }
    Impl* operator->() const { return impl_; }
    explicit operator bool() const { return impl_ != nullptr; }

private:
    InterfacePtr<IPMUnknown> ptr_;
    Impl* impl_;
};

// An interface of an object (one reference), or null.
template <class I>
InterfacePtr<I> Query(const IDataBase* db, UID uid, PMIID iid = I::kDefaultIID) {
    if (!db || !IsLiveDataBase(db) || !db->IsValidUID(uid)) return InterfacePtr<I>();
    return InterfacePtr<I>(static_cast<I*>(db->Instantiate(uid, iid)));
}

HOST_API bool Has(const IDataBase* db, UID uid, PMIID iid);

// ---- the document's lists -------------------------------------------------

HOST_API std::vector<UID> Spreads(const IDataBase* db);
HOST_API std::vector<UID> MasterSpreads(const IDataBase* db);
HOST_API std::vector<UID> DocLayers(const IDataBase* db);
// Every document page in page order.
HOST_API std::vector<UID> DocumentPages(const IDataBase* db);
HOST_API UID ActiveLayer(const IDataBase* db);
HOST_API UID WorkspaceOf(const IDataBase* db);

// ---- the tree -----------------------------------------------------------------

HOST_API UID Parent(const IDataBase* db, UID uid);
// The children that exist, back to front.
HOST_API std::vector<UID> Children(const IDataBase* db, UID uid);
// The first of them of class `cls` (a frame's text item, say), or
// kInvalidUID; it lists nothing.
HOST_API UID FirstChildOfClass(const IDataBase* db, UID uid, ClassID cls);
HOST_API bool IsSpread(const IDataBase* db, UID uid);          // a spread or a master spread
HOST_API bool IsMasterSpread(const IDataBase* db, UID uid);
HOST_API bool IsSpreadLayer(const IDataBase* db, UID uid);
HOST_API bool IsPage(const IDataBase* db, UID uid);
HOST_API bool IsPageItem(const IDataBase* db, UID uid);
// The spread, spread layer, top-level item (the item directly on its spread
// layer) that holds `uid`; kInvalidUID when there is none.
HOST_API UID SpreadOf(const IDataBase* db, UID uid);
HOST_API UID SpreadLayerOf(const IDataBase* db, UID uid);
HOST_API UID TopLevelItemOf(const IDataBase* db, UID uid);
// True when `ancestor` lies above `uid` (not `uid` itself).
HOST_API bool IsAncestor(const IDataBase* db, UID ancestor, UID uid);
// The pages of a spread, left to right.
HOST_API std::vector<UID> PagesOf(const IDataBase* db, UID spread);
// The spread layers of a spread, in the layer list's order.
HOST_API std::vector<UID> SpreadLayersOf(const IDataBase* db, UID spread);
HOST_API UID SpreadLayerFor(const IDataBase* db, UID spread, UID docLayer);
HOST_API UID DocLayerOf(const IDataBase* db, UID spreadLayer);
// The items of a spread layer, back to front.
HOST_API std::vector<UID> LayerItems(const IDataBase* db, UID spreadLayer);
// Every top-level item of a spread, in stacking order, the pages excluded.
HOST_API std::vector<UID> SpreadItems(const IDataBase* db, UID spread);
// The anchored objects (kInlineBoss) of the database by the UID of their
// anchoring frame, each frame's by anchor index (it reads every object).
HOST_API std::map<uint32_t, std::vector<UID>> AnchoredObjectsByFrame(const IDataBase* db);
// The anchored objects (kInlineBoss) anchored in `frame`, by anchor index
// (it reads every object: also those that no text holds yet).
HOST_API std::vector<UID> AnchoredObjectsOf(const IDataBase* db, UID frame);
// The same among the objects that the frame's text holds: those on the
// owned-item strand of its story that name the frame. It reads that story's
// anchors only; what is drawn with the text.
HOST_API std::vector<UID> AnchoredObjectsInText(const IDataBase* db, UID frame);
// The stacking key of an item: its spread layer's index, then its index on
// each level down to it. Items compare back to front by their keys.
HOST_API std::vector<int32_t> StackingKey(const IDataBase* db, UID item);

// ---- geometry -----------------------------------------------------------------

// Gap between spreads on the pasteboard.
inline constexpr PMReal kSpreadGap = 72;
// Page sizes outside this are refused, by the page commands and by a
// layout description alike.
inline constexpr PMReal kMinPageSize = 1;
inline constexpr PMReal kMaxPageSize = 15552;  // 216 inches

HOST_API PMMatrix InnerToParent(const IDataBase* db, UID uid);
// Up to the spread (a spread answers the identity).
HOST_API PMMatrix InnerToSpread(const IDataBase* db, UID uid);
HOST_API PMMatrix SpreadToPasteboard(const IDataBase* db, UID spread);
HOST_API PMMatrix InnerToPasteboard(const IDataBase* db, UID uid);
// The matrix from `uid`'s parent space to the pasteboard.
HOST_API PMMatrix ParentToPasteboard(const IDataBase* db, UID uid);
HOST_API PMRect PathBox(const IDataBase* db, UID uid);
HOST_API PMRect StrokeBox(const IDataBase* db, UID uid);
// The box of `r`'s corners mapped by `m`.
HOST_API PMRect MapRect(const PMMatrix& m, const PMRect& r);
HOST_API PMRect UnionRect(const PMRect& a, const PMRect& b);
HOST_API PMMatrix Inverse(const PMMatrix& m);
// The path bounds in spread coordinates.
HOST_API PMRect SpreadBounds(const IDataBase* db, UID uid);
// The page of `spread` that `bounds` (spread coordinates) lie on most;
// kInvalidUID when they overlap no page.
HOST_API UID PageUnder(const IDataBase* db, UID spread, const PMRect& bounds);
// The owner page of an item (or the spread, for the pasteboard); an item
// anchored in text is on the page where the text set it.
HOST_API UID OwnerPage(const IDataBase* db, UID item);
// The pages an item overlaps (an item may lie on two), anchored ones as
// their owner page.
HOST_API std::vector<UID> PagesOfItem(const IDataBase* db, UID item);
// Area of the overlap of two rectangles; 0 when they do not overlap.
HOST_API PMReal OverlapArea(const PMRect& a, const PMRect& b);

// ---- changes -------------------------------------------------------------------

HOST_API void InsertChild(IDataBase* db, UID parent, UID child, int32_t index);
HOST_API void RemoveFromParent(IDataBase* db, UID child);
// Moves `item` into `parent` at `index`, keeping where it lies on the
// pasteboard.
HOST_API bool Reparent(IDataBase* db, UID item, UID parent, int32_t index);
HOST_API void SetMatrix(IDataBase* db, UID item, const PMMatrix& m);
// Post-concatenates `m`, given in the item's parent space.
HOST_API void ApplyInParent(IDataBase* db, UID item, const PMMatrix& m);

// A document layer named `name` at `index` of the layer list (-1: in
// front), with a spread layer on every spread and master spread.
HOST_API UID CreateDocumentLayer(IDataBase* db, const PMString& name, int32_t index, bool pagesLayer = false);
// A spread (or master spread) at `index` of its list (-1: after the last),
// with a spread layer per document layer and no pages.
HOST_API UID CreateSpread(IDataBase* db, bool master, int32_t index);
HOST_API UID CreatePage(IDataBase* db, UID spread, int32_t index, PMReal width, PMReal height);
// A page item of `cls` in `parent` at `index` (-1: in front); a spline's
// path is `bounds` (parent space) and it is made for `content`.
HOST_API UID CreatePageItem(IDataBase* db, ClassID cls, UID parent, int32_t index, const PMRect& bounds,
                   IFrameContentKind::ContentKind content = IFrameContentKind::kUnassigned);
// Makes a spline a text frame (its multi-column text item) or a graphic
// frame; deletes content that does not fit.
HOST_API void SetFrameContent(IDataBase* db, UID frame, IFrameContentKind::ContentKind content);
// An anchored object in `frame` at text index `index` holding `item` (none
// yet when `item` is kInvalidUID).
HOST_API UID AnchorItem(IDataBase* db, UID frame, int32_t index, UID item);

// A swatch in the document's swatch list (at its end); `rgb` (red, green,
// blue) for an RGB swatch.
HOST_API UID CreateSwatch(IDataBase* db, const PMString& name, ISwatch::Kind kind, PMReal c, PMReal m, PMReal y, PMReal k,
                 PMReal tint, const PMReal* rgb = nullptr);

// Everything an object owns: its descendants, the objects anchored in the
// frames among them, and what the registered owners add (for example the
// stories of text frames), the object first.
HOST_API std::vector<UID> OwnedObjects(const IDataBase* db, UID root);
// Deletes an object with everything it owns, after taking it out of its
// parent (and out of the overrides that name it).
HOST_API void DeleteTree(IDataBase* db, UID root);

// Copies `roots` and everything they own from `src` into `dst`. Each copy is
// put into `parent` at `index` (consecutive, in the order of the roots;
// -1: in front), or, with no parent, directly in front of its original (src
// and dst the same). `extra` is applied to each copy in its new parent's
// space. References between copied objects point to the copies; other
// references stay (src and dst the same) or are resolved in `dst` by the
// registered resolvers (swatches by name), else cleared. Answers the copies
// of the roots; empty on failure (with `error`).
//
// What the copy hooks add is copied with them: a story shared by several
// text frames is copied once for the frames of it among the copies, which
// the copied story threads in their original order (the whole story, also
// when some of its frames stay behind). Nothing the copy made is undone on
// failure: that is the enclosing command's (a failed command restores what
// it changed).
HOST_API std::vector<UID> CopyTrees(IDataBase* src, const std::vector<UID>& roots, IDataBase* dst, UID parent,
                           int32_t index, const PMMatrix& extra, std::string* error);
// The same with a matrix of its own for each root (`extras` as long as
// `roots`): copies made together keep what they share (a threaded story).
HOST_API std::vector<UID> CopyTrees(IDataBase* src, const std::vector<UID>& roots, IDataBase* dst, UID parent,
                           int32_t index, const std::vector<PMMatrix>& extras, std::string* error);
// And with a parent of its own for each root (kInvalidUID: in front of its
// original); `index` counts afresh in each run of roots with one parent.
HOST_API std::vector<UID> CopyTrees(IDataBase* src, const std::vector<UID>& roots, IDataBase* dst,
                           const std::vector<UID>& parents, int32_t index, const std::vector<PMMatrix>& extras,
                           std::string* error);

// Hooks for the text layer: the objects an object owns beyond its tree, and
// references into another document.
using OwnedObjectsHook = std::function<void(const IDataBase* db, UID object, std::vector<UID>* owned)>;
using ForeignReferenceHook = std::function<std::optional<UID>(IDataBase* src, UID uid, IDataBase* dst)>;
HOST_API void AddOwnedObjectsHook(OwnedObjectsHook hook);
HOST_API void AddForeignReferenceHook(ForeignReferenceHook hook);
// Called when a frame gets its text content (a new multi-column text item),
// so that the text layer gives it a story.
using TextContentHook = std::function<void(IDataBase* db, UID textItem)>;
HOST_API void AddTextContentHook(TextContentHook hook);
// Copies: `extend` adds to `more` the objects a copy of `objects` (the
// originals in `src`) must carry beyond what they own, each copied with
// what it owns; `finish` mends the copies once they are made and placed
// (`copyOf` answers the copy of an original, kInvalidUID for one not
// copied) and answers false, with `error`, for a copy it cannot make whole.
struct CopyHook {
    std::function<void(IDataBase* src, const std::vector<UID>& objects, std::vector<UID>* more)> extend;
    std::function<bool(IDataBase* src, IDataBase* dst, const std::vector<UID>& objects,
                       const std::function<UID(UID)>& copyOf, std::string* error)>
        finish;
};
HOST_API void AddCopyHook(CopyHook hook);

// Checks the layout tree of a document read from a file: every node below
// the spreads once, each child naming its parent, no deeper than the walks
// go. False with `error` for a tree that would send the walks round in
// circles.
HOST_API bool CheckLayoutTree(const IDataBase* db, std::string* error);

// Builds the layout of a new document: the pages layer and "Layer 1", the
// master "A-Master", the spreads and pages of `settings`, one section, the
// standard swatches.
HOST_API bool BuildNewDocument(IDataBase* db, const NewDocumentSettings& settings, std::string* error);
// What every document has before its layers, masters and spreads: the page
// set-up, the standard swatches, the pages layer.
HOST_API bool BuildDocumentBase(IDataBase* db, const NewDocumentSettings& settings, std::string* error);
// The standard swatches, in order.
HOST_API bool IsStandardSwatchName(const PMString& name);

}  // namespace host::layout
