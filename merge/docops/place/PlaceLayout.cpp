/*
 * Wraps host calls for making a windowless document, finding spreads and page bounds, adding a
 * frame and closing unsaved. The functions hand each other UIDRefs: a document gives a spread, and
 * the spread gives the bounds and the parent for a frame. Nothing is kept between calls. Functions
 * returning a UIDRef report failure as UIDRef::gNull, so callers test the database before going
 * on.
 */
#include "docops/place/PlaceLayout.h"

#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "IApplication.h"
#include "IDocFileHandler.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IDocumentUtils.h"
#include "ILayoutUtils.h"
#include "INewPageItemCmdData.h"
#include "PersistUtils.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"

UIDRef CreateDocumentWithoutWindow(const NewDocumentSettings& settings, int32_t uiFlags) {
    InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
    if (!utils) return UIDRef::gNull;
    // The host makes a new document the front one; a document without a
    // window must not take the place of the one the user works on.
    InterfacePtr<ILayoutUtils> layout(GetExecutionContextSession(), IID_ILAYOUTUTILS);
    InterfacePtr<IDocument> front(layout ? layout->GetFrontDocument() : nullptr);
    const UIDRef previous = front ? ::GetUIDRef(front) : UIDRef::gNull;
    UIDRef doc = UIDRef::gNull;
    if (utils->CreateNewDocument(settings, uiFlags, &doc) != kSuccess) return UIDRef::gNull;
    // Reached only after a successful creation. With no earlier front document there is nothing to
    // put back, and the new document is returned as the host left it.
    if (previous.GetDataBase()) {
        InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
        InterfacePtr<IDocumentList> list(app, IID_IDOCUMENTLIST);
        if (list) list->ActivateDocument(previous);
    }
    return doc;
}

UIDRef GetSpreadRef(const UIDRef& document, int32_t index) {
    InterfacePtr<ISpreadList> spreads(InstantiateAs<ISpreadList>(document));
    // The upper bound is exclusive: with one spread, index 0 passes and index 1 yields gNull.
    if (!spreads || index < 0 || index >= spreads->GetSpreadCount()) return UIDRef::gNull;
    return UIDRef(document.GetDataBase(), spreads->GetNthSpreadUID(index));
}

PMRect GetPageBoundsOnSpread(const UIDRef& spread, int32_t index) {
    InterfacePtr<ISpread> s(InstantiateAs<ISpread>(spread));
    return s ? s->GetPageBounds(index) : PMRect();
}

UIDRef CreateFrameOnSpread(const UIDRef& spread, const PMRect& bounds, IFrameContentKind::ContentKind kind) {
    if (!spread.GetDataBase()) return UIDRef::gNull;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kNewPageItemCmdBoss));
    InterfacePtr<INewPageItemCmdData> data(cmd, IID_INEWPAGEITEMCMDDATA);
    if (!cmd || !data) return UIDRef::gNull;
    data->Set(spread, bounds, kind);
    // The list goes in empty, tied only to the spread's database, and is read back after
    // processing for the new frame. A command that succeeds but leaves it empty counts as a
    // failure, which keeps GetRef(0) within range.
    cmd->SetItemList(UIDList(spread.GetDataBase()));
    if (CmdUtils::ProcessCommand(cmd) != kSuccess || cmd->GetItemList().IsEmpty()) return UIDRef::gNull;
    return cmd->GetItemList().GetRef(0);
}

int32_t CloseDocumentWithoutSaving(const UIDRef& document, int32_t uiFlags) {
    InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
    InterfacePtr<IDocFileHandler> handler(utils ? utils->QueryDocFileHandler(document) : nullptr);
    // Missing utilities and a missing handler both end here, because the handler is queried only
    // through the utilities.
    if (!handler) return kFailure;
    return handler->Close(document, uiFlags, false, IDocFileHandler::kCloseWithoutSaving);
}
