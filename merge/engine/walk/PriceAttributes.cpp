/*
 * Moves character formatting across a text replacement in two separate steps. The read asks the
 * host for one attribute at a time at a single index and stores plain doubles, so nothing in the
 * struct refers to the story afterwards. The apply gathers new attribute objects in one list and
 * puts that on the range in a single call, whose result it returns.
 */
#include "engine/walk/PriceAttributes.h"

#include "AttributeBossList.h"
#include "CreateObject.h"
#include "IBoolData.h"
#include "IRealNumberData.h"
#include "ISession.h"
#include "ITextAttributeUtils.h"
#include "ITextModel.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "docops/text/TextRanges.h"

namespace {

void ReadReal(ITextAttributeUtils* utils, ITextModel* story, int32_t index, ClassID cls, double* into) {
    InterfacePtr<IRealNumberData> data(
        static_cast<IRealNumberData*>(utils->QueryAttributeInEffect(::GetUIDRef(story), index, cls, IID_IREALNUMBERDATA)));
    // With no attribute data the target is not written, so a default-built PriceAttributes keeps
    // its 0 for that value.
    if (data) *into = data->Get();
}

void AddReal(AttributeBossList& list, ClassID cls, double number) {
    InterfacePtr<IRealNumberData> data(CreateObject2<IRealNumberData>(cls));
    // An attribute object that cannot be created is left out of the list; the others are still
    // applied and no error is reported for it.
    if (!data) return;
    data->Set(number);
    list.ApplyAttribute(data.get());
}

void AddBool(AttributeBossList& list, ClassID cls, bool on) {
    InterfacePtr<IBoolData> data(CreateObject2<IBoolData>(cls));
    if (!data) return;
    data->Set(on);
    list.ApplyAttribute(data.get());
}

}  // namespace

void ReadPriceAttributes(ITextModel* story, int32_t index, PriceAttributes* into) {
    InterfacePtr<ITextAttributeUtils> utils(GetExecutionContextSession(), IID_ITEXTATTRIBUTEUTILS);
    if (!utils || !story || !into) return;
    ReadReal(utils.get(), story, index, kTextAttrPointSizeBoss, &into->pointSize);
    ReadReal(utils.get(), story, index, kTextAttrBaselineShiftBoss, &into->baselineShift);
    ReadReal(utils.get(), story, index, kTextAttrTrackingBoss, &into->tracking);
}

int32_t ApplyPriceAttributes(ITextModel* story, int32_t start, int32_t length, const PriceAttributes& attributes) {
    AttributeBossList restore;
    AddReal(restore, kTextAttrPointSizeBoss, attributes.pointSize);
    AddReal(restore, kTextAttrBaselineShiftBoss, attributes.baselineShift);
    AddReal(restore, kTextAttrTrackingBoss, attributes.tracking);
    AddBool(restore, kTextAttrSuperscriptBoss, false);
    AddBool(restore, kTextAttrUnderlineBoss, false);
    return ApplyTextAttributes(story, start, length, restore);
}
