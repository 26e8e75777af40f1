// The merge plug-in's numbers that the toolkit's dialogs use: its prefix,
// the view resources of the dialogs built here and their widgets.
#pragma once

#include "IDs.h"

inline constexpr PluginID kVNCVPlugInID{0x1B9B00};

// Modal alert dialog.
inline constexpr RsrcID kModalAlertDialogRsrcID{306};
inline constexpr WidgetID kModalAlertButton1WidgetID{0x1B9CC0};
inline constexpr WidgetID kModalAlertButton2WidgetID{0x1B9CC1};
inline constexpr WidgetID kModalAlertButton3WidgetID{0x1B9CC2};
inline constexpr WidgetID kModalAlertButton4WidgetID{0x1B9D16};
inline constexpr WidgetID kModalAlertMessageWidgetID{0x1B9CC3};

// Get-name dialog.
inline constexpr RsrcID kGetNameDialogRsrcID{253};
inline constexpr WidgetID kGetNamePromptWidgetID{0x1B9B66};
inline constexpr WidgetID kGetNameFieldWidgetID{0x1B9B67};

// Progress window.
inline constexpr RsrcID kProgressDialogRsrcID{250};
inline constexpr WidgetID kProgressTextWidgetID{0x1B9B4E};
inline constexpr WidgetID kProgressBarWidgetID{0x1B9B50};
