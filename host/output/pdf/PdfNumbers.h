// Numbers and strings as PDF syntax. Everything here is independent of the
// process locale: a writer's output never changes with the user's settings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "HostExport.h"

namespace host::pdf {

// `value` with at most `decimals` decimals, no exponent, trailing zeros and
// a trailing point dropped, "-0" written as "0". Not-a-number writes 0 and
// values beyond +-1e9 are clamped, so the output always parses.
HOST_API void AppendNumber(std::string* out, double value, int decimals = 4);
HOST_API std::string Number(double value, int decimals = 4);
HOST_API void AppendInteger(std::string* out, int64_t value);
// A text string: ASCII printable text as a literal string with its
// delimiters escaped, anything else as UTF-16BE with a byte-order mark, in
// hex.
HOST_API void AppendTextString(std::string* out, std::string_view utf8);
// A name (with its slash); bytes outside the regular characters become #xx.
HOST_API void AppendName(std::string* out, std::string_view name);
// Four uppercase hex digits per unit.
HOST_API void AppendHex16(std::string* out, uint32_t value);

}  // namespace host::pdf
