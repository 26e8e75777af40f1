/*
 * Keeps one plug-in host alive for the whole process, inside a throwaway home folder under /tmp.
 * The first StartHost builds both, later calls only clear what the UI driver gathered, and an exit
 * handler removes them.
 */
#include "FuzzHost.h"

#include <stdlib.h>

#include <cstdio>
#include <memory>
#include <system_error>

#include "HostSession.h"
#include "PlugInRegistration.h"
#include "UIDriver.h"

PLUGIN_ENTRY IPlugIn* GetPlugIn();

namespace fuzzing {

namespace {

std::filesystem::path gScratch;
std::unique_ptr<host::HostSession> gSession;

void RemoveHome() {
    // The session goes first: it still holds files of the home open.
    gSession.reset();
    std::error_code ignored;
    // gScratch is the "scratch" folder inside the home, so its parent is the whole home, config
    // and plug-ins included.
    if (!gScratch.empty()) std::filesystem::remove_all(gScratch.parent_path(), ignored);
}

}  // namespace

// Only the first call's withCorvane counts: a later call with another value keeps the session
// already running.
void StartHost(bool withCorvane) {
    if (gSession) {
        // What the last input showed (alerts, dialogs) is not kept: a long
        // run would gather it without bound.
        if (host::ui::IUIDriver* driver = host::ui::Driver()) {
            driver->ClearEvents();
            driver->ClearScript();
        }
        return;
    }
    char folder[] = "/tmp/corvane-fuzz-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    const std::filesystem::path home = folder;
    std::filesystem::create_directories(home / "config");
    std::filesystem::create_directories(home / "plugins");
    std::filesystem::create_directories(home / "scratch");
    // Both variables must be set before the session starts, so that what it looks up through them
    // lands in the throwaway home.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    gScratch = home / "scratch";

    host::HostOptions options;
    options.plugInFolder = home / "plugins";
    options.only = std::vector<std::string>{};
    if (withCorvane) options.linkedPlugIns.emplace_back("Corvane", GetPlugIn());
    options.virtualClockUtcMs = 1700000000000;  // waits pass at once
    gSession = host::HostSession::Start(options);
    if (!gSession) std::abort();
    gSession->RunStartup();
    if (host::ui::IUIDriver* driver = host::ui::Driver()) driver->SetReportStream(nullptr);
    std::atexit(RemoveHome);
}

// Empty until StartHost has run.
const std::filesystem::path& Scratch() { return gScratch; }

bool WriteBytes(const std::filesystem::path& file, const uint8_t* data, std::size_t size) {
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return false;
    const bool whole = size == 0 || std::fwrite(data, 1, size, out) == size;
    // fclose flushes buffered bytes, so a full disk may show only here; called first, it closes
    // the file even after a short write.
    return std::fclose(out) == 0 && whole;
}

}  // namespace fuzzing
