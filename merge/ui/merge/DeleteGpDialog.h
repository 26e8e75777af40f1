// The question of view 292 before the merge removes the item group it
// placed earlier for a frame. "Keep" (0x1B9DF0) answers 1 and "Remove"
// (0x1B9DF1) answers 2, each writing the do-not-ask check box (1 ticked,
// 0 not) through ItemGroupQuestionRemember and closing the dialog. Closing
// it any other way leaves the answer and the flag as the opener set them
// (the opener presets 2: the group goes). Main thread only, inside the
// modal dialog.
#pragma once

#include "CDialogController.h"
#include "CDialogObserver.h"

inline constexpr WidgetID kDeleteGpKeepButton{0x1B9DF0};
inline constexpr WidgetID kDeleteGpRemoveButton{0x1B9DF1};
inline constexpr WidgetID kDeleteGpDontAskBox{0x1B9DF4};

class VNCVDeleteGpDialogController : public CDialogController {
public:
    using CDialogController::CDialogController;

    void InitializeDialogFields() override;
};

class VNCVDeleteGpDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* data) override;
};
