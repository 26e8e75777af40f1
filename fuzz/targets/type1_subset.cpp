// Type 1 subsetting: the input is the deciphered private part of a font
// (Subrs, CharStrings and what surrounds them). It is enciphered into a font
// file, split and cut down to a few glyphs; a subset must hold its three
// parts, and cutting it down again to the same glyphs must change nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Type1FontForms.h"
#include "Type1Program.h"
#include "Type1ProgramSubset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    const std::string privatePart(reinterpret_cast<const char*>(data), size);
    host::pdf::Type1Parts whole, subset, again;
    std::string error;
    if (!host::pdf::SplitType1Program(type1forms::SampleFont("Fuzz", privatePart), &whole, &error)) return 0;
    const host::pdf::Type1GlyphNames glyphs = {"A", "Aacute", "B", "space"};
    if (!host::pdf::SubsetType1Program(whole, glyphs, &subset, &error)) return 0;
    if (subset.length1 + subset.length2 + subset.length3 != subset.program.size() ||
        subset.program.compare(0, whole.length1, whole.program, 0, whole.length1) != 0) {
        std::fprintf(stderr, "the subset's parts do not add up\n");
        std::abort();
    }
    if (!host::pdf::SubsetType1Program(subset, glyphs, &again, &error) || again.program != subset.program) {
        std::fprintf(stderr, "a subset cut down again changed: %s\n", error.c_str());
        std::abort();
    }
    return 0;
}
