// PsPort: the graphics port that draws into a PostScript writer's open
// page, in the page's space (y down, PsWriter.h), through the writer's
// short drawing procedures, selecting a font or colour only when it is not
// the current one (PsDrawState.h). Paths and colours as the
// PDF port has them (gray, RGB, CMYK, spot colours as Separation spaces with
// their CMYK alternate); glyph runs shown through the writer's slice fonts
// at the composed positions; JPEG passed through (DCTDecode), other
// pictures decoded and Flate-compressed, both as ASCII85; placed EPS copied
// as it stands between %%BeginDocument and %%EndDocument inside a
// save/restore; placed PDF pages converted to EPS by Ghostscript (a
// separate process with a time limit, once per file and page for the port's
// life) and placed the same way.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "GraphicsPort.h"
#include "HostExport.h"
#include "PsWriter.h"

namespace host::ps {

class HOST_API PsPort : public GraphicsPort {
public:
    explicit PsPort(PsWriter& writer) : writer_(writer) {}
    ~PsPort() override;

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

    // The Ghostscript program (found through PATH when it has no slash) and
    // the longest a conversion may take.
    void SetGhostscript(const std::string& program, int seconds = 60) {
        ghostscript_ = program;
        seconds_ = seconds;
    }

private:
    std::string& Ops();
    void PathPoint(const PMPoint& p);
    // Writes the path waiting (and keeps it for another use with `keep`).
    void WritePath(bool keep);
    void Color(const PortColor& c);
    // One run of a slice font: its codes and widths in runCodes_ and
    // runWidths_.
    void WriteRun(int32_t font, const std::string& slice, PMReal size, const PortGlyph* glyphs, std::size_t count);
    // Whether the run's glyphs stand where the font's advances and its kern
    // table put them (`kerned`: a kern other than 0 among them).
    bool FitsKernTable(int32_t font, PMReal size, const PortGlyph* glyphs, std::size_t count, bool* kerned);
    // Copies an EPS file, its box `box` (PostScript points, y up) onto `dest`.
    bool PlaceEps(const std::string& data, const std::string& name, const PMRect& box, const PMRect& dest);

    struct Converted {
        std::string eps;    // the converted file, empty when it failed
        std::string error;
        bool told = false;
    };

    PsWriter& writer_;
    std::string scratch_;
    std::string path_;
    int pathStep_ = 0;  // 1-4: the corners of a rectangle so far, 5: closed, -1: no rectangle
    PMPoint corners_[4];
    std::string lineText_, colorText_, fontText_, runCodes_, shownText_, steppedText_;  // reused: no allocation a run
    std::vector<double> runWidths_;
    std::string ghostscript_ = "gs";
    int seconds_ = 60;
    std::string tempFolder_;
    std::map<std::string, Converted> converted_;  // by canonical path and page
};

}  // namespace host::ps
