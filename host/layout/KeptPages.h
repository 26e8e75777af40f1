// KeptPages: the pages of each spread of a database with where they stand,
// kept between two changes of the objects they follow from.
//
// A merge changes text and frames record after record but seldom a spread,
// a layer or a page, while it asks for the pages of a spread, an item's
// page and a page's place for every item it walks and draws. What is kept
// here follows only from the spreads and master spreads (their spread
// layers), the spread layers (their children, their document layer), the
// document layers (which one is the pages layer) and the pages (their
// size): it is dropped as soon as the database's change log shows a change
// to an object of one of those classes, undo, redo and rollback included.
//
// Where a top-level item stands is kept with them, and also dropped when
// the item changes.
//
// Only a live host database is kept for; the answer is null otherwise, and
// the callers work it out as they would without. A pointer answered stays
// good until the next call for the same database.
#pragma once

#include <vector>

#include "IDataBase.h"
#include "PMRect.h"
#include "UID.h"

namespace host::layout {

struct KeptPage {
    UID page;
    PMReal x = 0;   // the page's inner origin in its spread, left to right
    PMRect bounds;  // its path bounds in spread space
    bool sized = false;  // it has a page geometry, of this width and height
    PMReal width = 0, height = 0;
};

// The pages of `spread`, left to right; null when `spread` is no spread or
// `db` no live host database.
const std::vector<KeptPage>* KeptPagesOf(const IDataBase* db, UID spread);

// Where the top-level item `top` stands: its spread and its path bounds in
// spread space. Kept for an item on a spread layer of a spread whose bounds
// are its own path's (not a group's, which follow its members), until the
// item itself changes; false, and nothing set, for any other item.
bool KeptPlacingOf(const IDataBase* db, UID top, UID* spread, PMRect* bounds);

// The index of `page` among the document's pages (-1: none of its spreads
// holds it). Kept with the pages, and also dropped when the document's list
// of spreads changes; false when `db` is no live host database.
bool KeptDocumentPageIndex(const IDataBase* db, UID page, int32_t* index);

// The pages of a spread as the tree holds them, worked out afresh.
std::vector<UID> ListPagesOf(const IDataBase* db, UID spread);

}  // namespace host::layout
