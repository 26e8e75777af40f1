/*
 * Runs a command through popen and drains its output to the end before pclose collects the status;
 * a failed popen leaves -1.
 */
#include "TestCommand.h"

#include <cstdio>

namespace hosttest {

CommandResult RunCommand(const std::string& command) {
    CommandResult result;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, n);
    result.status = pclose(pipe);
    return result;
}

}  // namespace hosttest
