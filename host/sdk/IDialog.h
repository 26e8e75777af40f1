// IDialog: one dialog window, modal or modeless, built from a 'VIEW'
// resource by the dialog manager (IDialogMgr). The dialog's boss also
// answers IPanelControlData (its widgets), IControlView (its window frame)
// and, when its class gives them, the plug-in's IDialogController and
// IObserver.
//
// Contract:
// - Open shows the dialog: the controller's InitializeDialogFields runs,
//   then the observer's AutoAttach. A modal dialog's Open returns only when
//   it is closed; a modeless dialog's Open returns at once and the dialog
//   stays open (and in the dialog manager's list) until it is closed.
//   Opening an open dialog does nothing.
// - Confirm is OK (or Return): the controller's ValidateDialogFields runs;
//   when it names a widget, the dialog stays open with that widget focused
//   and Confirm answers false. Otherwise ApplyDialogFields(button) runs and
//   the dialog closes. Cancel (or Escape) runs UserCancelled and closes.
// - Close ends the dialog without validating or applying: the observer's
//   AutoDetach runs, then the controller's ClosingDialog. Closing a closed
//   dialog does nothing. The dialog manager drops its reference then; the
//   dialog lives on while the caller holds one.
// - The dialog type is kModal (0), kMovableModal (1) or kModeless (2); a
//   view resource marked modeless (progress windows) is always modeless.
// - Positions are the window's top-left corner in screen units; Move with a
//   coordinate of -1 keeps that coordinate.
// - The dialog value is a 16-bit number the opener hands to the dialog; the
//   dialog's own code reads it.
// Main thread only.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "ResourceLocator.h"

class IPanelSwitcher;

class IDialog : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDIALOG;
    enum DialogType : int32_t { kModal = 0, kMovableModal = 1, kModeless = 2 };

    virtual void Open() = 0;
    // For a modeless dialog opened earlier: runs it as a modal session and
    // returns when it is closed. Returns at once for a closed dialog.
    virtual void WaitForDialog() = 0;
    virtual bool Confirm(WidgetID button = kOKButtonWidgetID) = 0;
    virtual void Cancel() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual bool IsModal() const = 0;
    virtual int32_t GetDialogType() const = 0;
    // True when the last close came from Cancel.
    virtual bool WasCancelled() const = 0;

    virtual void Move(int32_t x, int32_t y) = 0;
    virtual void GetPosition(int32_t* x, int32_t* y) const = 0;
    virtual void CenterOnScreen() = 0;
    // Whether the dialog places itself (centred) when it opens; a caller that
    // moves it afterwards switches this off.
    virtual void SetUseOwnPlacement(bool own) = 0;
    virtual bool GetUseOwnPlacement() const = 0;

    virtual void SetTitle(const PMString& title) = 0;
    virtual PMString GetTitle() const = 0;
    virtual void SetDialogValue(int16_t value) = 0;
    virtual int16_t GetDialogValue() const = 0;

    // Only a widget of this dialog takes the focus; another ID leaves it.
    virtual void SetFocus(WidgetID widget) = 0;
    virtual WidgetID GetFocus() const = 0;
    // The button Return stands for (Confirm gets its ID).
    virtual void SetDefaultButton(WidgetID button) = 0;
    virtual WidgetID GetDefaultButton() const = 0;

    // Redraws the window at once (a synchronous loop's progress window).
    virtual void ForceRedraw() = 0;
    // The resource the dialog was built from.
    virtual ResourceLocator GetRsrcSpec() const = 0;
    // The dialog's panel switch (selectable dialogs), with a reference, or
    // null.
    virtual IPanelSwitcher* QueryPanelSwitcher() const = 0;
};
