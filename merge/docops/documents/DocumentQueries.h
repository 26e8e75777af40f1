// Collections and questions over the front document and its pages: the
// items of the page a layout view shows or of one spread, the page a view
// shows, the tag-display settings, the front document's text total and the
// anchored-item test. They keep no state.
#pragma once

#include <cstdint>

#include "UIDList.h"
#include "UIDRef.h"

class IDocument;
class ILayoutControlData;

// The items of the page the view shows (a master page's items when it shows
// one); with keepGroups 0 the members of groups take part one by one. Then
// filtered by kind (ItemMatchesKind). Empty when no page is found.
void CollectCurrentPageItems(IDocument* document, const ILayoutControlData* view, int32_t kind,
                             int16_t keepGroups, UIDList* items);
// The same over every page of the spread at `spreadIndex`, in page order.
void CollectSpreadItems(IDocument* document, int32_t spreadIndex, int32_t kind, int16_t keepGroups,
                        UIDList* items);
// Steps of both collections on a list of its own: with keepGroups 0 the
// leaves of its groups are appended (the groups stay), then the entries
// ItemMatchesKind refuses are removed.
void ExpandAndFilterItems(UIDList* list, int32_t kind, int16_t keepGroups);
// The page the view shows; kInvalidUID when it shows no document.
void GetCurrentPageOfView(const ILayoutControlData* view, UID* page);
// The front document's settings; 0 without a front document.
int16_t AreDataTagsDisplayed();
int16_t AreSarnetChartTagsDisplayed();
// Total length of all stories of the front document, end marks included (0
// without one). Returns 0.
int32_t CountFrontDocumentText(int32_t* total);
// 1 when the item's parent is an owned item of a story (an anchored object).
int16_t IsAnchoredItem(const UIDRef& item);
