/*
 * Embeds the linked file of a frame's first child, inside a database transaction. The result is 1
 * for an unusable frame, 0 when there is nothing to embed, and otherwise what the host's Embed
 * returns.
 */
#include "docops/place/EmbedPlacedGraphic.h"

#include "IDataBase.h"
#include "IHierarchy.h"
#include "ILinkResource.h"
#include "ILinkUtils.h"
#include "IPlacedContent.h"
#include "ISession.h"
#include "InterfacePtr.h"

int32_t EmbedPlacedGraphicLink(const UIDRef& frame) {
    IDataBase* db = frame.GetDataBase();
    if (!db || !IsLiveDataBase(db) || !db->IsValidUID(frame.GetUID())) return 1;
    InterfacePtr<IHierarchy> hierarchy(InstantiateAs<IHierarchy>(frame));
    if (!hierarchy) return 1;
    if (hierarchy->GetChildCount() < 1) return 0;
    const UIDRef content(db, hierarchy->GetChildUID(0));
    InterfacePtr<IPlacedContent> placed(InstantiateAs<IPlacedContent>(content));
    InterfacePtr<ILinkResource> link(InstantiateAs<ILinkResource>(content));
    // Content already embedded, or with a link in state kOther, counts as nothing to do.
    if (!placed || !link || placed->IsEmbedded() || link->GetState() == ILinkResource::kOther) return 0;
    InterfacePtr<ILinkUtils> utils(GetExecutionContextSession(), IID_ILINKUTILS);
    if (!utils) return 0;
    db->BeginTransaction();
    const int32_t result = utils->Embed(content);
    db->EndTransaction();
    return result;
}
