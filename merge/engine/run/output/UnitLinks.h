// CountUnitLinks: at the end of each range merge, how many linked graphics
// (placed files) each output unit of the merged document holds, into the
// unit's copy entry (VNCVSpreadCopy::linkCount), where the drivers' table
// queries read it. With a one-page template spread a copy entry is a page
// of the document; entries past the document's pages count none.
#pragma once

class IDocument;

void CountUnitLinks(IDocument* document);
