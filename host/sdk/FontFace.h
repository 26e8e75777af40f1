// FontFace: one installed font face, as the session font manager found it.
//
// A plain value that names the face by its font file, so a renderer or a PDF
// writer can open the very file the composer measured. `family` is the
// family as installed, which may differ from the name that was asked for
// ("Helvetica" finds "Nimbus Sans"). A default-constructed face is invalid
// (no file); the font manager's lookups leave their out face unchanged when
// they fail.
#pragma once

#include <cstdint>
#include <string>

#include "PMString.h"

struct FontFace {
    PMString family;         // installed family name, e.g. "Nimbus Sans"
    PMString style;          // style name, e.g. "Regular", "Bold Italic"
    PMString postScriptName;
    std::string file;        // absolute path of the font file, UTF-8
    int32_t faceIndex = 0;   // index of the face inside the file (collections)

    bool IsValid() const { return !file.empty(); }
    friend bool operator==(const FontFace&, const FontFace&) = default;
};
