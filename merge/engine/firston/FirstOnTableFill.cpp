// The document walk behind FirstOnLinkTracker's tables: the frame links on
// one page (or spread) offered to the table's slots.
#include <algorithm>

#include "IDocument.h"
#include "IHierarchy.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "UIDList.h"
#include "docops/items/PagesAndSpreads.h"
#include "engine/firston/FirstOnLinkTracker.h"
#include "engine/state/PlacedPictureCache.h"
#include "engine/walk/VNCVFrameCallback.h"
#include "memory/Handles.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"

namespace {

constexpr int16_t kKeyLinkOnPage = 1;
constexpr int16_t kKeyLinkOnSpread = 2;

// Offers every frame link it is run over whose extraction record is not a
// first-on one itself (so first-on links never chain).
class VNCVCalcFirstOnFrameLinksCallback : public VNCVFrameCallback {
public:
    // The status stays 1 unless both the active record definition and the key handle are there;
    // FillFirstOnTable checks it before walking.
    explicit VNCVCalcFirstOnFrameLinksCallback(FirstOnTable* table) : table(table) {
        const uint8_t* name = GetActiveRecordDefinitionName();
        if (!name || FindRecordDefinition(name, &definition, 0) != 0 || !definition) definition = nullptr;
        link.auxKey = NewHandle(0);
        status = definition && link.auxKey ? 0 : 1;
    }
    ~VNCVCalcFirstOnFrameLinksCallback() override {
        if (link.auxKey) DisposeHandle(link.auxKey);
    }

    int16_t ParseFrameLink(void* linkBytes) override {
        // Cleared first, so that a link whose record is not found cannot be judged by the record
        // of the link before.
        extraction = nullptr;
        if (!linkBytes || status != 0) return 0;
        // The key handle is set aside while the rest of the link is reset. Without this the handle
        // would be lost at each link, and the destructor would have nothing to dispose of.
        MemHandle keys = link.auxKey;
        link = dbLinkRec{};
        link.auxKey = keys;
        if (DecodeVarLinkRecAndFree(linkBytes, false, &link, 0) != 0) return 0;
        FindExtractionRecordByName(definition, link.extractionRecord, &extraction, 0);
        if (!extraction) return 0;
        const int16_t keyType = extraction->magicKey[0];
        // Returns 1 to have the link offered. A record whose first key is 1 or 2 is itself a
        // first-on link and gets 0.
        return keyType != kKeyLinkOnPage && keyType != kKeyLinkOnSpread ? 1 : 0;
    }
    int16_t ProcessFrameLink() override {
        // Relies on the link that ParseFrameLink has just decoded; the bounds are those of the
        // item being visited.
        OfferFirstOnCandidate(*table, link.extractionRecord, GetItemSpreadBounds(item), link);
        return 0;
    }

private:
    FirstOnTable* table;
    RecordDefinition* definition = nullptr;
    ExtractionRecord* extraction = nullptr;
    dbLinkRec link{};
};

// False means that the callback failed and the whole walk must end. An item that is skipped, on
// another page or without a hierarchy, gives true so that its neighbours are still visited.
bool WalkItemForFirstOn(VNCVCalcFirstOnFrameLinksCallback& callback, const UIDRef& item, UID page) {
    // An invalid page switches the page test off, which is how a whole spread is walked.
    if (page.IsValid()) {
        UID owner = kInvalidUID;
        UIDRef outer = item;
        GetItemPageRef(&owner, &outer);  // anchored items count for their anchor's page
        if (owner != page) return true;
    }
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    if (types && types->IsGroup(item)) {
        InterfacePtr<IHierarchy> hierarchy(InstantiateAs<IHierarchy>(item));
        if (!hierarchy) return true;
        // A group is not offered itself, only its children, at any depth. Each child goes through
        // the page test again.
        for (int32_t i = 0; i < hierarchy->GetChildCount(); ++i)
            if (!WalkItemForFirstOn(callback, UIDRef(item.GetDataBase(), hierarchy->GetChildUID(i)), page))
                return false;
        return true;
    }
    UIDRef visited = item;
    int16_t stop = 0;
    return callback.ProcessFrame(visited, &stop) == 0;
}

}  // namespace

// Returns false when the document, the callback, the spread or the page is not to be had, or when
// an item's processing fails. What was offered before a failure stays in the table.
bool FillFirstOnTable(const UIDRef& documentRef, FirstOnTable& table) {
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(documentRef));
    if (!document) return false;
    VNCVCalcFirstOnFrameLinksCallback callback(&table);
    if (callback.GetStatus() != 0) return false;
    InterfacePtr<ISpreadList> spreads(document.get(), IID_ISPREADLIST);
    if (!spreads) return false;

    // For kind 2 table.index is a page index, and GetPageByIndex turns it into a spread and a page
    // within it. For other kinds it is the spread index already, and all pages of that spread are
    // taken: a spread of two gives 0 and 1.
    int32_t spreadIndex = table.index;
    std::vector<int32_t> pagesInSpread;
    if (table.kind == 2) {
        int32_t pageInSpread = -1;
        if (GetPageByIndex(document.get(), table.index, &spreadIndex, &pageInSpread) != 1) return false;
        pagesInSpread.push_back(pageInSpread);
    }
    InterfacePtr<ISpread> spread(spreads->QueryNthSpread(spreadIndex));
    if (!spread) return false;
    if (table.kind != 2)
        for (int32_t p = 0; p < spread->GetNumPages(); ++p) pagesInSpread.push_back(p);

    std::vector<UID> seen;
    for (int32_t p : pagesInSpread) {
        const UID page = table.kind == 2 ? spread->GetNthPageUID(p) : kInvalidUID;
        UIDList items(documentRef.GetDataBase());
        spread->GetItemsOnPage(p, &items, false);
        for (int32_t i = 0; i < items.Length(); ++i) {
            const UID uid = items[i];
            // Without this check an item reported for both page 0 and page 1 would be offered to
            // the table twice.
            if (std::find(seen.begin(), seen.end(), uid) != seen.end()) continue;  // an item on two pages
            seen.push_back(uid);
            if (!WalkItemForFirstOn(callback, UIDRef(documentRef.GetDataBase(), uid), page)) return false;
        }
    }
    return true;
}
