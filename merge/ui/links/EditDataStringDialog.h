// The data-string editor (view 305): the text a bar code encodes, edited
// with field references ("<$" name ">", "--" or "++" before the ">" for the
// previous or next record), ready-made templates and file names.
//
// The opener fills EditDataStringText and EditDataStringTitle (empty: the
// dialog's own title) before opening. After OK the cancel flag is 0 and the
// text holds the edited string, its placeholders repaired; after Cancel the
// flag is 1 and the text is as it was. OK first checks the placeholders:
// when one names no variable link the user is asked, and Cancel there keeps
// the dialog open. Main thread only, inside the modal dialog.
#pragma once

#include <cstdint>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "PMString.h"

PMString& EditDataStringText();
PMString& EditDataStringTitle();
extern int16_t EditDataStringCancelled;

class VNCVEditDataStringDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;
    virtual void SetDialogTitle(const PMString& title);
};

class VNCVEditDataStringDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};
