// IHostDialogService: the application's service for the host's own dialogs
// (on the application).
//
//   InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
//   InterfacePtr<IHostDialogService> dialogs(app, IID_IHOSTDIALOGSERVICE);
//   dialogs->RunHostDialog(kKeyboardShortcutsDialogID, context, kDefaultDialogPosition, kDefaultDialogPosition);
//
// Contract: RunHostDialog opens the dialog modally at the given position
// (kDefaultDialogPosition on either axis: the host places it) and returns
// when it closes: true when it was confirmed, false when it was cancelled,
// could not open or `dialogID` names no dialog of the host. `context` null
// means the session's active context. Main thread only.
#pragma once

#include <cstdint>

#include "IPMUnknown.h"

class IActiveContext;

inline constexpr PMIID IID_IHOSTDIALOGSERVICE{0x7F2A01};
inline constexpr int32_t kKeyboardShortcutsDialogID = 0x10C01;
inline constexpr int32_t kDefaultDialogPosition = -32767;

class IHostDialogService : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IHOSTDIALOGSERVICE;

    virtual bool RunHostDialog(int32_t dialogID, IActiveContext* context, int32_t left, int32_t top) = 0;
};
