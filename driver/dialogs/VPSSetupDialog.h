// VPSSetupDialog: the set-up dialog of VPS jobs (VIEW 258), four panels
// (set-up, output, options, ZIP) over the VPS settings of a working copy
// of the driver preferences and the VPS presets. Every build registers it
// and no build opens it: the settings it keeps are stored in the
// preferences file and in VPS presets. OK copies the working copy back,
// saves and sets job state 5; Cancel sets state 0.
#pragma once

#include <cstddef>
#include <cstdint>

#include "CDialogCreator.h"
#include "CPanelCreator.h"
#include "DriverPrefs.h"
#include "PagedSetupDialog.h"

// Widgets, offsets from the build's prefix.
namespace vpsw {
inline constexpr uint32_t kFirstRow = 0x101;  // the common rows 0x101..0x108
inline constexpr uint32_t kJobName = 0x102;
inline constexpr uint32_t kKindPopup = 0x104;
inline constexpr uint32_t kPagesField = 0x105;
inline constexpr uint32_t kHeightToggle = 0x107;
inline constexpr uint32_t kPresets = 0x111;
inline constexpr uint32_t kPageSize = 0x115;
inline constexpr uint32_t kHeight = 0x117;
inline constexpr uint32_t kWidth = 0x119;
inline constexpr uint32_t kScale = 0x11B;
inline constexpr uint32_t kBleed = 0x11D;
inline constexpr uint32_t kDuplex = 0x11F;
inline constexpr uint32_t kFlag1 = 0x124;
inline constexpr uint32_t kFlag2 = 0x125;  // always disabled
inline constexpr uint32_t kImageData = 0x129;
inline constexpr uint32_t kImages = 0x12B;
inline constexpr uint32_t kPopup3 = 0x12D;
inline constexpr uint32_t kPopup4 = 0x12F;
inline constexpr uint32_t kPopup5 = 0x131;
inline constexpr uint32_t kPopup6 = 0x133;
inline constexpr uint32_t kPrintPreset = 0x135;
inline constexpr uint32_t kOptionA = 0x13A;  // master of kOptionADetail
inline constexpr uint32_t kPageScope = 0x13C;
inline constexpr uint32_t kOptionB1 = 0x13D;  // .. B3 at 0x13F, hidden
inline constexpr uint32_t kOptionB = 0x140;   // master of B1..B4
inline constexpr uint32_t kOptionADetail = 0x141;
inline constexpr uint32_t kOptionB4 = 0x14D;
inline constexpr uint32_t kZip = 0x14C;
inline constexpr uint32_t kDeliveryLabel = 0x145;
inline constexpr uint32_t kDelivery = 0x146;
inline constexpr uint32_t kPrinterLabel = 0x147;
inline constexpr uint32_t kPrinter = 0x148;
inline constexpr uint32_t kFolderLabel = 0x149;
inline constexpr uint32_t kFolder = 0x14A;
inline constexpr uint32_t kChooseFolder = 0x14B;
// The panel switch and the four panels.
inline constexpr uint32_t kSwitch = 0x100;
inline constexpr uint32_t kSetupPanel = 0x155;
inline constexpr uint32_t kPanelService = 0x06;   // service ID
inline constexpr uint32_t kCreatorClass = 0x131;  // class ID
}  // namespace vpsw

namespace vpsfield {
inline constexpr std::size_t kPageSize = 304712;
inline constexpr std::size_t kPageSizeName = 304716;
inline constexpr std::size_t kPageHeight = 304972;
inline constexpr std::size_t kPageWidth = 305232;
inline constexpr std::size_t kScale = 305492;
inline constexpr std::size_t kBleed = 305752;
inline constexpr std::size_t kDuplex = 306012;
inline constexpr std::size_t kFlag1 = 306272;
inline constexpr std::size_t kAfterFlag1 = 306273;  // no widget: carried
inline constexpr std::size_t kFlag2 = 306274;
inline constexpr std::size_t kImageData = 306276;
inline constexpr std::size_t kImages = 306536;
inline constexpr std::size_t kPopup3 = 306796;
inline constexpr std::size_t kPopup4 = 307056;
inline constexpr std::size_t kPopup5 = 307316;
inline constexpr std::size_t kPopup6 = 307320;
inline constexpr std::size_t kPrintPreset = 307324;
inline constexpr std::size_t kOptionA = 307580;
inline constexpr std::size_t kOptionB = 307581;
inline constexpr std::size_t kPageScope = 307584;
inline constexpr std::size_t kOptionADetail = 307844;
inline constexpr std::size_t kOptionB1 = 307846;  // .. B4 at 307,849
inline constexpr std::size_t kZip = 307850;
inline constexpr std::size_t kDelivery = 307852;
inline constexpr std::size_t kDeliveryName = 307856;
inline constexpr std::size_t kPrinterName = 308112;
inline constexpr std::size_t kDeliveryFolder = 308368;
}  // namespace vpsfield

void RunVPSSetupDialog();
DriverPrefsBlock* VPSDialogWorkingCopy();

class CVPDVPSDialogCreator : public CDialogCreator {
public:
    using CDialogCreator::CDialogCreator;
    IDialog* CreateDialog() override;
    RsrcID GetOrderedPanelsRsrcID() const override { return RsrcID{770}; }
};

class CVPDVPSDialogSetupPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override { return RsrcID{771}; }
};
class CVPDVPSDialogOutputPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override { return RsrcID{773}; }
};
class CVPDVPSDialogOptionsPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override { return RsrcID{775}; }
};
class CVPDVPSDialogZipPanelCreator : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override { return RsrcID{777}; }
};

struct PagedSetupFormat;
const PagedSetupFormat& VPSSetupFormat();

class CVPDVPSDialogController final : public CVPDPagedSetupController {
public:
    explicit CVPDVPSDialogController(IPMUnknown* boss) : CVPDPagedSetupController(boss, VPSSetupFormat()) {}
};

class CVPDVPSDialogObserver final : public CVPDPagedSetupObserver {
public:
    explicit CVPDVPSDialogObserver(IPMUnknown* boss) : CVPDPagedSetupObserver(boss, VPSSetupFormat()) {}
};
