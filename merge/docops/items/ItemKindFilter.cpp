/*
 * Decides whether a page item counts as one of a requested kind, combining the host's item types
 * with the script module's answer and the presence of links. ItemMatchesKind settles groups first,
 * then turns away frames that have neither script nor links, and compares the kind last.
 */
#include "docops/items/ItemKindFilter.h"

#include "IHierarchy.h"
#include "IPageItem.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "docops/items/FramesAndStories.h"
#include "engine/bus/out/OutsideModuleCalls.h"
#include "engine/walk/LinkCheckCallbacks.h"

namespace {

// The script module accepts the item when its item test answers 0.
bool ScriptAccepts(const UIDRef& item) {
    // The call fills in a name, but just its result is used.
    unsigned char name[256] = {0};
    return ReadScriptItemEntry(&item, name, nullptr, nullptr, nullptr, nullptr, nullptr) == 0;
}

bool CarriesLinks(const UIDRef& item) {
    uint8_t found = 0;
    DocumentHasLinks(item, &found);
    return found != 0;
}

// A page item below `parent`, at any depth, that the script module accepts.
bool HasAcceptedDescendant(const UIDRef& parent) {
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(parent));
    if (!node) return false;
    for (int32_t i = 0; i < node->GetChildCount(); ++i) {
        const UIDRef child(parent.GetDataBase(), node->GetChildUID(i));
        InterfacePtr<IPageItem> pageItem(InstantiateAs<IPageItem>(child));
        // A child that is no page item is not put to the script module, yet its own children are
        // still searched. The first accepted item ends the search.
        if (pageItem && ScriptAccepts(child)) return true;
        if (HasAcceptedDescendant(child)) return true;
    }
    return false;
}

bool IsGroupItem(const UIDRef& item) {
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    return types && types->IsGroup(item);
}

}  // namespace

int16_t GroupHasScriptedItem(const UIDRef& item) {
    return IsGroupItem(item) && HasAcceptedDescendant(item) ? 1 : 0;
}

int16_t ItemMatchesKind(const UIDRef& item, int32_t kind, int16_t keepGroups) {
    InterfacePtr<IPageItemTypeUtils> types(GetExecutionContextSession(), IID_IPAGEITEMTYPEUTILS);
    if (!types) return 0;
    // Groups are decided here whatever the kind; without keepGroups they never match.
    if (types->IsGroup(item)) return keepGroups && (GroupHasScriptedItem(item) || CarriesLinks(item)) ? 1 : 0;
    // Items of other classes skip this test and go straight to the kind.
    if (IsFrameItem(item) && !ScriptAccepts(item) && !CarriesLinks(item)) return 0;
    const bool text = types->IsTextFrame(item) || types->HasTextContent(item);
    switch (kind) {
        // The widest kind: a frame that has no text matches here but not under kind 2.
        case 1: return text || IsGraphicFrameWithoutText(item) || IsFrameItem(item) ? 1 : 0;
        case 2: return text ? 1 : 0;
        case 3: return IsGraphicFrameWithoutText(item);
        default: return 0;
    }
}
