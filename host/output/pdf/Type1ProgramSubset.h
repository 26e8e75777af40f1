// Type1ProgramSubset: a Type 1 font program cut down to the glyphs a file
// shows. The encrypted part is deciphered (eexec), the CharStrings dictionary
// keeps the named glyphs, ".notdef" and the base and accent glyphs that a
// kept composite (seac) draws, and the rest (the Private dictionary, Subrs,
// everything after the dictionary) stays as it stands; the part is then
// enciphered again with its own first four bytes, so the same glyphs of the
// same font always give the same bytes.
//
// Every length and every charstring read is checked against the data; a
// program whose private part cannot be followed is refused with a message,
// and the caller may embed it whole instead.
#pragma once

#include <set>
#include <string>

#include "HostExport.h"
#include "Type1Program.h"

namespace host::pdf {

using Type1GlyphNames = std::set<std::string, std::less<>>;

// False with `error` when the encrypted part of `whole` cannot be followed.
HOST_API bool SubsetType1Program(const Type1Parts& whole, const Type1GlyphNames& glyphs, Type1Parts* subset,
                                 std::string* error);

}  // namespace host::pdf
