// StampJob: an outside client's text-stamping job, read from its JSON text.
//
// Contract: at most 1 MiB of JSON and 10,000 text items; member names are
// case-sensitive; items that are not objects are ignored. Defaults: page 1,
// value "NO TEXT VALUE SPECIFIED!", point (72, 72), box 72, 72, 144, 144
// (left, top, right, bottom), alignment 0; the font is set only when both
// "fName" and "fSize" are given. No outside state is read or changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct StampItem {
    enum class Kind { None, Box, Point };
    int page = 1;
    bool setsFont = false;
    std::string fontName;
    double fontSize = 0;
    uint32_t styleBits = 0;
    std::string value = "NO TEXT VALUE SPECIFIED!";
    Kind kind = Kind::None;
    double left = 72, top = 72, right = 144, bottom = 144;
    int align = 0;
    double x = 72, y = 72;
};

enum class StampJobResult { Ok, ParseError, NoVersion, OtherVersion, NoText, TooLarge };

StampJobResult ParseStampJob(const std::string& json, std::vector<StampItem>& items);

// The style bits of an "fStyle" text (words matched case-insensitively).
uint32_t StampStyleBits(const std::string& style);
