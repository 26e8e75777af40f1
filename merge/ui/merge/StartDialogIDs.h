// The view resources, boss classes and widgets of the dialogs around the
// start of a merge: the process-document dialog (view 263, a selectable
// dialog with panels 718 and 720), the report set-up (view 262), the batch
// process dialog (view 270) and the data preview (view 278, modeless).
#pragma once

#include "IDs.h"

// Process-document dialog.
inline constexpr RsrcID kProcessDocDialogRsrcID{263};
// The list of panels has a resource number of its own, next to those of the two panels, which are
// not consecutive: 718 and 720.
inline constexpr RsrcID kProcessDocPanelListRsrcID{717};
inline constexpr RsrcID kProcessDocMainPanelRsrcID{718};
inline constexpr RsrcID kProcessDocOptionsPanelRsrcID{720};
inline constexpr ClassID kProcessDocDialogCreatorBoss{0x1B9C04};
inline constexpr ServiceID kProcessDocPanelService{0x1B9B02};
inline constexpr WidgetID kProcessDocSwitch{0x1B9C87};
// The dialog's widgets come from two number ranges, 0x1B9C.. and 0x1DB4.., so an ID cannot be
// worked out from its neighbour.
inline constexpr WidgetID kProcessDocMainPanel{0x1DB40C};
inline constexpr WidgetID kProcessDocOptionsPanel{0x1DB40D};
inline constexpr WidgetID kProcessDocModePopup{0x1DB40F};
inline constexpr WidgetID kProcessDocRangePopup{0x1DB416};
// First and last page are two apart (0x1B9C8D and 0x1B9C8F), not consecutive.
inline constexpr WidgetID kProcessDocFirstPage{0x1B9C8D};
inline constexpr WidgetID kProcessDocLastPage{0x1B9C8F};
inline constexpr WidgetID kProcessDocClearPagesBox{0x1B9C8B};
inline constexpr WidgetID kProcessDocCopyFitPopup{0x1DB411};
inline constexpr WidgetID kProcessDocRulesPopup{0x1DB413};
inline constexpr WidgetID kProcessDocDefinitionName{0x1B9C9C};
inline constexpr WidgetID kProcessDocPrefsButton{0x1B9C88};

// Report set-up dialog.
inline constexpr RsrcID kReportSetupRsrcID{262};
// The popup item is the stored sort key less 1. The column and option boxes of this dialog have no
// constants here: their IDs, such as 0x1B9C66, stand in the table in ReportSetupDialog.cpp, so
// check there too before giving out a new number.
inline constexpr WidgetID kReportSortPopup{0x1B9C61};
inline constexpr WidgetID kReportTypeLabel{0x1B9C62};
// Item 0 is the placeholder list, stored as type 1. The selection decides which column boxes and
// sort items can be used.
inline constexpr WidgetID kReportTypePopup{0x1B9C63};
inline constexpr WidgetID kReportInitWidget{0x1B9C60};
// Disabled, like the filter button, while the dialog works for a calling dialog.
inline constexpr WidgetID kReportMergeBox{0x1B9C7E};
inline constexpr WidgetID kReportFilterButton{0x1B9C56};
inline constexpr WidgetID kReportList{0x1B9C5F};
// Boxes A and B are switched off when the dialog starts and kept disabled; no preferences byte is
// tied to them.
inline constexpr WidgetID kReportUnusedBoxA{0x1B9C70};
inline constexpr WidgetID kReportUnusedBoxB{0x1B9C75};

// Batch process dialog.
inline constexpr RsrcID kBatchProcessRsrcID{270};
// These IDs follow one another only in places: the first three run from 0x1B9D4A to 0x1B9D4C, then
// the merge box jumps to 0x1B9D54.
inline constexpr WidgetID kBatchReportBox{0x1B9D4A};
inline constexpr WidgetID kBatchReportModeBox{0x1B9D4B};
inline constexpr WidgetID kBatchReportButton{0x1B9D4C};
inline constexpr WidgetID kBatchMergeBox{0x1B9D54};
inline constexpr WidgetID kBatchSaveNewNameBox{0x1B9D60};
inline constexpr WidgetID kBatchSuffixLabel{0x1B9D61};
inline constexpr WidgetID kBatchSuffixText{0x1B9D62};
inline constexpr WidgetID kBatchDefinitionPopup{0x1B9D5A};
inline constexpr WidgetID kBatchNoWindowsBox{0x1B9D63};
inline constexpr WidgetID kBatchRecordSourceBox{0x1B9D64};
inline constexpr WidgetID kBatchPrefsButton{0x1B9D47};
inline constexpr WidgetID kBatchDocumentsButton{0x1B9D48};
inline constexpr WidgetID kBatchDocumentCount{0x1B9D68};

// Data preview (modeless).
inline constexpr RsrcID kDataPreviewRsrcID{278};
inline constexpr WidgetID kPreviewList{0x1B9C39};
inline constexpr WidgetID kPreviewListElement{0x1B9C47};
inline constexpr WidgetID kPreviewListArea{0x1B9C2E};
inline constexpr WidgetID kPreviewMarkerCell{0x1B9C3C};
inline constexpr WidgetID kPreviewNameCell{0x1B9C3D};
inline constexpr WidgetID kPreviewCodeCell{0x1B9C3E};
inline constexpr WidgetID kPreviewValueCell{0x1B9C3F};
// Headers stand in the same order as their cells, each 7 below its cell: name 0x1B9C36 and
// 0x1B9C3D, value 0x1B9C38 and 0x1B9C3F. The indicators keep that order in the other range.
inline constexpr WidgetID kPreviewNameHeader{0x1B9C36};
inline constexpr WidgetID kPreviewCodeHeader{0x1B9C37};
inline constexpr WidgetID kPreviewValueHeader{0x1B9C38};
inline constexpr WidgetID kPreviewNameIndicator{0x1DB46C};
inline constexpr WidgetID kPreviewCodeIndicator{0x1DB46D};
inline constexpr WidgetID kPreviewValueIndicator{0x1DB46E};
inline constexpr WidgetID kPreviewBackWhole{0x1B9C30};
inline constexpr WidgetID kPreviewBackOne{0x1B9C31};
inline constexpr WidgetID kPreviewForwardOne{0x1B9C32};
inline constexpr WidgetID kPreviewForwardWhole{0x1B9C33};
inline constexpr WidgetID kPreviewGoTo{0x1B9C34};
inline constexpr WidgetID kPreviewRecordText{0x1B9C42};
inline constexpr WidgetID kPreviewStatusText{0x1B9C35};
inline constexpr WidgetID kPreviewRangeText{0x1B9C44};
inline constexpr WidgetID kPreviewSimulationLabel{0x1B9C2C};
inline constexpr WidgetID kPreviewSimulationText{0x1B9C2D};
inline constexpr WidgetID kPreviewCounterLabel{0x1B9D1C};
inline constexpr WidgetID kPreviewCounterText{0x1B9D1D};
inline constexpr WidgetID kPreviewOptionBox{0x1B9C3A};
inline constexpr WidgetID kPreviewCompactToggle{0x1B9C3B};
inline constexpr WidgetID kPreviewAcknowledgeButton{0x1B9C45};
inline constexpr WidgetID kPreviewCloseButton{0x1B9C2F};
// Pictures, not widgets, hence the resource type. The descending picture has the lower number,
// 20738 against 20739.
inline constexpr RsrcID kPreviewAscendingPicture{20739};
inline constexpr RsrcID kPreviewDescendingPicture{20738};
inline constexpr RsrcID kPreviewCompactPicture{259};
inline constexpr RsrcID kPreviewFullPicture{260};
