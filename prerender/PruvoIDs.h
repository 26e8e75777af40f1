// The pre-rendering plug-in's numbers: its prefix, interfaces, classes,
// widgets and the keys of its messages.
#pragma once

#include <cstdint>

#include "IDs.h"

// The base of most numbers below. The message keys spell it out as text, and
// PruvoStartupShutdown.cpp writes it as a literal, so a change here must be repeated in both.
inline constexpr uint32_t kPruvoPrefix = 0x11B800;

// Interfaces (the module interface, IID_IPRUVOMODULE, is the bus's).
inline constexpr PMIID IID_IPRUVODOCPREFS{kPruvoPrefix + 0x01};
inline constexpr PMIID IID_IPRUVOIDLETASK{kPruvoPrefix + 0x03};
inline constexpr PMIID IID_IPRUVOAPPPREFS{kPruvoPrefix + 0x04};
inline constexpr PMIID IID_IPRUVOFRAMETAGDATA{kPruvoPrefix + 0x08};
// A plain number, not a PMIID like its neighbours, though it continues their offsets.
inline constexpr uint32_t kPruvoFrameTagDataChange = kPruvoPrefix + 0x09;

// Classes.
inline constexpr ClassID kPruvoFrameTagSetDataCmdBoss{kPruvoPrefix + 0x0A};
// Offsets are reused between kinds: this class and kPruvoOption2ListWidget are both prefix + 0x10.
// A new number therefore has to be checked against others of its own kind.
inline constexpr ClassID kPruvoSettingsDialogBoss{kPruvoPrefix + 0x10};
inline constexpr ClassID kPruvoProgressDialogBoss{kPruvoPrefix + 0x11};
inline constexpr ClassID kPruvoDocWatchBoss{kPruvoPrefix + 0x12};
inline constexpr ClassID kPruvoActionComponentBoss{kPruvoPrefix + 0x13};
inline constexpr ClassID kPruvoDrawHandlerBoss{kPruvoPrefix + 0x1B};
// Implementation numbers are not listed here; they stand where they are registered, such as prefix
// + 0x0B for PruvoModule.
inline constexpr ClassID kPruvoStartupShutdownBoss{kPruvoPrefix + 0xFF};

// Menu actions.
inline constexpr uint32_t kPruvoAboutAction = kPruvoPrefix + 0x00;
// 0x11B801, the same value as IID_IPRUVODOCPREFS but used as an action; the About action is the
// bare prefix.
inline constexpr uint32_t kPruvoOptimizeAction = kPruvoPrefix + 0x01;

// Dialog views.
inline constexpr int32_t kPruvoSettingsDialogView = 250;
// The dialog views are small numbers of their own and do not move with the prefix.
inline constexpr int32_t kPruvoProgressDialogView = 253;

// Widgets of the settings dialog.
inline constexpr uint32_t kPruvoMarginCheckWidget = kPruvoPrefix + 0x07;
inline constexpr uint32_t kPruvoMarginEditWidget = kPruvoPrefix + 0x08;
inline constexpr uint32_t kPruvoFlagACheckWidget = kPruvoPrefix + 0x09;
inline constexpr uint32_t kPruvoFlagBCheckWidget = kPruvoPrefix + 0x0A;
inline constexpr uint32_t kPruvoModeListWidget = kPruvoPrefix + 0x0C;
inline constexpr uint32_t kPruvoOption1ListWidget = kPruvoPrefix + 0x0E;
inline constexpr uint32_t kPruvoOption2ListWidget = kPruvoPrefix + 0x10;
inline constexpr uint32_t kPruvoPresetListWidget = kPruvoPrefix + 0x12;
// Widgets of the progress dialog.
inline constexpr uint32_t kPruvoProgressCancelWidget = 1539;
// The text and bar are counted from the prefix, unlike the cancel widget, which has the fixed
// number 1539.
inline constexpr uint32_t kPruvoProgressTextWidget = kPruvoPrefix + 0x65;
inline constexpr uint32_t kPruvoProgressBarWidget = kPruvoPrefix + 0x67;

// The merge layer the pass puts every item on.
inline constexpr const char* kPruvoMergeLayerName = "_Corvane_";
inline constexpr const char* kPruvoProductWord = "Pruvo";

// Message keys.
inline constexpr const char* kPruvoSequenceFailedKey = "0x11b800kPruvoErrorOptimizeSequenceFailed";
// The keys start with the prefix in lower case, 0x11b800, typed by hand in each string.
inline constexpr const char* kPruvoLayerConflictKey = "0x11b800kPruvoErrorDocLayerNameConflict";
inline constexpr const char* kPruvoSequenceNameKey = "0x11b800kPruvoptimizeSequenceStringKey";
inline constexpr const char* kPruvoPrefsResetKey = "0x11b800kPruvoPrefsResetMessageKey";
inline constexpr const char* kPruvoAboutKey = "0x11b800kPruvoAboutBoxStringKey";
inline constexpr const char* kPruvoFrameTagSetDataCmdKey = "0x11b800kPruvoFrameTagSetDataCmdKey";
inline constexpr const char* kPruvoIdleTaskKey = "0x11b800kPruvoIdleTaskKey";
