#include "KeptPages.h"

#include <unordered_map>

#include "Database.h"
#include "GeometryImpls.h"
#include "ISpread.h"
#include "LayoutModel.h"

namespace host::layout {
namespace {

// What the kept pages follow from (see the header).
constexpr ClassID kFollowed[] = {kSpreadBoss, kMasterSpreadBoss, kSpreadLayerBoss, kDocumentLayerBoss, kPageBoss};

struct Placing {
    uint64_t at = 0;  // the change log's count when it was kept
    UID spread;
    PMRect bounds;
};

// Items come and go with the records: the placings are dropped at this many.
constexpr std::size_t kMostPlacings = 4096;

struct Kept {
    bool valid = false;
    uint64_t filled = 0;   // the change log's count when the entries were made
    uint64_t checked = 0;  // and when they were last found good
    std::unordered_map<uint32_t, std::vector<KeptPage>> spreads;
    std::unordered_map<uint32_t, Placing> placings;  // by top-level item
    bool indexed = false;
    uint64_t indexedAt = 0;  // the change log's count when the index was made
    std::unordered_map<uint32_t, int32_t> pageIndex;  // by page: its index in the document
};

std::unordered_map<uint64_t, Kept>& KeptBySerial() {
    static std::unordered_map<uint64_t, Kept> kept;
    return kept;
}

void DataBaseGone(uint64_t serial) { KeptBySerial().erase(serial); }

bool FollowedChangedSince(const Database& db, uint64_t since) {
    for (ClassID cls : kFollowed)
        if (db.ClassChangedSince(cls, since)) return true;
    return false;
}

// The entries of `db`, emptied when what they follow from has changed.
Kept& KeptFor(const Database& db) {
    static const bool hooked = (Database::AddDestroyHook(&DataBaseGone), true);
    (void)hooked;
    Kept& kept = KeptBySerial()[db.Serial()];
    const uint64_t now = db.Changes();
    if (kept.valid && kept.checked == now) return kept;
    if (kept.valid && !FollowedChangedSince(db, kept.filled)) {
        kept.checked = now;
        return kept;
    }
    kept.spreads.clear();
    kept.placings.clear();
    kept.indexed = false;
    kept.pageIndex.clear();
    kept.valid = true;
    kept.filled = kept.checked = now;
    return kept;
}

std::vector<KeptPage> Measure(const IDataBase* db, UID spread) {
    std::vector<KeptPage> pages;
    PMReal x = 0;
    for (UID page : ListPagesOf(db, spread)) {
        KeptPage kept;
        kept.page = page;
        kept.x = x;
        // A page stands in its spread moved right by the pages before it.
        kept.bounds = MapRect(PMMatrix(1, 0, 0, 1, x, 0), PathBox(db, page));
        if (Held<PageGeometryImpl> geometry(db, page, IID_IGEOMETRY); geometry) {
            kept.sized = true;
            kept.width = geometry->Width();
            kept.height = geometry->Height();
            x += kept.width;
        }
        pages.push_back(kept);
    }
    return pages;
}

// The spread of an item standing on one of its spread layers, when where
// the item stands follows from the item alone.
UID SpreadOfOwnPlacing(const IDataBase* db, UID top) {
    if (db->GetClass(top) == kInlineBoss) return kInvalidUID;  // it stands where its text sets it
    const UID layer = Parent(db, top);
    if (!IsSpreadLayer(db, layer)) return kInvalidUID;
    const UID spread = Parent(db, layer);
    if (!IsSpread(db, spread)) return kInvalidUID;
    Held<ItemGeometryImpl> geometry(db, top, IID_IGEOMETRY);
    if (!geometry || geometry->Path().empty()) return kInvalidUID;
    return spread;
}

}  // namespace

bool KeptPlacingOf(const IDataBase* db, UID top, UID* spread, PMRect* bounds) {
    const Database* host = Database::From(db);
    if (!host || !top.IsValid()) return false;
    Kept& kept = KeptFor(*host);
    auto found = kept.placings.find(top.Get());
    if (found == kept.placings.end() || host->ChangedSince(top, found->second.at)) {
        const UID own = SpreadOfOwnPlacing(db, top);
        if (!own.IsValid()) {
            if (found != kept.placings.end()) kept.placings.erase(found);
            return false;
        }
        if (found == kept.placings.end()) {
            if (kept.placings.size() >= kMostPlacings) kept.placings.clear();
            found = kept.placings.emplace(top.Get(), Placing{}).first;
        }
        found->second = Placing{host->Changes(), own, SpreadBounds(db, top)};
    }
    *spread = found->second.spread;
    *bounds = found->second.bounds;
    return true;
}

bool KeptDocumentPageIndex(const IDataBase* db, UID page, int32_t* index) {
    const Database* host = Database::From(db);
    if (!host) return false;
    Kept& kept = KeptFor(*host);
    // The list of spreads is the document's own (its root object's).
    if (!kept.indexed || host->ChangedSince(db->GetRootUID(), kept.indexedAt)) {
        kept.pageIndex.clear();
        int32_t next = 0;
        for (UID spread : Spreads(db)) {
            const std::vector<KeptPage>* pages = KeptPagesOf(db, spread);
            if (!pages) {
                kept.pageIndex.clear();  // a damaged list: worked out afresh each time
                return false;
            }
            for (const KeptPage& p : *pages) kept.pageIndex.emplace(p.page.Get(), next++);
        }
        kept.indexed = true;
        kept.indexedAt = host->Changes();
    }
    const auto found = kept.pageIndex.find(page.Get());
    *index = found == kept.pageIndex.end() ? -1 : found->second;
    return true;
}

std::vector<UID> ListPagesOf(const IDataBase* db, UID spread) {
    std::vector<UID> pages;
    for (UID layer : SpreadLayersOf(db, spread)) {
        InterfacePtr<ISpreadLayer> spreadLayer = Query<ISpreadLayer>(db, layer);
        if (!spreadLayer || !spreadLayer->IsPagesLayer()) continue;
        for (UID child : Children(db, layer)) {
            if (IsPage(db, child)) pages.push_back(child);
        }
        break;
    }
    return pages;
}

const std::vector<KeptPage>* KeptPagesOf(const IDataBase* db, UID spread) {
    const Database* host = Database::From(db);
    if (!host || !IsSpread(db, spread)) return nullptr;
    Kept& kept = KeptFor(*host);
    auto found = kept.spreads.find(spread.Get());
    if (found == kept.spreads.end()) found = kept.spreads.emplace(spread.Get(), Measure(db, spread)).first;
    return &found->second;
}

}  // namespace host::layout
