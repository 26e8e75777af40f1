// The three forms of one Type 1 font: a PFA with its encrypted part in hex,
// a PFA with it in binary, and a PFB; each splits into the same parts.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace type1forms {

// The clear part ends with "eexec" and its line end; the trailer is the
// 512 zeros in 8 lines and "cleartomark".
inline std::string Clear() { return "%!PS-AdobeFont-1.0: Sample 001\n/FontName /Sample def\ncurrentfile eexec\n"; }

inline std::string Trailer() {
    std::string t;
    for (int i = 0; i < 8; ++i) t += std::string(64, '0') + "\n";
    return t + "cleartomark\n";
}

inline std::string HexPfa(const std::string& encrypted) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < encrypted.size(); ++i) {
        hex += digits[uint8_t(encrypted[i]) >> 4];
        hex += digits[uint8_t(encrypted[i]) & 15];
        if (i % 32 == 31 || i + 1 == encrypted.size()) hex += '\n';
    }
    return Clear() + hex + Trailer();
}

inline std::string BinaryPfa(const std::string& encrypted) { return Clear() + encrypted + Trailer(); }

inline std::string Pfb(const std::string& encrypted) {
    auto segment = [](uint8_t type, const std::string& body) {
        const auto n = uint32_t(body.size());
        return std::string{char(0x80), char(type), char(n & 0xFF), char(n >> 8 & 0xFF), char(n >> 16 & 0xFF),
                           char(n >> 24 & 0xFF)} +
               body;
    };
    return segment(1, Clear()) + segment(2, encrypted) + segment(1, Trailer()) + std::string{char(0x80), char(3)};
}

// eexec (55665) and charstring (4330) encryption, written from the public
// description of the format, independently of the host's own.
inline std::string Encipher(const std::string& plain, uint16_t r) {
    std::string out;
    for (char p : plain) {
        const uint8_t c = uint8_t(uint8_t(p) ^ (r >> 8));
        out.push_back(char(c));
        r = uint16_t((c + r) * 52845u + 22719u);
    }
    return out;
}

// A charstring of numbers (-1131..1131) and operators: an operator is
// 10000 + its code, an escaped one (12 x) 11200 + x.
inline std::string CharString(const std::vector<int>& program) {
    std::string bytes = "\x9a\x9b\x9c\x9d";  // lenIV 4
    for (int v : program) {
        if (v >= 11200) {
            bytes.push_back(char(12));
            bytes.push_back(char(v - 11200));
        } else if (v >= 10000) {
            bytes.push_back(char(v - 10000));
        } else if (v >= -107 && v <= 107) {
            bytes.push_back(char(v + 139));
        } else if (v > 0) {
            bytes.push_back(char(247 + (v - 108) / 256));
            bytes.push_back(char((v - 108) % 256));
        } else {
            bytes.push_back(char(251 + (-v - 108) / 256));
            bytes.push_back(char((-v - 108) % 256));
        }
    }
    return Encipher(bytes, 4330);
}

constexpr int kHsbw = 10013, kRmoveto = 10021, kRlineto = 10005, kClosepath = 10009, kEndchar = 10014,
              kReturn = 10011, kSeac = 11206;

// A box glyph: `width` wide, drawn from (x, y) with the given size.
inline std::string Box(int width, int x, int y, int w, int h) {
    return CharString({0, width, kHsbw, x, y, kRmoveto, w, 0, kRlineto, 0, h, kRlineto, -w, 0, kRlineto,
                       kClosepath, kEndchar});
}

// The deciphered private part of a font with the given charstrings (name ->
// enciphered charstring) and one Subr, its read and define procedures named
// `rd` and `nd` ("RD"/"ND" or "-|"/"|-").
inline std::string PrivatePart(const std::map<std::string, std::string>& glyphs, const std::string& rd = "RD",
                               const std::string& nd = "ND") {
    const std::string np = nd == "ND" ? "NP" : "|";
    const std::string subr = CharString({kReturn});
    std::string p = "\x11\x22\x33\x44" "dup /Private 8 dict dup begin\n/" + rd +
                    " {string currentfile exch readstring pop} executeonly def\n/" + nd +
                    " {noaccess def} executeonly def\n/" + np +
                    " {noaccess put} executeonly def\n/BlueValues [] def\n/MinFeature {16 16} def\n"
                    "/password 5839 def\n/lenIV 4 def\n/Subrs 1 array\ndup 0 " +
                    std::to_string(subr.size()) + " " + rd + " " + subr + " " + np + "\n" + nd + "\n";
    p += "2 index /CharStrings " + std::to_string(glyphs.size()) + " dict dup begin\n";
    for (const auto& [name, charString] : glyphs)
        p += "/" + name + " " + std::to_string(charString.size()) + " " + rd + " " + charString + " " + nd + "\n";
    p += "end\nend\nreadonly put\nnoaccess put\ndup /FontName get exch definefont pop\nmark currentfile closefile\n";
    return p;
}

// A whole font file (binary PFA) named `name` over a deciphered private part.
inline std::string SampleFont(const std::string& name, const std::string& privatePart) {
    const std::string clear = "%!PS-AdobeFont-1.0: " + name +
                              " 001\n11 dict begin\n/FontName /" + name +
                              " def\n/Encoding StandardEncoding def\n/PaintType 0 def\n/FontType 1 def\n"
                              "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n/FontBBox {0 0 1000 1000} readonly "
                              "def\ncurrentdict end\ncurrentfile eexec\n";
    return clear + Encipher(privatePart, 55665) + Trailer();
}

// The sample font's glyphs: boxes, and "Aacute" composed of "A" and "acute".
inline std::map<std::string, std::string> SampleGlyphs() {
    return {{".notdef", Box(500, 50, 50, 400, 400)},
            {"A", Box(600, 100, 0, 400, 600)},
            {"B", Box(600, 100, 0, 200, 700)},
            {"acute", Box(300, 100, 650, 100, 150)},
            {"Aacute", CharString({0, 600, kHsbw, 0, 150, 50, 65, 194, kSeac})}};
}

}  // namespace type1forms
