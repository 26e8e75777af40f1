// Builds small PDFs for the platform tests with qpdf itself: numbered
// pages ("Page n" on each), optionally with an outline entry per page and a
// document-part tree of one part per page.
#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <memory>
#include <string>

// Adds the pages first and then builds the optional trees, whose entries refer to the finished
// page objects. `textY` is the height of the text on the page, for tests that lay one PDF over
// another.
inline void WriteNumberedPdf(const std::string& path, int pages, bool outlines = false, bool parts = false,
                             int textY = 600) {
    QPDF pdf;
    pdf.emptyPDF();
    // One indirect font object is shared by the pages' resources.
    auto font = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    QPDFPageDocumentHelper helper(pdf);
    for (int i = 1; i <= pages; ++i) {
        auto resources = QPDFObjectHandle::newDictionary();
        auto fonts = QPDFObjectHandle::newDictionary();
        fonts.replaceKey("/F1", font);
        resources.replaceKey("/Font", fonts);
        auto page = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>"));
        page.replaceKey("/Resources", resources);
        std::string text = "BT /F1 24 Tf 100 " + std::to_string(textY) + " Td (Page " + std::to_string(i) + ") Tj ET\n";
        page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, text));
        // False adds the page at the end, which keeps page i in position i.
        helper.addPage(QPDFPageObjectHelper(page), false);
    }
    auto all = pdf.getAllPages();
    auto root = pdf.getRoot();
    if (outlines) {
        auto top = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
        // Stays uninitialized until the first item exists, which is how the loop knows to set
        // /First instead of linking back.
        QPDFObjectHandle previous;
        for (int i = 0; i < pages; ++i) {
            auto item = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            item.replaceKey("/Title", QPDFObjectHandle::newString("Page " + std::to_string(i + 1)));
            item.replaceKey("/Parent", top);
            auto dest = QPDFObjectHandle::newArray();
            // The destination is the page followed by /Fit, so readers of the file find the page
            // at array index 0.
            dest.appendItem(all[i]);
            dest.appendItem(QPDFObjectHandle::newName("/Fit"));
            item.replaceKey("/Dest", dest);
            if (previous.isInitialized()) {
                previous.replaceKey("/Next", item);
                item.replaceKey("/Prev", previous);
            } else {
                top.replaceKey("/First", item);
            }
            previous = item;
        }
        // After the loop, `previous` is the last item made.
        top.replaceKey("/Last", previous);
        top.replaceKey("/Count", QPDFObjectHandle::newInteger(pages));
        root.replaceKey("/Outlines", top);
    }
    if (parts) {
        auto node = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /DPart >>"));
        auto kids = QPDFObjectHandle::newArray();
        for (int i = 0; i < pages; ++i) {
            auto leaf = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /DPart >>"));
            leaf.replaceKey("/Parent", node);
            // No /End is written, as each leaf covers one page.
            leaf.replaceKey("/Start", all[i]);
            all[i].replaceKey("/DPart", leaf);
            kids.appendItem(leaf);
        }
        // /DParts takes an array of arrays, so the leaves are wrapped once more as a single group.
        auto groups = QPDFObjectHandle::newArray();
        groups.appendItem(kids);
        node.replaceKey("/DParts", groups);
        auto partRoot = pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /DPartRoot >>"));
        partRoot.replaceKey("/DPartRootNode", node);
        node.replaceKey("/Parent", partRoot);
        root.replaceKey("/DPartRoot", partRoot);
    }
    QPDFWriter writer(pdf, path.c_str());
    writer.write();
}

// Collects the command's standard output until it ends. If the pipe cannot be opened, the result
// is empty and `status` is left untouched.
inline std::string RunCommand(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    // Waits for the command to finish and gives its wait status, which is 0 for a normal exit with
    // code 0.
    int rc = pclose(pipe);
    if (status) *status = rc;
    return out;
}

inline bool QpdfCheckPasses(const std::string& path) {
    // Starting from -1 makes a command that could not be started count as a failed check. qpdf
    // exits with a nonzero code for warnings too, so those also fail.
    int status = -1;
    RunCommand("qpdf --check '" + path + "' >/dev/null 2>&1", &status);
    return status == 0;
}

inline std::string PdfText(const std::string& path) { return RunCommand("pdftotext -layout '" + path + "' - 2>/dev/null"); }

// Answers -1 when qpdf cannot read the file, a value no real page count can equal, so a comparison
// fails without an exception.
inline int PdfPages(const std::string& path) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(path.c_str());
        return static_cast<int>(pdf.getAllPages().size());
    } catch (...) {
        return -1;
    }
}
