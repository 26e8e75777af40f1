// The masters of pages by their page rules. Detaching the masters from the
// document pages that carry no page rule of
// kind 23 or 24 before a merge builds its pages, so those pages no longer
// depend on a master: the master items they show are overridden onto them
// first (locked layers unlocked for it and locked again), then no master is
// applied to them. Checks that write no output (preview, shortest and
// longest line, preflight, test) keep their masters. When the rules module
// is absent every page counts as unruled. Main thread only.
//
// The other way round, a master is applied to the pages that do carry page
// rules of those kinds.
#pragma once

#include <cstdint>

#include "UIDRef.h"

class IDocument;

void DetachMastersFromUnruledPages(IDocument* document);
// Clears the allow-override setting of every item on the master pages.
void ClearMasterItemFlags(IDocument* document);
// The master spread at `masterIndex` applied to the pages whose rules
// module answer holds a rule of kind 23 or 24 (no master first, then that
// one), the document recomposed: the last command's result; 1 when nothing
// was done (no document, no such master, no such page).
int32_t ApplyMasterToRulePages(const UIDRef& document, int32_t masterIndex);
