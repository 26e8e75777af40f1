// The drawing of a form XObject kept for a whole job: what the renderer sent
// the port while a group was open, played again into another file's form
// without walking the document. RecordingPort passes everything on to the
// port it serves and, while recording, keeps a copy.
//
// While recording, RecordingPort answers ShowGroup false, so a group shown
// again inside a form is drawn (and kept) whole: the kept drawing never
// names a form of one particular file. Pictures, placed files and fonts are
// kept by their file paths and read again when played.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "GraphicsPort.h"
#include "PMRect.h"

namespace host::pdf {

class RecordedDrawing {
public:
    explicit RecordedDrawing(const PMRect& box) : box_(box) {}
    const PMRect& Box() const { return box_; }
    void Add(std::function<void(GraphicsPort&)> op) { ops_.push_back(std::move(op)); }
    void Play(GraphicsPort& port) const {
        for (const auto& op : ops_) op(port);
    }
    std::size_t Size() const { return ops_.size(); }

private:
    PMRect box_;
    std::vector<std::function<void(GraphicsPort&)>> ops_;
};

class RecordingPort : public GraphicsPort {
public:
    void SetInner(GraphicsPort* inner) { inner_ = inner; }
    // Starts keeping a copy in `into`; null stops.
    void Record(RecordedDrawing* into) { into_ = into; }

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
    bool ShowGroup(const std::string& key, const PMRect& dest) override;
    void BeginGroup(const std::string& key, const PMRect& box, const PMRect& dest) override;
    void EndGroup() override;

private:
    GraphicsPort* inner_ = nullptr;
    RecordedDrawing* into_ = nullptr;
};

}  // namespace host::pdf
