// A graphics port that writes down what the renderer sends it, one line per
// call, for tests of the walk itself.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "GraphicsPort.h"

namespace outputtest {

class RecordingPort : public GraphicsPort {
public:
    std::vector<std::string> calls;
    std::vector<PMPoint> path;          // the last path painted or clipped
    std::vector<int> fills;             // cyan percent of each fill, in order

    void Save() override { calls.push_back("save"); }
    void Restore() override { calls.push_back("restore"); }
    void Concat(const PMMatrix&) override {}
    void MoveTo(const PMPoint& p) override { building_ = {p}; }
    void LineTo(const PMPoint& p) override { building_.push_back(p); }
    void CurveTo(const PMPoint&, const PMPoint&, const PMPoint& p) override { building_.push_back(p); }
    void ClosePath() override {}
    void PaintPath(const PortColor* fill, const PortColor* stroke, const PortStroke*) override {
        path = building_;
        if (fill) {
            fills.push_back(int(std::lround(fill->v[0] * 100)));
            calls.push_back("fill " + std::to_string(fills.back()));
        }
        if (stroke) calls.push_back("stroke");
    }
    void ClipPath() override {
        path = building_;
        clips.push_back(building_);
        calls.push_back("clip");
    }
    void DrawGlyphs(const FontFace&, PMReal, const PortColor&, const PortGlyph*, std::size_t count,
                    std::u16string_view text) override {
        calls.push_back("glyphs " + std::to_string(count));
        texts.push_back(std::u16string(text));
    }
    bool DrawImage(const std::string& file, const PMRect& dest, std::string*) override {
        calls.push_back("image " + file.substr(file.rfind('/') + 1));
        images.push_back(dest);
        return true;
    }

    bool DrawPlacedFile(const std::string& file, bool, const PMRect& dest, std::string*) override {
        calls.push_back("placed " + file.substr(file.rfind('/') + 1));
        images.push_back(dest);
        return true;
    }

    std::vector<std::vector<PMPoint>> clips;
    std::vector<PMRect> images;
    std::vector<std::u16string> texts;

private:
    std::vector<PMPoint> building_;
};

}  // namespace outputtest
