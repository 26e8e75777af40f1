// Reading a layout description into a new document (the format is told in
// LayoutDescription.h). Every value is checked before it is used; the first
// problem refuses the description with a message that names its place.
#include <algorithm>
#include <cmath>
#include <set>

#include <rapidjson/error/en.h>

#include "GraphicStyleImpl.h"
#include "IFileData.h"
#include "LayoutDescription.h"
#include "LayoutModel.h"

namespace host::layout {
namespace {

constexpr const char* kFormat = "corvane-layout";
constexpr int64_t kDescriptionReadVersion = 1;

// Bounds on what a description may ask for.
constexpr double kMaxCoordinate = 1e6;  // points, any space
// Masters and Spreads count their pages separately, so the limit applies once to the master pages
// and once to the document pages.
constexpr std::size_t kMaxTotalPages = 9999;
// The messages in Masters, Spreads and ParseLayoutDescription spell this limit out as 10, so they
// have to change along with it.
constexpr std::size_t kMaxPagesPerSpread = 10;
// Counts items of the whole description, with group members, placed items and anchored items
// included, because Item counts itself on each call.
constexpr std::size_t kMaxItems = 1000000;
constexpr std::size_t kMaxPathPoints = 100000;
constexpr std::size_t kMaxNameLength = 1000;
// Item calls itself for members and anchored items, so this also bounds the depth of the call
// stack. Items directly on a spread have depth 0.
constexpr int kMaxNesting = 64;

PMString Plain(const std::string& utf8) { return PMString::FromUTF8(utf8, nullptr, PMString::kNoTranslate); }

std::string At(const std::string& where, const char* key) { return where.empty() ? key : where + "." + key; }
// The overloads are chained to name a place: At("masters", 0) gives "masters[0]", then "pages"
// gives "masters[0].pages", and index 1 gives "masters[0].pages[1]".
std::string At(const std::string& where, std::size_t index) { return where + "[" + std::to_string(index) + "]"; }

// An override as found while reading items. It is set aside because it names a master item by id,
// and Overrides resolves it once the items of the spreads have been read; `where` is kept for a
// message at that later time.
struct PendingOverride {
    UID item;
    std::string master;
    std::string where;
};

// Holds the state of one reading, so an object is meant for one Run. The parsed tree has to
// outlive it, since root_ is a reference and spreads_ points into the tree. By convention a false
// result, or an invalid UID from Item, means that a message is already stored in r_.
class Reader {
public:
    Reader(const JsonValue& root, IDataBase* db) : root_(root), db_(db), r_(db) {}

    bool Run();
    const std::string& Error() const { return r_.Error(); }
    const std::map<std::string, UID>& Ids() const { return r_.Ids(); }

private:
    bool Fail(const std::string& where, const std::string& what) { return r_.Fail(where, what); }
    bool Keys(const JsonValue& object, const std::string& where, std::initializer_list<const char*> known,
              const std::vector<std::string>& more = {});
    bool Array(const JsonValue& object, const char* key, const std::string& where, const JsonValue** out);
    bool Name(const JsonValue& object, const char* key, const std::string& where, std::string* out, bool required);
    bool Size(const JsonValue& page, const std::string& where, PMReal* width, PMReal* height);
    bool Points(const JsonValue& array, const std::string& where, std::size_t count, std::vector<double>* out);
    bool Swatch(const std::string& name, const std::string& where, UID* out);

    bool Swatches();
    bool Layers();
    bool Masters();
    bool Spreads();
    bool Items(const JsonValue& owner, const std::string& where, UID spread);
    UID Item(const JsonValue& item, const std::string& where, UID parent, UID spread, int depth);
    bool Graphics(const JsonValue& item, const std::string& where, UID uid);
    bool Overrides();
    bool Sections();

    const JsonValue& root_;
    IDataBase* db_;
    DescriptionReader r_;
    // Used for pages that give no "size"; Run replaces them from "pageSetup" before the first page
    // is made.
    PMReal pageWidth_ = 612, pageHeight_ = 792;
    std::map<std::string, UID> layers_;
    // Keyed by the master's full name, not by its "name" alone. "basedOn" and a page's "master"
    // have to give that same full name.
    std::map<std::string, UID> masters_;
    std::vector<std::pair<UID, const JsonValue*>> spreads_;  // with their objects, masters first
    std::vector<PendingOverride> overrides_;
    std::size_t items_ = 0;
    // Item keys of the registered extensions, collected once in Run so that Item can accept them
    // next to its own.
    std::vector<std::string> itemKeys_;
};

bool Reader::Keys(const JsonValue& object, const std::string& where, std::initializer_list<const char*> known,
                  const std::vector<std::string>& more) {
    // Callers run Keys first because RapidJSON's member lookups require an object. Refusing
    // unknown keys means that a misspelt one is reported and not silently ignored.
    if (!object.IsObject()) return Fail(where, "must be an object");
    for (const auto& m : object.GetObject()) {
        const std::string key(m.name.GetString(), m.name.GetStringLength());
        const bool ok = std::any_of(known.begin(), known.end(), [&](const char* k) { return key == k; }) ||
                        std::find(more.begin(), more.end(), key) != more.end();
        if (!ok) return Fail(where, "unknown key \"" + key + "\"");
    }
    return true;
}

bool Reader::Array(const JsonValue& object, const char* key, const std::string& where, const JsonValue** out) {
    *out = nullptr;
    auto it = object.FindMember(key);
    // An absent list is a success with a null *out, so callers can tell it from an empty one.
    // Layers uses the difference: no list gives a default layer, an empty list is refused.
    if (it == object.MemberEnd()) return true;
    if (!it->value.IsArray()) return Fail(At(where, key), "must be a list");
    *out = &it->value;
    return true;
}

bool Reader::Name(const JsonValue& object, const char* key, const std::string& where, std::string* out,
                  bool required) {
    // `required` asks for the key to be there, not for text in it: "" passes, so callers that need
    // a real name test for empty themselves. An optional key that is absent leaves the caller's
    // default in `out`.
    if (required && !object.HasMember(key)) return Fail(where, std::string("\"") + key + "\" is missing");
    if (!r_.String(object, key, where, out)) return false;
    // The length is measured in bytes of UTF-8, not in characters.
    if (out->size() > kMaxNameLength) return Fail(At(where, key), "is too long");
    return true;
}

bool Reader::Points(const JsonValue& array, const std::string& where, std::size_t count, std::vector<double>* out) {
    // The count must match exactly, and `out` is replaced, not added to. After a failure it may
    // hold part of the list, so callers use it on success only.
    if (!array.IsArray() || array.Size() != count) return Fail(where, "must be a list of " + std::to_string(count) + " numbers");
    out->clear();
    for (const auto& v : array.GetArray()) {
        if (!v.IsNumber() || !std::isfinite(v.GetDouble()) || std::fabs(v.GetDouble()) > kMaxCoordinate) {
            return Fail(where, "must hold numbers from -1000000 to 1000000");
        }
        out->push_back(v.GetDouble());
    }
    return true;
}

// The defaults are written first, so a page without "size" succeeds with the page set-up's
// measures. This needs Run to have read "pageSetup" before Masters and Spreads.
bool Reader::Size(const JsonValue& page, const std::string& where, PMReal* width, PMReal* height) {
    *width = pageWidth_;
    *height = pageHeight_;
    auto it = page.FindMember("size");
    if (it == page.MemberEnd()) return true;
    std::vector<double> size;
    if (!Points(it->value, At(where, "size"), 2, &size)) return false;
    if (size[0] < kMinPageSize || size[0] > kMaxPageSize || size[1] < kMinPageSize || size[1] > kMaxPageSize) {
        return Fail(At(where, "size"), "a page is 1 to 15552 points wide and high");
    }
    *width = size[0];
    *height = size[1];
    return true;
}

// Looks in the document's own swatch list, so an item may name a swatch from the description as
// well as one the list held already. Swatches has to run before any item is read.
bool Reader::Swatch(const std::string& name, const std::string& where, UID* out) {
    InterfacePtr<ISwatchList> list = Query<ISwatchList>(db_, WorkspaceOf(db_));
    *out = list ? list->FindSwatch(Plain(name)) : kInvalidUID;
    if (!out->IsValid()) return Fail(where, "no swatch is named \"" + name + "\"");
    return true;
}

bool Reader::Swatches() {
    const JsonValue* list = nullptr;
    if (!Array(root_, "swatches", "", &list)) return false;
    if (!list) return true;
    InterfacePtr<ISwatchList> swatches = Query<ISwatchList>(db_, WorkspaceOf(db_));
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
        const JsonValue& s = (*list)[i];
        const std::string where = At("swatches", i);
        std::string name;
        double tint = 100;
        bool spot = false;
        // These values stand when the swatch gives no colour list: with neither "cmyk" nor "rgb"
        // it gets 0, 0, 0, 0.
        std::vector<double> cmyk{0, 0, 0, 0};
        std::vector<double> rgb{0, 0, 0};
        if (!Keys(s, where, {"name", "cmyk", "rgb", "spot", "tint"}) || !Name(s, "name", where, &name, true) ||
            !r_.Number(s, "tint", where, 0, 100, &tint) || !r_.Bool(s, "spot", where, &spot)) {
            return false;
        }
        if (name.empty()) return Fail(At(where, "name"), "must not be empty");
        // Swatches are created one by one inside this loop, so the lookup finds both a swatch the
        // document already had and an earlier entry of this list with the same name.
        if (swatches->FindSwatch(Plain(name)).IsValid()) return Fail(At(where, "name"), "\"" + name + "\" exists already");
        const bool hasCMYK = s.HasMember("cmyk"), hasRGB = s.HasMember("rgb");
        // "spot": false next to "rgb" is accepted; "spot": true or a "cmyk" list is not.
        if (hasRGB && (hasCMYK || spot)) return Fail(At(where, "rgb"), "an RGB swatch has no CMYK values and is no spot colour");
        if (hasCMYK) {
            if (!Points(s["cmyk"], At(where, "cmyk"), 4, &cmyk)) return false;
            for (double v : cmyk) {
                // Points has checked the count and the general number range; the narrower range of
                // a colour is checked here.
                if (v < 0 || v > 100) return Fail(At(where, "cmyk"), "values are percent, 0 to 100");
            }
        }
        if (hasRGB) {
            if (!Points(s["rgb"], At(where, "rgb"), 3, &rgb)) return false;
            for (double v : rgb) {
                if (v < 0 || v > 255) return Fail(At(where, "rgb"), "values are 0 to 255");
            }
        }
        // The check above has ruled out an RGB spot colour, so testing hasRGB first does not hide
        // a set `spot`.
        const ISwatch::Kind kind = hasRGB ? ISwatch::kRGB : spot ? ISwatch::kSpot : ISwatch::kProcess;
        const PMReal values[3] = {rgb[0], rgb[1], rgb[2]};
        if (!CreateSwatch(db_, Plain(name), kind, cmyk[0], cmyk[1], cmyk[2], cmyk[3], tint, hasRGB ? values : nullptr)
                 .IsValid()) {
            return Fail(where, "the swatch cannot be made");
        }
    }
    return true;
}

bool Reader::Layers() {
    const JsonValue* list = nullptr;
    if (!Array(root_, "layers", "", &list)) return false;
    if (list && list->Empty()) return Fail("layers", "a document needs a layer");
    // Without a "layers" list the document gets one layer, which is also entered in layers_ so
    // that items can name it like any other. The loop below then does nothing.
    if (!list) {
        const UID layer = CreateDocumentLayer(db_, Plain("Layer 1"), -1);
        layers_["Layer 1"] = layer;
    }
    for (rapidjson::SizeType i = 0; list && i < list->Size(); ++i) {
        const JsonValue& l = (*list)[i];
        const std::string where = At("layers", i);
        std::string name;
        bool visible = true, locked = false, printable = true;
        if (!Keys(l, where, {"name", "visible", "locked", "printable"}) || !Name(l, "name", where, &name, true) ||
            !r_.Bool(l, "visible", where, &visible) || !r_.Bool(l, "locked", where, &locked) ||
            !r_.Bool(l, "printable", where, &printable)) {
            return false;
        }
        if (name.empty()) return Fail(At(where, "name"), "must not be empty");
        // Items find their layer by name through layers_, so a name may stand for one layer only.
        if (layers_.count(name)) return Fail(At(where, "name"), "\"" + name + "\" is given twice");
        const UID layer = CreateDocumentLayer(db_, Plain(name), -1);
        Held<DocumentLayerImpl> impl(db_, layer, IID_IDOCUMENTLAYER);
        if (!impl) return Fail(where, "the layer cannot be made");
        impl->Set(Plain(name), visible, locked, printable, false);
        layers_[name] = layer;
    }
    std::string active;
    if (!Name(root_, "activeLayer", "", &active, false)) return false;
    Held<LayerListImpl> layerList(db_, db_->GetRootUID(), IID_ILAYERLIST);
    // The active layer has to be set before items are read, because Item puts a spread's item that
    // names no layer on it. An empty "activeLayer" counts as none given.
    if (!active.empty()) {
        if (!layers_.count(active)) return Fail("activeLayer", "no layer is named \"" + active + "\"");
        layerList->SetActiveLayer(layers_[active]);
    } else {
        layerList->SetActiveLayer(layerList->GetNthLayerUID(1));
    }
    return true;
}

// Works in three passes: make the masters with their pages, link them to their bases, then look
// for circles. Items are left for Run, which reads them after the spreads exist.
bool Reader::Masters() {
    const JsonValue* list = nullptr;
    if (!Array(root_, "masters", "", &list)) return false;
    if (!list) return true;
    // A "basedOn" that is put off until the masters of the list exist, so a master may be based on
    // one listed after it.
    struct Base {
        UID master;
        std::string name;
        std::string where;
    };
    std::vector<Base> bases;
    std::size_t pages = 0;
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
        const JsonValue& m = (*list)[i];
        const std::string where = At("masters", i);
        std::string name, prefix, base;
        const JsonValue* pageList = nullptr;
        if (!Keys(m, where, {"prefix", "name", "basedOn", "pages", "items"}) || !Name(m, "name", where, &name, true) ||
            !Name(m, "prefix", where, &prefix, false) || !Name(m, "basedOn", where, &base, false) ||
            !Array(m, "pages", where, &pageList)) {
            return false;
        }
        if (name.empty()) return Fail(At(where, "name"), "must not be empty");
        if (!pageList || pageList->Empty()) return Fail(where, "a master needs a page");
        if (pageList->Size() > kMaxPagesPerSpread) return Fail(At(where, "pages"), "a spread has at most 10 pages");
        const UID master = CreateSpread(db_, true, -1);
        Held<MasterSpreadImpl> naming(db_, master, IID_IMASTERSPREAD);
        if (!naming) return Fail(where, "the master cannot be made");
        naming->Set(Plain(name), Plain(prefix), kInvalidUID);
        // Read back after Set, because the full name is what the description uses to refer to a
        // master, and it has to be unique as such.
        const std::string full = naming->GetFullName().GetUTF8String();
        if (masters_.count(full)) return Fail(At(where, "name"), "\"" + full + "\" is given twice");
        masters_[full] = master;
        for (rapidjson::SizeType p = 0; p < pageList->Size(); ++p) {
            const std::string pageWhere = At(At(where, "pages"), p);
            PMReal width, height;
            if (!Keys((*pageList)[p], pageWhere, {"size"}) || !Size((*pageList)[p], pageWhere, &width, &height)) {
                return false;
            }
            // The counter runs on from one master to the next, so it bounds their pages together.
            if (++pages > kMaxTotalPages) return Fail(pageWhere, "too many pages");
            if (!CreatePage(db_, master, -1, width, height).IsValid()) return Fail(pageWhere, "the page cannot be made");
        }
        if (!base.empty()) bases.push_back({master, base, At(where, "basedOn")});
        spreads_.emplace_back(master, &m);
    }
    for (const Base& base : bases) {
        auto found = masters_.find(base.name);
        if (found == masters_.end()) return Fail(base.where, "no master is named \"" + base.name + "\"");
        Held<MasterSpreadImpl> naming(db_, base.master, IID_IMASTERSPREAD);
        // Set takes name, prefix and base at once, so the first two are read back and passed again
        // to keep them.
        naming->Set(naming->GetName(), naming->GetPrefix(), found->second);
    }
    // A master may not be based on itself, however far round.
    for (const Base& base : bases) {
        UID m = base.master;
        for (std::size_t steps = 0; m.IsValid(); ++steps) {
            InterfacePtr<IMasterSpread> naming = Query<IMasterSpread>(db_, m);
            m = naming ? naming->GetBasedOnUID() : kInvalidUID;
            // The second test catches a chain that runs into a circle its start is not part of.
            // With A on B, B on C and C on B, the walk from A goes B, C, B, C, B without meeting A
            // and ends at step 4, as 4 is more than 3 masters. A sound chain of 3 ends at step 2.
            if (m == base.master || steps > masters_.size()) return Fail(base.where, "the master is based on itself");
        }
    }
    return true;
}

bool Reader::Spreads() {
    const JsonValue* list = nullptr;
    if (!Array(root_, "spreads", "", &list)) return false;
    // Both an absent and an empty list are refused. Together with the page check below this
    // ensures that Sections finds a first page to start from.
    if (!list || list->Empty()) return Fail("spreads", "a document needs a spread");
    std::size_t pages = 0;
    for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
        const JsonValue& s = (*list)[i];
        const std::string where = At("spreads", i);
        const JsonValue* pageList = nullptr;
        if (!Keys(s, where, {"pages", "items"}) || !Array(s, "pages", where, &pageList)) return false;
        if (!pageList || pageList->Empty()) return Fail(where, "a spread needs a page");
        if (pageList->Size() > kMaxPagesPerSpread) return Fail(At(where, "pages"), "a spread has at most 10 pages");
        const UID spread = CreateSpread(db_, false, -1);
        for (rapidjson::SizeType p = 0; p < pageList->Size(); ++p) {
            const JsonValue& page = (*pageList)[p];
            const std::string pageWhere = At(At(where, "pages"), p);
            PMReal width, height;
            std::string master;
            if (!Keys(page, pageWhere, {"size", "master"}) || !Size(page, pageWhere, &width, &height) ||
                !Name(page, "master", pageWhere, &master, false)) {
                return false;
            }
            if (++pages > kMaxTotalPages) return Fail(pageWhere, "too many pages");
            const UID uid = CreatePage(db_, spread, -1, width, height);
            Held<PageMasterImpl> applied(db_, uid, IID_IPAGEMASTER);
            if (!applied) return Fail(pageWhere, "the page cannot be made");
            if (!master.empty()) {
                // Found only if Masters has run before, which is why Run calls it first.
                auto found = masters_.find(master);
                if (found == masters_.end()) return Fail(At(pageWhere, "master"), "no master is named \"" + master + "\"");
                const auto count = static_cast<int32_t>(PagesOf(db_, found->second).size());
                // The master's pages are dealt out in turn: three pages under a master of two get
                // its pages 0, 1 and 0. The count is not zero, since Masters refuses a master
                // without pages.
                applied->SetMaster(found->second, static_cast<int32_t>(p) % count);
            }
        }
        // Appended after the masters, an order that Run relies on when it works out the index for
        // messages.
        spreads_.emplace_back(spread, &s);
    }
    return true;
}

bool Reader::Items(const JsonValue& owner, const std::string& where, UID spread) {
    const JsonValue* list = nullptr;
    if (!Array(owner, "items", where, &list)) return false;
    for (rapidjson::SizeType i = 0; list && i < list->Size(); ++i) {
        // An invalid parent and depth 0 mark an item that lies directly on the spread; Item then
        // picks its layer. The first item that fails ends the reading.
        if (!Item((*list)[i], At(At(where, "items"), i), kInvalidUID, spread, 0).IsValid()) return false;
    }
    return true;
}

// An unknown type gives a default ClassID, which Item refuses through IsValid. A new placed type
// also needs adding to `placed` in Item and to the check on what a graphic frame holds.
ClassID ItemClass(const std::string& type) {
    if (type == "frame") return kSplineItemBoss;
    if (type == "group") return kGroupItemBoss;
    if (type == "image") return kImageItemBoss;
    if (type == "pdf") return kPDFItemBoss;
    if (type == "eps") return kEPSItemBoss;
    return ClassID{};
}

// Checks the keys, makes the item under its parent, sets its attributes, and then calls itself for
// anchored items and members. The item has to exist before those, as it or its anchor is their
// parent. An invalid UID means failure, with the message already stored.
UID Reader::Item(const JsonValue& item, const std::string& where, UID parent, UID spread, int depth) {
    if (!Keys(item, where,
              {"id", "type", "content", "layer", "bounds", "path", "matrix", "locked", "hidden", "nonPrinting",
               "allowOverride", "fill", "fillTint", "stroke", "strokeTint", "strokeWeight", "strokeType",
               "strokeAlignment", "file", "overrides", "items", "anchored"},
              itemKeys_)) {
        return kInvalidUID;
    }
    // Fail returns a bool; the comma drops it and returns the invalid UID. The same form is used
    // throughout this method.
    if (depth > kMaxNesting) return Fail(where, "items are nested too deep"), kInvalidUID;
    if (++items_ > kMaxItems) return Fail(where, "too many items"), kInvalidUID;
    std::string type, content = "graphic", layer, id, file, overrides;
    if (!Name(item, "type", where, &type, true) || !Name(item, "content", where, &content, false) ||
        !Name(item, "layer", where, &layer, false) || !Name(item, "id", where, &id, false) ||
        !r_.String(item, "file", where, &file) || !Name(item, "overrides", where, &overrides, false)) {
        return kInvalidUID;
    }
    const ClassID cls = ItemClass(type);
    if (!cls.IsValid()) return Fail(At(where, "type"), "\"" + type + "\" is no item type"), kInvalidUID;
    const bool frame = cls == kSplineItemBoss;
    const bool placed = cls == kImageItemBoss || cls == kPDFItemBoss || cls == kEPSItemBoss;
    IFrameContentKind::ContentKind kind = IFrameContentKind::kGraphic;
    // Tested by the presence of the key, so an image with "content": "graphic" is refused even
    // though that is the default. Without the key the kind stays kGraphic, also for items that are
    // no frames.
    if (item.HasMember("content")) {
        if (!frame) return Fail(At(where, "content"), "only frames have content"), kInvalidUID;
        if (content == "text") kind = IFrameContentKind::kText;
        else if (content == "none") kind = IFrameContentKind::kUnassigned;
        else if (content != "graphic") return Fail(At(where, "content"), "is \"text\", \"graphic\" or \"none\""), kInvalidUID;
    }
    // Where it goes.
    if (!parent.IsValid()) {
        // An item directly on a spread goes on the layer it names, or on the active one if it
        // names none. An empty name counts as none.
        if (layer.empty()) {
            InterfacePtr<IDocumentLayer> active = Query<IDocumentLayer>(db_, ActiveLayer(db_));
            layer = active ? active->GetName().GetUTF8String() : std::string();
        }
        auto found = layers_.find(layer);
        if (found == layers_.end()) return Fail(At(where, "layer"), "no layer is named \"" + layer + "\""), kInvalidUID;
        // A document layer is shared by the spreads, so the item's parent is what SpreadLayerFor
        // gives for this spread and layer.
        parent = SpreadLayerFor(db_, spread, found->second);
    } else if (item.HasMember("layer")) {
        return Fail(At(where, "layer"), "only items of a spread lie on a layer of their own"), kInvalidUID;
    }
    // Its path.
    PMRect bounds;
    std::vector<PMPoint> path;
    const bool hasBounds = item.HasMember("bounds"), hasPath = item.HasMember("path");
    if (cls == kGroupItemBoss) {
        if (hasBounds || hasPath) return Fail(where, "a group's outline is its members'"), kInvalidUID;
    } else if (hasBounds == hasPath) {
        return Fail(where, "give \"bounds\" or \"path\""), kInvalidUID;
    } else if (hasBounds) {
        std::vector<double> b;
        if (!Points(item["bounds"], At(where, "bounds"), 4, &b)) return kInvalidUID;
        // The order is left, top, right, bottom. Equal sides pass, so [10, 20, 10, 50] makes an
        // item without width.
        if (b[2] < b[0] || b[3] < b[1]) return Fail(At(where, "bounds"), "right and bottom lie before left and top"), kInvalidUID;
        bounds = PMRect(b[0], b[1], b[2], b[3]);
    } else {
        const JsonValue& p = item["path"];
        if (!p.IsArray() || p.Size() < 3 || p.Size() > kMaxPathPoints) {
            return Fail(At(where, "path"), "must be a list of 3 points or more"), kInvalidUID;
        }
        for (rapidjson::SizeType i = 0; i < p.Size(); ++i) {
            std::vector<double> xy;
            if (!Points(p[i], At(At(where, "path"), i), 2, &xy)) return kInvalidUID;
            path.emplace_back(xy[0], xy[1]);
        }
    }
    // An item with a "path" is created with the default rectangle, and its outline is set just
    // after.
    const UID uid = CreatePageItem(db_, cls, parent, -1, bounds, kind);
    if (!uid.IsValid()) return Fail(where, "the item cannot be made"), kInvalidUID;
    if (!path.empty()) {
        Held<ItemGeometryImpl> geometry(db_, uid, IID_IGEOMETRY);
        geometry->SetPath(path);
        // The text area follows the path.
        for (UID child : Children(db_, uid)) {
            // Children without a geometry are passed over.
            if (Held<ItemGeometryImpl> text(db_, child, IID_IGEOMETRY); text) text->SetPathRect(PathBox(db_, uid));
        }
    }
    if (auto it = item.FindMember("matrix"); it != item.MemberEnd()) {
        std::vector<double> m;
        if (!Points(it->value, At(where, "matrix"), 6, &m)) return kInvalidUID;
        const PMMatrix matrix(m[0], m[1], m[2], m[3], m[4], m[5]);
        // A matrix that flattens the plane has no inverse: [1, 0, 0, 0, 5, 5] has the determinant
        // 1 * 0 - 0 * 0 = 0 and is refused. A scale of 0.001 both ways gives 1e-6 and passes.
        if (std::fabs(matrix.Determinant()) < 1e-12) return Fail(At(where, "matrix"), "cannot be inverted"), kInvalidUID;
        SetMatrix(db_, uid, matrix);
    }
    bool locked = false, hidden = false, allow = true;
    if (!r_.Bool(item, "locked", where, &locked) || !r_.Bool(item, "hidden", where, &hidden) ||
        !r_.Bool(item, "allowOverride", where, &allow)) {
        return kInvalidUID;
    }
    // The three settings are written even when their keys are absent, with the defaults from
    // above. An item whose class lacks one of these interfaces passes over that setting.
    if (Held<LockPositionImpl> lock(db_, uid, IID_ILOCKPOSITION); lock) lock->SetLocked(locked);
    if (Held<ItemVisibilityImpl> visibility(db_, uid, IID_IITEMVISIBILITY); visibility) visibility->SetHidden(hidden);
    if (Held<MasterItemSettingImpl> setting(db_, uid, IID_IMASTERITEMSETTING); setting) setting->SetAllowOverride(allow);
    if (!Graphics(item, where, uid)) return kInvalidUID;
    if (item.HasMember("file")) {
        if (!placed) return Fail(At(where, "file"), "only placed items show a file"), kInvalidUID;
        InterfacePtr<IFileData> data = Query<IFileData>(db_, uid, IID_IPLACEDFILE);
        if (data) data->Set(IDFile(file));
    }
    // Asking for the key and not just for text sends "id": "" on to AddItemId, which refuses it;
    // otherwise it would pass as an item without an id.
    if (!id.empty() || item.HasMember("id")) {
        if (!r_.AddItemId(id, uid, At(where, "id"))) return kInvalidUID;
    }
    if (item.HasMember("overrides")) {
        // Just an item directly on a document spread may override: depth 0 leaves out members and
        // anchored items, and the second test leaves out the items of masters.
        if (depth > 0 || IsMasterSpread(db_, spread)) {
            return Fail(At(where, "overrides"), "only items of a spread override master items"), kInvalidUID;
        }
        overrides_.push_back({uid, overrides, At(where, "overrides")});
    }
    for (DescriptionExtension* extension : DescriptionExtensions()) {
        bool mine = false;
        // An extension is called only for an item that has at least one of its keys. At this time
        // later items have no ids yet, so a reference to another item has to wait for Finish.
        for (const std::string& key : extension->ItemKeys()) mine = mine || item.HasMember(key.c_str());
        if (mine && !extension->ReadItem(r_, item, where, uid)) {
            // Keeps the rule that a failure has a message, also when the extension gave none.
            if (r_.Error().empty()) Fail(where, "the item cannot be read");
            return kInvalidUID;
        }
    }
    const JsonValue* anchored = nullptr;
    if (!Array(item, "anchored", where, &anchored)) return kInvalidUID;
    if (anchored && kind != IFrameContentKind::kText) {
        return Fail(At(where, "anchored"), "only text frames anchor items"), kInvalidUID;
    }
    for (rapidjson::SizeType i = 0; anchored && i < anchored->Size(); ++i) {
        const JsonValue& a = (*anchored)[i];
        const std::string aWhere = At(At(where, "anchored"), i);
        // -1 stands for "not given": Integer accepts 0 and up, so a negative index after the call
        // means that the key was absent.
        int64_t index = -1;
        if (!Keys(a, aWhere, {"index", "item"}) || !r_.Integer(a, "index", aWhere, 0, INT32_MAX, &index)) return kInvalidUID;
        if (index < 0 || !a.HasMember("item")) return Fail(aWhere, "give \"index\" and \"item\""), kInvalidUID;
        const UID holder = AnchorItem(db_, uid, static_cast<int32_t>(index), kInvalidUID);
        if (!holder.IsValid() || !Item(a["item"], At(aWhere, "item"), holder, spread, depth + 1).IsValid()) {
            // When the inner Item failed, its own message came first and stays. This text shows
            // when the anchor could not be made.
            return Fail(aWhere, "the anchored item cannot be made"), kInvalidUID;
        }
    }
    const JsonValue* members = nullptr;
    if (!Array(item, "items", where, &members)) return kInvalidUID;
    // A group takes its outline from its members, so one without any would have none.
    if (cls == kGroupItemBoss && (!members || members->Empty())) return Fail(where, "a group needs members"), kInvalidUID;
    // The presence of the list counts, not just its length: an image or a text frame with an empty
    // "items" is refused as well. A graphic frame may have an empty list or one entry.
    if (members && cls != kGroupItemBoss && !(frame && kind == IFrameContentKind::kGraphic && members->Size() <= 1)) {
        return Fail(At(where, "items"), "only groups hold items, and graphic frames one placed item"), kInvalidUID;
    }
    for (rapidjson::SizeType i = 0; members && i < members->Size(); ++i) {
        const std::string mWhere = At(At(where, "items"), i);
        const JsonValue& member = (*members)[i];
        // Checked before Item sees the member, because Item would accept any known type. The tests
        // go from object to key to string, as RapidJSON requires each of these before the next
        // access.
        if (frame && (!member.IsObject() || !member.HasMember("type") || !member["type"].IsString() ||
                      !(ItemClass(member["type"].GetString()) == kImageItemBoss ||
                        ItemClass(member["type"].GetString()) == kPDFItemBoss ||
                        ItemClass(member["type"].GetString()) == kEPSItemBoss))) {
            return Fail(mWhere, "a graphic frame holds an image, pdf or eps item"), kInvalidUID;
        }
        if (!Item(member, mWhere, uid, spread, depth + 1).IsValid()) return kInvalidUID;
    }
    return uid;
}

bool Reader::Graphics(const JsonValue& item, const std::string& where, UID uid) {
    static const char* const kKeys[] = {"fill", "fillTint", "stroke", "strokeTint", "strokeWeight", "strokeType",
                                        "strokeAlignment", "nonPrinting"};
    // Items without a graphic style pass if they give none of the graphic keys; giving one is an
    // error, so that it is not silently dropped.
    Held<GraphicStyleImpl> style(db_, uid, IID_IGRAPHICSTYLE);
    if (!style) {
        for (const char* key : kKeys) {
            if (item.HasMember(key)) return Fail(At(where, key), "only frames have graphic attributes");
        }
        return true;
    }
    // Changes are made in a local copy and stored once at the end, so a refused value leaves the
    // item's style as it was. Absent keys keep the values the new item came with.
    GraphicValues v = style->Values();
    std::string fill, stroke, type, alignment;
    if (!Name(item, "fill", where, &fill, false) || !Name(item, "stroke", where, &stroke, false) ||
        !Name(item, "strokeType", where, &type, false) || !Name(item, "strokeAlignment", where, &alignment, false) ||
        !r_.Number(item, "fillTint", where, 0, 100, &v.fillTint) ||
        !r_.Number(item, "strokeTint", where, 0, 100, &v.strokeTint) ||
        !r_.Number(item, "strokeWeight", where, 0, kMaxStrokeWeight, &v.weight) ||
        !r_.Bool(item, "nonPrinting", where, &v.nonPrinting)) {
        return false;
    }
    // An empty swatch name counts as not given and keeps the present fill or stroke. "strokeType"
    // and "strokeAlignment" go by the presence of the key, so an empty text is refused there.
    if (!fill.empty() && !Swatch(fill, At(where, "fill"), &v.fill)) return false;
    if (!stroke.empty() && !Swatch(stroke, At(where, "stroke"), &v.stroke)) return false;
    if (item.HasMember("strokeType")) {
        if (type == "solid") v.strokeType = kSolidStrokeTypeBoss;
        else if (type == "dashed") v.strokeType = kDashedStrokeTypeBoss;
        else return Fail(At(where, "strokeType"), "is \"solid\" or \"dashed\"");
    }
    if (item.HasMember("strokeAlignment")) {
        if (alignment == "centre") v.alignment = IGraphicStyle::kCentre;
        else if (alignment == "inside") v.alignment = IGraphicStyle::kInside;
        else if (alignment == "outside") v.alignment = IGraphicStyle::kOutside;
        else return Fail(At(where, "strokeAlignment"), "is \"centre\", \"inside\" or \"outside\"");
    }
    style->SetValues(v);
    return true;
}

// Runs after the items of masters and spreads are read, so the id may belong to any of them,
// wherever it stands in the text.
bool Reader::Overrides() {
    for (const PendingOverride& o : overrides_) {
        const UID master = r_.FindItem(o.master);
        if (!master.IsValid()) return Fail(o.where, "no item has the id \"" + o.master + "\"");
        // The target must lie directly on a master spread; a member of a group or an image inside
        // a frame is refused, even on a master.
        if (!IsMasterSpread(db_, SpreadOf(db_, master)) || TopLevelItemOf(db_, master) != master) {
            return Fail(o.where, "\"" + o.master + "\" is no item of a master spread");
        }
        const UID page = OwnerPage(db_, o.item);
        Held<PageMasterImpl> applied(db_, page, IID_IPAGEMASTER);
        if (!applied) return Fail(o.where, "the item lies on no page");
        // The record is kept per page, so two items may override the same master item as long as
        // they lie on different pages.
        if (applied->IsOverridden(master)) return Fail(o.where, "\"" + o.master + "\" is overridden twice on one page");
        applied->AddOverride(master, o.item);
    }
    return true;
}

bool Reader::Sections() {
    const std::vector<UID> pages = DocumentPages(db_);
    const JsonValue* list = nullptr;
    if (!Array(root_, "sections", "", &list)) return false;
    std::vector<SectionSettings> sections;
    // An absent and an empty list mean the same here: one section with default settings that
    // starts at the first page.
    if (!list || list->Empty()) {
        SectionSettings first;
        first.startPage = pages.front();
        sections.push_back(first);
    }
    // Starts below any page index, so the first section's page 0 passes. After that each page has
    // to be greater than the one before: 0, 4, 4 fails at the third.
    int64_t last = -1;
    for (rapidjson::SizeType i = 0; list && i < list->Size(); ++i) {
        const JsonValue& s = (*list)[i];
        const std::string where = At("sections", i);
        int64_t page = -1, start = 1;
        bool autoNumber = true, include = false;
        std::string style = "arabic", prefix, marker;
        if (!Keys(s, where, {"page", "auto", "start", "style", "prefix", "marker", "includePrefix"}) ||
            !r_.Integer(s, "page", where, 0, static_cast<int64_t>(pages.size()) - 1, &page) ||
            !r_.Bool(s, "auto", where, &autoNumber) || !r_.Integer(s, "start", where, 1, 999999, &start) ||
            !Name(s, "style", where, &style, false) || !Name(s, "prefix", where, &prefix, false) ||
            !Name(s, "marker", where, &marker, false) || !r_.Bool(s, "includePrefix", where, &include)) {
            return false;
        }
        if (!s.HasMember("page")) return Fail(where, "\"page\" is missing");
        // The first section has to cover the start of the document, so that no page comes before
        // the first section.
        if (i == 0 && page != 0) return Fail(At(where, "page"), "the first section starts at page 0");
        if (page <= last) return Fail(At(where, "page"), "sections are listed in page order, one per page");
        last = page;
        SectionSettings section;
        section.startPage = pages[static_cast<std::size_t>(page)];
        section.autoNumber = autoNumber;
        section.startNumber = static_cast<int32_t>(start);
        static const std::pair<const char*, ClassID> kStyles[] = {
            {"arabic", kArabicNumberingBoss},           {"upperRoman", kUpperRomanNumberingBoss},
            {"lowerRoman", kLowerRomanNumberingBoss},   {"upperLetters", kUpperLetterNumberingBoss},
            {"lowerLetters", kLowerLetterNumberingBoss}};
        auto found = std::find_if(std::begin(kStyles), std::end(kStyles), [&](const auto& e) { return style == e.first; });
        if (found == std::end(kStyles)) return Fail(At(where, "style"), "\"" + style + "\" is no numbering style");
        section.style = found->second;
        section.prefix = Plain(prefix);
        section.marker = Plain(marker);
        section.includePrefix = include;
        sections.push_back(section);
    }
    Held<SectionListImpl> sectionList(db_, db_->GetRootUID(), IID_ISECTIONLIST);
    if (!sectionList) return Fail("sections", "the document has no section list");
    // The list is handed over in one go, after the last entry has passed.
    sectionList->SetSections(std::move(sections));
    return true;
}

// The order of the stages matters, since each uses what came before: pages need the set-up and the
// masters, items need swatches, layers and spreads, overrides need the ids of items, and sections
// need the pages. Extensions are called in between and at the end.
bool Reader::Run() {
    std::vector<std::string> documentKeys;
    for (DescriptionExtension* extension : DescriptionExtensions()) {
        for (const std::string& key : extension->DocumentKeys()) documentKeys.push_back(key);
        // Collected before anything is checked; without them, Keys would refuse the extensions'
        // keys as unknown.
        for (const std::string& key : extension->ItemKeys()) itemKeys_.push_back(key);
    }
    if (!Keys(root_, "",
              {"format", "version", "pageSetup", "swatches", "layers", "activeLayer", "masters", "spreads", "sections"},
              documentKeys)) {
        return false;
    }
    if (auto it = root_.FindMember("pageSetup"); it != root_.MemberEnd()) {
        // "pagesPerSpread" is merely let through as a known key; its range is checked in
        // ParseLayoutDescription.
        if (!Keys(it->value, "pageSetup", {"width", "height", "pagesPerSpread"}) ||
            !r_.Number(it->value, "width", "pageSetup", kMinPageSize, kMaxPageSize, &pageWidth_) ||
            !r_.Number(it->value, "height", "pageSetup", kMinPageSize, kMaxPageSize, &pageHeight_)) {
            return false;
        }
    }
    if (!Swatches() || !Layers()) return false;
    for (DescriptionExtension* extension : DescriptionExtensions()) {
        // Called after swatches and layers but before the first item, so an extension's ReadItem
        // can build on what it took from the document. A failure without a message gets a general
        // one.
        if (!extension->ReadDocument(r_, root_)) return r_.Error().empty() ? Fail("", "the description cannot be read") : false;
    }
    if (!Masters() || !Spreads()) return false;
    for (std::size_t i = 0; i < spreads_.size(); ++i) {
        const bool master = IsMasterSpread(db_, spreads_[i].first);
        // The index for messages. Masters come first in spreads_, so theirs is i itself; for the
        // others the number of masters is taken off. With two masters, entry 3 is "spreads[1]".
        const std::size_t n = master ? i : i - std::count_if(spreads_.begin(), spreads_.end(),
                                                            [&](const auto& e) { return IsMasterSpread(db_, e.first); });
        if (!Items(*spreads_[i].second, At(master ? "masters" : "spreads", n), spreads_[i].first)) return false;
    }
    if (!Overrides() || !Sections()) return false;
    for (DescriptionExtension* extension : DescriptionExtensions()) {
        // By now the ids are known and the pages, overrides and sections are in place, so an
        // extension can resolve references it had to put off.
        if (!extension->Finish(r_)) return r_.Error().empty() ? Fail("", "the description cannot be read") : false;
    }
    return true;
}

// The page set-up as given (checked by the caller).
NewDocumentSettings SettingsOf(const JsonValue& root) {
    NewDocumentSettings s;
    if (auto setup = root.FindMember("pageSetup"); setup != root.MemberEnd() && setup->value.IsObject()) {
        const JsonValue& v = setup->value;
        if (v.HasMember("width") && v["width"].IsNumber()) s.pageWidth = v["width"].GetDouble();
        if (v.HasMember("height") && v["height"].IsNumber()) s.pageHeight = v["height"].GetDouble();
        // Anything but an int becomes 0, which falls outside 1 to 10 and so fails the check in
        // ParseLayoutDescription.
        if (v.HasMember("pagesPerSpread")) s.pagesPerSpread = v["pagesPerSpread"].IsInt() ? v["pagesPerSpread"].GetInt() : 0;
    }
    return s;
}

}  // namespace

// Checks the text, its format and version, and the page set-up without touching a database, so a
// wrong file can be refused before a document is made. `parsed` is required and is what
// BuildFromDescription takes next; `settings` and `error` may be null.
bool ParseLayoutDescription(const std::string& json, rapidjson::Document* parsed, NewDocumentSettings* settings,
                            std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        return false;
    };
    // The flag makes malformed UTF-8 a parse error, so the names read later are well-formed.
    parsed->Parse<rapidjson::kParseValidateEncodingFlag>(json.c_str(), json.size());
    if (parsed->HasParseError()) {
        return fail("it is no JSON text (at byte " + std::to_string(parsed->GetErrorOffset()) + ": " +
                    rapidjson::GetParseError_En(parsed->GetParseError()) + ")");
    }
    if (!parsed->IsObject()) return fail("it is no layout description: its text is no JSON object");
    auto format = parsed->FindMember("format");
    // Tested before the version, so that some other JSON text is told apart from a layout
    // description of another version.
    if (format == parsed->MemberEnd() || !format->value.IsString() || std::string(format->value.GetString()) != kFormat) {
        return fail("it is no layout description: \"format\" is not \"corvane-layout\"");
    }
    auto version = parsed->FindMember("version");
    if (version == parsed->MemberEnd() || !version->value.IsInt64()) return fail("version: is missing");
    // Older and newer versions are refused alike; there is no conversion.
    if (version->value.GetInt64() != kDescriptionReadVersion) {
        return fail("version: this host reads version 1, not version " + std::to_string(version->value.GetInt64()));
    }
    const NewDocumentSettings s = SettingsOf(*parsed);
    {
        if (s.pagesPerSpread < 1 || s.pagesPerSpread > static_cast<int32_t>(kMaxPagesPerSpread)) {
            return fail("pageSetup.pagesPerSpread: must be a whole number from 1 to 10");
        }
        // Written as the negation of "in range", so that NaN, which fails such comparisons, would
        // be refused too.
        if (!(s.pageWidth >= kMinPageSize && s.pageWidth <= kMaxPageSize && s.pageHeight >= kMinPageSize &&
              s.pageHeight <= kMaxPageSize)) {
            return fail("pageSetup: a page is 1 to 15552 points wide and high");
        }
    }
    if (settings) *settings = s;
    return true;
}

// Expects a tree that ParseLayoutDescription has accepted, as its root must be an object. Nothing
// is rolled back on failure: `db` keeps what was made up to then.
bool BuildFromDescription(const rapidjson::Document& parsed, IDataBase* db, std::string* error,
                          std::map<std::string, UID>* ids) {
    const NewDocumentSettings settings = SettingsOf(parsed);
    std::string problem;
    // Comes before the Reader, which adds to structures of the document, such as its layer list
    // and swatch list, and does not make them.
    if (!BuildDocumentBase(db, settings, &problem)) {
        if (error) *error = problem;
        return false;
    }
    Reader reader(parsed, db);
    if (!reader.Run()) {
        if (error) *error = reader.Error();
        return false;
    }
    // Handed out on success only; after a failure the caller's map is left as it was.
    if (ids) *ids = reader.Ids();
    return true;
}

}  // namespace host::layout
