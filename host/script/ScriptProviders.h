// The script providers the loaded plug-ins declare (IScriptProvider.h): read
// from their resources' "scriptProviders", checked for a second claim of a
// property ID on one class, and kept for the running session in
// registration order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "HostExport.h"
#include "IDs.h"
#include "ObjectModel.h"
#include "ResourceFile.h"

namespace host::script {

struct ScriptPropertyDeclaration {
    uint32_t id = 0;   // four-character ID
    std::string name;  // the property's name in the scripting model
};

struct ScriptProviderDeclaration {
    ClassID target;
    InterfaceEntry entry;     // the provider's interface on the class
    std::string objectClass;  // the script object class that carries its properties
    std::vector<ScriptPropertyDeclaration> properties;
};

struct ScriptProviderRecord {
    std::string owner;
    ScriptProviderDeclaration declaration;
};

// Adds what `file` declares to `out`; false with `error` naming the file and
// the fault for a malformed declaration.
HOST_API bool ReadScriptProviders(const HostResourceFile& file, PluginID prefix,
                                  std::vector<ScriptProviderDeclaration>* out, std::string* error);

// False with `error` when a declaration claims an ID that an earlier one
// (registered, or earlier in the list) claims on the same class.
HOST_API bool CheckScriptClaims(const std::vector<ScriptProviderDeclaration>& providers, std::string* error);
// Keeps a plug-in's providers once the plug-in is registered.
HOST_API void AddScriptProviders(const std::string& owner, const std::vector<ScriptProviderDeclaration>& providers);
HOST_API void ResetScriptProviders();
// Every provider of the session, in registration order.
HOST_API const std::vector<ScriptProviderRecord>& ScriptProviders();

}  // namespace host::script
