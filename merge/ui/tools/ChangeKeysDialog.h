// The change-keys dialog: one new key for every link of the selection (the
// selected text, table cells or frames, decided when the dialog opens, text
// before cells before frames), optionally proofed afterwards. Opened from
// the Change Keys menu item on the active context's selection. Main thread
// only, inside the modal dialog.
#pragma once

#include <cstdint>

#include "CDialogController.h"
#include "CDialogObserver.h"

class IActiveContext;

inline constexpr int32_t kChangeKeysMaxKeyLength = 64;

// The scope of the open dialog: 1 nothing usable, 2 text, 3 table cells,
// 5 frames.
extern int16_t ChangeKeysScope;

// Opens the dialog on `context`'s selection (null: the session's active
// context); false when it was cancelled or could not open.
bool RunChangeKeysDialog(IActiveContext* context);

class VNCVChangeKeysDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;
    virtual void SetChangeKeysDialogTitle();
};

// Shows the scope text again after every notification.
class VNCVChangeKeysDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};
