// MainDialog: the driver's main dialog (VIEW 250), a dialog with two panels
// (FatPS 730, PPML 750) over a working copy of the driver preferences. It
// shows no settings of its own: OK copies the working copy over the live
// block, saves the preferences and sets job state 5; Cancel sets state 0.
// Every build registers it; no build opens it.
#pragma once

#include <cstdint>

#include "CDialogController.h"
#include "CDialogCreator.h"
#include "CPanelCreator.h"
#include "CSelectableDialogObserver.h"
#include "DriverPrefs.h"

// Offsets from the build's prefix.
namespace maindlg {
inline constexpr uint32_t kCreatorClass = 0x124;  // class ID
inline constexpr uint32_t kSwitch = 0x03B;        // widget IDs
inline constexpr uint32_t kFatPSPanel = 0x03C;
inline constexpr uint32_t kPPMLPanel = 0x03D;
inline constexpr uint32_t kPanelService = 0x002;  // service ID
}  // namespace maindlg

// Opens the dialog on `firstPanel` (a panel widget offset) and returns when
// it closes; false when it could not be opened.
bool RunMainDialog(uint32_t firstPanel);

class CVPDMainDialogCreator : public CDialogCreator {
public:
    using CDialogCreator::CDialogCreator;
    IDialog* CreateDialog() override;
    RsrcID GetOrderedPanelsRsrcID() const override { return RsrcID{700}; }
};

class CVPDMainDialogFatPSPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override { return RsrcID{730}; }
};

class CVPDMainDialogPPMLPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override { return RsrcID{750}; }
};

class CVPDMainDialogController : public CDialogController {
public:
    explicit CVPDMainDialogController(IPMUnknown* boss);
    ~CVPDMainDialogController() override;
    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override { return kInvalidWidgetID; }
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;
    void ClosingDialog() override {}
};

class CVPDMainDialogObserver : public CSelectableDialogObserver {
public:
    using CSelectableDialogObserver::CSelectableDialogObserver;
};

// The open dialog's working copy (null without one), and the panel index it
// remembers as shown.
DriverPrefsBlock* MainDialogWorkingCopy();
int32_t MainDialogShownPanel();
