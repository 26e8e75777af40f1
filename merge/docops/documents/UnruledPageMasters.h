// Detaching the masters from the document pages that carry no page rule of
// kind 23 or 24 before a merge builds its pages, so those pages no longer
// depend on a master: the master items they show are overridden onto them
// first (locked layers unlocked for it and locked again), then no master is
// applied to them. Checks that write no output (preview, shortest and
// longest line, preflight, test) keep their masters. When the rules module
// is absent every page counts as unruled. Main thread only.
#pragma once

class IDocument;

void DetachMastersFromUnruledPages(IDocument* document);
// Clears the allow-override setting of every item on the master pages.
void ClearMasterItemFlags(IDocument* document);
