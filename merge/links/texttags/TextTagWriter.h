// Writing a data tag back as a visible text tag around its content.
#pragma once

#include <cstdint>
#include <string>

#include "ITextModel.h"
#include "links/VarLinkRec.h"

inline constexpr const char* kTextTagSwatchName = "C=0 M=100 Y=0 K=0";

// Inserts the opener before [contentStart, contentStart + contentLength)
// and "<!!>" after it, both set at 1 pt in the swatch "C=0 M=100 Y=0 K=0"
// (made as process CMYK 0/100/0/0 when the document lacks it; without it
// the markup gets the size only) and outside any data tag. The opener is
// "<!$" key "; " extraction record "; " rule (Corvane mode) or search
// criteria (Vendora mode) "; " style record, then "; " and each note up to
// the last one that is set, then "; : >". Every value is written so that
// the parser reads it back byte for byte: "%", ";", ":", "<", ">", "[",
// "]", a leading blank and every byte outside 32..126 as "%hh". The
// opener's length and 4 go to the outputs. 0, or 1 when the text could not
// be inserted.
// The opener alone, as WriteLinkAsTextTag writes it.
std::u16string TextTagOpener(const dbLinkRec& link);

int16_t WriteLinkAsTextTag(const ITextModel* story, int32_t contentStart, int32_t contentLength,
                           const dbLinkRec* link, int32_t* openerLength, int32_t* markerLength);
