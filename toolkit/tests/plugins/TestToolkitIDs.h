// Numbers shared by the toolkit's dialog tests and their test plug-in.
#pragma once

#include "IDs.h"

inline constexpr PluginID kTestToolkitPrefix{0x7E6000};

// A dialog with one widget of each kind the helpers handle.
inline constexpr RsrcID kWidgetsDialogView{400};
inline constexpr WidgetID kLabelWidget{0x7E6010};
inline constexpr WidgetID kEditWidget{0x7E6011};
inline constexpr WidgetID kNumberWidget{0x7E6012};
inline constexpr WidgetID kBoxWidget{0x7E6013};
inline constexpr WidgetID kColourWidget{0x7E6014};   // drop-down inside a panel inside a panel
inline constexpr WidgetID kEmptyListWidget{0x7E6015};
inline constexpr WidgetID kNamesWidget{0x7E6016};    // a comma-separated list of names

// A selectable dialog made by a creator, with two panels of one service.
inline constexpr ClassID kSetupCreatorBoss{0x7E6012};
inline constexpr WidgetID kSetupSwitchWidget{0x7E6030};
inline constexpr ServiceID kSetupPanelService{0x7E6001};
inline constexpr WidgetID kSetupPanelA{0x7E6031};
inline constexpr WidgetID kSetupPanelB{0x7E6032};

// The palette (panel view 500 with the merge plug-in's panel ID) and a
// modeless window (view 510) holding a panel with a value widget.
inline constexpr WidgetID kPaletteButton{0x7E6051};
inline constexpr WidgetID kPaletteInnerPanel{0x7E6050};
inline constexpr RsrcID kValueWindowView{510};
inline constexpr WidgetID kValueWindow{0x7E6060};
inline constexpr WidgetID kValueWindowPanel{0x7E6061};
inline constexpr WidgetID kValueWindowWidget{0x7E6062};

// A dialog with one list box whose elements hold a name and an icon.
inline constexpr RsrcID kListDialogView{420};
inline constexpr WidgetID kNameListWidget{0x7E6070};
inline constexpr WidgetID kNameTextWidget{0x7E6072};
inline constexpr WidgetID kNameIconWidget{0x7E6073};
