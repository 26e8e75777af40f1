/*
 * Draws document content into an open PdfWriter, either as a page with its boxes and bleeds or as
 * a form XObject cropped to given bounds. Both paths begin the page or form, flip a PdfPort to
 * y-down space, let a PageRenderer draw, append its warnings and then close what they began. The
 * writer options come from the same settings.
 */
#include "PdfPageExport.h"

#include "IDocument.h"
#include "LayoutModel.h"
#include "PdfPort.h"

namespace host::pdf {

WriterOptions OptionsForDocument(IDataBase* db, const PDFExportSettings& settings) {
    WriterOptions options;
    options.compress = settings.compress;
    options.standard = settings.standard == kPDFStandardVT1  ? PdfStandard::kPdfVT1
                       : settings.standard == kPDFStandardX4 ? PdfStandard::kPdfX4
                                                             : PdfStandard::kNone;
    options.outputProfile = settings.outputProfile;
    // A null database or one without a document at its root leaves the title at its default.
    if (InterfacePtr<IDocument> document = layout::Query<IDocument>(db, db ? db->GetRootUID() : kInvalidUID, IID_IDOCUMENT))
        options.title = document->GetDocumentName().GetUTF8String();
    return options;
}

bool ExportPage(PdfWriter& writer, IDataBase* db, UID page, const PDFExportSettings& settings,
                std::vector<std::string>* warnings, DrawEventHook* hook, const RenderOptions& options,
                RecordingPort* recorder) {
    if (!layout::IsPage(db, page)) return false;
    const PMRect size = layout::PathBox(db, page);
    const PDFExportSettings::Boxes boxes = settings.PageBoxes(size.Width(), size.Height());
    if (!writer.BeginPage(PageBoxes{boxes.media, boxes.bleed, boxes.trim, boxes.crop})) return false;
    PdfPort port(writer);
    // Page space (y down, origin at the page's top left) onto PDF space.
    port.Concat(PMMatrix(1, 0, 0, -1, boxes.trim.Left(), boxes.trim.Bottom()));
    // The port is a local, so the recorder is attached just for the walk and detached before the
    // port goes away.
    if (recorder) recorder->SetInner(&port);
    // Items in the bleed print: the page reaches as far as the bleeds.
    RenderOptions reaching = options;
    PMReal b[4];
    settings.EffectiveBleeds(b);  // top, bottom, inside (left), outside (right)
    // The order changes here from top, bottom, left, right to left, top, right, bottom.
    reaching.bleed[0] = b[2], reaching.bleed[1] = b[0], reaching.bleed[2] = b[3], reaching.bleed[3] = b[1];
    PageRenderer renderer(db, recorder ? static_cast<GraphicsPort*>(recorder) : &port, hook, reaching);
    const bool drawn = renderer.RenderPage(page);
    if (recorder) recorder->SetInner(nullptr);
    if (warnings) warnings->insert(warnings->end(), renderer.Warnings().begin(), renderer.Warnings().end());
    // EndPage stands first so that the page is closed even when drawing failed.
    return writer.EndPage() && drawn;
}

int32_t ExportItemsToForm(PdfWriter& writer, IDataBase* db, const std::vector<UID>& items, const PMRect& bounds,
                          std::vector<std::string>* warnings, DrawEventHook* hook, const RenderOptions& options) {
    if (!writer.BeginForm(PMRect(0, 0, bounds.Width(), bounds.Height()))) return 0;
    PdfPort port(writer);
    // For a height of 200, y = 0 maps to 200 and y = 200 to 0.
    port.Concat(PMMatrix(1, 0, 0, -1, 0, bounds.Height()));
    PageRenderer renderer(db, &port, hook, options);
    // Moves the top left of the bounds to the form's origin.
    renderer.RenderItems(items, PMMatrix(1, 0, 0, 1, -bounds.Left(), -bounds.Top()));
    if (warnings) warnings->insert(warnings->end(), renderer.Warnings().begin(), renderer.Warnings().end());
    return writer.EndForm();
}

}  // namespace host::pdf
