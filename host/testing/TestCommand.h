// Runs a shell command for a test and collects what it prints.
#pragma once

#include <string>

namespace hosttest {

struct CommandResult {
    int status = -1;   // as pclose answers it; 0 for a clean exit 0
    std::string output;  // standard output and standard error together
};

CommandResult RunCommand(const std::string& command);

}  // namespace hosttest
