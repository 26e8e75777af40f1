/*
 * Collects graphic attributes in one apply-attributes command that is created with the first
 * attribute and processed on request. The setters get an attribute from the session's attribute
 * utilities and hand it to AddToPendingCommand; ApplyAttributes gives the result to
 * ApplyPendingCommand. Both free functions work through the address of the caller's pending
 * pointer, so another helper can run a separate group by the same rules.
 */
#include "docops/graphics/SnpGraphicHelper.h"

#include "CmdUtils.h"
#include "IApplyAttributesCmdData.h"
#include "ICommand.h"
#include "IGraphicAttribute.h"
#include "IGraphicAttributeUtils.h"
#include "ISession.h"
#include "ISwatchUtils.h"
#include "InterfacePtr.h"
#include "system/SessionInterface.h"

namespace {

}  // namespace

// A non-null attribute is released on each path, also when the command cannot be created, so the
// caller must not touch it afterwards.
void AddToPendingCommand(IApplyAttributesCmdData** pending, IGraphicAttribute* attribute) {
    if (!attribute) return;
    if (!*pending) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kApplyAttributesCmdBoss));
        // QueryInterface returns a reference of its own that outlives `cmd`; ApplyPendingCommand
        // or the owner's destructor releases it.
        IApplyAttributesCmdData* data =
            cmd ? static_cast<IApplyAttributesCmdData*>(cmd->QueryInterface(IID_IAPPLYATTRIBUTESCMDDATA)) : nullptr;
        if (!data) {
            attribute->Release();
            return;
        }
        // The data interface's reference keeps the command alive.
        *pending = data;
    }
    (*pending)->AddAttribute(attribute);
    attribute->Release();
}

int32_t ApplyPendingCommand(IApplyAttributesCmdData** pending, const UIDList& items) {
    if (!*pending) return 1;
    // Stays 1 if the pending object yields no command; the group is dropped all the same, so a
    // retry must add its attributes again.
    int32_t result = 1;
    {
        // The inner scope gives back the command reference before the pending one is released.
        InterfacePtr<ICommand> cmd(*pending, IID_ICOMMAND);
        if (cmd) {
            cmd->SetItemList(items);
            result = CmdUtils::ProcessCommand(cmd);
        }
    }
    (*pending)->Release();
    *pending = nullptr;
    return result;
}

SnpGraphicHelper::SnpGraphicHelper(const UIDRef& item) : itemList_(item.GetDataBase()) {
    itemList_.Append(item.GetUID());
}

SnpGraphicHelper::~SnpGraphicHelper() {
    // Unapplied: released unprocessed, so nothing changes.
    if (pending_) pending_->Release();
}

UID SnpGraphicHelper::GetNamedSwatch(const PMString& name, IDataBase* db) {
    if (!db) return kInvalidUID;
    InterfacePtr<ISwatchUtils> swatches = SessionInterface<ISwatchUtils>();
    return swatches ? swatches->FindSwatch(db, name) : kInvalidUID;
}

void SnpGraphicHelper::Add(IGraphicAttribute* attribute) { AddToPendingCommand(&pending_, attribute); }

void SnpGraphicHelper::AddFillRendering(UID swatch) {
    if (swatch == kInvalidUID) return;
    if (InterfacePtr<IGraphicAttributeUtils> utils = SessionInterface<IGraphicAttributeUtils>())
        Add(utils->CreateFillColorAttribute(swatch));
}

void SnpGraphicHelper::AddStrokeRendering(UID swatch) {
    if (swatch == kInvalidUID) return;
    if (InterfacePtr<IGraphicAttributeUtils> utils = SessionInterface<IGraphicAttributeUtils>())
        Add(utils->CreateStrokeColorAttribute(swatch));
}

void SnpGraphicHelper::AddStrokeWeight(PMReal points) {
    if (InterfacePtr<IGraphicAttributeUtils> utils = SessionInterface<IGraphicAttributeUtils>())
        Add(utils->CreateStrokeWeightAttribute(points));
}

void SnpGraphicHelper::AddStrokeType(ClassID strokeType) {
    if (InterfacePtr<IGraphicAttributeUtils> utils = SessionInterface<IGraphicAttributeUtils>())
        Add(utils->CreateStrokeTypeAttribute(strokeType, kInvalidUID));
}

int32_t SnpGraphicHelper::ApplyAttributes() { return ApplyPendingCommand(&pending_, itemList_); }
