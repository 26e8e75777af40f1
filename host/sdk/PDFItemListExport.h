// PDFItemListExport: a PDF export of a list of page items: one page whose
// media box is the union of the items' bounds grown by the bleeds of
// `settings`, drawing only those items (each with what it holds) through
// the session's draw-event dispatcher with the output flag.
//
// Contract: answers the global error code (0 on success; no file is left
// on failure, and `error`, when given, says why: "cannot write PATH:
// REASON" for a write that failed); on success `count`, when given, grows
// by one.
#pragma once

#include <string>
#include <vector>

#include "HostExport.h"
#include "PDFExportSettings.h"
#include "UIDRef.h"

namespace host::pdf {

HOST_API int32_t ExportUIDListToPDF(IDataBase* db, const std::vector<UID>& items, const std::string& path,
                                    const PDFExportSettings& settings, int32_t* count = nullptr,
                                    std::string* error = nullptr);

}  // namespace host::pdf
