/*
 * Indexes the object model's classes by service and hands out their provider objects. Build fills
 * byService_ and providers_ together, so each class listed under a service has a Provider entry.
 * The query methods pick a class from the first table and pass its entry to Query, which creates
 * or reuses the object. madeOrder_ records kept objects as they are made, so that Clear can
 * release them backwards.
 */
#include "ServiceRegistry.h"

#include <algorithm>

#include "HexText.h"
#include "HostConstants.h"

namespace host {
namespace {

const std::vector<ClassID> kNone;

// The services a class declares, its ancestors' first.
void DeclaredServices(const ObjectModel& model, ClassID cls, std::vector<ServiceID>& out, int depth = 0) {
    const ClassRecord* record = model.FindClass(cls);
    if (!record || depth > 64) return;  // a cycle is reported by the object model
    // The parent goes first, and a repeated ID keeps its earliest place: a parent with A, B and a
    // child with B, C give A, B, C.
    if (record->declaration.parent.IsValid()) DeclaredServices(model, record->declaration.parent, out, depth + 1);
    for (ServiceID id : record->declaration.services)
        if (std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
}

bool Answers(const ClassRecord& record, PMIID iid) {
    return std::any_of(record.resolved.begin(), record.resolved.end(),
                       [&](const ResolvedEntry& e) { return e.iid == iid && e.node; });
}

}  // namespace

ServiceRegistry::~ServiceRegistry() { Clear(); }

std::vector<std::string> ServiceRegistry::Build(ObjectModel& model) {
    // Must precede the clearing of providers_, through which Clear finds the objects.
    Clear();
    byService_.clear();
    providers_.clear();
    model_ = &model;
    std::vector<std::string> problems;
    for (ClassID cls : model.Classes()) {
        const ClassRecord* record = model.FindClass(cls);
        if (record->resolved.empty()) continue;  // a parent only (kStartupShutdownBoss, ...)
        std::vector<ServiceID> ids;
        DeclaredServices(model, cls, ids);
        Provider provider;
        provider.cls = cls;
        if (Answers(*record, IID_ISERVICEPROVIDER)) {
            InterfacePtr<IServiceProvider> sp(static_cast<IServiceProvider*>(model.CreateObject(cls, IID_ISERVICEPROVIDER)));
            if (!sp) {
                // The class is still indexed under its declared services, and Query tries again to
                // create it.
                problems.push_back(record->owner + ": service provider class " + Hex(cls.Get()) + " cannot be created");
            } else {
                std::vector<ServiceID> reported;
                if (sp->HasMultipleIDs()) sp->GetServiceIDs(reported);
                else reported.push_back(sp->GetServiceID());
                for (ServiceID id : reported)
                    if (id.IsValid() && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
                provider.isDefault = sp->IsDefaultServiceProvider();
                provider.perQuery = sp->GetInstantiationPolicy() == IServiceProvider::kInstancePerQuery;
                if (!provider.perQuery && !ids.empty()) {
                    // The probe object becomes the kept one and its reference moves over; a
                    // per-query probe is released with sp.
                    provider.instance.reset(static_cast<IPMUnknown*>(sp.forget()));
                    madeOrder_.push_back(cls);
                }
            }
        }
        if (ids.empty()) continue;
        for (ServiceID id : ids) byService_[id].push_back(cls);
        providers_.emplace(cls, std::move(provider));
    }
    return problems;
}

// An unknown service gives a shared empty list; a reference to a known one lasts at most until the
// next Build.
const std::vector<ClassID>& ServiceRegistry::Providers(ServiceID service) const {
    auto it = byService_.find(service);
    return it == byService_.end() ? kNone : it->second;
}

IPMUnknown* ServiceRegistry::Query(Provider& provider, PMIID iid) {
    if (!model_) return nullptr;
    if (provider.perQuery) return model_->CreateObject(provider.cls, iid);
    if (!provider.instance) {
        // A failed creation stores nothing, so the next query tries again.
        provider.instance.reset(model_->CreateObject(provider.cls, IID_IUNKNOWN));
        if (!provider.instance) return nullptr;
        madeOrder_.push_back(provider.cls);
    }
    return provider.instance->QueryInterface(iid);
}

IPMUnknown* ServiceRegistry::QueryProvider(ServiceID service, std::size_t index, PMIID iid) {
    const auto& classes = Providers(service);
    if (index >= classes.size()) return nullptr;
    return Query(providers_.at(classes[index]), iid);
}

IPMUnknown* ServiceRegistry::QueryDefaultProvider(ServiceID service, PMIID iid) {
    const auto& classes = Providers(service);
    if (classes.empty()) return nullptr;
    // The first default wins, otherwise the first class: in A, B, C with only B marked, B answers.
    for (ClassID cls : classes) {
        Provider& provider = providers_.at(cls);
        if (provider.isDefault) return Query(provider, iid);
    }
    return Query(providers_.at(classes.front()), iid);
}

// The tables and model_ stay, so a later query makes the object anew.
void ServiceRegistry::Clear() {
    for (auto it = madeOrder_.rbegin(); it != madeOrder_.rend(); ++it) {
        auto found = providers_.find(*it);
        if (found != providers_.end()) found->second.instance.reset();
    }
    madeOrder_.clear();
}

}  // namespace host
