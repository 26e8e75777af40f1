// The page list that ends an index line: the entry's page references in
// order, repeated page texts once, consecutive pages joined into ranges
// when the preferences ask for it.
#pragma once

#include <vector>

#include "collect/IndexEntry.h"
#include "output/IndexTextOutput.h"
#include "output/IndexWriterSettings.h"

// Orders `pages` (references with a page text first, by that text, then
// the others by page number), drops repeated page texts and writes the
// list with its prefix and separators.
void WritePageList(IndexTextOutput& out, std::vector<PageRef>& pages, const IndexWriterSettings& settings);
// The page text; without one the page number, or the page label when the
// preferences show labels.
void WritePageRef(IndexTextOutput& out, const PageRef& page, const IndexWriterSettings& settings);
