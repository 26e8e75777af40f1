// PdfPort: the graphics port that draws into a PDF writer's current page or
// form. The port's y-down space is set up by the caller's first Concat (the
// page exporter flips the page); glyph runs become Identity-H text with
// positions from the composition, images become XObjects written once per
// file.
#pragma once

#include <string>
#include <vector>

#include "GraphicsPort.h"
#include "HostExport.h"
#include "PdfWriter.h"

namespace host::pdf {

class HOST_API PdfPort : public GraphicsPort {
public:
    explicit PdfPort(PdfWriter& writer) : writer_(writer) {}

    void Save() override;
    void Restore() override;
    void Concat(const PMMatrix& m) override;
    void MoveTo(const PMPoint& p) override;
    void LineTo(const PMPoint& p) override;
    void CurveTo(const PMPoint& c1, const PMPoint& c2, const PMPoint& p) override;
    void ClosePath() override;
    void PaintPath(const PortColor* fill, const PortColor* stroke, const PortStroke* style) override;
    void ClipPath() override;
    void DrawGlyphs(const FontFace& face, PMReal size, const PortColor& color, const PortGlyph* glyphs,
                    std::size_t count, std::u16string_view text) override;
    bool DrawImage(const std::string& file, const PMRect& dest, std::string* error) override;
    bool DrawPlacedFile(const std::string& file, bool eps, int32_t page, int32_t cropCode, const PMRect& dest,
                        std::string* error) override;
    // Groups are forms, kept by key for the writer's life.
    bool ShowGroup(const std::string& key, const PMRect& dest) override;
    void BeginGroup(const std::string& key, const PMRect& box, const PMRect& dest) override;
    void EndGroup() override;

private:
    std::string* Ops();
    void Point(const PMPoint& p);
    void Color(const PortColor& c, bool stroke);

    struct OpenGroup {
        std::string key;
        PMRect box, dest;
        bool form = false;  // false: drawn in place (no content was open)
    };

    PdfWriter& writer_;
    std::string scratch_;
    std::vector<OpenGroup> groups_;
};

}  // namespace host::pdf
