/*
 * Asks for a link name and for a field or special entry, with one shared request carrying both the
 * input and the answer. Opening puts the field names on top of the list and consumes the
 * preselections; OK checks the name and then copies the name and the choice into the opener's
 * buffers. The number of field names, kept in fieldCount_, is what later tells a field from one of
 * the dialog's own entries.
 */
#include "ui/links/LinkNameDialog.h"

#include <algorithm>

#include "IDropDownListController.h"
#include "IEditBoxAttributes.h"
#include "IEditBoxSelection.h"
#include "IPanelControlData.h"
#include "IStringListControlData.h"
#include "alerts/Alerts.h"
#include "dialogs/DropDowns.h"
#include "dialogs/WidgetLookup.h"
#include "dialogs/WidgetValues.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "strings/PMStringConversions.h"
#include "strings/PStrClean.h"
#include "ui/links/LinkEditDialogIDs.h"

namespace {

constexpr int32_t kLinkNameInvalidError = 86;
constexpr int32_t kLinkNameTooLongError = 87;
constexpr const char* kLinkNameNoneItemKey = "0x1B9B00kVNCVVariableLinksFieldPopupMenuNoneItem";

void SelectWholeLinkName(const IPanelControlData* panel) {
    SetWidgetRange(panel, kLinkNameField, 0, IEditBoxSelection::kSelectAll);
}

// Byte 0 of a PStr255 is its length and the characters start at 1. The count matters, not just
// whether it is zero: validation shows one alert for each such character.
int32_t CountForbiddenLinkNameChars(const PStr255 name) {
    int32_t count = 0;
    for (int32_t i = 1; i <= name[0]; ++i)
        if (IsDelimiterChar(name[i])) ++count;
    return count;
}

// The definition's field names at the top and, when there are any, a
// divider after them that cannot be chosen (it names no field and no entry
// of the dialog's own). Answers the number of field names.
int32_t InsertLinkNameFields(const IPanelControlData* panel) {
    RecordDefinition* definition = nullptr;
    FindCurrentRecordDefinition(&definition, 0);
    int32_t count = 0;
    // Each name goes in at its own index, pushing the dialog's own entries down. With 3 fields, 0
    // to 2 are fields, 3 is the divider and own entries start at 4; without fields there is no
    // divider and they start at 0.
    for (; definition && count < kMaxFieldEntries && definition->fieldName[count].name[0]; ++count)
        AddDropDownItemPStr(panel, kLinkNameFieldPopup, definition->fieldName[count].name, count, false);
    if (count > 0) {
        AddDropDownItem(panel, kLinkNameFieldPopup, PMString("-", PMString::kNoTranslate), count);
        EnableDropDownItem(panel, kLinkNameFieldPopup, count, 0);
    }
    return count;
}

void EmptyPStr(unsigned char* text) {
    if (text) text[0] = 0;
}

}  // namespace

// The request outlives each opening, and its pointers are borrowed: the opener's buffers must stay
// valid until the dialog has closed.
LinkNameDialogRequest& LinkNameRequest() {
    static LinkNameDialogRequest request;
    return request;
}

void VNCVGetVlNameDialogController::InitializeDialogFields() {
    LinkNameDialogRequest& request = LinkNameRequest();
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    SetWidgetTextTranslatable(panel, kLinkNamePrompt, request.prompt, true);

    // Has to precede the selections below, since it shifts the entries; the count is kept for
    // ApplyDialogFields.
    fieldCount_ = InsertLinkNameFields(panel);
    SelectDropDownItem(panel, kLinkNameFieldPopup, 0);
    const PMString none(kLinkNameNoneItemKey, PMString::kTranslateDuringCall);
    PMString field, entry;
    if (request.fieldName) MakePMStringFromPStr(field, request.fieldName, false);
    if (request.entryText) MakePMStringFromPStr(entry, request.entryText, false);
    // A field wins over an own entry, unless its text is the translated "none" item, which counts
    // as no field.
    if (!field.IsEmpty() && field != none) SelectDropDownItemByText(panel, kLinkNameFieldPopup, field, true);
    else if (!entry.IsEmpty()) SelectDropDownItemByText(panel, kLinkNameFieldPopup, entry, true);
    // Emptied only now that both texts are copied. After a Cancel the two buffers are therefore
    // empty, while the name buffer keeps the proposal.
    EmptyPStr(request.fieldName);
    EmptyPStr(request.entryText);

    // The field admits one character beyond a name's limit, so that an
    // over-long proposal is reported rather than cut silently.
    if (auto limits = QueryWidgetData<IEditBoxAttributes>(panel, kLinkNameField); limits && request.lengthLimit > 0)
        limits->SetMaxNumChars(request.lengthLimit);
    PMString proposal;
    if (request.name) MakePMStringFromPStr(proposal, request.name, false);
    SetWidgetTextTranslatable(panel, kLinkNameField, proposal, false);
    SelectWholeLinkName(panel);
}

WidgetID VNCVGetVlNameDialogController::ValidateDialogFields() {
    const LinkNameDialogRequest& request = LinkNameRequest();
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    PStr255 name;
    CopyPMStringToPStr(GetWidgetText(panel, kLinkNameField), name, kPStrMaxLength);
    int32_t alerts = 0, number = 0;
    // Length is checked before characters, and only the first failure is reported. With a
    // lengthLimit of 32, 31 characters pass and 32 give error 87. The limit must be at least 1, as
    // with 0 no name is accepted.
    if (name[0] < request.minimumLength) {
        alerts = 1, number = kLinkNameInvalidError;
    } else if (name[0] > request.lengthLimit - 1) {
        alerts = 1, number = kLinkNameTooLongError;
    } else if (!request.anyCharacters && name[0] > 0) {
        alerts = CountForbiddenLinkNameChars(name), number = kLinkNameInvalidError;
    }
    if (alerts == 0) return kInvalidWidgetID;
    for (int32_t i = 0; i < alerts; ++i) ShowErrorAlert(nullptr, number);
    SelectWholeLinkName(panel);
    return kLinkNameField;
}

void VNCVGetVlNameDialogController::ApplyDialogFields(WidgetID) {
    LinkNameDialogRequest& request = LinkNameRequest();
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    // The capacity includes the length byte, so a buffer of 32 bytes takes 31 characters.
    if (request.name && request.capacity > 0)
        CopyPMStringToPStr(GetWidgetText(panel, kLinkNameField), request.name,
                           std::min<int32_t>(request.capacity - 1, kPStrMaxLength));
    // Cleared first, so that at most one of the two holds text afterwards.
    EmptyPStr(request.fieldName);
    EmptyPStr(request.entryText);
    const int32_t chosen = GetDropDownSelection(panel, kLinkNameFieldPopup);
    // Below fieldCount_ lies a field, above it an own entry, and the index equal to it is the
    // divider, which fills neither buffer. Without fields there is no divider, so index 0 is an
    // own entry; a negative index means no choice.
    if (chosen >= 0 && chosen < fieldCount_) {
        if (request.fieldName && request.fieldCapacity > 0)
            GetDropDownItemPStr(panel, kLinkNameFieldPopup, chosen, request.fieldName, request.fieldCapacity);
    } else if (chosen > fieldCount_ || (chosen >= 0 && fieldCount_ == 0)) {
        if (request.entryText && request.entryCapacity > 0)
            GetDropDownItemPStr(panel, kLinkNameFieldPopup, chosen, request.entryText, request.entryCapacity);
    }
    request.result = 0;
}

void VNCVGetVlNameDialogController::UserCancelled() { LinkNameRequest().result = -1; }
