// Turns an index file written in the plug-in's tag markup into the host's
// Tagged Text, in place.
#pragma once

#include <string>

// Reads the file at `path` (UTF-8) whole, converts it with the Mac Tagged
// Text header and replaces the file by the result. True only when every
// byte was written; a failed read or write leaves the old file as it was.
bool ConvertFileToTaggedText(const std::string& path);
