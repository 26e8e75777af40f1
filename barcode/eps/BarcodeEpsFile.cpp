/*
 * Builds a bar code's EPS text in memory, writes it to a file in one go, and reads frame sizes as
 * 16.16 fixed-point values. WriteBarcodeEps gets the whole text from BarcodeEpsText, which encodes
 * the data to font text, turns that into a module matrix and draws the matrix as rectangles. The
 * box comes from the symbol size in the definition, so in size mode 0 ComputeEpsSymbolSize has to
 * run first if the box is to follow the frame. The text and its working buffers are static: a
 * returned reference shows the next symbol's text after another call, and calls must not overlap.
 */
#include "eps/BarcodeEpsFile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "IGeometry.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "encoding/SymbolEncoding.h"
#include "encoding/SymbolModules.h"
#include "eps/EpsParameterBlock.h"

namespace {

std::string Number(double value) { return PMString::AsNumber(value).GetUTF8String(); }

void AppendInt(std::string& out, int32_t value) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// The symbol's rows of dark modules, one rectangle per run, row 0 at the top.
void AppendModules(std::string& out, const SymbolModules& m, double width, double height) {
    out += "gsave\r0 setgray\r";
    // After this scaling one unit is one module in both directions. Rows and columns are divisors,
    // so the matrix must not be empty.
    out += Number(width / m.columns) + " " + Number(height / m.rows) + " scale\r";
    // R finds x, y and the run's width on the stack and adds the height 1 before filling.
    out += "4 dict begin /R { 1 rectfill } bind def\r";
    for (int32_t r = 0; r < m.rows; ++r) {
        // PostScript's y axis points up, so the top row gets the highest y. In a matrix of 10
        // rows, dark modules at columns 2 to 4 of row 0 become "2 9 3 R".
        const int32_t y = m.rows - 1 - r;
        for (int32_t c = 0; c < m.columns;) {
            if (!m.Dark(r, c)) {
                ++c;
                continue;
            }
            int32_t run = 1;
            while (c + run < m.columns && m.Dark(r, c + run)) ++run;
            AppendInt(out, c);
            out.push_back(' ');
            AppendInt(out, y);
            out.push_back(' ');
            AppendInt(out, run);
            out += " R\r";
            c += run;
        }
    }
    out += "end\rgrestore\r";
}

}  // namespace

int32_t PointsToFixed(double points) {
    const double value = std::floor(points * 65536.0 + 0.5);
    // The negated test also catches NaN, which fails both comparisons; converting such a value to
    // an integer would be undefined.
    if (!(value >= INT32_MIN && value <= INT32_MAX)) return INT32_MIN;
    return static_cast<int32_t>(value);
}

const std::string& BarcodeEpsText(const BarcodeDefinition& d) {
    // Kept from one file to the next, so a merge allocates nothing per file
    // for them once they have grown.
    static std::string text;
    static std::vector<std::string> strings;
    static SymbolModules modules;
    static BarcodeDefinition work;

    text.assign(kEpsHeaderLine);
    text.push_back('\r');
    double boxWidth = -1, boxHeight = -1;
    const bool matrix = d.symbology == kSymbologyQRCode || d.symbology == kSymbologyDataMatrix;
    if (matrix && (d.sizeMode == 0 || d.sizeMode == 2)) {
        // A size of 6553600 is 100 points and leaves 80 here, and the box below is 100 again. A
        // side of 20 points or less is clamped to 0, so no box lines are written.
        const double w = std::max(d.symbolWidth / 65536.0 - 20, 0.0), h = std::max(d.symbolHeight / 65536.0 - 20, 0.0);
        if (w > 0 && h > 0) {
            boxWidth = w + 20;
            boxHeight = h + 20;
            const std::string W = Number(boxWidth), H = Number(boxHeight);
            text += "%%CropBox: 0.000000 0.000000 " + W + " " + H + "\r";
            text += "%%BoundingBox: 0 0 " + std::to_string(std::lround(boxWidth)) + " " +
                    std::to_string(std::lround(boxHeight)) + "\r";
            text += "%%HiResBoundingBox: 0.000000 0.000000 " + W + " " + H + "\r";
        }
    }
    // The height goes in without the 20 points, or as -1 when there is no box.
    BuildEpsParameterStrings(d, boxHeight >= 0 ? boxHeight - 20 : -1, &strings);
    unsigned char salt[4];
    DrawEpsSalt(salt);
    text += EpsParameterBlockText(strings, salt);

    work = d;
    // The encoder writes the definition's tilde mode, so it gets the copy and the caller's
    // definition stays as it was. strnlen stops at the end of the array if the data fills it
    // without a terminating null.
    const std::string letters = EncodeBarcodeText(std::string_view(d.data, strnlen(d.data, sizeof d.data)), work, nullptr);
    SymbolModulesOfText(letters, &modules);
    const bool boxed = boxWidth > 0;
    // A failed encoding gives no letters and so no rows; the drawing is then skipped, which also
    // avoids a division by zero, and the file still carries its parameter block. Without a box the
    // width equals the column count, so the scale is 1.
    if (modules.rows > 0)
        AppendModules(text, modules, boxed ? boxWidth : modules.columns, boxed ? boxHeight : modules.rows);
    text += "showpage\r";
    if (!boxed) {
        text += "%%Trailer\r%%BoundingBox: 0 0 ";
        // An empty matrix still gets a box of 1 by 1.
        AppendInt(text, std::max(modules.columns, 1));
        text.push_back(' ');
        AppendInt(text, std::max(modules.rows, 1));
        text.push_back('\r');
    }
    text += "%%EOF\r";
    return text;
}

int32_t WriteBarcodeEps(const BarcodeDefinition& definition, const IDFile& file) {
    const std::string& text = BarcodeEpsText(definition);
    // Cleared so that an older error is not reported for this file; EIO stands in where a failing
    // call leaves errno at 0.
    errno = 0;
    std::FILE* out = std::fopen(file.GetPath().c_str(), "wb");
    if (!out) return errno ? errno : EIO;
    int32_t error = 0;
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size()) error = errno ? errno : EIO;
    // Closing flushes buffered bytes, so a full disk may show only here. An earlier write error is
    // kept.
    if (std::fclose(out) != 0 && !error) error = errno ? errno : EIO;
    if (error) std::remove(file.GetPath().c_str());
    return error;
}

int32_t GetFrameSideSizes(const UIDRef& frame, int32_t* width, int32_t* height) {
    InterfacePtr<IGeometry> geometry(InstantiateAs<IGeometry>(frame));
    if (!geometry) return 1;
    const PMRect box = geometry->GetPathBoundingBox();
    *width = PointsToFixed(box.Width());
    *height = PointsToFixed(box.Height());
    return 0;
}

int32_t GetFrameSquareSize(const UIDRef& frame, int32_t* width, int32_t* height) {
    int32_t w = 0, h = 0;
    if (GetFrameSideSizes(frame, &w, &h) != 0) return 1;
    *width = *height = std::min(w, h);
    return 0;
}

int32_t ComputeEpsSymbolSize(const UIDRef& frame, BarcodeDefinition& definition) {
    if (definition.sizeMode != 0) return 0;
    int32_t width = 0, height = 0;
    // A frame without bounds leaves the definition's former symbol size in place.
    if (GetFrameSquareSize(frame, &width, &height) == 0) {
        definition.symbolWidth = width;
        definition.symbolHeight = height;
    }
    return 0;
}
