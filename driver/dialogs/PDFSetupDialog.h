// PDFSetupDialog: the PDF build's set-up dialog (VIEW 260): four panels
// (Setup, Output, Options, ZIP) over a working copy of the driver
// preferences. OK writes the widgets into the copy, copies it over the live
// block, saves the preferences and sets job state 5; Cancel sets state 0
// and leaves the block as it was.
#pragma once

#include <cstdint>

#include "CDialogController.h"
#include "CDialogCreator.h"
#include "CPanelCreator.h"
#include "CSelectableDialogObserver.h"
#include "DriverPrefs.h"

class IPanelControlData;

// The dialog's widgets, as offsets from the build's prefix.
namespace pdfw {
inline constexpr uint32_t kFirstRow = 0x17E;  // the common rows 0x17E..0x185
inline constexpr uint32_t kKindPopup = 0x181;
inline constexpr uint32_t kPagesField = 0x182;
inline constexpr uint32_t kHeightToggle = 0x184;
inline constexpr uint32_t kPresets = 0x18E;
inline constexpr uint32_t kPrerender = 0x1B7;
inline constexpr uint32_t kOptimizeMode = 0x1B9;
inline constexpr uint32_t kAdvanced1 = 0x1BA;  // 0x1BB..0x1BD hidden
inline constexpr uint32_t kPrerenderDetail = 0x1BE;
inline constexpr uint32_t kAdvanced5 = 0x1BF;
inline constexpr uint32_t kAdvancedMaster = 0x1C0;
inline constexpr uint32_t kDocPartsSwitch = 0x1C1;
inline constexpr uint32_t kMoveToFolder = 0x1C2;
inline constexpr uint32_t kDocParts = 0x1C3;
inline constexpr uint32_t kSuppressProgress = 0x1C4;
inline constexpr uint32_t kVTPopup = 0x1C6;
inline constexpr uint32_t kDeliveryLabel = 0x1CB;
inline constexpr uint32_t kDelivery = 0x1CC;
inline constexpr uint32_t kPrinterLabel = 0x1CD;
inline constexpr uint32_t kPrinter = 0x1CE;
inline constexpr uint32_t kFolderLabel = 0x1CF;
inline constexpr uint32_t kFolder = 0x1D0;
inline constexpr uint32_t kChooseFolder = 0x1D1;
inline constexpr uint32_t kZip = 0x1D2;
inline constexpr uint32_t kReuseMode = 0x1D4;
inline constexpr uint32_t kDisplayFlag = 0x1D5;
inline constexpr uint32_t kPreflight = 0x1D6;
inline constexpr uint32_t kSwitch = 0x17D;
inline constexpr uint32_t kSetupPanel = 0x1B4;
inline constexpr uint32_t kPanelService = 0x003;
inline constexpr uint32_t kCreatorClass = 0x107;
}  // namespace pdfw

inline constexpr int32_t kPDFOutputPanelIndex = 1;

// Opens the dialog for the running job and returns when it closes.
void RunPDFSetupDialog();

class CVPDPDFDialogCreator : public CDialogCreator {
public:
    using CDialogCreator::CDialogCreator;
    IDialog* CreateDialog() override;
    RsrcID GetOrderedPanelsRsrcID() const override { return RsrcID{779}; }
};

class CVPDPDFDialogSetupPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override { return RsrcID{780}; }
};
class CVPDPDFDialogOutputPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override { return RsrcID{782}; }
};
class CVPDPDFDialogOptionsPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override { return RsrcID{784}; }
};
class CVPDPDFDialogZipPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override { return RsrcID{786}; }
};

class CVPDPDFDialogController : public CDialogController {
public:
    explicit CVPDPDFDialogController(IPMUnknown* boss);
    ~CVPDPDFDialogController() override;
    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;
};

class CVPDPDFDialogObserver : public CSelectableDialogObserver {
public:
    using CSelectableDialogObserver::CSelectableDialogObserver;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* changedBy) override;
};

// The open dialog's working copy (null without one); for the observer and
// for tests.
DriverPrefsBlock* PDFDialogWorkingCopy();
// The panel index the dialog remembers as shown.
int32_t& PDFDialogShownPanel();
// The widgets of the PDF settings, filled from / written into `copy`.
void FillPDFSettingsWidgets(const IPanelControlData* panel, const DriverPrefsBlock& copy);
void WritePDFSettingsWidgets(const IPanelControlData* panel, DriverPrefsBlock& copy);
// The enabling rules run after every message.
void RefreshPDFDialog(const IPanelControlData* panel);
