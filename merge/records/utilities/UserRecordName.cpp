/*
 * Asks for a record's name in a modal dialog and repeats until the name is free, the user accepts
 * a taken one, a lookup fails or the user cancels. Each dialog helper works on local copies and
 * talks to its dialog through a shared request object: fill it, open the dialog, read the result.
 * The caller's buffers change only after a confirmation. NameInUse then looks the name up, and the
 * loop decides whether to ask again.
 */
#include "records/utilities/UserRecordName.h"

#include <cstring>

#include "IDialog.h"
#include "alerts/Alerts.h"
#include "alerts/MessageKeys.h"
#include "dialogs/GetNameDialog.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/VNCVDialogIDs.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "strings/PStrCopy.h"
#include "ui/links/LinkEditDialogIDs.h"
#include "ui/links/LinkNameDialog.h"

namespace {

constexpr const char* kTitleKey = "0x1B9B00kVNCVGetUserRecordNameTitleKey";
constexpr int32_t kNameInUseQuestion = 21;

const char* KindText(int16_t kind) {
    switch (kind) {
        case kUserRecordDefinition: return "DDF";
        case kUserRecordLink: return "Variable Link";
        case kUserRecordSearchCriteria: return "Search Criteria";
        default: return "Price Style";
    }
}

// Definitions are looked up in the whole set, the other kinds inside the current definition only.
// `used` tells whether an entry came back, separately from the status, so the caller has to test
// both.
int16_t NameInUse(int16_t kind, const uint8_t* name, bool* used) {
    *used = false;
    if (kind == kUserRecordDefinition) {
        RecordDefinition* definition = nullptr;
        const int16_t status = FindRecordDefinition(name, &definition, 0);
        *used = definition != nullptr;
        return status;
    }
    RecordDefinition* current = nullptr;
    int16_t status = FindCurrentRecordDefinition(&current, 0);
    // Without a current definition there is nothing the name could clash with, so it counts as
    // free.
    if (status != 0 || !current) return status;
    switch (kind) {
        case kUserRecordLink: {
            ExtractionRecord* entry = nullptr;
            status = FindExtractionRecordByName(current, name, &entry, 0);
            *used = entry != nullptr;
            break;
        }
        case kUserRecordSearchCriteria: {
            SearchCriteria* entry = nullptr;
            status = FindSearchCriteriaByName(current, name, &entry, nullptr, 0);
            *used = entry != nullptr;
            break;
        }
        default: {
            StyleRecord* entry = nullptr;
            status = FindStyleRecordByName(current, name, &entry, 0);
            *used = entry != nullptr;
            break;
        }
    }
    return status;
}

// The link-name dialog over `name` and the two field buffers; 0 when
// confirmed.
int16_t RunLinkNameDialog(uint8_t* name, uint8_t* fieldName, uint8_t* entryText) {
    // `field` and `entry` start as empty strings because the caller may pass null for either, and
    // the dialog is handed both buffers regardless.
    PStr255 edited, field = {}, entry = {};
    CopyPStr(edited, name);
    if (fieldName) CopyPStr(field, fieldName);
    if (entryText) CopyPStr(entry, entryText);
    LinkNameDialogRequest& request = LinkNameRequest();
    request = LinkNameDialogRequest{};
    request.prompt = PMString(kTitleKey);
    request.name = edited;
    request.capacity = sizeof edited;
    request.minimumLength = 1;
    request.lengthLimit = 32;
    request.fieldName = field;
    request.fieldCapacity = sizeof field;
    request.entryText = entry;
    request.entryCapacity = sizeof entry;
    // Preset to "not confirmed": unless the dialog stores 0 here, the call counts as cancelled.
    request.result = -1;
    OpenPluginDialogEx(kLinkNameDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    const int16_t result = request.result;
    // The request points at this function's local buffers, so it is reset before they go out of
    // scope. The result has to be read first, since the reset wipes it too.
    request = LinkNameDialogRequest{};
    if (result != 0) return 1;
    CopyPStr(name, edited);
    // Byte 0 is the length, so lowering it is enough to cut the string: a 32-character answer
    // keeps its first 31.
    if (name[0] > 31) name[0] = 31;
    if (fieldName) CopyPStr(fieldName, field);
    if (entryText) CopyPStr(entryText, entry);
    return 0;
}

}  // namespace

int16_t SetUserRecordNameDialogParams(const PMString& title, uint8_t* name) {
    PStr255 edited;
    // The dialog edits a copy, so a cancelled dialog leaves the caller's name as it was.
    CopyPStr(edited, name);
    GetNameDialogRequest& request = GetNameRequest();
    request = GetNameDialogRequest{};
    request.prompt = title;
    request.name = edited;
    request.capacity = sizeof edited;
    request.minimumLength = 1;
    request.lengthLimit = 32;  // a record's name holds 31 characters
    request.result = -1;
    OpenPluginDialogEx(kGetNameDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    if (request.result != 0) return 1;
    CopyPStr(name, edited);
    if (name[0] > 31) name[0] = 31;
    return 0;
}

int16_t RunUserRecordNameDialog(int16_t kind, uint8_t* name, uint8_t* cancelled, uint8_t* fieldName,
                                uint8_t* entryText) {
    if (cancelled) *cancelled = 0;
    // A null name ends the call with status 0 and `cancelled` at 0, the same answer as a confirmed
    // name.
    if (!name) return 0;
    for (;;) {
        const int16_t refused = kind == kUserRecordLink ? RunLinkNameDialog(name, fieldName, entryText)
                                                        : SetUserRecordNameDialogParams(PMString(kTitleKey), name);
        // Cancelling is not an error: it is reported through `cancelled` alone, and the status
        // stays 0.
        if (refused != 0) {
            if (cancelled) *cancelled = 1;
            return 0;
        }
        bool used = false;
        const int16_t status = NameInUse(kind, name, &used);
        // A failed lookup ends the loop with its status even if the name was found; otherwise a
        // free name returns 0.
        if (status != 0 || !used) return status;
        PStr255 question, kindText;
        GetMessagePStr(question, kNameInUseQuestion);
        CopyCStrToPStr(kindText, KindText(kind));
        // Accepting the taken name returns 0 just as a free name does, so the caller is not told
        // that a record exists. Otherwise the loop reopens the dialog with `name` as last typed.
        if (AskAbortOrContinueParams(question, kindText, name, nullptr, true, 2)) return 0;
    }
}
