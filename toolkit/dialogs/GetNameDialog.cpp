/*
 * Runs the get-name dialog on one shared request: opening fills the prompt and field from it, OK
 * checks the typed text against its limits, and applying copies the text into the caller's buffer.
 * Validation and apply each read the field afresh, so no typed text is kept between them. The
 * request outlives a run, so values a caller does not set again carry over from the previous one.
 */
#include "dialogs/GetNameDialog.h"

#include <algorithm>

#include "IEditBoxAttributes.h"
#include "IEditBoxSelection.h"
#include "IPanelControlData.h"
#include "alerts/Alerts.h"
#include "dialogs/VNCVDialogIDs.h"
#include "dialogs/WidgetLookup.h"
#include "dialogs/WidgetValues.h"
#include "strings/PMStringConversions.h"
#include "strings/PStrClean.h"

namespace {

constexpr int32_t kNameInvalidError = 86;
constexpr int32_t kNameTooLongError = 87;

void SelectWholeField(const IPanelControlData* panel) {
    SetWidgetRange(panel, kGetNameFieldWidgetID, 0, IEditBoxSelection::kSelectAll);
}

bool HasForbiddenChar(const PStr255 name) {
    // Byte 0 is the length, so characters start at 1; the index is wider than a byte and can step
    // past a length of 255 without wrapping.
    for (int32_t i = 1; i <= name[0]; ++i)
        if (IsDelimiterChar(name[i])) return true;
    return false;
}

}  // namespace

GetNameDialogRequest& GetNameRequest() {
    static GetNameDialogRequest request;
    return request;
}

// Only the result changes; the caller's buffer still holds its proposal.
void VNCVGetNameDialogController::UserCancelled() { GetNameRequest().result = -1; }

void VNCVGetNameDialogController::InitializeDialogFields() {
    const GetNameDialogRequest& request = GetNameRequest();
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    SetWidgetTextTranslatable(panel, kGetNamePromptWidgetID, request.prompt, true);
    // Room for one character beyond a name's limit (see the header).
    if (auto limits = QueryWidgetData<IEditBoxAttributes>(panel, kGetNameFieldWidgetID); limits && request.lengthLimit > 0)
        limits->SetMaxNumChars(request.lengthLimit);
    PMString proposal;
    // Without a buffer the proposal stays empty, which clears the field.
    if (request.name) MakePMStringFromPStr(proposal, request.name, false);
    SetWidgetTextTranslatable(panel, kGetNameFieldWidgetID, proposal, false);
    SelectWholeField(panel);
}

WidgetID VNCVGetNameDialogController::ValidateDialogFields() {
    const GetNameDialogRequest& request = GetNameRequest();
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    PStr255 name;
    CopyPMStringToPStr(GetWidgetText(panel, kGetNameFieldWidgetID), name, kPStrMaxLength);
    int32_t refusal = 0;
    // The length tests come first, so a name is scanned only when its size fits. With lengthLimit
    // 32, a name of 31 passes, while one of 32 can still be typed and is refused with 87.
    // lengthLimit has to be at least 1, since any length is above 0 - 1.
    if (name[0] < request.minimumLength) refusal = kNameInvalidError;
    else if (name[0] > request.lengthLimit - 1) refusal = kNameTooLongError;
    else if (!request.anyCharacters && name[0] > 0 && HasForbiddenChar(name)) refusal = kNameInvalidError;
    if (refusal == 0) return kInvalidWidgetID;
    ShowErrorAlert(nullptr, refusal);
    SelectWholeField(panel);
    // Naming the field keeps the dialog open on it; kInvalidWidgetID above means nothing was
    // refused.
    return kGetNameFieldWidgetID;
}

void VNCVGetNameDialogController::ApplyDialogFields(WidgetID) {
    GetNameDialogRequest& request = GetNameRequest();
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // The length byte takes one byte of the capacity: a 32-byte buffer gets at most 31 characters'
    // bytes, whatever the limit allowed.
    if (request.name && request.capacity > 0)
        CopyPMStringToPStr(GetWidgetText(panel, kGetNameFieldWidgetID), request.name,
                           std::min<int32_t>(request.capacity - 1, kPStrMaxLength));
    request.result = 0;
}
