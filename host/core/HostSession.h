// A running host: the object model, the loaded plug-ins and the session.
//
// Start loads the host's own classes, then every plug-in of the folder (or
// the chosen subset), registers them all, and creates the session. Start-up
// services run only when RunStartup is called, so that every plug-in exists
// before any of them starts. One host session exists at a time in a process;
// GetExecutionContextSession answers its session.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Clock.h"
#include "IApplication.h"
#include "ISession.h"
#include "IdleScheduler.h"
#include "WorkCaches.h"
#include "InterfacePtr.h"
#include "ObjectModel.h"
#include "PlugInRegistration.h"
#include "ServiceRegistry.h"

namespace host {

class StringTables;

struct HostOptions {
    std::filesystem::path plugInFolder;
    // When set, only these plug-ins load (by file name without ".so").
    std::optional<std::vector<std::string>> only;
    // These plug-ins never load (by file name without ".so").
    std::vector<std::string> exclude;
    // When set, the host runs on a virtual clock that starts at this UTC
    // time (milliseconds since 1970) and moves only when told to (tests).
    std::optional<int64_t> virtualClockUtcMs;
    // Plug-ins linked into the process itself (a test that links a plug-in's
    // code), each with its file name; registered after the folder's as if
    // they had been loaded from it.
    std::vector<std::pair<std::string, IPlugIn*>> linkedPlugIns;
    // The caches of work already done that the session uses.
    WorkCaches caches;
    // The fonts of the host's own "Fonts" folder (the 2-D bar-code font)
    // are offered; without them the session runs as a host installed
    // without its bundled fonts (system and added folders only).
    bool hostFonts = true;
    // Interfaces the session is made without, as if no plug-in provided
    // them (a test of a plug-in's start-up when a session service such as
    // the idle-task manager is missing).
    std::vector<PMIID> withoutSessionInterfaces;
};

struct LoadedPlugIn {
    std::string fileName;  // without ".so"; "layouthost" for the host's own
    std::string name;      // the plug-in's own name
    PluginID prefix;
    std::vector<ImplementationNode> implementations;
    std::vector<ClassDeclaration> classes;
    const HostResourceFile* resources = nullptr;
    std::size_t resourceCount = 0;
};

struct LoadFailure {
    std::string plugIn;
    std::string reason;
};

class HOST_API HostSession {
public:
    static std::unique_ptr<HostSession> Start(const HostOptions& options);
    ~HostSession();

    void RunStartup();
    void RunShutdown();

    // The plug-ins that loaded, in load order (the host's own first).
    const std::vector<LoadedPlugIn>& PlugIns() const { return plugIns_; }
    // Plug-ins that did not load, each with its reason.
    const std::vector<LoadFailure>& Failures() const { return failures_; }
    // Problems that refused nothing (an add-in to an unknown class, ...).
    const std::vector<std::string>& Warnings() const { return warnings_; }

    ObjectModel& Model() { return model_; }
    ISession* Session() const { return session_.get(); }
    IApplication* Application() const { return application_.get(); }
    host::Clock& Clock() { return clock_; }
    IdleScheduler& Idle() { return idle_; }
    ServiceRegistry& Services() { return registry_; }

    // Asks the run loop to end after the current idle pass (the job is done).
    void RequestQuit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    // The plug-ins' string tables, read at start.
    const StringTables& Strings() const { return *strings_; }

    // The running host session, or null.
    static HostSession* Current();
    // A number no other session of this process had (the first is 1), for
    // what is kept per session outside it.
    uint64_t Serial() const { return serial_; }
    // Whether the session offers the host's own fonts (HostOptions).
    bool HostFonts() const { return hostFonts_; }

    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

private:
    HostSession() = default;
    void Register(const std::string& fileName, IPlugIn* plugIn);
    void LoadFolder(const HostOptions& options);
    void CheckStartupServices();

    ObjectModel model_;
    std::vector<LoadedPlugIn> plugIns_;
    std::vector<LoadFailure> failures_;
    std::vector<std::string> warnings_;
    InterfacePtr<ISession> session_;
    std::vector<InterfacePtr<IPMUnknown>> services_;  // started, in start-up order
    bool started_ = false;
    host::Clock clock_;
    IdleScheduler idle_{clock_};
    ServiceRegistry registry_;
    InterfacePtr<IApplication> application_;
    bool quitRequested_ = false;
    uint64_t serial_ = 0;
    bool hostFonts_ = true;
    std::unique_ptr<StringTables> strings_;
};

// The host's own plug-in object (its classes and implementations).
HOST_API IPlugIn* HostPlugIn();

}  // namespace host
