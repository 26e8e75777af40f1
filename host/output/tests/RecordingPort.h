// A graphics port that writes down what the renderer sends it, one line per
// call, for tests of the walk itself.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GraphicsPort.h"

namespace outputtest {

// Logs saves, restores, fills, strokes, clips, glyph runs and images in calls, in the order they
// arrive, and keeps their geometry and text in side lists. MoveTo starts a path and LineTo extends
// it, each storing the point as given in building_ and mapped through current_ in onPage_;
// painting or clipping then copies the path out. Save, Restore and Concat keep current_ in step
// with the nesting of the walk.
class RecordingPort : public GraphicsPort {
public:
    std::vector<std::string> calls;
    std::vector<PMPoint> path;          // the last path painted or clipped
    std::vector<int> fills;             // cyan percent of each fill, in order

    void Save() override {
        calls.push_back("save");
        stack_.push_back(current_);
    }
    void Restore() override {
        calls.push_back("restore");
        // An unmatched Restore is still logged but leaves the matrix alone.
        if (!stack_.empty()) current_ = stack_.back(), stack_.pop_back();
    }
    // The new matrix applies first and the one already in force after it, so the innermost
    // transform is nearest the item. PostConcat works on a copy because m is const.
    void Concat(const PMMatrix& m) override { current_ = PMMatrix(m).PostConcat(current_); }
    void MoveTo(const PMPoint& p) override {
        building_ = {p};
        onPage_ = {current_.TransformPoint(p)};
    }
    void LineTo(const PMPoint& p) override {
        building_.push_back(p);
        onPage_.push_back(current_.TransformPoint(p));
    }
    void CurveTo(const PMPoint&, const PMPoint&, const PMPoint& p) override { building_.push_back(p); }
    void ClosePath() override {}
    void PaintPath(const PortColor* fill, const PortColor* stroke, const PortStroke*) override {
        path = building_;
        if (fill) {
            fillPaths.push_back(onPage_);
            // Rounded, not cut off, so a product just under a whole number keeps its percent: 0.7
            // gives "fill 70".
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
        // With no slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
        calls.push_back("image " + file.substr(file.rfind('/') + 1));
        images.push_back(dest);
        return true;
    }

    bool DrawPlacedFile(const std::string& file, bool, int32_t page, int32_t cropCode, const PMRect& dest,
                        std::string*) override {
        calls.push_back("placed " + file.substr(file.rfind('/') + 1));
        placedPages.push_back({page, cropCode});
        images.push_back(dest);
        return true;
    }

    // Clip points stay in the coordinates they were sent in, unlike fillPaths.
    std::vector<std::vector<PMPoint>> clips;
    std::vector<std::vector<PMPoint>> fillPaths;  // each fill's path in the port's first space
    std::vector<PMRect> images;
    std::vector<std::pair<int32_t, int32_t>> placedPages;  // page and crop code of each placed file
    std::vector<std::u16string> texts;

    // The box of a path.
    static PMRect Box(const std::vector<PMPoint>& points) {
        // Starts inside out so the first point sets all four sides; an empty path returns this
        // inverted box.
        PMRect box(1e9, 1e9, -1e9, -1e9);
        for (const PMPoint& p : points)
            box = PMRect(std::min(box.Left(), p.X()), std::min(box.Top(), p.Y()), std::max(box.Right(), p.X()),
                         std::max(box.Bottom(), p.Y()));
        return box;
    }

private:
    std::vector<PMPoint> building_, onPage_;
    PMMatrix current_;
    std::vector<PMMatrix> stack_;
};

}  // namespace outputtest
