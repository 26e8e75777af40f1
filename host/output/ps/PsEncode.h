// PsEncode: numbers and data as PostScript text. Numbers never depend on
// the process locale; no encoded line starts with "%", so nothing in the
// data reads as a DSC comment.
#pragma once

#include <string>
#include <string_view>

#include "HostExport.h"

namespace host::ps {

// `value` with at most four decimals (PdfNumbers' rules), as DSC comments
// write it.
HOST_API std::string FormatNumber(double value);
// `value` with at most `decimals` decimals in its shortest PostScript form
// (no trailing zeros, no leading zero), for the drawing.
HOST_API void AppendNumber(std::string* out, double value, int decimals = 4);
// Hex digits, 64 a line, each line ended.
HOST_API void AppendHexLines(std::string* out, std::string_view bytes);
// ASCII85 with its "~>" end, lines of at most 76 characters.
HOST_API void AppendAscii85(std::string* out, std::string_view bytes);
// zlib data for /FlateDecode; false when compression fails.
HOST_API bool Deflate(std::string_view bytes, std::string* out);
// A PostScript string literal with its parentheses, backslashes and
// non-ASCII bytes escaped.
HOST_API void AppendStringLiteral(std::string* out, std::string_view bytes);
// A text for a DSC comment's line: printable ASCII only, anything else
// (a line end above all, which would end the comment and start code)
// becomes "?".
HOST_API std::string DscCommentText(std::string_view text);
// What DSC's %%DocumentData says of `bytes`: 0 Clean7Bit (printable ASCII,
// tabs, line and page ends), 1 Clean8Bit (also bytes from 0x80), 2 Binary.
HOST_API int DocumentDataKind(std::string_view bytes);

}  // namespace host::ps
