// The chart-tag walks: collecting the page items of one chart, counting
// them over a page range, and what decides whether the sort walk before a
// chart merge runs. Main thread only.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "UIDList.h"
#include "strings/PStr255.h"

class IDocument;

// Walks pages `firstPage`..`lastPage` (1-based; 0 and 0: every page) with
// VNCVSarnetChartTagFrameCallback for `chartName`, removing the collected
// items' tags when `removeTags` is set. `items` (may be null) receives each
// collected item once. The number of items collected (each once); 0
// without document.
int32_t CollectSarnetChartFrames(IDocument* document, const PMString& chartName, int32_t firstPage,
                                 int32_t lastPage, int32_t removeTags, UIDList* items = nullptr);
// How many page items on those pages carry a chart tag named `chartName`;
// nothing is removed (`flag` is kept for the callers' argument list).
int32_t SortSarnetChartFrames(IDocument* document, const PMString& chartName, int32_t firstPage, int32_t lastPage,
                              int32_t flag);

// Whether a chart merge sorts its tagged frames first: `sarnetMode` 3 with
// one of the two options on. Nothing in the preferences file holds them:
// they stay off (no sort) until a caller sets them for the session.
struct SarnetRunSettings {
    int32_t sarnetMode = 0;
    uint8_t sarnetOptions[2] = {0, 0};
};
SarnetRunSettings& SarnetSettings();

// The dialog step of the sort text: shows the sort key (the effort code)
// and the group list (the pages) for confirmation, and, when the pages
// differ from `documentPages` (the document's page names joined by ","),
// lets the user choose one of the two. Both names may change; 0 when the
// user cancelled either dialog, else 1. Installed by the user interface at
// start-up; without it the sort text is taken as it reads.
using SarnetSetupProc = int16_t (*)(PStr255 key, PStr255 groups, const PStr255 documentPages);
SarnetSetupProc& SarnetSetupDialogs();

// The document's page names (as the page list shows them), joined by ",",
// cut at 255 bytes.
void GetDocumentPageNames(IDocument* document, PStr255 names);
