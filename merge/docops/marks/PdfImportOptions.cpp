/*
 * Converts between the PDF import options and their JSON text. The reader checks the structure
 * from the outside in and returns at the first mismatch, before any output is touched; the writer
 * joins the text by hand, which needs no escaping because only numbers and true or false are
 * inserted.
 */
#include "docops/marks/PdfImportOptions.h"

#include <rapidjson/document.h>

void ReadPdfImportOptions(const char* text, std::size_t length, int32_t* page, int32_t* crop, int16_t* transparent) {
    if (!text) return;
    rapidjson::Document root;
    // Iterative parsing: a deeply nested text cannot exhaust the stack.
    root.Parse<rapidjson::kParseIterativeFlag>(text, length);
    if (root.HasParseError() || !root.IsObject()) return;
    auto options = root.FindMember("pdfImportOptions");
    if (options == root.MemberEnd() || !options->value.IsObject()) return;
    const rapidjson::Value& o = options->value;
    auto version = o.FindMember("version");
    if (version == o.MemberEnd() || !version->value.IsString()) return;
    if (std::string(version->value.GetString(), version->value.GetStringLength()) != "2") return;
    auto member = o.FindMember("pageNumber");
    // A member of the wrong type counts as missing: "pageNumber":"3" leaves the page as it was.
    if (member != o.MemberEnd() && member->value.IsInt() && page) *page = member->value.GetInt();
    member = o.FindMember("cropTo");
    if (member != o.MemberEnd() && member->value.IsInt() && crop) *crop = member->value.GetInt();
    member = o.FindMember("transparentBackground");
    // Here a wrong type does write: "transparentBackground":1 is not a boolean and gives 0.
    if (member != o.MemberEnd() && transparent)
        *transparent = member->value.IsBool() && member->value.GetBool() ? 1 : 0;
}

void WritePdfImportOptions(int32_t page, int32_t crop, int16_t transparent, std::string* text) {
    if (!text) return;
    *text = "{\"pdfImportOptions\":{\"version\":\"2\",\"pageNumber\":" + std::to_string(page) +
            ",\"cropTo\":" + std::to_string(crop) +
            ",\"transparentBackground\":" + (transparent ? "true" : "false") + "}}";
}
