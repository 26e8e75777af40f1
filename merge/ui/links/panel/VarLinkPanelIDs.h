// The variable links panel's view resource and widgets. IDs from
// 0x1B9B00 on, the merge-mode lists and their parts from 0x1B9E00 on.
#pragma once

#include "IDs.h"

// The view resource and the widget are numbered apart: this one is a resource number, while
// kVarLinkPanel below is the widget under which the list helpers look for the panel's lists.
inline constexpr RsrcID kVarLinkPanelRsrcID{200};
inline constexpr WidgetID kVarLinkPanel{0x1B9B00};

inline constexpr WidgetID kVlpKeyLabel{0x1B9B01};
inline constexpr WidgetID kVlpKey{0x1B9B02};
// The record and rule drop-downs hold the choice. The two lists of the merge mode mirror them, and
// a pick in a list is first carried over to its drop-down.
inline constexpr WidgetID kVlpRecordPopup{0x1B9B04};
inline constexpr WidgetID kVlpCriteriaPopup{0x1B9B06};
inline constexpr WidgetID kVlpStylePopup{0x1B9B08};
inline constexpr WidgetID kVlpLock{0x1B9B09};
inline constexpr WidgetID kVlpLockIcon{0x1B9B0A};
inline constexpr WidgetID kVlpMergeNow{0x1B9B0B};
inline constexpr WidgetID kVlpNext{0x1B9B0C};
inline constexpr WidgetID kVlpPrevious{0x1B9B0D};
inline constexpr WidgetID kVlpRemove{0x1B9B0E};
inline constexpr WidgetID kVlpAssign{0x1B9B0F};
inline constexpr WidgetID kVlpDefinitionTitle{0x1B9B11};
inline constexpr WidgetID kVlpKeyEntryPopup{0x1B9B13};
inline constexpr WidgetID kVlpNote1{0x1B9B14};
inline constexpr WidgetID kVlpNote2{0x1B9B16};
inline constexpr WidgetID kVlpNote3{0x1B9B18};
inline constexpr WidgetID kVlpAuxKeys{0x1B9B19};
inline constexpr WidgetID kVlpEditRecord{0x1B9B1B};
inline constexpr WidgetID kVlpEditCriteria{0x1B9B1C};
inline constexpr WidgetID kVlpEditStyle{0x1B9B1D};
inline constexpr WidgetID kVlpEditDefinitions{0x1B9B1E};
inline constexpr WidgetID kVlpModeToggle{0x1B9B1F};
// In the price mode UpdateStates shows and hides the numbers 0x1B9B20 to 0x1B9B26 as one run. This
// widget and the next three lie in that run, so they must keep their numbers, and an unrelated
// widget must not take a free one between them.
inline constexpr WidgetID kVlpFirstColumn{0x1B9B21};
inline constexpr WidgetID kVlpLastColumn{0x1B9B23};
inline constexpr WidgetID kVlpMethod{0x1B9B25};
inline constexpr WidgetID kVlpTaggerPrefs{0x1B9B26};
// Lies one past that run, so the table tagging face does not show or hide it.
inline constexpr WidgetID kVlpAm{0x1B9B27};
inline constexpr WidgetID kVlpRefresh{0x1B9BE4};
inline constexpr WidgetID kVlpKeyPaste{0x1B9BE5};
inline constexpr WidgetID kVlpNote1Paste{0x1B9BE6};
inline constexpr WidgetID kVlpNote2Paste{0x1B9B28};
inline constexpr WidgetID kVlpNote3Paste{0x1B9B29};
inline constexpr WidgetID kVlpAuxKeysPaste{0x1B9BE7};
inline constexpr WidgetID kVlpPreflight{0x1B9BE8};
inline constexpr WidgetID kVlpCheckRule{0x1B9BE9};
inline constexpr WidgetID kVlpRulePopup{0x1B9BEB};
inline constexpr WidgetID kVlpPreview{0x1B9BEC};
inline constexpr WidgetID kVlpExpand{0x1B9E8F};
inline constexpr WidgetID kVlpRecordList{0x1B9E92};
inline constexpr WidgetID kVlpRecordListIcon{0x1B9E8E};
inline constexpr WidgetID kVlpRecordListName{0x1B9E94};
// Has no row for the none entry of the rule drop-down, so its row 0 is entry 1 there.
inline constexpr WidgetID kVlpRuleList{0x1B9E95};
inline constexpr WidgetID kVlpRuleListName{0x1B9E99};
inline constexpr WidgetID kVlpSwatch{0x1B9E96};
inline constexpr WidgetID kVlpSwatchAlso{0x1B9E97};
// The list rows' element resources.
inline constexpr WidgetID kVlpRecordRow{0x1B9E93};
inline constexpr WidgetID kVlpRuleRow{0x1B9E98};
