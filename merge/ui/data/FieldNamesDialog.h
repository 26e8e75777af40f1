// The field-names dialog (view 255): the fields of the definition in use,
// one list entry per column of the data file, to add, insert, delete, clear
// and rename; OK makes the list the definition's field table (an empty
// entry stores no field but keeps the columns after it where they are).
// "Links from names" replaces every variable link of the definition by one
// text link per field name, stored at once (Cancel does not undo it).
//
// The editor (or a test) points FieldNamesOpenerFlags at its own change
// word before opening the dialog and reads FieldNamesChanged afterwards.
// Main thread only, inside the modal dialog.
#pragma once

#include <cstdint>
#include <string>

#include "CDialogController.h"
#include "CDialogObserver.h"

inline constexpr int32_t kMaxFieldNameEntries = 1500;

// The label of entry `index` (from 0): its column number, or with letters
// "A".."Z", "AA".."ZZ", "AAA"... (entry 26 is "AA", 701 "ZZ", 702 "AAA").
std::string FieldEntryLabel(int32_t index, bool letters);

// Set (non-zero) by OK when the list was edited; the editor reloads then.
extern int16_t FieldNamesChanged;
// The opener's change word (may be null); OK and Cancel or the links-made
// word into it.
extern int16_t* FieldNamesOpenerFlags;

class VNCVFieldNamesDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
    ~VNCVFieldNamesDialogController() override;

    void UserCancelled() override;
    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
};

class VNCVFieldNamesDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};
