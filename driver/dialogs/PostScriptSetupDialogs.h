// PostScriptSetupDialogs: the set-up dialogs of the two PostScript formats.
// Each holds the common rows and a few options of the header of the driver
// preferences, over a working copy; neither keeps presets. OK copies the
// working copy back, saves and sets job state 5; Cancel sets state 0.
//
// - Optimised PostScript (VIEW 262, its options panel 790): the OPS build
//   opens it in job state 2.
// - FatPS (VIEW 251, no panels): every build registers it; the FatPS job
//   opens it.
#pragma once

#include <cstdint>

#include "CDialogController.h"
#include "CDialogCreator.h"
#include "CDialogObserver.h"
#include "CPanelCreator.h"
#include "DriverPrefs.h"

namespace optpsw {
inline constexpr uint32_t kFirstRow = 0x51;  // the common rows 0x51..0x58
inline constexpr uint32_t kKindPopup = 0x54;
inline constexpr uint32_t kPagesField = 0x55;
inline constexpr uint32_t kHeightToggle = 0x57;
inline constexpr uint32_t kOutputToDisk = 0x59;
inline constexpr uint32_t kImageCache = 0x203;
inline constexpr uint32_t kSuppressProgress = 0x204;
inline constexpr uint32_t kOptimizeMode = 0x206;
inline constexpr uint32_t kSwitch = 0x50;
inline constexpr uint32_t kOptionsPanel = 0x200;
inline constexpr uint32_t kPanelService = 0x04;  // service ID
inline constexpr uint32_t kCreatorClass = 0x1B;  // class ID
}  // namespace optpsw

namespace fatpsw {
inline constexpr uint32_t kFirstRow = 0x6F;  // the common rows 0x6F..0x76
inline constexpr uint32_t kKindPopup = 0x72;
inline constexpr uint32_t kPagesField = 0x73;
inline constexpr uint32_t kHeightToggle = 0x75;
inline constexpr uint32_t kOption1 = 0x77;
inline constexpr uint32_t kOption2 = 0x78;
inline constexpr uint32_t kChoice = 0x7A;
inline constexpr int32_t kView = 251;
}  // namespace fatpsw

// Open the dialog for the running job and return when it closes; a dialog
// that cannot be opened ends the job (state 0).
void RunOptPSSetupDialog();
void RunFatPSSetupDialog();

// The open dialog's working copy (null without one).
DriverPrefsBlock* OptPSDialogWorkingCopy();
DriverPrefsBlock* FatPSDialogWorkingCopy();

class CVPDOptPSDialogCreator : public CDialogCreator {
public:
    using CDialogCreator::CDialogCreator;
    IDialog* CreateDialog() override;
    RsrcID GetOrderedPanelsRsrcID() const override { return RsrcID{788}; }
};

class CVPDOptPSDialogOptionsPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override { return RsrcID{790}; }
};

// The part the two controllers share: the rows, the options, the end of OK.
struct PostScriptSetupFormat;

class CVPDPostScriptSetupController : public CDialogController {
public:
    CVPDPostScriptSetupController(IPMUnknown* boss, const PostScriptSetupFormat& format);
    ~CVPDPostScriptSetupController() override;
    void InitializeDialogFields() override;
    WidgetID ValidateDialogFields() override;
    void ApplyDialogFields(WidgetID button) override;
    void UserCancelled() override;

private:
    const PostScriptSetupFormat& format_;
};

class CVPDPostScriptSetupObserver : public CDialogObserver {
public:
    CVPDPostScriptSetupObserver(IPMUnknown* boss, const PostScriptSetupFormat& format);
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(MessageID change, ISubject* subject, ProtocolID protocol, IPMUnknown* changedBy) override;

private:
    const PostScriptSetupFormat& format_;
};

const PostScriptSetupFormat& OptPSSetupFormat();
const PostScriptSetupFormat& FatPSSetupFormat();

class CVPDOptPSDialogController final : public CVPDPostScriptSetupController {
public:
    explicit CVPDOptPSDialogController(IPMUnknown* boss) : CVPDPostScriptSetupController(boss, OptPSSetupFormat()) {}
};
class CVPDOptPSDialogObserver final : public CVPDPostScriptSetupObserver {
public:
    explicit CVPDOptPSDialogObserver(IPMUnknown* boss) : CVPDPostScriptSetupObserver(boss, OptPSSetupFormat()) {}
};
class CVPDFatPSDialogController final : public CVPDPostScriptSetupController {
public:
    explicit CVPDFatPSDialogController(IPMUnknown* boss) : CVPDPostScriptSetupController(boss, FatPSSetupFormat()) {}
};
class CVPDFatPSDialogObserver final : public CVPDPostScriptSetupObserver {
public:
    explicit CVPDFatPSDialogObserver(IPMUnknown* boss) : CVPDPostScriptSetupObserver(boss, FatPSSetupFormat()) {}
};
