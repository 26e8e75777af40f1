// The bar-code definition dialog (view 257): creates the bar code of a
// text frame or edits the one it has. It works on a copy of the
// preferences block; OK builds the symbol into the frame at once (one undo
// step named by the dialog's title), then makes the definition the start of
// the next new bar code and writes the preferences. A build that fails
// keeps the dialog open with the user's input. Cancel changes nothing.
#pragma once

#include <cstdint>
#include <functional>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "PMString.h"
#include "UIDRef.h"

// The frame the dialog is opened for.
extern UIDRef QDXMDialogFrame;

// Opens the dialog modally for `frame` at the stored window position
// (-1, -1 centres it), with the insertion point at the frame's story start
// before and after. True when it was confirmed.
bool RunBarcodeDefinitionDialog(const UIDRef& frame);

class QDXMMainTBDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;
    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID widget) override;
    // The window's left and top into the working copy.
    void SaveDialogPosition();
};

class QDXMMainTBDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};
