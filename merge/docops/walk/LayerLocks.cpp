/*
 * Changes layer locks through host commands and keeps a scoped record of what it changed. The
 * constructor lists just the layers it managed to unlock, and the destructor works from that list,
 * so layers that were already open stay open. Both go through SetLayerLocked.
 */
#include "docops/walk/LayerLocks.h"

#include "CmdUtils.h"
#include "GlobalErrorCode.h"
#include "ICommand.h"
#include "IDocument.h"
#include "IDocumentLayer.h"
#include "ILayerList.h"
#include "ILayerOptionsCmdData.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "UIDList.h"

bool SetLayerLocked(IDataBase* db, UID layer, bool locked) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetLayerOptionsCmdBoss));
    InterfacePtr<ILayerOptionsCmdData> data(cmd, IID_ILAYEROPTIONSCMDDATA);
    if (!cmd || !data) return false;
    cmd->SetItemList(UIDList(UIDRef(db, layer)));
    data->SetLocked(locked);
    return CmdUtils::ProcessCommand(cmd) == 0;
}

UnlockedDocumentLayers::UnlockedDocumentLayers(IDocument* document) : db_(::GetDataBase(document)) {
    InterfacePtr<ILayerList> layers(document, IID_ILAYERLIST);
    if (!layers) return;
    for (int32_t i = 0; i < layers->GetCount(); ++i) {
        const UID uid = layers->GetNthLayerUID(i);
        InterfacePtr<IDocumentLayer> layer(InstantiateAs<IDocumentLayer>(UIDRef(db_, uid)));
        // A layer whose unlock command fails is not recorded, so the destructor leaves it alone.
        if (layer && layer->IsLocked() && SetLayerLocked(db_, uid, false)) unlocked_.push_back(uid);
    }
}

UnlockedDocumentLayers::~UnlockedDocumentLayers() {
    if (unlocked_.empty()) return;
    // A pending failure would stop the commands that lock the layers again.
    const ErrorCode pending = GetGlobalErrorCode();
    if (pending != kSuccess) ClearGlobalErrorCode();
    for (const UID uid : unlocked_) {
        InterfacePtr<IDocumentLayer> layer(InstantiateAs<IDocumentLayer>(UIDRef(db_, uid)));
        if (layer && !layer->IsLocked()) SetLayerLocked(db_, uid, true);
    }
    // Put back once the lock commands are through, so the caller still sees the failure that was
    // pending on entry.
    if (pending != kSuccess) SetGlobalErrorCode(pending);
}
