/*
 * Walks a document spread by spread and page by page and turns the tags of its page items into
 * index entries. CollectIndexEntries first settles the document and, for a nonzero layer scope,
 * the auxiliary layer; then it filters each item by layer, gathers tags through CollectItemTags
 * and makes one entry per tag. CollectItemTags calls itself for group members and, by way of
 * CollectInlineItemTags, for anchored items, so groups and inline items may nest in either order.
 * The running item number lives in the caller's context and carries on from one call to the next.
 */
#include "collect/CollectIndexEntries.h"

#include "CAlert.h"
#include "HostConstants.h"
#include "IDocument.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "ILayoutUtils.h"
#include "IMultiColumnTextFrame.h"
#include "IOwnedItemStrand.h"
#include "IOwnerPageUtils.h"
#include "IPageItemTypeUtils.h"
#include "IPageList.h"
#include "ISectionList.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadLayer.h"
#include "ISpreadList.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "alerts/CaretParams.h"
#include "collect/SearchKeys.h"
#include "prefs/TabulonPrefs.h"
#include "tags/ItemIndexTags.h"

namespace {

template <class T>
InterfacePtr<T> OnTabulonSession() {
    return InterfacePtr<T>(GetExecutionContextSession(), T::kDefaultIID);
}

bool IsGroupItem(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> types = OnTabulonSession<IPageItemTypeUtils>();
    return types && types->IsGroup(item);
}

bool IsTextFrameItem(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> types = OnTabulonSession<IPageItemTypeUtils>();
    return types && types->IsTextFrame(item);
}

// The group test comes first, so a group is named as one whether or not it also answers for
// IGraphicFrameData. An item that is no group and has no frame data keeps the unknown key.
PMString FrameKindOf(const UIDRef& item) {
    const char* key = "0x13c700kUnknownFrameKey";
    InterfacePtr<IGraphicFrameData> frame(InstantiateAs<IGraphicFrameData>(item));
    if (IsGroupItem(item))
        key = "0x13c700kGroupFrameKey";
    else if (frame)
        key = IsTextFrameItem(item) ? "0x13c700kTextFrameKey" : "0x13c700kRectangleFrameKey";
    return PMString(key, PMString::kTranslateDuringCall);
}

// The text item of a text frame, or null.
InterfacePtr<IMultiColumnTextFrame> TextOfFrame(const UIDRef& frame) {
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(frame));
    if (!node || node->GetChildCount() == 0) return InterfacePtr<IMultiColumnTextFrame>();
    return InterfacePtr<IMultiColumnTextFrame>(
        InstantiateAs<IMultiColumnTextFrame>(UIDRef(frame.GetDataBase(), node->GetChildUID(0))));
}

// The inline items anchored in the text this frame shows: each is reached
// only through the frame that shows its anchor, so two frames of one story
// on a page never collect it twice.
void CollectInlineItemTags(const UIDRef& frame, bool searchKeyMode, UID page, IndexTagList& tags) {
    InterfacePtr<IMultiColumnTextFrame> text = TextOfFrame(frame);
    // A frame with no text span shows no characters, so no anchor can lie in it.
    if (!text || text->GetTextSpan() <= 0) return;
    InterfacePtr<ITextModel> model(text->QueryTextModel());
    if (!model) return;
    InterfacePtr<IOwnedItemStrand> strand(
        static_cast<IOwnedItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
    if (!strand) return;
    std::vector<IOwnedItemStrand::OwnedItem> owned;
    // The range is this frame's part of the story: with a start of 120 and a span of 30, the
    // strand is asked about 120 to 150.
    strand->GetOwnedItems(text->GetTextStart(), text->GetTextStart() + text->GetTextSpan(), &owned);
    InterfacePtr<IOwnerPageUtils> pages = OnTabulonSession<IOwnerPageUtils>();
    IDataBase* db = frame.GetDataBase();
    for (const IOwnedItemStrand::OwnedItem& entry : owned) {
        // The anchored object holds the item as its first child.
        InterfacePtr<IHierarchy> anchor(InstantiateAs<IHierarchy>(UIDRef(db, entry.item)));
        if (!anchor || anchor->GetChildCount() == 0) continue;
        const UIDRef item(db, anchor->GetChildUID(0));
        // An inline item whose owner page is not the page being walked is left out; without the
        // page utilities none is taken.
        if (!pages || pages->GetOwnerPageUID(item) != page) continue;
        // The full collection runs again here, so an inline group gives its members and an inline
        // text frame its own anchored items. The layer scope is not tested again: the outer page
        // item decided it.
        CollectItemTags(item, searchKeyMode, page, tags);
    }
}

UID FindAuxLayer(const UIDRef& document) {
    InterfacePtr<ILayerList> layers(InstantiateAs<ILayerList>(document));
    // The preference holds a layer name as the user sees it, so it must not go through string
    // translation.
    return layers ? layers->FindByName(PMString(TabulonPrefs().auxLayerName, PMString::kNoTranslate)) : kInvalidUID;
}

UIDRef FrontDocument() {
    InterfacePtr<ILayoutUtils> layout = OnTabulonSession<ILayoutUtils>();
    InterfacePtr<IDocument> front(layout ? layout->GetFrontDocument() : nullptr);
    return front ? ::GetUIDRef(front) : UIDRef::gNull;
}

}  // namespace

void ReadItemIndexTags(const UIDRef& item, bool searchKeyMode, IndexTagList& tags) {
    if (!searchKeyMode) return GetItemIndexTags(item, tags);
    ReadItemSearchKey(item, tags);
    if (IsTextFrameItem(item)) CollectTextSearchKeys(item, tags);
    // The host sets no text on paths, so there is no such text to search.
}

// Tags are added in a fixed order: the item's own, then those of its inline items, then those of
// group members in child order. Nothing here clears the list, which lets the recursion gather into
// one list.
void CollectItemTags(const UIDRef& item, bool searchKeyMode, UID page, IndexTagList& tags) {
    ReadItemIndexTags(item, searchKeyMode, tags);
    CollectInlineItemTags(item, searchKeyMode, page, tags);
    if (!IsGroupItem(item)) return;
    // Each member once: a nested group walks its own members.
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item));
    for (int32_t i = 0; node && i < node->GetChildCount(); ++i)
        CollectItemTags(UIDRef(item.GetDataBase(), node->GetChildUID(i)), searchKeyMode, page, tags);
}

// For scope 1 the comparison is true == onAux, for scope 2 it is false == onAux. An item on the
// auxiliary layer thus gives 1 under scope 1 and 0 under scope 2, and an item elsewhere the
// reverse.
int16_t IsItemInLayerScope(const UIDRef& item, int32_t layerScope, UID auxLayer) {
    if (layerScope == 0) return 1;
    if (!auxLayer.IsValid()) return 0;
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(item));
    InterfacePtr<ISpreadLayer> spreadLayer(
        node ? InstantiateAs<ISpreadLayer>(UIDRef(item.GetDataBase(), node->GetSpreadLayerUID())) : nullptr);
    // An item whose spread layer cannot be reached counts as not on the auxiliary layer, so scope
    // 2 takes it and scope 1 does not.
    const bool onAux = spreadLayer && spreadLayer->GetDocLayerUID() == auxLayer;
    return (layerScope == 1) == onAux ? 1 : 0;
}

void CollectIndexEntries(const UIDRef& documentRef, IndexEntryList& entries, bool searchKeyMode, bool emptyFirst,
                         int32_t layerScope, IndexCollectionContext& context) {
    // Clearing comes before the checks below, so a call that finds no document or no layer still
    // leaves an empty list when emptyFirst is set.
    if (emptyFirst) entries.clear();
    const UIDRef document = documentRef.GetDataBase() ? documentRef : FrontDocument();
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(document));
    if (!doc) return;
    UID auxLayer = kInvalidUID;
    if (layerScope != 0) {
        auxLayer = FindAuxLayer(document);
        // The layer is checked once before the walk, so the user gets a single alert instead of an
        // empty result without a reason.
        if (!auxLayer.IsValid()) {
            PMString message(kTabulonAuxLayerMissingKey, PMString::kTranslateDuringCall);
            const PMString layer(TabulonPrefs().auxLayerName, PMString::kNoTranslate);
            const PMString name = doc->GetDocumentName();
            // The order of arguments matters: the layer name fills the first caret parameter and
            // the document name the second.
            ReplaceCaretParamsPM(message, &layer, &name);
            CAlert::ErrorAlert(message);
            return;
        }
    }
    InterfacePtr<ISpreadList> spreads(InstantiateAs<ISpreadList>(document));
    InterfacePtr<IPageList> pageList(InstantiateAs<IPageList>(document));
    InterfacePtr<ISectionList> sections(InstantiateAs<ISectionList>(document));
    // Only the spread list is essential. Without sections the page number stays 0, and without a
    // page list the label stays empty.
    if (!spreads) return;
    IDataBase* db = document.GetDataBase();
    for (int32_t s = 0; s < spreads->GetSpreadCount(); ++s) {
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(s));
        if (!spread) continue;
        for (int32_t p = 0; p < spread->GetNumPages(); ++p) {
            const UID page = spread->GetNthPageUID(p);
            UIDList items(db);
            spread->GetItemsOnPage(p, &items, false);
            for (int32_t i = 0; i < items.Length(); ++i) {
                const UIDRef item(db, items.At(i));
                if (!IsItemInLayerScope(item, layerScope, auxLayer)) continue;
                IndexTagList tags;
                CollectItemTags(item, searchKeyMode, page, tags);
                if (tags.empty()) continue;
                // The kind is that of the outer page item, so a tag found on a group member or an
                // inline item is reported with the kind of the item that holds it.
                const PMString kind = FrameKindOf(item);
                PageRef ref;
                ref.pageNumber = sections ? sections->GetPageNumber(page) : 0;
                if (pageList) ref.pageLabel = pageList->GetPageString(page, 1, 0, 1);
                for (const IndexTag& tag : tags) {
                    IndexEntry entry;
                    entry.documentNumber = context.documentNumber;
                    entry.itemNumber = context.itemNumber;
                    entry.frameKind = kind;
                    entry.tag = tag;
                    // One PageRef serves all tags of the item; only its page text changes, and it
                    // must be set before push_back copies the record.
                    ref.pageText = tag.pageText;
                    entry.pages.push_back(ref);
                    entries.push_back(std::move(entry));
                }
                // Items without tags use up no number. Starting at 5, an item with two tags gives
                // two entries numbered 5, an untagged item is passed over, the next tagged item
                // gets 6, and the context ends at 7.
                ++context.itemNumber;
            }
        }
    }
}
