// PdfReadDocument: one PDF opened for reading: the boxes, rotation and
// unembedded fonts of its pages, and a page as a form XObject whose objects
// go to the caller's writer.
//
// Contract:
// - The header holds none of the PDF library's types, so that code built
//   with any C++ standard includes it; the implementation is compiled as
//   C++17.
// - Pages count from 0. Every failure answers false (or null) with the
//   library's reason in `error`; no exception leaves this class.
// - Not thread-safe; one thread per document.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pdfread {

// A rectangle in PDF user space, its sides in order (left <= right,
// bottom <= top).
struct PdfRect {
    double left = 0, bottom = 0, right = 0, top = 0;
};

struct PdfPageInfo {
    // 0 media, 1 crop, 2 bleed, 3 trim, 4 art; `has` says which the page
    // gives (media and crop boxes also through its parents). A box whose
    // numbers are not all finite is not given.
    PdfRect box[5];
    bool has[5] = {};
    int32_t rotate = 0;              // 0, 90, 180 or 270
    std::vector<std::string> fonts;  // fonts without an embedded font file, each once, subset tags dropped
};

// Takes the objects of a page's form: numbers from Reserve, each object
// then handed over once.
class PdfObjectSink {
public:
    virtual ~PdfObjectSink() = default;
    virtual int32_t Reserve() = 0;
    virtual void Object(int32_t number, const std::string& body) = 0;
    // `entries`: the stream dictionary's entries without /Length; `data`
    // the stream's bytes as they stand in the file (still filtered).
    virtual void Stream(int32_t number, const std::string& entries, std::string_view data) = 0;
};

class PdfReadDocument {
public:
    ~PdfReadDocument();
    PdfReadDocument(const PdfReadDocument&) = delete;
    PdfReadDocument& operator=(const PdfReadDocument&) = delete;

    // `description` names the bytes in the library's messages.
    static std::unique_ptr<PdfReadDocument> OpenMemory(const uint8_t* data, std::size_t size,
                                                       const std::string& description, std::string* error);
    static std::unique_ptr<PdfReadDocument> OpenFile(const std::string& path, std::string* error);

    std::size_t PageCount() const;
    bool Page(std::size_t index, PdfPageInfo* info, std::string* error);
    // Page `index` as a form XObject showing `box`, with every object it
    // reaches (never the page tree). `number` is the form's object number,
    // `shown` the box through the form's matrix.
    bool PageForm(std::size_t index, const PdfRect& box, PdfObjectSink& sink, int32_t* number, PdfRect* shown,
                  std::string* error);

private:
    struct Impl;
    explicit PdfReadDocument(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace pdfread
