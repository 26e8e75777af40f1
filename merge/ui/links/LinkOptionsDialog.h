// The link-options dialog (view 302): the further settings of the
// variable-link definition being edited (its key type and key text, the
// shared switch, the PDF export type and the notes, into which phrases and
// field references can be inserted at the selection).
//
// The opener sets LinkOptionsEdit to its edit block and LinkOptionsOpenerFlag
// to its changed word (either may be null), then opens the dialog modally.
// OK stores the shown settings into the block's record and ORs 1 into the
// word; Cancel ORs 0 and leaves the record as it was. Main thread only.
#pragma once

#include <cstdint>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "records/definitions/RecordDefinitionEdits.h"

extern ExtractionRecordEdit* LinkOptionsEdit;
extern int16_t* LinkOptionsOpenerFlag;

// The key type an entry of the key drop-down stands for, and back (a type
// without an entry shows entry 0).
int16_t LinkOptionsKeyTypeOfEntry(int32_t entry);
int32_t LinkOptionsEntryOfKeyType(int16_t keyType);

class VNCVVariableLinkOptionsDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;

private:
    int16_t changed_ = 0;
};

class VNCVVariableLinkOptionsDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};

// The enabling of the dialog's widgets after a change.
void UpdateLinkOptionsEnabling(const IPanelControlData* panel);
