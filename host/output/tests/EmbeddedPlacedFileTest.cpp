// Embedded placed files are drawn from the bytes the document keeps: with
// their files deleted, a JPEG, a PNG, a PDF page and an EPS file, each placed
// on two pages, still show in the PDF, each written into it once.
#include <algorithm>

#include "ILinkUtils.h"
#include "IPlacedContent.h"
#include "OutputTestSupport.h"
#include "PdfPageExport.h"
#include "PlacedPdfSet.h"

using namespace outputtest;
using hosttest::TestHost;

namespace {

// The placed items under `uid`, depth first.
void PlacedItems(IDataBase* db, UID uid, std::vector<UID>* out) {
    if (host::layout::Has(db, uid, IID_IPLACEDCONTENT)) out->push_back(uid);
    for (UID child : host::layout::Children(db, uid)) PlacedItems(db, child, out);
}

TEST(EmbeddedPlacedFiles, DrawFromTheirKeptBytesOnceEachWhenTheirFilesAreGone) {
    TestHost host(NoPlugIns());
    const std::vector<std::pair<const char*, const char*>> placed = {
        {"image", "picture.jpg"}, {"image", "alpha.png"}, {"pdf", "placed.pdf"}, {"eps", "placed.eps"}};
    // Copies of the fixtures, so that they can be deleted.
    std::vector<std::string> copies;
    std::string items = "[";
    int top = 36;
    for (const auto& [type, name] : placed) {
        const std::string copy = TempPath(std::string("embedded-") + name);
        std::filesystem::copy_file(Fixture(name), copy, std::filesystem::copy_options::overwrite_existing);
        copies.push_back(copy);
        const std::string bounds = "[36, " + std::to_string(top) + ", 236, " + std::to_string(top + 100) + "]";
        if (items.size() > 1) items += ",";
        items += std::string("{\"type\": \"frame\", \"content\": \"graphic\", \"bounds\": ") + bounds +
                 ", \"items\": [{\"type\": \"" + type + "\", \"bounds\": " + bounds + ", \"file\": \"" + copy + "\"}]}";
        top += 150;
    }
    items += "]";
    const UIDRef doc = OpenDescription(std::string(R"({"format": "corvane-layout", "version": 1,
      "layers": [{"name": "Layer 1"}], "spreads": [{"pages": [{"size": [612, 792]}], "items": )") +
                                      items + R"(}, {"pages": [{"size": [612, 792]}], "items": )" + items + "}]}");
    IDataBase* db = doc.GetDataBase();
    ASSERT_TRUE(db);
    std::vector<UID> placedItems;
    for (UID spread : host::layout::Spreads(db)) PlacedItems(db, spread, &placedItems);
    ASSERT_EQ(placedItems.size(), 8u);
    auto links = Session<ILinkUtils>();
    ASSERT_TRUE(links);
    for (UID item : placedItems) ASSERT_EQ(links->Embed(UIDRef(db, item)), kSuccess);
    const std::string jpeg = ReadFile(copies[0]);
    ASSERT_FALSE(jpeg.empty());
    for (const std::string& copy : copies) std::filesystem::remove(copy);

    const std::string path = TempPath("embedded-output.pdf");
    std::string error;
    host::pdf::WriterOptions options;
    options.compress = false;
    auto writer = host::pdf::PdfWriter::OpenFile(path, options, &error);
    ASSERT_TRUE(writer) << error;
    std::vector<std::string> warnings;
    for (UID page : host::layout::DocumentPages(db))
        EXPECT_TRUE(host::pdf::ExportPage(*writer, db, page, PDFExportSettings(), &warnings));
    ASSERT_TRUE(writer->Close(&error)) << error;

    EXPECT_TRUE(warnings.empty()) << warnings.front();
    ASSERT_TRUE(QpdfChecks(path));
    const std::string pdf = ReadFile(path);
    EXPECT_EQ(Count(pdf, jpeg), 1);                  // the JPEG passed through, once
    EXPECT_EQ(Count(pdf, "/Subtype /Image"), 3);     // JPEG, PNG and the PNG's soft mask
    EXPECT_EQ(Count(pdf, "/Subtype /Form"), 2);      // the PDF page and the EPS
    EXPECT_EQ(Count(pdf, "0.5 g"), 0);               // no grey stand-ins
    for (int page = 1; page <= 2; ++page) {
        const std::string text = PdfText(path, page, page);
        EXPECT_NE(text.find("Placed page words"), std::string::npos) << text;
        EXPECT_NE(text.find("Words from the EPS"), std::string::npos) << text;
    }
    // The PNG (16 x 12 pixels) shows on both pages.
    const std::vector<std::string> rows = [&] {
        std::vector<std::string> lines;
        std::istringstream in(Tool({"pdfimages", "-list", path}));
        for (std::string line; std::getline(in, line);)
            if (Words(line).size() > 4 && Words(line)[2] == "image") lines.push_back(line);
        return lines;
    }();
    EXPECT_EQ(rows.size(), 4u);  // two pictures on each of two pages
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(),
                            [](const std::string& r) { return Words(r)[3] == "16" && Words(r)[4] == "12"; }),
              2);
}

}  // namespace

namespace {

// The digest of an embedded item's bytes is remembered while the item stays
// as it is; bytes embedded again after a relink are the ones drawn next.
TEST(EmbeddedPlacedFiles, BytesEmbeddedAgainAreTheOnesDrawnNext) {
    TestHost host(NoPlugIns());
    const std::string first = TempPath("embedded-first.jpg");
    const std::string second = TempPath("embedded-second.jpg");
    std::filesystem::copy_file(Fixture("picture.jpg"), first, std::filesystem::copy_options::overwrite_existing);
    // The same picture with a comment after its start marker: other bytes.
    std::string variant = ReadFile(first);
    ASSERT_GT(variant.size(), 2u);
    variant.insert(2, std::string("\xFF\xFE\x00\x07other", 9));
    {
        std::ofstream out(second, std::ios::binary | std::ios::trunc);
        out << variant;
    }
    const std::string original = ReadFile(first);
    const UIDRef doc = OpenDescription(std::string(R"({"format": "corvane-layout", "version": 1,
      "layers": [{"name": "Layer 1"}], "spreads": [{"pages": [{"size": [612, 792]}], "items": [
        {"type": "frame", "content": "graphic", "bounds": [36, 36, 236, 136],
         "items": [{"type": "image", "bounds": [36, 36, 236, 136], "file": ")") + first + R"("}]}]}]})");
    IDataBase* db = doc.GetDataBase();
    ASSERT_TRUE(db);
    std::vector<UID> placedItems;
    for (UID spread : host::layout::Spreads(db)) PlacedItems(db, spread, &placedItems);
    ASSERT_EQ(placedItems.size(), 1u);
    const UIDRef item(db, placedItems[0]);
    auto links = Session<ILinkUtils>();
    ASSERT_TRUE(links);
    ASSERT_EQ(links->Embed(item), kSuccess);

    auto render = [&](const std::string& name) {
        const std::string path = TempPath(name);
        std::string error;
        auto writer = host::pdf::PdfWriter::OpenFile(path, host::pdf::WriterOptions(), &error);
        EXPECT_TRUE(writer) << error;
        std::vector<std::string> warnings;
        for (UID page : host::layout::DocumentPages(db))
            EXPECT_TRUE(host::pdf::ExportPage(*writer, db, page, PDFExportSettings(), &warnings));
        EXPECT_TRUE(writer->Close(&error)) << error;
        EXPECT_TRUE(warnings.empty()) << warnings.front();
        EXPECT_TRUE(QpdfChecks(path));
        return ReadFile(path);
    };
    const std::string before = render("embedded-before.pdf");
    EXPECT_EQ(Count(before, original), 1);

    ASSERT_EQ(links->Relink(item, IDFile(second)), kSuccess);
    ASSERT_EQ(links->Embed(item), kSuccess);
    std::filesystem::remove(first);
    std::filesystem::remove(second);
    const std::string after = render("embedded-after.pdf");
    EXPECT_EQ(Count(after, variant), 1);
}

}  // namespace
