// A PDF/VT job written the way the export writes one, for the tests and the
// benchmarks of what reads such files: `records` records of `perRecord`
// pages, each record a document part (root, record and page levels) with
// its number as metadata ("Record"), each record's leaf and pages written
// as the record closes; each page's content starts "% page n" (n from 1).
#pragma once

#include <string>
#include <vector>

#include "PdfDocumentParts.h"
#include "PdfPort.h"
#include "PdfWriter.h"

namespace hosttest {

inline bool WritePdfVtJob(const std::string& path, int records, int perRecord) {
    std::string error;
    host::pdf::WriterOptions options;
    options.standard = host::pdf::PdfStandard::kPdfVT1;
    auto writer = host::pdf::PdfWriter::OpenFile(path, options, &error);
    if (!writer) return false;
    writer->KeepPageDictionaries();
    host::pdf::PdfDocumentParts parts;
    parts.SetNodeNames({WideString(std::u16string_view(u"Root")), WideString(std::u16string_view(u"Record")),
                        WideString(std::u16string_view(u"Page"))});
    parts.SetHierarchy(true);
    parts.SetRecordLevel(1);
    const int32_t root = parts.CreateRootNode();
    std::vector<int32_t> written(std::size_t(records * perRecord), -1);
    const PMRect box(0, 0, 300, 400);
    for (int r = 0; r < records; ++r) {
        for (int k = 0; k < perRecord; ++k) {
            const int page = r * perRecord + k;
            writer->BeginPage(host::pdf::PageBoxes{box, box, box, box});
            writer->Content()->Ops().append("% page " + std::to_string(page + 1) + "\n");
            host::pdf::PdfPort port(*writer);
            port.MoveTo(PMPoint(20, 20));
            port.LineTo(PMPoint(100 + page % 100, 20));
            port.LineTo(PMPoint(60, 200));
            port.ClosePath();
            const PortColor fill = PortColor::CMYK(0, 0, 0, 1);
            port.PaintPath(&fill, nullptr, nullptr);
            if (!writer->EndPage()) return false;
            written[std::size_t(page)] = page;
        }
        const int32_t record = parts.CreateNode(root);
        parts.AttachMetadata(record, {PDFPartMetadata{"Record", std::to_string(r + 1), {}}});
        const int32_t leaf = parts.CreateNode(record);
        for (int k = 0; k < perRecord; ++k) parts.AddPage(leaf, r * perRecord + k, k + 1 == perRecord);
        parts.WriteClosedLeaves(*writer, written);
    }
    parts.Write(*writer, written);
    return writer->Close(&error);
}

}  // namespace hosttest
