/*
 * Keeps two groups of attributes for the same page item: tints gather in this class's own pending
 * command, and the other setters and the swatch lookup are passed on to an owned basic helper. The
 * setters only queue, so nothing reaches the item until ApplyAttributes processes both groups.
 */
#include "docops/graphics/BNXGraphicHelper.h"

#include "IApplyAttributesCmdData.h"
#include "IGraphicAttributeUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "docops/graphics/SnpGraphicHelper.h"

namespace {

// Null when the session does not offer the interface; the tint setters then queue nothing.
InterfacePtr<IGraphicAttributeUtils> AttributeUtils() {
    return InterfacePtr<IGraphicAttributeUtils>(GetExecutionContextSession(), IID_IGRAPHICATTRIBUTEUTILS);
}

}  // namespace

BNXGraphicHelper::BNXGraphicHelper(const UIDRef& item)
    : itemList_(item.GetDataBase()), basic_(new SnpGraphicHelper(item)) {
    itemList_.Append(item.GetUID());
}

BNXGraphicHelper::~BNXGraphicHelper() {
    delete basic_;
    // Non-null only for tints still unapplied, since ApplyPendingCommand releases the pointer and
    // clears it.
    if (pendingData_) pendingData_->Release();
}

UID BNXGraphicHelper::GetNamedSwatch(const PMString& name, IDataBase* db) { return basic_->GetNamedSwatch(name, db); }

void BNXGraphicHelper::AddFillRendering(UID swatch) { basic_->AddFillRendering(swatch); }
void BNXGraphicHelper::AddStrokeRendering(UID swatch) { basic_->AddStrokeRendering(swatch); }
void BNXGraphicHelper::AddStrokeWeight(PMReal points) { basic_->AddStrokeWeight(points); }
void BNXGraphicHelper::AddStrokeType(ClassID strokeType) { basic_->AddStrokeType(strokeType); }

void BNXGraphicHelper::AddFillTint(PMReal percent) {
    if (InterfacePtr<IGraphicAttributeUtils> utils = AttributeUtils())
        AddToPendingCommand(&pendingData_, utils->CreateFillTintAttribute(percent));
}

void BNXGraphicHelper::AddStrokeTint(PMReal percent) {
    if (InterfacePtr<IGraphicAttributeUtils> utils = AttributeUtils())
        AddToPendingCommand(&pendingData_, utils->CreateStrokeTintAttribute(percent));
}

int32_t BNXGraphicHelper::ApplyAttributes() {
    // Processing empties both groups, so a second call with nothing added in between changes
    // nothing and returns 1.
    ApplyPendingCommand(&pendingData_, itemList_);
    return basic_->ApplyAttributes();
}
