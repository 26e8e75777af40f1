// Script file names: the one rule for a script name that comes from a menu
// file, a bus call or a script module.
#pragma once

#include <string_view>

#include "HostExport.h"

// A single file name: not empty, not "." or "..", no "/" or "\", no ".."
// anywhere in it and no NUL.
HOST_API bool IsPlainScriptName(std::string_view name);
// The name ends in exactly ".jsx" or ".jsxbin" with something before it.
HOST_API bool HasScriptExtension(std::string_view name);
