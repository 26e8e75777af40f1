/*
 * Ties a host session's startup and shutdown to the life of one object, and builds the plug-in
 * folders and options it is started with.
 */
#include "TestHost.h"

#include <stdexcept>

namespace hosttest {

std::filesystem::path PlugInFolder() { return CORVANE_TEST_PLUGIN_DIR_BASE "/Plug-Ins"; }

std::filesystem::path TestPlugInFolder(const std::string& scenario) {
    return std::filesystem::path(CORVANE_TEST_PLUGIN_ROOT) / scenario;
}

TestHost::TestHost(host::HostOptions options, bool startup) : session_(host::HostSession::Start(options)) {
    if (!session_) throw std::runtime_error("a host session is already running");
    if (startup) session_->RunStartup();
}

TestHost::~TestHost() {
    // Shutdown runs even when the constructor skipped startup, and before the session itself is
    // destroyed.
    if (session_) session_->RunShutdown();
}

host::HostOptions Only(const std::filesystem::path& folder, std::initializer_list<std::string> names) {
    host::HostOptions options;
    options.plugInFolder = folder;
    options.only = std::vector<std::string>(names);
    return options;
}

}  // namespace hosttest
