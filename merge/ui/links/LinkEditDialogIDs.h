// The view resources and widgets of the dialogs that name, refine and check
// variable-link definitions, edit the attribute records of action frames
// and variable tables, and set up the search and replace of placeholders.
#pragma once

#include "IDs.h"

// Link-name dialog.
inline constexpr RsrcID kLinkNameDialogRsrcID{283};
inline constexpr WidgetID kLinkNamePrompt{0x1B9DEC};
inline constexpr WidgetID kLinkNameField{0x1B9DED};
inline constexpr WidgetID kLinkNameFieldPopup{0x1B9DEE};

// Link-options dialog.
inline constexpr RsrcID kLinkOptionsDialogRsrcID{302};
inline constexpr WidgetID kLinkOptionsMagicKeyPopup{0x1B9E25};
inline constexpr WidgetID kLinkOptionsMagicKeyText{0x1B9E26};
inline constexpr WidgetID kLinkOptionsMergeModeGroup{0x1B9E23};
inline constexpr WidgetID kLinkOptionsPriceGroupA{0x1B9EF3};
inline constexpr WidgetID kLinkOptionsSharedLabel{0x1B9EF4};
inline constexpr WidgetID kLinkOptionsPriceGroupB{0x1B9EF5};
inline constexpr WidgetID kLinkOptionsShared{0x1B9EF8};
inline constexpr WidgetID kLinkOptionsPdfExportPopup{0x1B9EFB};
inline constexpr WidgetID kLinkOptionsNotes{0x1B9EFD};
inline constexpr WidgetID kLinkOptionsPhrasePopup{0x1B9EFE};
inline constexpr WidgetID kLinkOptionsFieldRefPopup{0x1B9EFF};

// Unmapped-links warning.
inline constexpr RsrcID kUnmappedLinksDialogRsrcID{319};
inline constexpr WidgetID kUnmappedLinksList{0x1DB45D};
inline constexpr WidgetID kUnmappedLinksElement{0x1DB459};
inline constexpr WidgetID kUnmappedLinksMarkText{0x1DB457};
inline constexpr WidgetID kUnmappedLinksEntryText{0x1DB458};

// Search and replace of placeholders.
inline constexpr RsrcID kSearchReplacePhDialogRsrcID{284};

// Attribute editors.
inline constexpr RsrcID kVarTableEditAttrDialogRsrcID{316};
inline constexpr RsrcID kActionFrameEditAttrDialogRsrcID{317};
