// The index tagger panel (widget 0x13C721): five columns to compose a tag
// from the two lists, the tags of the selected items below them, and the
// buttons that put tags on items and edit the lists.
#pragma once

#include <array>
#include <cstdint>

#include "IDs.h"
#include "panels/IndexTaggerColumns.h"
#include "panels/IndexTaggerDialogData.h"
#include "tags/IndexTag.h"

class IPanelControlData;

// Column list views (manufacturer, levels 1-4), their containers, frames,
// header labels and order toggles, and current-entry texts.
inline constexpr int32_t kColumnListWidget = 0x13C738;
inline constexpr int32_t kColumnContainerWidget = 0x13C73D;
inline constexpr int32_t kColumnHeaderWidget = 0x13C76A;  // label, then toggle, per column
inline constexpr WidgetID kMfgEntryTextWidget{0x13C74F};
inline constexpr int32_t kLevelEntryTextWidget = 0x13C74B;
inline constexpr WidgetID kTagListWidget{0x13C742};
inline constexpr WidgetID kTagMfgFieldWidget{0x13C74A};
inline constexpr int32_t kTagLevelFieldWidget = 0x13C746;
inline constexpr WidgetID kColumnAreaWidget{0x13C781};
inline constexpr WidgetID kRowTextWidget{0x13C744};

inline constexpr WidgetID kCopyTagsButton{0x13C726};
inline constexpr WidgetID kPasteTagsButton{0x13C727};
inline constexpr WidgetID kAppendTagsButton{0x13C728};
inline constexpr WidgetID kAddListEntryButton{0x13C72B};
inline constexpr WidgetID kDeleteListEntryButton{0x13C72C};
inline constexpr WidgetID kOpenListButton{0x13C72D};
inline constexpr WidgetID kSaveListButton{0x13C72E};
inline constexpr WidgetID kTaggerPrefsButton{0x13C72F};
inline constexpr WidgetID kNewTagButton{0x13C732};
inline constexpr WidgetID kReplaceTagButton{0x13C733};
inline constexpr WidgetID kDeleteTagButton{0x13C734};
inline constexpr WidgetID kClearTagsButton{0x13C735};
inline constexpr WidgetID kTagPropertiesButton{0x13C7FF};
inline constexpr WidgetID kBuildIndexButton{0x13C761};
inline constexpr WidgetID kTaggerActionButton{0x13C723};
inline constexpr WidgetID kPageProofButton{0x13C724};

inline WidgetID ColumnWidget(int32_t first, int32_t column) { return WidgetID(first + column); }
// The current-entry text of a column (0 manufacturer, 1-4 levels).
inline WidgetID ColumnEntryTextWidget(int32_t column) {
    return column == 0 ? kMfgEntryTextWidget : WidgetID(kLevelEntryTextWidget + column - 1);
}

// What the panel holds while the application runs: its data object, the
// order of each column and the tag clipboard.
struct IndexTaggerPanelState {
    IndexTaggerDialogData data;
    std::array<bool, kTaggerColumnCount> descending{};
    IndexTagList clipboard;
};
IndexTaggerPanelState& TaggerPanelState();

// The rules of the tag buttons, from: S one item selected with the
// selection tool, H the selection has tags, R a tag row is chosen, E a
// manufacturer or level-1 entry is chosen, C the clipboard holds tags.
struct TaggerButtonStates {
    bool newTag, replaceTag, properties, deleteTag, clearTags, copyTags, pasteTags, appendTags;
};
TaggerButtonStates TaggerTagButtonStates(bool s, bool h, bool r, bool e, bool c);

// The left and right edges the shown columns take in an area: a column of
// width 0 or less is hidden ({0, 0}); each shown one gets its share of the
// area less 10 points per shown column, rounded, 10 points apart.
std::array<std::array<PMReal, 2>, kTaggerColumnCount> TaggerColumnEdges(
    const int32_t (&widths)[kTaggerColumnCount], PMReal left, PMReal right);

// A tag row's text: its number from 1, and "*" when the tag has a page text.
PMString TagRowText(int32_t row, const IndexTag& tag);

// The panel's operations over its widgets.
void RefreshColumns(IPanelControlData* panel, int32_t start);
void SetActiveColumn(IPanelControlData* panel, int32_t column, bool hilite);
void ToggleColumnOrder(IPanelControlData* panel, int32_t headerWidget);
void MoveActiveColumn(IPanelControlData* panel, bool forward);
void ColumnSelectionChanged(IPanelControlData* panel, int32_t column);
void RefreshTagList(IPanelControlData* panel);
// Selects the tag row alone and records it.
void SelectTagRow(IPanelControlData* panel, int32_t row);
void UpdateTaggerButtons(IPanelControlData* panel);
// Performs a plug-in action in the active context.
void PerformTaggerAction(int32_t action);
void LayoutTaggerColumns(IPanelControlData* panel, PMReal dx, PMReal dy);
