// How a plug-in hands its implementations to the host.
//
// Each implementation is described by one registration node: its ID, a
// factory that creates it on a boss, a destroy function, a size function and,
// for persistent implementations, a read-write function. A static initialiser
// per implementation (REGISTER_IMPLEMENTATION) queues the node in the
// plug-in's own list; the host asks the plug-in object for the list once all
// libraries are loaded, and refuses a plug-in whose nodes clash with numbers
// already registered.
#pragma once

#include <cstddef>
#include <vector>

#include "HostExport.h"
#include "IDs.h"
#include "IPMStream.h"
#include "IPMUnknown.h"
#include "ResourceFile.h"

struct ImplementationNode {
    ImplementationID id;
    const char* name;                              // the implementation's class name
    IPMUnknown* (*create)(IPMUnknown* boss);       // creates it on `boss`
    void (*destroy)(IPMUnknown* impl);             // destroys what create returned
    std::size_t (*size)();                         // size of the object
    void (*readWrite)(IPMUnknown* impl, IPMStream* stream, ImplementationID id);  // null: not persistent
};

// The object GetPlugIn returns; it lives as long as the library.
class IPlugIn {
public:
    virtual const char* GetName() const = 0;
    virtual PluginID GetPluginID() const = 0;
    virtual const std::vector<ImplementationNode>& GetImplementationNodes() const = 0;
    virtual const HostResourceFile* GetResources(std::size_t* count) const = 0;

protected:
    ~IPlugIn() = default;
};

using GetPlugInProc = IPlugIn* (*)();

namespace plugin_registration {

// The plug-in's own node list. Each plug-in links its own copy of this code
// (the static hostplugin library), so the list is never shared between them.
std::vector<ImplementationNode>& Nodes();
bool AddNode(const ImplementationNode& node);

template <class C>
IPMUnknown* Create(IPMUnknown* boss) {
    return static_cast<typename C::PrimaryInterface*>(new C(boss));
}
template <class C>
void Destroy(IPMUnknown* impl) {
    delete static_cast<C*>(static_cast<typename C::PrimaryInterface*>(impl));
}
template <class C>
std::size_t Size() {
    return sizeof(C);
}
template <class C>
void ReadWrite(IPMUnknown* impl, IPMStream* stream, ImplementationID id) {
    static_cast<C*>(static_cast<typename C::PrimaryInterface*>(impl))->ReadWrite(stream, id);
}

class PlugInObject final : public IPlugIn {
public:
    using ResourceProc = const HostResourceFile* (*)(std::size_t*);
    PlugInObject(const char* name, PluginID id, ResourceProc resources)
        : name_(name), id_(id), resources_(resources) {}
    const char* GetName() const override { return name_; }
    PluginID GetPluginID() const override { return id_; }
    const std::vector<ImplementationNode>& GetImplementationNodes() const override { return Nodes(); }
    const HostResourceFile* GetResources(std::size_t* count) const override { return resources_(count); }

private:
    const char* name_;
    PluginID id_;
    ResourceProc resources_;
};

}  // namespace plugin_registration

#define HOST_REGISTRATION_CAT2(a, b) a##b
#define HOST_REGISTRATION_CAT(a, b) HOST_REGISTRATION_CAT2(a, b)

// Registers `Class` (a CPMUnknown<I> implementation) under `implID`.
#define REGISTER_IMPLEMENTATION(Class, implID)                                                   \
    [[maybe_unused]] static const bool HOST_REGISTRATION_CAT(kRegistered_, __COUNTER__) =           \
        ::plugin_registration::AddNode({ImplementationID{implID}, #Class,                        \
                                        &::plugin_registration::Create<Class>,                   \
                                        &::plugin_registration::Destroy<Class>,                  \
                                        &::plugin_registration::Size<Class>, nullptr})

// Registers a persistent implementation: `Class` has
// `void ReadWrite(IPMStream*, ImplementationID)`.
#define REGISTER_PERSISTENT_IMPLEMENTATION(Class, implID)                                        \
    [[maybe_unused]] static const bool HOST_REGISTRATION_CAT(kRegistered_, __COUNTER__) =           \
        ::plugin_registration::AddNode({ImplementationID{implID}, #Class,                        \
                                        &::plugin_registration::Create<Class>,                   \
                                        &::plugin_registration::Destroy<Class>,                  \
                                        &::plugin_registration::Size<Class>,                     \
                                        &::plugin_registration::ReadWrite<Class>})

// Defines the plug-in's GetPlugIn export. Use once per plug-in.
#define DEFINE_PLUGIN(nameText, prefixID)                                                        \
    PLUGIN_ENTRY IPlugIn* GetPlugIn() {                                                          \
        static ::plugin_registration::PlugInObject plugIn(nameText, PluginID{prefixID},          \
                                                          &CorvanePlugInResources);              \
        return &plugIn;                                                                          \
    }
