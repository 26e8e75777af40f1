// The string objects that cross the bus by pointer.
//
// A sender passes the address of one of its own string objects; the
// receiver reads and writes it in place, so both sides must agree on the
// type. Every plug-in includes this header for them: an 8-bit string (bytes
// as they stand, UTF-8 where a selector says so) and a wide string (UTF-16
// code units).
#pragma once

#include <string>

using BusByteString = std::string;
using BusWideString = std::u16string;
