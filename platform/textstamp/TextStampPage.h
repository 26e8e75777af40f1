// TextStampPage: text set on one transparent PDF page of a given size, to
// be laid over a page of another PDF.
//
// Contract:
// - Coordinates are points from the page's top-left corner, y down.
// - Fonts are found through fontconfig by family name; the style bits pick
//   slant (0x1), underline (0x4), double underline (0x20), strike-through
//   (0x8), the width class (1..9, bits 8-11) and the weight (its value in
//   the bits from 20 up). A font that cannot be found falls back to
//   fontconfig's nearest match, as the text system does.
// - Text is laid out with Pango: at a point (its first baseline at y), or
//   in a box with alignment 0 left, 1 centre, 2 right, 3 justified.
// - Finish writes the page with its fonts embedded; false with a reason
//   when it cannot. Not thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace textstamp {

class TextStampPage {
public:
    ~TextStampPage();
    TextStampPage(const TextStampPage&) = delete;
    TextStampPage& operator=(const TextStampPage&) = delete;

    static std::unique_ptr<TextStampPage> Create(const std::string& path, double width, double height,
                                                 std::string& error);
    void SetFont(const std::string& family, uint32_t styleBits, double size);
    void WriteText(double x, double y, const std::string& utf8);
    void WriteBoxText(double left, double top, double width, double height, int align, const std::string& utf8);
    bool Finish(std::string& error);

private:
    struct Impl;
    explicit TextStampPage(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace textstamp
