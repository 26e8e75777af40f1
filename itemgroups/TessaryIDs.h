// The item-group plug-in's numbers: its prefix, interfaces, command classes,
// widgets and error codes.
#pragma once

#include <cstdint>

#include "IDs.h"

// Gives the plug-in's interfaces, command classes, menu actions, widgets and placing errors their
// numbers, mostly as a small offset added to one shared prefix. An offset is unique only within
// its own kind: 0x04 is at once an interface, a command class and a menu action, so a new number
// has to be checked against its own group. The dialog views are plain resource numbers without the
// prefix. The import command reads its inputs through several of these interfaces and returns the
// error codes as its result.
inline constexpr uint32_t kTessaryPrefix = 0x129A00;

// Interfaces.
inline constexpr PMIID IID_ITESSARYAPPPREFS{kTessaryPrefix + 0x01};
inline constexpr PMIID IID_ITESSARYDOCPREFS{kTessaryPrefix + 0x02};
inline constexpr PMIID IID_ITESSARYFRAMETAGDATA{kTessaryPrefix + 0x03};
inline constexpr PMIID IID_ITESSARYUTILS{kTessaryPrefix + 0x04};
// Used in two places: on the import command it is the file to place, and on the placed group it
// records the file the group came from.
inline constexpr PMIID IID_ITESSARYITEMFILE{kTessaryPrefix + 0x05};
inline constexpr PMIID IID_ITESSARYITEMNAME{kTessaryPrefix + 0x06};
inline constexpr PMIID IID_ITESSARYTARGET{kTessaryPrefix + 0x07};  // also the remembered place target
inline constexpr PMIID IID_ITESSARYPOSITION{kTessaryPrefix + 0x08};
// Says whether the position is meant; without it the import command ignores the point and works
// out a place itself.
inline constexpr PMIID IID_ITESSARYPOSITIONGIVEN{kTessaryPrefix + 0x09};
inline constexpr PMIID IID_ITESSARYSUITE{kTessaryPrefix + 0x0A};
inline constexpr PMIID IID_ITESSARYPLACEOBSERVER{kTessaryPrefix + 0x0B};
inline constexpr PMIID IID_ITESSARYSNAPSHOTDATA{kTessaryPrefix + 0x0C};
// For the import command 0 is front and 1 is back; any other value defers to the default
// arrangement in the preferences.
inline constexpr PMIID IID_ITESSARYARRANGEMENT{kTessaryPrefix + 0x0D};
// What happens to the target frame after placing: 1 deletes it, 2 resizes it to the group's
// bounds, and other values leave its size alone.
inline constexpr PMIID IID_ITESSARYBOXACTION{kTessaryPrefix + 0x0E};
inline constexpr PMIID IID_ITESSARYADDFRAME{kTessaryPrefix + 0x0F};
// Index in the target's story: -1 means just before the final character, and -2 means no inline
// placing.
inline constexpr PMIID IID_ITESSARYTEXTINDEX{kTessaryPrefix + 0x10};
inline constexpr PMIID IID_ITESSARYREPLACECOUNT{kTessaryPrefix + 0x11};
inline constexpr PMIID IID_ITESSARYPAGENUMBER{kTessaryPrefix + 0x12};

// Command classes.
inline constexpr ClassID kTessaryFrameTagSetDataCmdBoss{kTessaryPrefix + 0x04};
inline constexpr ClassID kTessaryImportCmdBoss{kTessaryPrefix + 0x06};
inline constexpr ClassID kTessarySaveCmdBoss{kTessaryPrefix + 0x08};
inline constexpr ClassID kTessaryImportCleanupCmdBoss{kTessaryPrefix + 0x0C};
// Writes the item-group file on saved items once their file is written.
inline constexpr ClassID kTessarySetItemFileCmdBoss{kTessaryPrefix + 0x18};
inline constexpr ClassID kTessaryActionComponentBoss{kTessaryPrefix + 0x1E};

// Menu actions.
inline constexpr uint32_t kTessaryPrefsAction = kTessaryPrefix + 0x01;
inline constexpr uint32_t kTessaryImportFileAction = kTessaryPrefix + 0x02;
inline constexpr uint32_t kTessaryImportMasterAction = kTessaryPrefix + 0x03;
inline constexpr uint32_t kTessarySaveFileAction = kTessaryPrefix + 0x04;
inline constexpr uint32_t kTessarySaveMasterAction = kTessaryPrefix + 0x05;

// The frame tag data's change notification.
inline constexpr uint32_t kTessaryFrameTagChange = kTessaryPrefix + 0x06;

// Dialog views.
inline constexpr int32_t kTessaryPrefsDialog = 250;
inline constexpr int32_t kTessaryChoosePageDialog = 251;
inline constexpr int32_t kTessaryMasterNameDialog = 252;
inline constexpr int32_t kTessaryReplaceMasterDialog = 253;

// Widgets of the preferences dialog.
inline constexpr uint32_t kTessaryPlaceImportWidget = kTessaryPrefix + 0x02;
inline constexpr uint32_t kTessaryReplaceGroupWidget = kTessaryPrefix + 0x03;
inline constexpr uint32_t kTessaryKeepFrameWidget = kTessaryPrefix + 0x07;
inline constexpr uint32_t kTessaryDeleteFrameWidget = kTessaryPrefix + 0x08;
inline constexpr uint32_t kTessaryResizeFrameWidget = kTessaryPrefix + 0x09;
inline constexpr uint32_t kTessaryAddFrameWidget = kTessaryPrefix + 0x0A;
inline constexpr uint32_t kTessaryArrangementWidget = kTessaryPrefix + 0x0C;
inline constexpr uint32_t kTessaryCopySettingsWidget = kTessaryPrefix + 0x0D;
inline constexpr uint32_t kTessaryMatchRotationWidget = kTessaryPrefix + 0x0E;
inline constexpr uint32_t kTessaryLockedItemsWidget = kTessaryPrefix + 0x0F;
inline constexpr uint32_t kTessaryHiddenItemsWidget = kTessaryPrefix + 0x10;
inline constexpr uint32_t kTessaryMasterItemsWidget = kTessaryPrefix + 0x11;

// Widgets of the choose-page and master-name dialogs.
inline constexpr uint32_t kTessaryPageListWidget = kTessaryPrefix + 0x1D;
inline constexpr uint32_t kTessaryMasterNameWidget = kTessaryPrefix + 0x23;

// Error codes of placing.
inline constexpr int32_t kTessaryNoMasterError = kTessaryPrefix + 0x00;
inline constexpr int32_t kTessaryEmptySourceError = kTessaryPrefix + 0x01;
inline constexpr int32_t kTessaryOwnFileError = kTessaryPrefix + 0x03;
