// Refreshing the layout views of documents after links, tags or their
// display changed. A document without a window has no view to refresh.
// Main thread only.
#pragma once

class IDocument;

// Every open document's views, in the order the documents were opened.
// The idle task calls it when a redraw is pending.
void QueryFrontLayoutControl();
// The views of one document (after a merge of it); nothing for null.
void InvokeItemUtility(IDocument* document);
