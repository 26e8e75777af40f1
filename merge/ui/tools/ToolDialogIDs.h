// The view resources and widgets of the merge plug-in's tool dialogs: label
// sort, record duplication, record list, the two numbering dialogs, the
// tagged-text preview and the overset text report.
#pragma once

#include "HostConstants.h"
#include "IDs.h"

// Label sort.
inline constexpr RsrcID kLabelSortDialogRsrcID{314};
// These numbers have to equal the widget IDs in the dialog's view resource, since widgets are
// looked up by them. They have gaps (0x1DB42D, then 0x1DB42F), so an ID cannot be computed from
// its neighbour.
inline constexpr WidgetID kLabelSortColumnsPopup{0x1DB42D};
inline constexpr WidgetID kLabelSortRowsPopup{0x1DB42F};
inline constexpr WidgetID kLabelSortOptionABox{0x1DB430};
inline constexpr WidgetID kLabelSortOptionBBox{0x1DB431};
inline constexpr WidgetID kLabelSortOrderPopup{0x1DB435};
inline constexpr WidgetID kLabelSortStoreButton{0x1DB436};

// Record duplication.
inline constexpr RsrcID kRecordDuplicationDialogRsrcID{315};
inline constexpr WidgetID kRecordDuplicationPopup{0x1DB43B};
inline constexpr WidgetID kRecordDuplicationCopiesEdit{0x1DB43C};
inline constexpr WidgetID kRecordDuplicationBox{0x1DB43D};

// Record list.
inline constexpr RsrcID kRecordListDialogRsrcID{318};
inline constexpr WidgetID kRecordListText{0x1DB467};
inline constexpr WidgetID kRecordListCopyButton{0x1DB468};

// Numbering utility and consecutive numbering.
inline constexpr RsrcID kNumberingUtilityDialogRsrcID{295};
inline constexpr RsrcID kConsecutiveNumberingDialogRsrcID{296};
// One set of field IDs per numbering dialog, so that the same code can be given either set. The
// initialisers below are positional: reordering these members would silently attach IDs to the
// wrong fields, as all six have the same type.
struct NumberingWidgets {
    WidgetID start, end, prefix, suffix, width, pad;
};
inline constexpr NumberingWidgets kNumberingUtilityWidgets{WidgetID{0x1B9D28}, WidgetID{0x1B9D2A}, WidgetID{0x1B9D2C},
                                                           WidgetID{0x1B9D2E}, WidgetID{0x1B9D30}, WidgetID{0x1B9D32}};
// This dialog has no end field, and kInvalidWidgetID holds its place so that the later IDs stay in
// their positions. Code that uses `end` has to allow for that value.
inline constexpr NumberingWidgets kConsecutiveNumberingWidgets{WidgetID{0x1B9D36}, kInvalidWidgetID,
                                                               WidgetID{0x1B9D3A}, WidgetID{0x1B9D3C},
                                                               WidgetID{0x1B9D3E}, WidgetID{0x1B9D40}};

// Tagged-text preview.
inline constexpr RsrcID kTagsPreviewDialogRsrcID{303};
// Filled from the shared preview string when the dialog opens and read back into it on
// confirmation.
inline constexpr WidgetID kTagsPreviewText{0x1B9DF6};
// Ticked stands for taggedTextOption 1, unticked for 0.
inline constexpr WidgetID kTagsPreviewBox{0x1B9DF9};

// Overset text report and its explanation.
inline constexpr RsrcID kOversetReportDialogRsrcID{309};
inline constexpr RsrcID kOversetInfoDialogRsrcID{321};
inline constexpr WidgetID kOversetListPanel{0x1B9D3B};
inline constexpr WidgetID kOversetList{0x1B9D41};
// The widget ID of a list row; the constant below is the resource ID of the row's view. The two
// differ by one (0x1DB4B9 and 0x1DB4B8) and by type, so they cannot stand in for each other.
inline constexpr WidgetID kOversetListElement{0x1DB4B9};
inline constexpr RsrcID kOversetListElementRsrcID{0x1DB4B8};
inline constexpr WidgetID kOversetEmptyText{0x1B9DFA};
inline constexpr WidgetID kOversetExcerptText{0x1B9DFB};
inline constexpr WidgetID kOversetLinksText{0x1B9DFC};
inline constexpr WidgetID kOversetCopyFitText{0x1B9DFD};
inline constexpr WidgetID kOversetPageText{0x1B9DFE};
// Has the same number as the suffix field of the consecutive numbering dialog, 0x1B9D3C. A widget
// ID is therefore unique only within its own dialog, and a look-up has to start from that dialog's
// panel.
inline constexpr WidgetID kOversetSelectButton{0x1B9D3C};
inline constexpr WidgetID kOversetKeepButton{0x1B9D69};
inline constexpr WidgetID kOversetInfoButton{0x1B9D6A};

// Sequence page items and its grid size.
inline constexpr RsrcID kSequencePageItemsDialogRsrcID{297};
inline constexpr RsrcID kSequenceGridSizeDialogRsrcID{298};
inline constexpr WidgetID kSequenceOrderPopup{0x1B9D47};
inline constexpr WidgetID kSequenceKindPopup{0x1B9D49};
inline constexpr WidgetID kSequenceScopePopup{0x1B9D4B};
inline constexpr WidgetID kSequenceGroupsBox{0x1B9D4C};
inline constexpr WidgetID kSequenceGridButton{0x1B9D4D};
inline constexpr WidgetID kSequenceStartEdit{0x1B9D4F};
inline constexpr WidgetID kSequenceStepEdit{0x1B9D51};
inline constexpr WidgetID kSequenceRestartBox{0x1B9D52};
inline constexpr WidgetID kSequenceProofBox{0x1B9D53};
inline constexpr WidgetID kSequenceOrderPicture{0x1B9D54};
// This field and the default button below belong to view 298, not to view 297 like the widgets
// above, so they are found only through the grid size dialog's panel.
inline constexpr WidgetID kSequenceGridSizeEdit{0x1B9D58};
inline constexpr WidgetID kSequenceGridDefaultButton{0x1B9D5A};
// A plain integer, unlike the RsrcID constants, so an offset can be added before the sum is turned
// into a resource ID.
inline constexpr int32_t kSequenceFirstOrderPicture = 20601;
