/*
 * Runs one host session at a time, from loading plug-ins to shutdown. Start registers the host's
 * own plug-in, then those from the folder, then the linked ones, and only then completes the
 * object model, creates the session and application bosses and builds the service registry.
 * Start-up services run separately through RunStartup, and the destructor shuts them down before
 * it takes the rest apart. The global functions at the end reach the running session through
 * gCurrent and give null or kInvalidClass when there is none.
 */
#include "HostSession.h"

#include <dlfcn.h>

#include <algorithm>

#include "Boss.h"
#include "CreateObject.h"
#include "GlobalErrorCode.h"
#include "HexText.h"
#include "HostConstants.h"
#include "HostLog.h"
#include "IStartupShutdownService.h"
#include "ResourceDeclarations.h"
#include "ScriptProviders.h"
#include "StringTables.h"

namespace host {
namespace {

// The running session, not owned here: Start's caller holds it, and the destructor clears this
// pointer.
HostSession* gCurrent = nullptr;

// Exclusion wins over `only`. An unset `only` admits every other name, whereas a list that is set
// but empty admits none.
bool Chosen(const HostOptions& options, const std::string& name) {
    if (std::find(options.exclude.begin(), options.exclude.end(), name) != options.exclude.end()) return false;
    if (!options.only) return true;
    return std::find(options.only->begin(), options.only->end(), name) != options.only->end();
}

}  // namespace

IPlugIn* HostPlugIn() {
    static plugin_registration::PlugInObject plugIn("layouthost", PluginID{0x7F0000}, &CorvanePlugInResources);
    return &plugIn;
}

std::unique_ptr<HostSession> HostSession::Start(const HostOptions& options) {
    if (gCurrent) return nullptr;
    ClearHostLog();
    script::ResetScriptProviders();
    std::unique_ptr<HostSession> host(new HostSession);
    static uint64_t sessions = 0;
    // Serials start at 1 and are not reused. A start that fails below has already used its number,
    // so gaps can occur.
    host->serial_ = ++sessions;
    host->Register("layouthost", HostPlugIn());
    if (!host->failures_.empty()) return nullptr;  // the host's own resources are broken
    host->LoadFolder(options);
    for (const auto& [fileName, plugIn] : options.linkedPlugIns)
        if (plugIn) host->Register(fileName, plugIn);
    // Must follow the last Register, since plug-ins may add to classes that others declare; the
    // removals below then act on the finished classes.
    host->warnings_ = host->model_.FinishRegistration();
    for (PMIID iid : options.withoutSessionInterfaces) host->model_.RemoveInterface(kSessionBoss, iid);
    if (options.virtualClockUtcMs) host->clock_.MakeVirtual(*options.virtualClockUtcMs);
    SetSessionWorkCaches(options.caches);
    host->hostFonts_ = options.hostFonts;
    host->strings_ = std::make_unique<StringTables>();
    host->strings_->Load(host->plugIns_, host->warnings_);
    // Set before the first boss is created, so that implementations can call CreateObject while
    // they are being made. Before this point the global functions act as if there were no host.
    gCurrent = host.get();
    ClearGlobalErrorCode();
    host->session_.reset(static_cast<ISession*>(host->model_.CreateObject(kSessionBoss, IID_ISESSION)));
    host->application_.reset(static_cast<IApplication*>(host->model_.CreateObject(kApplicationBoss, IID_IAPPLICATION)));
    for (std::string& problem : host->registry_.Build(host->model_)) host->warnings_.push_back(std::move(problem));
    host->CheckStartupServices();
    return host;
}

HostSession* HostSession::Current() { return gCurrent; }

// A class with a start-up interface that provides no start-up service is
// never started; say so, since its plug-in most likely lost its parent.
void HostSession::CheckStartupServices() {
    const auto& providers = registry_.Providers(kStartupShutdownService);
    for (ClassID cls : model_.ClassesWithInterface(IID_ISTARTUPSHUTDOWN)) {
        if (std::find(providers.begin(), providers.end(), cls) != providers.end()) continue;
        const ClassRecord* record = model_.FindClass(cls);
        warnings_.push_back(record->owner + ": class " + Hex(cls.Get()) +
                            " has a start-up interface but provides no start-up service (parent kStartupShutdownBoss); "
                            "it is not started");
    }
}

HostSession::~HostSession() {
    // Services shut down while the registry, the application and the session still exist. gCurrent
    // is cleared after these are released, so their implementations can still reach the host while
    // they are destroyed.
    if (started_) RunShutdown();
    idle_.Clear();
    registry_.Clear();
    application_.reset();
    session_.reset();
    if (gCurrent == this) gCurrent = nullptr;
    // Libraries stay loaded: code of theirs may still be referenced by
    // objects that outlive the session (and unloading gains nothing).
}

void HostSession::LoadFolder(const HostOptions& options) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(options.plugInFolder, ec)) {
        if (entry.path().extension() == ".so" && entry.is_regular_file(ec)) files.push_back(entry.path());
    }
    if (ec) failures_.push_back({options.plugInFolder.string(), "cannot read the plug-ins folder: " + ec.message()});
    // A directory is listed in no fixed order; sorting gives the same load order, and so the same
    // start-up order, on each run.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        // The name without its extension is what the options are matched against and what failures
        // report: "Tables.so" is "Tables".
        const std::string fileName = path.stem().string();
        if (!Chosen(options, fileName)) continue;
        // RTLD_NOW makes an unresolved function fail here, where it is reported, instead of at its
        // first call. RTLD_LOCAL keeps one plug-in's symbols from satisfying another's.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            // dlerror may return null, from which a std::string must not be built.
            const char* why = dlerror();
            failures_.push_back({fileName, std::string("cannot load: ") + (why ? why : "unknown error")});
            continue;
        }
        auto entry = reinterpret_cast<GetPlugInProc>(dlsym(handle, "GetPlugIn"));
        if (!entry) {
            failures_.push_back({fileName, "no GetPlugIn entry point"});
            continue;
        }
        IPlugIn* plugIn = entry();
        if (!plugIn) {
            failures_.push_back({fileName, "GetPlugIn returned no plug-in object"});
            continue;
        }
        Register(fileName, plugIn);
    }
}

// Declarations are collected in local variables and reach the model only when every JSON resource
// has been read and the script claims are accepted. A plug-in that fails on the way is listed in
// failures_ and not in plugIns_.
void HostSession::Register(const std::string& fileName, IPlugIn* plugIn) {
    LoadedPlugIn loaded;
    loaded.fileName = fileName;
    loaded.name = plugIn->GetName() ? plugIn->GetName() : fileName;
    loaded.prefix = plugIn->GetPluginID();
    loaded.implementations = plugIn->GetImplementationNodes();
    loaded.resources = plugIn->GetResources(&loaded.resourceCount);

    PlugInDeclarations declarations;
    std::vector<script::ScriptProviderDeclaration> scriptProviders;
    for (std::size_t i = 0; i < loaded.resourceCount; ++i) {
        if (!IsJsonResource(loaded.resources[i])) continue;
        std::string error;
        if (!ReadResourceDeclarations(loaded.resources[i], loaded.prefix, declarations, &error) ||
            !script::ReadScriptProviders(loaded.resources[i], loaded.prefix, &scriptProviders, &error)) {
            failures_.push_back({fileName, error});
            return;
        }
    }
    std::string error;
    bool registered = script::CheckScriptClaims(scriptProviders, &error);
    if (registered) {
        // A provider is an add-in on the class it serves.
        for (const auto& provider : scriptProviders)
            declarations.addIns.push_back(AddInDeclaration{provider.target, {provider.entry}});
        registered = model_.RegisterPlugIn(loaded.name, loaded.implementations, declarations, &error);
    }
    if (!registered) {
        WriteHostLogLine("plug-in " + fileName + " not loaded: " + error);
        failures_.push_back({fileName, error});
        return;
    }
    // Claims are recorded only for a plug-in that the model accepted, so a rejected one does not
    // block later plug-ins.
    script::AddScriptProviders(loaded.name, scriptProviders);
    // Moved only now, because RegisterPlugIn above still needs the declarations.
    loaded.classes = std::move(declarations.classes);
    plugIns_.push_back(std::move(loaded));
}

void HostSession::RunStartup() {
    if (started_) return;
    // Set before the loop, so a service that calls back into RunStartup does not start everything
    // twice.
    started_ = true;
    // Start-up services are the providers of the start-up service, in load
    // order.
    const std::size_t count = registry_.Providers(kStartupShutdownService).size();
    for (std::size_t i = 0; i < count; ++i) {
        InterfacePtr<IStartupShutdownService> service(static_cast<IStartupShutdownService*>(
            registry_.QueryProvider(kStartupShutdownService, i, IID_ISTARTUPSHUTDOWN)));
        if (!service) continue;
        service->Startup();
        // forget() passes the reference on to services_, which keeps the service alive until
        // RunShutdown. The order of this list is the order of starting, and shutdown walks it
        // backwards.
        services_.emplace_back(static_cast<IPMUnknown*>(service.forget()));
    }
}

void HostSession::RunShutdown() {
    if (!started_) return;
    started_ = false;
    for (auto it = services_.rbegin(); it != services_.rend(); ++it) {
        // services_ holds plain IPMUnknown pointers, so the service interface is queried again
        // here.
        InterfacePtr<IStartupShutdownService> service(it->get(), IID_ISTARTUPSHUTDOWN);
        if (service) service->Shutdown();
    }
    services_.clear();
}

}  // namespace host

ISession* GetExecutionContextSession() {
    return host::gCurrent ? host::gCurrent->Session() : nullptr;
}

IPMUnknown* CreateObject(ClassID cls, PMIID iid) {
    return host::gCurrent ? host::gCurrent->Model().CreateObject(cls, iid) : nullptr;
}

ClassID GetClass(const IPMUnknown* object) {
    if (!object) return kInvalidClass;
    // `object` may be any interface of a boss. The query for IID_IUNKNOWN leads to the boss
    // itself, and an object that is not part of one ends as kInvalidClass.
    InterfacePtr<IPMUnknown> boss(object, IID_IUNKNOWN);
    const host::Boss* b = host::AsBoss(boss.get());
    return b ? b->GetClassID() : kInvalidClass;
}
