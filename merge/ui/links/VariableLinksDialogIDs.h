// The widgets of the variable links dialog and its panels, and the texts and
// limits its parts share.
#pragma once

#include <cstdint>

#include "IDs.h"
#include "ui/links/VariableLinksDialog.h"

// Widgets of the dialog and its panels.
inline constexpr WidgetID kVarLinksList{0x1B9BA3};
// The row element and its three children carry the parts of one VariableLinkRow: its name, its
// flags text and the picture of its link type.
inline constexpr WidgetID kVarLinksElement{0x1B9BC2};
inline constexpr WidgetID kVarLinksRowName{0x1B9BC3};
inline constexpr WidgetID kVarLinksRowFlags{0x1B9CFD};
inline constexpr WidgetID kVarLinksRowIcon{0x1B9CFC};
// The numbers come from several ranges and do not follow the order of the list, so none may be
// worked out from its neighbour. A new widget needs a number that occurs nowhere else in the
// dialog or its panels.
inline constexpr WidgetID kVarLinksDefinitionName{0x1B9BC1};
inline constexpr WidgetID kVarLinksFieldLabel{0x1B9BA4};
inline constexpr WidgetID kVarLinksFieldPopup{0x1B9BA5};
inline constexpr WidgetID kVarLinksLocked{0x1B9BA6};
inline constexpr WidgetID kVarLinksLockIcon{0x1B9BA7};
inline constexpr WidgetID kVarLinksPrefixOn{0x1B9BAA};
inline constexpr WidgetID kVarLinksPrefix{0x1B9BAB};
inline constexpr WidgetID kVarLinksSuffixOn{0x1B9BAC};
inline constexpr WidgetID kVarLinksSuffix{0x1B9BAD};
inline constexpr WidgetID kVarLinksNoDataPopup{0x1B9BB0};
inline constexpr WidgetID kVarLinksNoDataText{0x1B9BB5};
inline constexpr WidgetID kVarLinksDeleteLinePopup{0x1B9BBA};
inline constexpr WidgetID kVarLinksTypePopup{0x1B9BB9};
inline constexpr WidgetID kVarLinksImportFilterLabel{0x1B9E77};
inline constexpr WidgetID kVarLinksImportFilterPopup{0x1B9E78};
inline constexpr WidgetID kVarLinksArticleFilterPopup{0x1B9BA9};
inline constexpr WidgetID kVarLinksSqlLabel{0x1B9E75};
inline constexpr WidgetID kVarLinksSqlPopup{0x1B9E76};
inline constexpr WidgetID kVarLinksReqLabel{0x1B9E5B};
inline constexpr WidgetID kVarLinksReqPopup{0x1B9E5C};
inline constexpr WidgetID kVarLinksColorPopup{0x1B9EEF};
inline constexpr WidgetID kVarLinksColorSwatch{0x1B9EEE};
inline constexpr WidgetID kVarLinksColorLabel{0x1B9EF9};
inline constexpr WidgetID kVarLinksPicturePosition{0x1B9BBE};
inline constexpr WidgetID kVarLinksPicturePositionIcon{0x1B9BBF};
inline constexpr WidgetID kVarLinksHAlign{0x1DB41D};
inline constexpr WidgetID kVarLinksVAlign{0x1DB41F};
inline constexpr WidgetID kVarLinksBoxAction{0x1B9E83};
inline constexpr WidgetID kVarLinksAddToGroup{0x1B9E7E};
inline constexpr WidgetID kVarLinksImportPosition{0x1B9E80};
inline constexpr WidgetID kVarLinksMissingAsset{0x1DB419};
inline constexpr WidgetID kVarLinksMissingAssetText{0x1DB41A};
inline constexpr WidgetID kVarLinksMissingAssetButton{0x1DB41B};
inline constexpr WidgetID kVarLinksFormatPopup{0x1DB453};
inline constexpr WidgetID kVarLinksFormatOption{0x1DB454};
inline constexpr WidgetID kVarLinksFormatSizeLabel{0x1DB464};
inline constexpr WidgetID kVarLinksFormatSize{0x1DB465};
inline constexpr WidgetID kVarLinksFunctionPopup{0x1DB456};
inline constexpr WidgetID kVarLinksFunctionOptionLabel{0x1DB46A};
inline constexpr WidgetID kVarLinksFunctionOption{0x1DB46B};
inline constexpr WidgetID kVarLinksApplyToAll{0x1B9B9C};
inline constexpr WidgetID kVarLinksSetDefault{0x1B9B9D};
inline constexpr WidgetID kVarLinksOptions{0x1B9B9E};
inline constexpr WidgetID kVarLinksDuplicate{0x1B9B9F};
inline constexpr WidgetID kVarLinksDelete{0x1B9BA0};
inline constexpr WidgetID kVarLinksNew{0x1B9BA1};

// Indexed by panel index, 0 to 4, in step with kVarLinksPanelTypes below; a panel added or moved
// in one array has to be added or moved in the other. Index 3, for example, is the article panel
// here and link type 2 there.
inline constexpr WidgetID kVarLinksPanels[] = {kVariableLinksTextPanel, kVariableLinksPicturePanel,
                                        kVariableLinksBarcodePanel, kVariableLinksArticlePanel,
                                        kVariableLinksItemGroupPanel};
// Two panels share type 0: text at index 0 and bar code at index 2. The way from panel to type is
// therefore unique, but the way back is not, and type 0 alone cannot tell which of the two panels
// a record belongs in.
inline constexpr int16_t kVarLinksPanelTypes[] = {0, 1, 0, 2, 3};

// These are string keys, not texts to show: they have to be translated first, and they must match
// the string table letter for letter.
inline constexpr const char* kVarLinksNoneItemKey = "0x1B9B00kVNCVVariableLinksFieldPopupMenuNoneItem";
inline constexpr const char* kVarLinksDefaultNoneKey = "0x1B9E00kVNCVDefaultNoneString";
inline constexpr const char* kVarLinksCounterFunctions[] = {"0x1B9B00kVNCVTextLinkFunctionSheetCounterKey",
                                                     "0x1B9B00kVNCVTextLinkFunctionJobSheetCounterKey",
                                                     "0x1B9B00kVNCVTextLinkFunctionSideNumberKey"};
// 255 is the most that the single length byte of a length-prefixed string can count.
inline constexpr int32_t kVarLinksMaxAffix = 255;
// 31 characters and their length byte fill the 32-byte buffers into which the links panel reads
// names.
inline constexpr int32_t kVarLinksMaxName = 31;
inline constexpr int16_t kVarLinksMaxFormats = 256;  // a module that never ends its list is not asked forever
// One more than the highest type in kVarLinksPanelTypes, so it equals none of them.
inline constexpr int16_t kVarLinksNoFieldType = 4;
