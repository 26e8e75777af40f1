// The two whole-document link passes of the menu: removing every link's
// information (frame links with their rules, text link marks, the page
// rules) and applying the placeholder search-and-replace settings to every
// link, each in one command sequence on the front document (undone as one
// step). The proof of one page item is ProofDocument
// (engine/convert/ItemLinkOperations.h). Main thread only.
#pragma once

void RemoveLinkInfo();
void SearchReplacePlaceholders();
