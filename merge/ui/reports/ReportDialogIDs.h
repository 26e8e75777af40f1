// Views and widgets of the report dialogs: the variable-link report (281)
// and the preflight report (299).
#pragma once

#include "IDs.h"

// These numbers have to match the dialog resources, or a widget is not found by its ID. They are
// not in numeric order, so check a new one against the whole list.
inline constexpr RsrcID kVarLinkReportDialogRsrcID{281};
inline constexpr WidgetID kVarLinkKeyColumnTitle{0x1B9DD2};
inline constexpr WidgetID kVarLinkListPanel{0x1B9DCD};
inline constexpr WidgetID kVarLinkList{0x1B9DD6};
inline constexpr WidgetID kVarLinkListElement{0x1B9DD7};
inline constexpr RsrcID kVarLinkListElementRsrcID{0x1B9DD8};
// The text cell of a row that carries no column of its own.
inline constexpr WidgetID kVarLinkEmptyText{0x1B9DDF};
inline constexpr WidgetID kVarLinkNameText{0x1B9DE0};
inline constexpr WidgetID kVarLinkRuleText{0x1B9DE1};
inline constexpr WidgetID kVarLinkKeyText{0x1B9DE2};
inline constexpr WidgetID kVarLinkTypeText{0x1B9DE3};
inline constexpr WidgetID kVarLinkPageText{0x1B9DE4};
inline constexpr WidgetID kVarLinkStatusText{0x1B9DE5};
inline constexpr WidgetID kVarLinkInformationText{0x1B9DD9};
inline constexpr WidgetID kVarLinkCountText{0x1B9DDC};
inline constexpr WidgetID kVarLinkErrorCountText{0x1B9DDE};
inline constexpr WidgetID kVarLinkSaveButton{0x1B9DCE};
inline constexpr WidgetID kVarLinkGoToButton{0x1B9DCF};

inline constexpr RsrcID kPreflightReportDialogRsrcID{299};
// The list and its row element are handed together to the list helper, which needs both to build
// rows.
inline constexpr WidgetID kPreflightList{0x1B9EE1};
inline constexpr WidgetID kPreflightListElement{0x1B9EDB};
inline constexpr RsrcID kPreflightListElementRsrcID{0x1B9EE2};
// Rows are added with an empty string in this cell; the four cells after it then get the visible
// columns.
inline constexpr WidgetID kPreflightEmptyText{0x1B9EE6};
inline constexpr WidgetID kPreflightFileText{0x1B9EE7};
inline constexpr WidgetID kPreflightLinkNameText{0x1B9EE8};
inline constexpr WidgetID kPreflightLinkKindText{0x1B9EE9};
inline constexpr WidgetID kPreflightStatusText{0x1B9EEA};
inline constexpr WidgetID kPreflightFileColumnTitle{0x1B9EDD};
inline constexpr WidgetID kPreflightDetailsText{0x1B9EE4};
// This ID and the next lie in the number range of the variable-link widgets above, not beside the
// other preflight ones.
inline constexpr WidgetID kPreflightRowCountText{0x1B9DE8};
inline constexpr WidgetID kPreflightProblemCountText{0x1B9DEA};
inline constexpr WidgetID kPreflightSaveButton{0x1B9EDC};
inline constexpr WidgetID kPreflightCollectButton{0x1B9EED};
// Store and Verify have numbers from a separate range. Both stay visible in either mode of the
// dialog.
inline constexpr WidgetID kPreflightStoreButton{0x1DB446};
inline constexpr WidgetID kPreflightVerifyButton{0x1DB447};
