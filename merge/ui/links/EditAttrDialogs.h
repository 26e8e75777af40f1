// The attribute editors of action frames (view 317) and variable tables
// (view 316): which criterion decides whether the frame or table acts (its
// kind and, for some kinds, a compare text) and which action it takes.
//
// The opener puts the record into the dialog's global (status -1 when the
// selection held none, so a record is being created; 0 for an existing
// one), opens the dialog modally and applies the record when the cancel
// flag is 0. A new record starts from the defaults in the preferences. The
// dialog edits the first criterion (kind and compare text) and the first
// action (kind) and keeps every other item, the first action's text and the
// contexts as stored, since the merge evaluates every criterion and carries
// contexts through; a new record's action text is empty and its contexts
// are 0. "Set as default" stores the shown choice in a private copy of the
// preferences, which OK copies back and writes; Cancel keeps the record,
// the preferences and the file as they were. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "links/actions/AttrRecItem.h"

ActionFrameAttrRec& ActionFrameEditRecord();
extern int16_t ActionFrameEditCancelled;
VarTableAttrRec& VarTableEditRecord();
extern int16_t VarTableEditCancelled;

// Runs the dialog on `record`; true (and `record` updated) after OK.
bool EditActionFrameAttrRecord(ActionFrameAttrRec* record);
bool EditVarTableAttrRecord(VarTableAttrRec* record);

// What tells the twins apart.
struct EditAttrDialogKind;

// The shared controller; each twin passes its kind.
class EditAttrDialogControllerBase : public CDialogController {
public:
    EditAttrDialogControllerBase(IPMUnknown* boss, const EditAttrDialogKind& kind);

    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;
    // Creating or editing, as the record's status says.
    virtual void SetDialogTitle();

    // The shown choice as the default for new records (private copy only).
    void StoreDefault();

private:
    WidgetID ReadBack();

    const EditAttrDialogKind& kind_;
    std::unique_ptr<VNCVAppPrefsRec> prefs_;
    AttrRecLists working_;
    int16_t creating_ = 0;   // the working create flag
    bool fromDefaults_ = false;  // the working lists were built from the defaults
};

class VNCVActionFrameEditAttrDialogController : public EditAttrDialogControllerBase {
public:
    explicit VNCVActionFrameEditAttrDialogController(IPMUnknown* boss);
};

class VNCVVarTableEditAttrDialogController : public EditAttrDialogControllerBase {
public:
    explicit VNCVVarTableEditAttrDialogController(IPMUnknown* boss);
};

class EditAttrDialogObserverBase : public CDialogObserver {
public:
    EditAttrDialogObserverBase(IPMUnknown* boss, const EditAttrDialogKind& kind);

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;

private:
    const EditAttrDialogKind& kind_;
};

class VNCVActionFrameEditAttrDialogObserver : public EditAttrDialogObserverBase {
public:
    explicit VNCVActionFrameEditAttrDialogObserver(IPMUnknown* boss);
};

class VNCVVarTableEditAttrDialogObserver : public EditAttrDialogObserverBase {
public:
    explicit VNCVVarTableEditAttrDialogObserver(IPMUnknown* boss);
};
