// The view resources and widgets of the chart tagger panel and the two
// dialogs that confirm a chart run.
#pragma once

#include "IDs.h"

// Chart run set-up: the effort code and the pages.
inline constexpr RsrcID kSarnetSetupDialogRsrcID{285};
inline constexpr WidgetID kSarnetSetupEffortCodeText{0x1B9E20};
inline constexpr WidgetID kSarnetSetupPagesText{0x1B9E22};

// Page-number warning: the pages asked for (A) or the document's (B).
inline constexpr RsrcID kSarnetPgNumWarnDialogRsrcID{286};
inline constexpr WidgetID kSarnetPgNumWarnChooseA{0x1B9E2C};
inline constexpr WidgetID kSarnetPgNumWarnChooseB{0x1B9E2D};
inline constexpr WidgetID kSarnetPgNumWarnListA{0x1B9E2E};
inline constexpr WidgetID kSarnetPgNumWarnListB{0x1B9E2F};

// Chart tagger panel.
inline constexpr RsrcID kSarnetChartTaggerPanelRsrcID{287};
inline constexpr WidgetID kSarnetChartTaggerPanel{0x1B9E36};
inline constexpr WidgetID kSarnetChartTaggerIcon{0x1B9E30};
inline constexpr WidgetID kSarnetChartTaggerNameText{0x1B9E33};
inline constexpr WidgetID kSarnetChartTaggerRemoveButton{0x1B9E34};
inline constexpr WidgetID kSarnetChartTaggerAssignButton{0x1B9E35};
inline constexpr WidgetID kSarnetChartTaggerKindPopup{0x1B9E37};
inline constexpr WidgetID kSarnetChartTaggerShowCheckBox{0x1B9E38};
inline constexpr WidgetID kSarnetChartTaggerInfoText{0x1B9E39};
inline constexpr WidgetID kSarnetChartTaggerRefreshButton{0x1B9E3A};
