// The view resources and widgets of the variable-link dialogs.
#pragma once

#include "IDs.h"

// Data-string editor.
inline constexpr RsrcID kEditDataStringDialogRsrcID{305};
inline constexpr WidgetID kEditDataStringFieldPopup{0x1B9E85};
inline constexpr WidgetID kEditDataStringTemplatePopup{0x1B9E86};
inline constexpr WidgetID kEditDataStringText{0x1B9E87};
inline constexpr WidgetID kEditDataStringFileButton{0x1B9E88};
