// The host log: lines the host and the plug-ins write about what they did
// or refused (a plug-in refused at load, a script file resolved). A line
// goes to the standard error stream and is kept for the running process
// until the next host session starts. Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "HostExport.h"

HOST_API void WriteHostLogLine(std::string_view line);
// The lines since the current session started, oldest first.
HOST_API std::vector<std::string> HostLogLines();
HOST_API void ClearHostLog();
