// The view resources, boss classes and widgets of the dialogs around the
// start of a merge: the process-document dialog (view 263, a selectable
// dialog with panels 718 and 720), the report set-up (view 262), the batch
// process dialog (view 270) and the data preview (view 278, modeless).
#pragma once

#include "IDs.h"

// Process-document dialog.
inline constexpr RsrcID kProcessDocDialogRsrcID{263};
inline constexpr RsrcID kProcessDocPanelListRsrcID{717};
inline constexpr RsrcID kProcessDocMainPanelRsrcID{718};
inline constexpr RsrcID kProcessDocOptionsPanelRsrcID{720};
inline constexpr ClassID kProcessDocDialogCreatorBoss{0x1B9C04};
inline constexpr ServiceID kProcessDocPanelService{0x1B9B02};
inline constexpr WidgetID kProcessDocSwitch{0x1B9C87};
inline constexpr WidgetID kProcessDocMainPanel{0x1DB40C};
inline constexpr WidgetID kProcessDocOptionsPanel{0x1DB40D};
inline constexpr WidgetID kProcessDocModePopup{0x1DB40F};
inline constexpr WidgetID kProcessDocRangePopup{0x1DB416};
inline constexpr WidgetID kProcessDocFirstPage{0x1B9C8D};
inline constexpr WidgetID kProcessDocLastPage{0x1B9C8F};
inline constexpr WidgetID kProcessDocClearPagesBox{0x1B9C8B};
inline constexpr WidgetID kProcessDocCopyFitPopup{0x1DB411};
inline constexpr WidgetID kProcessDocRulesPopup{0x1DB413};
inline constexpr WidgetID kProcessDocDefinitionName{0x1B9C9C};
inline constexpr WidgetID kProcessDocPrefsButton{0x1B9C88};

// Report set-up dialog.
inline constexpr RsrcID kReportSetupRsrcID{262};
inline constexpr WidgetID kReportSortPopup{0x1B9C61};
inline constexpr WidgetID kReportTypeLabel{0x1B9C62};
inline constexpr WidgetID kReportTypePopup{0x1B9C63};
inline constexpr WidgetID kReportInitWidget{0x1B9C60};
inline constexpr WidgetID kReportMergeBox{0x1B9C7E};
inline constexpr WidgetID kReportFilterButton{0x1B9C56};
inline constexpr WidgetID kReportList{0x1B9C5F};
inline constexpr WidgetID kReportUnusedBoxA{0x1B9C70};
inline constexpr WidgetID kReportUnusedBoxB{0x1B9C75};

// Batch process dialog.
inline constexpr RsrcID kBatchProcessRsrcID{270};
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
