// PdfItemListExport: the host's export of a list of page items
// (host/sdk/PDFItemListExport.h).
#pragma once

#include "PDFItemListExport.h"
