// The record-definition editor (view 254): how the definition in use reaches
// its data (access mode, data type, file layout, key field, translation
// tables, SQL and HTTP fragments, picture search) and the buttons that open
// the dialogs of its fields, price styles, search criteria, picture search
// path and variable links.
//
// The editor works on an edit block of its own and stores the definition on
// OK (also with the front document); Cancel stores nothing of its widgets,
// but what its sub-dialogs stored stays stored. It never loses a stored
// setting the user did not touch: a definition whose SQL or HTTP module is
// absent keeps its mode (shown as unavailable, with a warning), and the
// search-replace sets it shows disabled are stored back as they were.
//
// The opener points EditDbDefOpenerFlags at its change word before opening
// the dialog; the editor's own change flags, or-ed into by its sub-dialogs,
// go into it on OK and Cancel. Main thread only, inside the modal dialog.
#pragma once

#include <cstdint>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "IDs.h"

// -1 while no editor is open, else the effective access mode of the
// editor's mode drop-down (the search-criteria and variable-links dialogs
// read it before the editor is applied).
extern int32_t EditorDataAccessMode;
// The opener's change word (may be null).
extern int16_t* EditDbDefOpenerFlags;
// The editor's change flags, handed to the dialogs it opens.
extern int16_t EditDbDefChangeFlags;

struct RecordDefinitionEdit;
// The editor's edit block while a sub-dialog it opened runs: it holds the
// widgets' definition as the editor's image has it, and what the
// picture-search-path dialog applies to it is taken back into the editor's
// image when that dialog returns. Null while no editor is open.
RecordDefinitionEdit* EditDbDefBlock();

// The sub-dialogs the editor opens. The field-names and price-style dialogs
// are opened by their views; the picture-search-path, search-criteria and
// variable-links dialogs belong to other parts of the plug-in, which set
// their opener here (a test records the calls). `flags` is the editor's
// change word.
enum class EditorSubDialog { kPictureSearchPath, kFieldNames, kPriceStyles, kVariableLinks, kSearchCriteria };
using EditorSubDialogOpener = void (*)(EditorSubDialog which, int16_t* flags);
extern EditorSubDialogOpener OpenEditorSubDialog;
void OpenEditorSubDialogByView(EditorSubDialog which, int16_t* flags);

class VNCVEditDbDefDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void UserCancelled() override;
    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void ClosingDialog() override;

    virtual void FillTransTablePopup(WidgetID popup, const uint8_t* storedName, uint8_t useFlag);
    virtual void FillSearchReplaceSetPopup(WidgetID popup);
};

class VNCVEditDbDefDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};
