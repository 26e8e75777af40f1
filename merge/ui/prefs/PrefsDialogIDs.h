// Views and widgets of the preference sub-dialogs.
#pragma once

#include "IDs.h"

// Global search paths.
inline constexpr RsrcID kGlobalSearchPathsDialogRsrcID{276};
inline constexpr WidgetID kSearchPathsList{0x1B9DA3};
inline constexpr WidgetID kSearchPathsListElement{0x1B9DA9};
inline constexpr WidgetID kSearchPathsPathText{0x1B9DAA};
inline constexpr WidgetID kSearchPathsAddButton{0x1B9DA1};
inline constexpr WidgetID kSearchPathsRemoveButton{0x1B9DA2};
inline constexpr WidgetID kSearchPathsSubfoldersBox{0x1B9DA4};
inline constexpr WidgetID kSearchPathsExtraBox{0x1B9DA6};
inline constexpr WidgetID kSearchPathsDocumentBox{0x1B9DA7};
inline constexpr WidgetID kSearchPathsLabelBox{0x1B9DA8};

// Picture search path of the definition in use.
inline constexpr RsrcID kPicSearchPathDialogRsrcID{274};
inline constexpr WidgetID kPicSearchChooseButton{0x1B9D8D};
inline constexpr WidgetID kPicSearchPathText{0x1B9D90};
inline constexpr WidgetID kPicSearchSubfoldersBox{0x1B9D91};
inline constexpr WidgetID kPicSearchDefinitionText{0x1B9D93};

// Export preferences.
inline constexpr RsrcID kExportPrefsDialogRsrcID{266};

// PDF place preferences and the PDF page of a frame.
inline constexpr RsrcID kPdfPlacePrefsDialogRsrcID{307};
inline constexpr WidgetID kPdfPlaceCropPopup{0x1B9D0D};
inline constexpr WidgetID kPdfPlaceTransparentBox{0x1B9D0E};
inline constexpr RsrcID kPdfPageDialogRsrcID{312};
inline constexpr WidgetID kPdfPagePageText{0x1DB40A};
inline constexpr WidgetID kPdfPageCropPopup{0x1DB462};
inline constexpr WidgetID kPdfPageTransparentBox{0x1DB463};
inline constexpr WidgetID kPdfPageRemoveButton{0x1DB40B};
