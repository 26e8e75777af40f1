/*
 * Decides by which route a link's value enters its page item, and reads or changes the settings of
 * a frame's placed content. The route tests combine the host's view of the item, the record type
 * and a replaceable bar-code check. The settings functions share PlacedSettings, which goes from
 * the frame to its first child. GetPlacedContentValues and SetItemLabelFields work as a pair that
 * carries values over from one content to the next.
 */
#include "records/utilities/ItemQueries.h"

#include "CmdUtils.h"
#include "IClipSettings.h"
#include "IClipSettingsCmdData.h"
#include "IHierarchy.h"
#include "IPageItemTypeUtils.h"
#include "ISession.h"
#include "IFrameContentKind.h"
#include "InterfacePtr.h"
#include "UIDList.h"
#include "system/SessionInterface.h"

namespace {

bool NeverClaimed(const UIDRef&) { return false; }
BarcodeFrameCheck barcodeCheck = NeverClaimed;

}  // namespace

// Null puts the default back, so the check can be called without a null test.
void SetBarcodeFrameCheck(BarcodeFrameCheck check) { barcodeCheck = check ? check : NeverClaimed; }

// This is not the opposite of GetItemGraphicKind: for an item that is neither a text nor a graphic
// frame, a record of type 0 makes both answer yes.
int16_t IsTextRouteLink(const UIDRef& item, const ExtractionRecord* extraction, int16_t barcodeModule) {
    InterfacePtr<IPageItemTypeUtils> types = SessionInterface<IPageItemTypeUtils>();
    if (!types) return 0;
    if (types->IsGraphicFrame(item) && !IsUnassignedShape(item)) return 0;
    if (!types->IsTextFrame(item)) return extraction && extraction->type == 0 ? 1 : 0;
    // Asked before the record is looked at, so a claimed frame takes the text route even with type
    // 2 or 3.
    if (barcodeModule && barcodeCheck(item)) return 1;
    if (!extraction) return 1;
    return extraction->type != 2 && extraction->type != 3 ? 1 : 0;
}

bool IsUnassignedShape(const UIDRef& item) {
    InterfacePtr<IFrameContentKind> kind(InstantiateAs<IFrameContentKind>(item));
    // Both conditions are needed: a frame that has received content no longer counts as a shape,
    // even if its kind is still unassigned.
    return kind && kind->GetContentKind() == IFrameContentKind::kUnassigned && !kind->HasContent();
}

bool GetItemGraphicKind(const UIDRef& item, const ExtractionRecord* extraction, int16_t check) {
    InterfacePtr<IPageItemTypeUtils> types = SessionInterface<IPageItemTypeUtils>();
    if (!types || types->IsTextFrame(item)) return false;
    if (!types->IsGraphicFrame(item)) return extraction && extraction->type == 0;
    if (check && barcodeCheck(item)) return true;
    return !extraction || (extraction->type != 2 && extraction->type != 3);
}

namespace {

// The settings of the frame's placed content (its first child), or null
// for a frame without content or a content without settings.
InterfacePtr<IClipSettings> PlacedSettings(const UIDRef& frame) {
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(frame));
    if (!node || node->GetChildCount() < 1) return InterfacePtr<IClipSettings>();
    const UIDRef child(frame.GetDataBase(), node->GetChildUID(0));
    return InterfacePtr<IClipSettings>(InstantiateAs<IClipSettings>(child));
}

}  // namespace

int32_t GetPlacedGraphicInfo(const UIDRef& frame, uint8_t* flag) {
    InterfacePtr<IClipSettings> settings = PlacedSettings(frame);
    if (!settings) return 0;
    // The getters counted in their published order: the ninth optional
    // value list starts at the tenth, so the sixteenth is optional value 6.
    if (flag) *flag = static_cast<uint8_t>(settings->GetOptional(6));
    return settings->GetType();
}

int32_t GetPlacedContentState(const UIDRef& frame, uint8_t* byteValue) {
    InterfacePtr<IClipSettings> settings = PlacedSettings(frame);
    if (!settings) return 0;
    if (byteValue) {
        const std::vector<uint8_t>& bytes = settings->GetBytes();
        *byteValue = bytes.empty() ? 0 : bytes.front();
    }
    return settings->GetMainValue();
}

int32_t GetPlacedContentValues(const UIDRef& frame, PlacedContentValues* values) {
    InterfacePtr<IClipSettings> settings = PlacedSettings(frame);
    // The main value may itself be 0, so the result alone does not tell an empty frame from a
    // filled one.
    if (!settings) return 0;
    if (values) {
        for (int32_t i = 0; i < 9; ++i) values->values[static_cast<size_t>(i)] = settings->GetOptional(i);
    }
    return settings->GetMainValue();
}

int32_t SetItemLabelFields(const UIDRef& frame, int32_t kind, const PlacedContentValues& values) {
    InterfacePtr<IClipSettings> settings = PlacedSettings(frame);
    if (!settings) return -1;
    // Starts from the present settings, so whatever is not assigned below is sent back unchanged.
    ClipValues wanted = settings->GetValues();
    wanted.type = kind;
    // The index is taken from the same nine values: with kind 3 from values[8], with kind 2 from
    // values[7].
    wanted.index = kind == 3 ? values.values[8] : kind == 2 ? values.values[7] : -1;
    // `values` holds nine entries, so the optional list must not be longer than that.
    for (size_t i = 0; i < wanted.optional.size(); ++i) wanted.optional[i] = values.values[i];
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kClipSettingsCmdBoss));
    if (!command) return -1;
    InterfacePtr<IClipSettingsCmdData> data(command, IID_ICLIPSETTINGSCMDDATA);
    if (!data) return -1;
    data->Set(wanted);
    // Needs no null or child test: PlacedSettings has already gone through this hierarchy to its
    // first child. The command must target that child, not the frame, because the settings belong
    // to the content.
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(frame));
    command->SetItemList(UIDList(UIDRef(frame.GetDataBase(), node->GetChildUID(0))));
    return CmdUtils::ProcessCommand(command);
}
