// Type 1 font files split for embedding: the input is the font file. It is
// also the encrypted part of a font written in each of the three forms (its
// first bytes made no hex digits, as eexec's first bytes must be), and every
// form must split into exactly its parts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Type1FontForms.h"
#include "Type1Program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    host::pdf::Type1Parts parts;
    std::string error;
    const std::string input(reinterpret_cast<const char*>(data), size);
    host::pdf::SplitType1Program(input, &parts, &error);

    std::string encrypted = input;
    if (encrypted.size() < 4) encrypted.resize(4);
    for (int i = 0; i < 4; ++i) encrypted[std::size_t(i)] = char(uint8_t(encrypted[std::size_t(i)]) | 0x80);
    const std::string clear = type1forms::Clear(), trailer = type1forms::Trailer();
    const std::string forms[3] = {type1forms::HexPfa(encrypted), type1forms::BinaryPfa(encrypted),
                                  type1forms::Pfb(encrypted)};
    for (const std::string& form : forms) {
        host::pdf::Type1Parts split;
        if (!host::pdf::SplitType1Program(form, &split, &error) || split.length1 != clear.size() ||
            split.length2 != encrypted.size() || split.length3 != trailer.size() ||
            split.program != clear + encrypted + trailer) {
            std::fprintf(stderr, "form %d: lengths %zu %zu %zu (%s)\n", int(&form - forms), split.length1,
                         split.length2, split.length3, error.c_str());
            std::abort();
        }
    }
    return 0;
}
