// The merge plug-in's own alert: a modal dialog (view 306) with up to four
// buttons, a default button chosen per call, and a fourth button that lets
// the user locate a missing file without leaving the alert.
//
// A caller fills the whole request (ModalAlertDialogRequest), runs the
// dialog with RunModalAlertDialog and reads the answer: the number of the
// button that closed it, and for button 4 the chosen file's path. Buttons
// whose label is empty are hidden; Return answers the default button;
// Escape, or a host that cancels the dialog, answers 2 (the Abort or Cancel
// button of every caller), as does a dialog that cannot be opened.
//
// The request lives as long as the plug-in; the classes are registered by
// the plug-in that declares the dialog's boss. Main thread only: the dialog
// is modal, so nothing else touches the request while it is open.
#pragma once

#include <cstdint>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "PMString.h"

class IPanelControlData;

inline constexpr int16_t kModalAlertCancelAnswer = 2;

struct ModalAlertDialogRequest {
    PMString title;         // empty keeps the view's title
    PMString message;       // shown as it stands
    PMString labels[4];     // shown as they stand; empty hides the button
    int16_t defaultButton = 1;
    int16_t answer = 0;     // 1..4, the button that closed the dialog
    PMString chosenFile;    // button 4: the chosen file's full path
};

// The plug-in's one request.
ModalAlertDialogRequest& ModalAlertRequest();

// Clears the answer and the chosen file, opens the dialog modally and
// returns the answer.
int16_t RunModalAlertDialog();

// Shows the file-open chooser titled with message text 89 (alerts switched
// on meanwhile); true with the path stored in the request when a file was
// chosen.
bool ChooseFileForModalAlert();

class VNCVModalAlertDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void UserCancelled() override;
    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;

    // An empty label hides and disables the button, any other shows, enables
    // and labels it; with `isDefault` it becomes the dialog's default button
    // either way.
    virtual void SetButton(const IPanelControlData* panel, WidgetID id, PMString label, bool isDefault);
    virtual void SetDefaultButton(WidgetID id);
    // Sets the window's title unless the text is empty.
    virtual void SetTitle(const PMString& title);
};

class VNCVModalAlertDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* changedBy) override;
    void AutoAttach() override;
    void AutoDetach() override;
};
