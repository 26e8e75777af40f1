/*
 * Writes a list of page items as one PDF page sized to their joint spread bounds plus the bleeds.
 * The bounds fix the page boxes, the writer opens the file, and a renderer draws through a
 * y-flipped port. Failures go through one helper that sets the reason and the global error code.
 */
#include "PdfItemListExport.h"

#include "DrawEventDispatcher.h"
#include "GlobalErrorCode.h"
#include "LayoutModel.h"
#include "PageRenderer.h"
#include "PdfPageExport.h"
#include "PdfPort.h"

namespace host::pdf {

int32_t ExportUIDListToPDF(IDataBase* db, const std::vector<UID>& items, const std::string& path,
                           const PDFExportSettings& settings, int32_t* count, std::string* why) {
    const auto fail = [why](const std::string& reason) {
        if (why) *why = reason;
        SetGlobalErrorCode(kFailure);
        return kFailure;
    };
    PMRect bounds;
    bool any = false;
    for (UID item : items) {
        if (!db || !host::layout::IsPageItem(db, item)) continue;
        const PMRect r = host::layout::SpreadBounds(db, item);
        // The first item replaces the bounds, so the default rectangle never widens the union.
        bounds = any ? host::layout::UnionRect(bounds, r) : r;
        any = true;
    }
    if (!any) return fail("no page item to export");
    PMReal b[4];  // top, bottom, inside (left), outside (right)
    settings.EffectiveBleeds(b);
    const PMReal width = b[2] + bounds.Width() + b[3], height = b[0] + bounds.Height() + b[1];
    std::string error;
    std::unique_ptr<PdfWriter> writer = PdfWriter::OpenFile(path, OptionsForDocument(db, settings), &error);
    if (!writer) return fail(error);
    const PMRect media(0, 0, width, height);
    // PDF space counts up from the bottom, so the bottom bleed b[1] is the lower offset here.
    const PMRect trim(b[2], b[1], b[2] + bounds.Width(), b[1] + bounds.Height());
    writer->BeginPage(PageBoxes{media, media, trim, media});
    {
        PdfPort port(*writer);
        port.Concat(PMMatrix(1, 0, 0, -1, 0, height));
        DispatchingDrawHook hook(SessionDrawEventDispatcher(), UIDRef(), true);
        RenderOptions options;
        options.omitEPS = settings.omitEPS;
        options.omitPictures = settings.omitTIFF;
        PageRenderer renderer(db, &port, &hook, options);
        // With Left() 100 and an inside bleed of 10, x = 100 lands at 10, the trim's left edge.
        renderer.RenderItems(items, PMMatrix(1, 0, 0, 1, b[2] - bounds.Left(), b[0] - bounds.Top()));
    }
    writer->EndPage();
    if (!writer->Close(&error)) return fail(error);
    if (count) ++*count;
    return kSuccess;
}

}  // namespace host::pdf
