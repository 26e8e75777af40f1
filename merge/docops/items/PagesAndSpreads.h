// Page-item utilities: pages and spreads. Plain questions over the host's
// page, spread and master lists; none changes the document.
#pragma once

#include <cstdint>
#include <functional>

#include "UIDRef.h"
#include "strings/PStr255.h"

class IDocument;

// Each item on each page of the spread (`spread` a spread or master spread
// reference), page by page in the host's order, until `visit` answers
// false; false when it stopped the visit.
bool VisitItemsOnSpreadPages(const UIDRef& spread, const std::function<bool(const UIDRef& item)>& visit);

// Searches the master spreads in order, and their pages in order, for
// `page`: 1 found (the outs hold its place), else 0.
int16_t FindPageInMasterSpreads(IDocument* document, UID page, int32_t* masterIndex, int32_t* pageIndex);
// The spread and the page within it of the document page at `pageIndex`
// (0-based): 1 found, else 0; the spread index is -1 without a page list.
int16_t GetSpreadAndPageIndex(IDocument* document, int32_t pageIndex, int32_t* spreadIndex, int32_t* pageInSpread);
int16_t GetSpreadIndexOfPage(IDocument* document, int32_t pageIndex, int32_t* spreadIndex);
// The name the other subsystems know GetSpreadAndPageIndex by.
int16_t GetPageByIndex(IDocument* document, int32_t pageIndex, int32_t* spreadIndex, int32_t* pageInSpread);

// Steps out of anchored positions (the item becomes the outermost item) and
// gives that item's owner page (kInvalidUID when none) in `page` and back.
UID GetItemPageRef(UID* page, UIDRef* item);
// Every out given starts as -1 or empty; an invalid item leaves them so.
void GetItemPageInfo(UIDRef* item, int32_t* pageIndex, int32_t* spreadIndex, unsigned char* pageName,
                     unsigned char* documentName, int16_t includePrefix, int16_t absolute, int16_t useStyle,
                     int16_t* isMaster);
void GetPageInfo(const UIDRef& page, int32_t* pageIndex, int32_t* spreadIndex, unsigned char* pageName,
                 unsigned char* documentName, int16_t includePrefix, int16_t absolute, int16_t useStyle,
                 int16_t* isMaster);

// The page information of a link's page (GetPageInfo) and of an item's
// page (GetItemPageInfo, the caller's reference left as it is).
void GetTextLinkInfo(const UIDRef& page, int32_t* pageIndex, int32_t* spreadIndex, unsigned char* pageName,
                     unsigned char* documentName, int16_t includePrefix, int16_t absolute, int16_t useStyle,
                     int16_t* isMaster);
void GetItemLinkInfo(const UIDRef& item, int32_t* pageIndex, int32_t* spreadIndex, unsigned char* pageName,
                     unsigned char* documentName, int16_t includePrefix, int16_t absolute, int16_t useStyle,
                     int16_t* isMaster);

// The items on the document's pages (each page's top-level items, spread
// by spread) that the driver manager takes (selector 909) and that carry
// links. An item on two pages counts twice.
int32_t CountLinkedItems(IDocument* document);

// 1 when the master spread that holds `item`, or a master based on it, is
// applied to at least one document page.
int16_t IsMasterSpreadInUse(IDataBase* db, UID item);
