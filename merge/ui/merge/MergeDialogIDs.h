// The view resources, boss classes and widgets of the merge dialogs: the
// record range editor (view 313), the main preferences dialog (view 251) and
// the main merge dialog (view 269 with its two panels).
#pragma once

#include "IDs.h"

// Record range editor.
inline constexpr RsrcID kRecordRangeEditorRsrcID{313};
// Widget IDs name the controls inside the view resource, so a value changed here must change there
// too; otherwise a lookup by this ID finds no control. The six editor widgets use the run 0x1DB424
// to 0x1DB429.
inline constexpr WidgetID kRangeEditorLinkPopup{0x1DB424};
inline constexpr WidgetID kRangeEditorConditionPopup{0x1DB425};
inline constexpr WidgetID kRangeEditorFilterButton{0x1DB426};
inline constexpr WidgetID kRangeEditorRangeText{0x1DB427};
inline constexpr WidgetID kRangeEditorImportButton{0x1DB428};
inline constexpr WidgetID kRangeEditorFilterText{0x1DB429};

// Main preferences dialog.
inline constexpr RsrcID kMainPrefsDialogRsrcID{251};
inline constexpr WidgetID kMainPrefsPanel{0x1B9B2E};
inline constexpr WidgetID kMainPrefsKindPopup{0x1B9B34};
// From here to the missing-text widget, each check box is followed by its own text field, whose ID
// is one higher: box 0x1B9B35 goes with text 0x1B9B36, box 0x1B9B37 with text 0x1B9B38, and so on.
inline constexpr WidgetID kMainPrefsNoDataBox{0x1B9B35};
inline constexpr WidgetID kMainPrefsNoDataText{0x1B9B36};
inline constexpr WidgetID kMainPrefsNoMatchBox{0x1B9B37};
inline constexpr WidgetID kMainPrefsNoMatchText{0x1B9B38};
inline constexpr WidgetID kMainPrefsBadTagBox{0x1B9B39};
inline constexpr WidgetID kMainPrefsBadTagText{0x1B9B3A};
inline constexpr WidgetID kMainPrefsMissingBox{0x1B9B3B};
inline constexpr WidgetID kMainPrefsMissingText{0x1B9B3C};
inline constexpr WidgetID kMainPrefsStackPadText{0x1B9C82};
inline constexpr WidgetID kMainPrefsEndOfFileText{0x1B9C84};
inline constexpr WidgetID kMainPrefsNotesCountText{0x1B9B45};
inline constexpr WidgetID kMainPrefsStoredChoicePopup{0x1B9B43};
// The three scope radios hold consecutive values and the frame text box takes the next one, so no
// number is free between them.
inline constexpr WidgetID kMainPrefsScope0Radio{0x1B9B94};
inline constexpr WidgetID kMainPrefsScope1Radio{0x1B9B95};
inline constexpr WidgetID kMainPrefsScope2Radio{0x1B9B96};
inline constexpr WidgetID kMainPrefsFrameTextBox{0x1B9B97};
inline constexpr WidgetID kMainPrefsModeLabel{0x1B9C53};
inline constexpr WidgetID kMainPrefsModePopup{0x1B9C54};
inline constexpr WidgetID kMainPrefsAboutButton{0x1B9B2F};
inline constexpr WidgetID kMainPrefsRestoreDefaultsButton{0x1B9D15};
inline constexpr WidgetID kMainPrefsTaggerButton{0x1B9B30};
inline constexpr WidgetID kMainPrefsExportButton{0x1B9B31};
inline constexpr WidgetID kMainPrefsErrorsTitle{0x1B9B32};
inline constexpr WidgetID kMainPrefsLinksTitle{0x1B9B3D};

// Main merge dialog: a selectable dialog (view 269) made by its creator,
// with a main panel (713) and an options panel (715).
inline constexpr RsrcID kMergeDialogRsrcID{269};
// Resource 712 is the list of panels, not a panel itself; 713 and 715 are the views of the two
// panels.
inline constexpr RsrcID kMergeDialogPanelListRsrcID{712};
inline constexpr RsrcID kMergeMainPanelRsrcID{713};
inline constexpr RsrcID kMergeOptionsPanelRsrcID{715};
// The creator boss, the switch widget, the panel service and the main panel widget belong
// together: a selectable dialog is opened with these four, as the process document dialog does
// with its own set.
inline constexpr ClassID kMergeDialogCreatorBoss{0x1B9D02};
inline constexpr ServiceID kMergeDialogPanelService{0x1B9B01};
inline constexpr WidgetID kMergeDialogSwitch{0x1B9D19};
inline constexpr WidgetID kMergeMainPanel{0x1B9D17};
inline constexpr WidgetID kMergeOptionsPanel{0x1B9D18};
inline constexpr WidgetID kMergeRangePopup{0x1B9D32};
// This ID and the next come from the number run of the range editor's widgets, just below
// 0x1DB424, unlike the dialog's other widgets at 0x1B9Dxx. Check a new widget ID against both
// groups.
inline constexpr WidgetID kMergeRangeText{0x1DB420};
inline constexpr WidgetID kMergeRangeActions{0x1DB421};
inline constexpr WidgetID kMergeSkipFirstBox{0x1B9D23};
inline constexpr WidgetID kMergeModePopup{0x1B9D24};
inline constexpr WidgetID kMergeStepText{0x1B9D25};
inline constexpr WidgetID kMergeResultsPopup{0x1B9D30};
inline constexpr WidgetID kMergeCopyFitPopup{0x1B9D36};
inline constexpr WidgetID kMergeRulesPopup{0x1B9D38};
inline constexpr WidgetID kMergeDefinitionName{0x1B9D3A};
inline constexpr WidgetID kMergePrefsButton{0x1B9D1A};
inline constexpr WidgetID kMergeResetButton{0x1B9D31};
