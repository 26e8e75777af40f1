// Drawing document pages into a PDF writer: the page's boxes from the
// export settings, the page flipped into the port's y-down space, and the
// renderer's walk. What a page shows is the document as it stands when the
// call is made.
#pragma once

#include <string>
#include <vector>

#include "DrawEventHook.h"
#include "FormRecording.h"
#include "HostExport.h"
#include "IDataBase.h"
#include "PDFExportSettings.h"
#include "PageRenderer.h"
#include "PdfWriter.h"
#include "UID.h"

namespace host::pdf {

// The writer options an export of `db`'s document takes: its name as the
// title, compression as the settings say.
HOST_API WriterOptions OptionsForDocument(IDataBase* db, const PDFExportSettings& settings);

// Writes `page` of `db` as the writer's next page; warnings are appended.
// With `recorder` the walk draws through it (it passes everything on to the
// page's port).
HOST_API bool ExportPage(PdfWriter& writer, IDataBase* db, UID page, const PDFExportSettings& settings,
                         std::vector<std::string>* warnings, DrawEventHook* hook = nullptr,
                         const RenderOptions& options = {}, RecordingPort* recorder = nullptr);

// Draws `items` (spread coordinates of their spread) into a new form
// XObject whose box is `bounds` (spread coordinates, y down); answers the
// form's ID, 0 on failure.
HOST_API int32_t ExportItemsToForm(PdfWriter& writer, IDataBase* db, const std::vector<UID>& items,
                                   const PMRect& bounds, std::vector<std::string>* warnings,
                                   DrawEventHook* hook = nullptr, const RenderOptions& options = {});

}  // namespace host::pdf
