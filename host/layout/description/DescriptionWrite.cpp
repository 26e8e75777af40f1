// Writing a document out as a layout description (the format is told in
// LayoutDescription.h). The writer leaves out what has its default value,
// names every item "i1", "i2", ... in writing order and writes the keys in
// one order, so one document always gives one text.
#include <algorithm>

#include "IFileData.h"
#include "IGraphicStyle.h"
#include "LayoutDescription.h"
#include "LayoutModel.h"

namespace host::layout {
namespace {

std::string Utf8(const PMString& text) { return text.GetUTF8String(); }

// The comparison is exact: a matrix that differs from identity only by a rounding error counts as
// different and is written out.
bool Identity(const PMMatrix& m) {
    return m.A() == 1 && m.B() == 0 && m.C() == 0 && m.D() == 1 && m.TX() == 0 && m.TY() == 0;
}

// Builds the whole description as one rapidjson tree and turns it into text at the end. Run first
// gathers the override and anchor maps, then adds the document's keys in their fixed order; Spread
// serves masters and document spreads alike, and Item calls itself for anchored items and members.
// Everything shares doc_'s allocator and w_'s id numbering, so the order of the calls decides both
// the key order and the ids.
class Writer {
public:
    // w_ keeps a reference to doc_'s allocator, so doc_ must stay declared before w_. SetObject is
    // needed because a new rapidjson document is null and cannot take members.
    explicit Writer(IDataBase* db) : db_(db), w_(db, doc_.GetAllocator()) { doc_.SetObject(); }

    std::string Run();

private:
    JsonValue Numbers(std::initializer_list<double> values) { return w_.Numbers(values); }
    JsonValue Object() { return JsonValue(rapidjson::kObjectType); }
    JsonValue List() { return JsonValue(rapidjson::kArrayType); }
    // rapidjson values can only be moved, so callers hand over a temporary or use std::move, and
    // the source is null afterwards.
    void Push(JsonValue& list, JsonValue value) { list.PushBack(value, w_.Allocator()); }

    void PageSetup();
    void Swatches();
    void Layers();
    JsonValue Spread(UID spread);
    JsonValue Item(UID item, bool topLevel);
    void Graphics(UID item, JsonValue& object);
    std::string SwatchName(UID swatch);
    void Sections();

    IDataBase* db_;
    rapidjson::Document doc_;
    DescriptionWriter w_;
    // Master item -> its override, for the overriding items.
    std::map<uint32_t, UID> overriding_;
    // Text frame -> the holders of its anchored objects; the item itself is a holder's first
    // child.
    std::map<uint32_t, std::vector<UID>> anchored_;
};

// Without page set-up preferences the key is still written, with one 612 by 792 page per spread.
void Writer::PageSetup() {
    InterfacePtr<IPageSetupPrefs> setup = Query<IPageSetupPrefs>(db_, WorkspaceOf(db_));
    JsonValue object = Object();
    w_.Add(object, "width", setup ? setup->GetPageWidth() : 612.0);
    w_.Add(object, "height", setup ? setup->GetPageHeight() : 792.0);
    // The cast picks Add's number overload; a plain integer converts equally well to double and
    // bool, and the call would not compile.
    w_.Add(object, "pagesPerSpread", static_cast<double>(setup ? setup->GetPagesPerSpread() : 1));
    w_.Add(doc_, "pageSetup", std::move(object));
}

void Writer::Swatches() {
    InterfacePtr<ISwatchList> list = Query<ISwatchList>(db_, WorkspaceOf(db_));
    JsonValue swatches = List();
    for (int32_t i = 0; list && i < list->GetSwatchCount(); ++i) {
        InterfacePtr<ISwatch> swatch = Query<ISwatch>(db_, list->GetNthSwatchUID(i));
        // The format takes the standard swatches for granted, so only the others are listed.
        if (!swatch || IsStandardSwatchName(swatch->GetName())) continue;
        PMReal c, m, y, k, r, g, b;
        swatch->GetCMYK(&c, &m, &y, &k);
        swatch->GetRGB(&r, &g, &b);
        JsonValue object = Object();
        w_.Add(object, "name", Utf8(swatch->GetName()));
        if (swatch->GetKind() == ISwatch::kRGB) {
            w_.Add(object, "rgb", Numbers({r, g, b}));
        } else {
            // Every kind but RGB is written by its CMYK values; a spot colour differs from a
            // process one only by the extra flag.
            w_.Add(object, "cmyk", Numbers({c, m, y, k}));
            if (swatch->GetKind() == ISwatch::kSpot) w_.Add(object, "spot", true);
        }
        if (swatch->GetTint() != 100) w_.Add(object, "tint", swatch->GetTint());
        Push(swatches, std::move(object));
    }
    if (!swatches.Empty()) w_.Add(doc_, "swatches", std::move(swatches));
}

void Writer::Layers() {
    JsonValue layers = List();
    for (UID uid : DocLayers(db_)) {
        InterfacePtr<IDocumentLayer> layer = Query<IDocumentLayer>(db_, uid);
        // The pages layer is no layer of the description, so it is left out.
        if (!layer || layer->IsPagesLayer()) continue;
        JsonValue object = Object();
        w_.Add(object, "name", Utf8(layer->GetName()));
        if (!layer->IsVisible()) w_.Add(object, "visible", false);
        if (layer->IsLocked()) w_.Add(object, "locked", true);
        if (!layer->IsPrintable()) w_.Add(object, "printable", false);
        Push(layers, std::move(object));
    }
    // Written even when the list is empty, unlike swatches and masters, because the format
    // requires layers.
    w_.Add(doc_, "layers", std::move(layers));
    InterfacePtr<IDocumentLayer> active = Query<IDocumentLayer>(db_, ActiveLayer(db_));
    if (active) w_.Add(doc_, "activeLayer", Utf8(active->GetName()));
}

// A UID that leads to no swatch gives "None", the same answer as the None swatch, so Graphics
// leaves out the key in both cases.
std::string Writer::SwatchName(UID swatch) {
    InterfacePtr<ISwatch> s = Query<ISwatch>(db_, swatch);
    return s ? Utf8(s->GetName()) : std::string("None");
}

void Writer::Graphics(UID item, JsonValue& object) {
    InterfacePtr<IGraphicStyle> style = Query<IGraphicStyle>(db_, item);
    if (!style) return;
    const std::string fill = SwatchName(style->GetFillSwatchUID());
    const std::string stroke = SwatchName(style->GetStrokeSwatchUID());
    if (style->IsNonPrinting()) w_.Add(object, "nonPrinting", true);
    if (fill != "None") w_.Add(object, "fill", fill);
    // Tints are tested apart from their swatches: a fill of None with a tint of 50 still writes
    // "fillTint".
    if (style->GetFillTint() != 100) w_.Add(object, "fillTint", style->GetFillTint());
    if (stroke != "None") w_.Add(object, "stroke", stroke);
    if (style->GetStrokeTint() != 100) w_.Add(object, "strokeTint", style->GetStrokeTint());
    if (style->GetStrokeWeight() != 0) w_.Add(object, "strokeWeight", style->GetStrokeWeight());
    // The std::string matters: a bare literal is a pointer, which converts to bool before it
    // converts to std::string, so Add would write true instead of the word.
    if (style->GetStrokeType() == kDashedStrokeTypeBoss) w_.Add(object, "strokeType", std::string("dashed"));
    if (style->GetStrokeAlignment() == IGraphicStyle::kInside) w_.Add(object, "strokeAlignment", std::string("inside"));
    if (style->GetStrokeAlignment() == IGraphicStyle::kOutside) w_.Add(object, "strokeAlignment", std::string("outside"));
}

// Doubles as the filter for what the format can hold: null means the class has no type name, and
// callers then skip the item.
const char* TypeOf(ClassID cls) {
    if (cls == kSplineItemBoss) return "frame";
    if (cls == kGroupItemBoss) return "group";
    if (cls == kImageItemBoss) return "image";
    if (cls == kPDFItemBoss) return "pdf";
    if (cls == kEPSItemBoss) return "eps";
    return nullptr;
}

// TypeOf must know the item's class, since its answer goes straight into a std::string; every
// caller checks this first.
JsonValue Writer::Item(UID item, bool topLevel) {
    JsonValue object = Object();
    const ClassID cls = db_->GetClass(item);
    // Asked for before any child is written, so a parent is numbered ahead of its contents: a
    // group that gets "i1" has members from "i2" on.
    w_.Add(object, "id", w_.IdOf(item));
    w_.Add(object, "type", std::string(TypeOf(cls)));
    InterfacePtr<IFrameContentKind> kind = Query<IFrameContentKind>(db_, item);
    if (kind) {
        const auto k = kind->GetContentKind();
        w_.Add(object, "content", std::string(k == IFrameContentKind::kText ? "text"
                                              : k == IFrameContentKind::kGraphic ? "graphic" : "none"));
    }
    // The layer is found through the item's parent, which only suits items lying directly on a
    // spread; members and anchored items sit in another item and take its layer.
    if (topLevel) {
        InterfacePtr<IDocumentLayer> layer = Query<IDocumentLayer>(db_, DocLayerOf(db_, Parent(db_, item)));
        if (layer) w_.Add(object, "layer", Utf8(layer->GetName()));
    }
    if (Held<ItemGeometryImpl> geometry(db_, item, IID_IGEOMETRY); geometry) {
        if (!geometry->Path().empty()) {
            const std::vector<PMPoint>& path = geometry->Path();
            const PMRect box = geometry->GetPathBoundingBox();
            // Only four points running clockwise from the top left count as a rectangle. (0,0),
            // (100,0), (100,50), (0,50) becomes bounds [0, 0, 100, 50]; the same corners starting
            // at (100,0) are written as a path, which keeps their order.
            const bool rectangle = path.size() == 4 && path[0].X() == box.Left() && path[0].Y() == box.Top() &&
                                   path[1].X() == box.Right() && path[1].Y() == box.Top() &&
                                   path[2].X() == box.Right() && path[2].Y() == box.Bottom() &&
                                   path[3].X() == box.Left() && path[3].Y() == box.Bottom();
            if (rectangle) {
                w_.Add(object, "bounds", Numbers({box.Left(), box.Top(), box.Right(), box.Bottom()}));
            } else {
                JsonValue points = List();
                for (const PMPoint& p : path) Push(points, Numbers({p.X(), p.Y()}));
                w_.Add(object, "path", std::move(points));
            }
        }
        // Stands outside the path test, so an item with an empty path still keeps its matrix.
        const PMMatrix m = geometry->GetInnerToParentMatrix();
        if (!Identity(m)) w_.Add(object, "matrix", Numbers({m.A(), m.B(), m.C(), m.D(), m.TX(), m.TY()}));
    }
    if (InterfacePtr<ILockPosition> lock = Query<ILockPosition>(db_, item); lock && lock->IsLocked()) {
        w_.Add(object, "locked", true);
    }
    if (InterfacePtr<IItemVisibility> v = Query<IItemVisibility>(db_, item); v && v->IsHidden()) {
        w_.Add(object, "hidden", true);
    }
    if (InterfacePtr<IMasterItemSetting> s = Query<IMasterItemSetting>(db_, item); s && !s->GetAllowOverride()) {
        w_.Add(object, "allowOverride", false);
    }
    Graphics(item, object);
    if (InterfacePtr<IFileData> file = Query<IFileData>(db_, item, IID_IPLACEDFILE)) {
        w_.Add(object, "file", file->GetFile().GetPath());
    }
    // Masters are written before spreads, so the id named here normally belongs to an item already
    // in the description.
    if (auto it = overriding_.find(item.Get()); it != overriding_.end()) w_.Add(object, "overrides", w_.IdOf(it->second));
    for (DescriptionExtension* extension : DescriptionExtensions()) extension->WriteItem(w_, item, object);
    if (kind && kind->GetContentKind() == IFrameContentKind::kText) {
        JsonValue anchoredList = List();
        // Looking up a frame with nothing anchored adds an empty entry. The nested Item call below
        // may do so during this loop, which is sound because std::map keeps references to its
        // other elements valid on insertion.
        for (UID holder : anchored_[item.Get()]) {
            const std::vector<UID> held = Children(db_, holder);
            InterfacePtr<IInlineData> data = Query<IInlineData>(db_, holder);
            // A holder without a child, without inline data or with a child of a class the format
            // cannot name is passed over.
            if (held.empty() || !data || !TypeOf(db_->GetClass(held.front()))) continue;
            JsonValue entry = Object();
            w_.Add(entry, "index", static_cast<double>(data->GetAnchorIndex()));
            w_.Add(entry, "item", Item(held.front(), false));
            Push(anchoredList, std::move(entry));
        }
        if (!anchoredList.Empty()) w_.Add(object, "anchored", std::move(anchoredList));
    }
    JsonValue members = List();
    for (UID child : Children(db_, item)) {
        // A child without a type name is dropped together with everything inside it.
        if (TypeOf(db_->GetClass(child))) Push(members, Item(child, false));
    }
    if (!members.Empty()) w_.Add(object, "items", std::move(members));
    return object;
}

JsonValue Writer::Spread(UID spread) {
    JsonValue object = Object();
    const bool master = IsMasterSpread(db_, spread);
    if (master) {
        InterfacePtr<IMasterSpread> naming = Query<IMasterSpread>(db_, spread);
        if (!naming->GetPrefix().IsEmpty()) w_.Add(object, "prefix", Utf8(naming->GetPrefix()));
        w_.Add(object, "name", Utf8(naming->GetName()));
        if (InterfacePtr<IMasterSpread> base = Query<IMasterSpread>(db_, naming->GetBasedOnUID())) {
            // Masters are referred to by full name, prefix included ("B-Base"), here and in a
            // page's "master".
            w_.Add(object, "basedOn", Utf8(base->GetFullName()));
        }
    }
    JsonValue pages = List();
    for (UID page : PagesOf(db_, spread)) {
        JsonValue p = Object();
        const PMRect box = PathBox(db_, page);
        w_.Add(p, "size", Numbers({box.Width(), box.Height()}));
        InterfacePtr<IPageMaster> applied = Query<IPageMaster>(db_, page);
        // Only document pages name a master; a master spread tells its parent once, through
        // "basedOn".
        if (!master && applied) {
            if (InterfacePtr<IMasterSpread> m = Query<IMasterSpread>(db_, applied->GetMasterSpreadUID())) {
                w_.Add(p, "master", Utf8(m->GetFullName()));
            }
        }
        Push(pages, std::move(p));
    }
    w_.Add(object, "pages", std::move(pages));
    JsonValue items = List();
    for (UID item : SpreadItems(db_, spread)) {
        if (TypeOf(db_->GetClass(item))) Push(items, Item(item, true));
    }
    if (!items.Empty()) w_.Add(object, "items", std::move(items));
    return object;
}

void Writer::Sections() {
    InterfacePtr<ISectionList> list = Query<ISectionList>(db_, db_->GetRootUID());
    const std::vector<UID> pages = DocumentPages(db_);
    JsonValue sections = List();
    static const std::pair<ClassID, const char*> kStyles[] = {
        {kArabicNumberingBoss, "arabic"},         {kUpperRomanNumberingBoss, "upperRoman"},
        {kLowerRomanNumberingBoss, "lowerRoman"}, {kUpperLetterNumberingBoss, "upperLetters"},
        {kLowerLetterNumberingBoss, "lowerLetters"}};
    for (int32_t i = 0; list && i < list->GetSectionCount(); ++i) {
        SectionSettings s;
        list->GetNthSection(i, &s);
        const auto at = std::find(pages.begin(), pages.end(), s.startPage);
        // A section that starts on a page outside the document's page list has no index to be
        // written with, so it is skipped.
        if (at == pages.end()) continue;
        JsonValue object = Object();
        // The index counts from 0 over all document pages, not within a spread: a section starting
        // on the third page gives 2.
        w_.Add(object, "page", static_cast<double>(at - pages.begin()));
        // The start number is written only when numbering is not automatic.
        if (!s.autoNumber) {
            w_.Add(object, "auto", false);
            w_.Add(object, "start", static_cast<double>(s.startNumber));
        }
        const auto style = std::find_if(std::begin(kStyles), std::end(kStyles), [&](const auto& e) { return e.first == s.style; });
        // Arabic is the default and is left out, though it stands in the table.
        if (style != std::end(kStyles) && s.style != kArabicNumberingBoss) w_.Add(object, "style", std::string(style->second));
        if (!s.prefix.IsEmpty()) w_.Add(object, "prefix", Utf8(s.prefix));
        if (!s.marker.IsEmpty()) w_.Add(object, "marker", Utf8(s.marker));
        if (s.includePrefix) w_.Add(object, "includePrefix", true);
        Push(sections, std::move(object));
    }
    w_.Add(doc_, "sections", std::move(sections));
}

std::string Writer::Run() {
    // Both maps must be full before the first Spread call, because Item looks up every item in
    // them.
    anchored_ = AnchoredObjectsByFrame(db_);
    for (UID page : DocumentPages(db_)) {
        InterfacePtr<IPageMaster> applied = Query<IPageMaster>(db_, page);
        for (int32_t i = 0; applied && i < applied->GetOverrideCount(); ++i) {
            // The key is the overriding item and the value the master item it replaces, as Item
            // searches by the item it is writing.
            overriding_[applied->GetNthOverride(i).Get()] = applied->GetNthOverriddenItem(i);
        }
    }
    w_.Add(doc_, "format", std::string("corvane-layout"));
    w_.Add(doc_, "version", 1.0);
    PageSetup();
    Swatches();
    Layers();
    // Extensions run at this point so that their document keys fall between "activeLayer" and
    // "masters".
    for (DescriptionExtension* extension : DescriptionExtensions()) extension->WriteDocument(w_, doc_);
    JsonValue masters = List();
    for (UID master : MasterSpreads(db_)) Push(masters, Spread(master));
    if (!masters.Empty()) w_.Add(doc_, "masters", std::move(masters));
    JsonValue spreads = List();
    for (UID spread : host::layout::Spreads(db_)) Push(spreads, Spread(spread));
    w_.Add(doc_, "spreads", std::move(spreads));
    Sections();
    return FormatJson(doc_);
}

}  // namespace

// An empty string means the database is not live; a real description has at least its format and
// version. Each call uses a new Writer, so ids start again at "i1".
std::string WriteLayoutDescription(IDataBase* db) {
    if (!IsLiveDataBase(db)) return std::string();
    return Writer(db).Run();
}

}  // namespace host::layout
