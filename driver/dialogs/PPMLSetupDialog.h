// PPMLSetupDialog: the set-up dialog of a PPML job (VIEW 255), four panels
// (set-up, output, options, ZIP) over the PPML settings of a working copy
// of the driver preferences and the PPML presets. Every build registers
// it; the PPML build opens it in job state 2. OK writes the widgets into
// the copy, copies it over the live block, saves and sets job state 5;
// Cancel sets state 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "CDialogCreator.h"
#include "CPanelCreator.h"
#include "DriverPrefs.h"
#include "PagedSetupDialog.h"

// Widgets, offsets from the build's prefix.
namespace ppmlw {
inline constexpr uint32_t kFirstRow = 0x7E;  // the common rows 0x7E..0x85
inline constexpr uint32_t kJobName = 0x7F;
inline constexpr uint32_t kKindPopup = 0x81;
inline constexpr uint32_t kPagesField = 0x82;
inline constexpr uint32_t kHeightToggle = 0x84;
inline constexpr uint32_t kPresets = 0x8E;
inline constexpr uint32_t kPageSize = 0x92;
inline constexpr uint32_t kHeight = 0x94;
inline constexpr uint32_t kWidth = 0x96;
inline constexpr uint32_t kScale = 0x98;
inline constexpr uint32_t kBleed = 0x9A;
inline constexpr uint32_t kSetupBox = 0x9B;
inline constexpr uint32_t kOutputBox1 = 0xA0;
inline constexpr uint32_t kOutputBox2 = 0xA1;  // always disabled
inline constexpr uint32_t kOutputBox3 = 0xA2;
inline constexpr uint32_t kDataMode = 0xA6;
inline constexpr uint32_t kImageMode = 0xA8;
inline constexpr uint32_t kElementFormat = 0xAA;
inline constexpr uint32_t kLineFeed = 0xAC;
inline constexpr uint32_t kExport1 = 0xAE;
inline constexpr uint32_t kExport2 = 0xB0;
inline constexpr uint32_t kFlattener = 0xB2;
inline constexpr uint32_t kContainer = 0xB3;    // "Create Zip File Container"
inline constexpr uint32_t kPrerender = 0xB7;    // master of kPrerenderDetail
inline constexpr uint32_t kOptimizeMode = 0xB9;
inline constexpr uint32_t kAdvanced1 = 0xBA;    // always visible; 0xBB..0xBD hidden
inline constexpr uint32_t kPrerenderDetail = 0xBE;
inline constexpr uint32_t kAdvanced5 = 0xCA;
inline constexpr uint32_t kAdvanced6 = 0xCB;
inline constexpr uint32_t kAdvancedMaster = 0x15A;
inline constexpr uint32_t kDeliveryLabel = 0xC2;
inline constexpr uint32_t kDelivery = 0xC3;
inline constexpr uint32_t kPrinterLabel = 0xC4;
inline constexpr uint32_t kPrinter = 0xC5;
inline constexpr uint32_t kFolderLabel = 0xC6;
inline constexpr uint32_t kFolder = 0xC7;
inline constexpr uint32_t kChooseFolder = 0xC8;
inline constexpr uint32_t kReusable = 0xDF;
inline constexpr uint32_t kReusableLabel = 0xE0;
inline constexpr uint32_t kReusableFolder = 0xE1;
inline constexpr uint32_t kChooseReusable = 0xE2;
inline constexpr uint32_t kBackupCopy = 0xE3;   // "Save A Backup Copy"
// The panel switch and the four panels (set-up, output, options, ZIP).
inline constexpr uint32_t kSwitch = 0xE8;
inline constexpr uint32_t kSetupPanel = 0xE9;
inline constexpr uint32_t kPanelService = 0x05;  // service ID
inline constexpr uint32_t kCreatorClass = 0x12B;  // class ID
}  // namespace ppmlw

// Fields of the PPML settings (byte offsets in the block).
namespace ppmlfield {
inline constexpr std::size_t kPageSize = 348;
inline constexpr std::size_t kPageSizeName = 352;
inline constexpr std::size_t kPageHeight = 608;
inline constexpr std::size_t kPageWidth = 868;
inline constexpr std::size_t kScale = 1128;
inline constexpr std::size_t kBleed = 1388;
inline constexpr std::size_t kSetupBox = 1648;
inline constexpr std::size_t kFontOption = 1650;  // the writer's, no widget: carried
inline constexpr std::size_t kDataMode = 1652;
inline constexpr std::size_t kImageMode = 1912;
inline constexpr std::size_t kElementFormat = 2172;
inline constexpr std::size_t kLineFeed = 2432;
inline constexpr std::size_t kFlattener = 2700;
inline constexpr std::size_t kPrerender = 2956;
inline constexpr std::size_t kAdvancedOptions = 2957;
inline constexpr std::size_t kOptimizeMode = 2960;
inline constexpr std::size_t kPrerenderDetail = 3220;
inline constexpr std::size_t kAdvancedOption1 = 3221;  // .. option 5 at 3,225
inline constexpr std::size_t kContainer = 3226;
inline constexpr std::size_t kDelivery = 3228;
inline constexpr std::size_t kDeliveryName = 3232;
inline constexpr std::size_t kPrinterName = 3488;
inline constexpr std::size_t kDeliveryFolder = 3744;
inline constexpr std::size_t kReusableDelivery = 4768;
inline constexpr std::size_t kReusableFolder = 5028;
inline constexpr std::size_t kBackupCopy = 6052;
inline constexpr std::size_t kPassThruImages = 6053;
inline constexpr std::size_t kAdvancedOption6 = 6054;
}  // namespace ppmlfield

// Opens the dialog for the running job and returns when it closes; a
// dialog that cannot be opened ends the job (state 0).
void RunPPMLSetupDialog();

// The open dialog's working copy (null without one).
DriverPrefsBlock* PPMLDialogWorkingCopy();
// The delivery popup's saved state of the backup box: whether one is
// saved, and the state. Module-wide: it outlives one opening.
struct PPMLSavedBox {
    bool saved = false;
    bool on = true;
};
PPMLSavedBox& PPMLDialogSavedBox();

class CVPDPPMLDialogCreator : public CDialogCreator {
public:
    using CDialogCreator::CDialogCreator;
    IDialog* CreateDialog() override;
    RsrcID GetOrderedPanelsRsrcID() const override { return RsrcID{760}; }
};

class CVPDPPMLDialogSetupPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override { return RsrcID{761}; }
};
class CVPDPPMLDialogOutputPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override { return RsrcID{763}; }
};
class CVPDPPMLDialogOptionsPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override { return RsrcID{765}; }
};
class CVPDPPMLDialogZipPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override { return RsrcID{767}; }
};

struct PagedSetupFormat;
const PagedSetupFormat& PPMLSetupFormat();

class CVPDPPMLDialogController final : public CVPDPagedSetupController {
public:
    explicit CVPDPPMLDialogController(IPMUnknown* boss) : CVPDPagedSetupController(boss, PPMLSetupFormat()) {}
};

class CVPDPPMLDialogObserver final : public CVPDPagedSetupObserver {
public:
    explicit CVPDPPMLDialogObserver(IPMUnknown* boss) : CVPDPagedSetupObserver(boss, PPMLSetupFormat()) {}
};
