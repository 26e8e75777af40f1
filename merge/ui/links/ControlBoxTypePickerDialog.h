// The control-box type picker (view 304): which print parameter a control
// box carries, chosen when a frame is made a box or its box is edited.
//
// The opener sets ControlBoxPickerType to the current type (0 for a new
// box) and ControlBoxPickerEditing (non-zero: an existing box is edited)
// before opening. After OK the cancel flag is 0 and the type holds the
// chosen entry; after Cancel the flag is 1 and the type is as it was. Main
// thread only, inside the modal dialog.
#pragma once

#include <cstdint>

#include "CDialogController.h"
#include "IDs.h"
#include "PMString.h"

inline constexpr RsrcID kControlBoxTypePickerRsrcID{304};
inline constexpr WidgetID kControlBoxTypePopup{0x1B9E1B};

extern int32_t ControlBoxPickerType;
extern int16_t ControlBoxPickerEditing;
extern int16_t ControlBoxPickerCancelled;

class VNCVControlBoxTypePickerDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;
    virtual void SetDialogTitle(const PMString& title);
};
