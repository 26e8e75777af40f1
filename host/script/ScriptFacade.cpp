// The script facade on the session (IScriptFacade.h).
#include "CPMUnknown.h"
#include "HostLog.h"
#include "IScriptArgs.h"
#include "IScriptFacade.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "ScriptFileCheck.h"
#include "ScriptObjectModel.h"

namespace {

// Gives scripts one entry point on the session and hands each call on: arguments to the store,
// file names to the script-file check, property and method calls to HandleScriptRequest as a
// ScriptRequest. It keeps no state of its own, and result codes pass through unchanged.
class ScriptFacade : public CPMUnknown<IScriptFacade> {
public:
    using CPMUnknown::CPMUnknown;

    std::vector<std::pair<std::string, std::string>> GetArguments() const override {
        // The store is looked up through this object on each call; if it has none, the caller gets
        // an empty list, not an error.
        InterfacePtr<IScriptArgs> args(this, IID_ISCRIPTARGS);
        return args ? args->GetAll() : std::vector<std::pair<std::string, std::string>>{};
    }
    int32_t ResolveScriptFile(const std::string& name, const IDFile& folder, IDFile* file) const override {
        return host::script::ResolveScriptFile(name, folder, file);
    }
    int32_t GetProperty(const ScriptTarget& target, ScriptID property, std::string* value) override {
        ScriptRequest request{ScriptRequest::kGet, property, target, {}};
        const int32_t result = host::script::HandleScriptRequest(&request);
        // The handler leaves the text in the request; on failure the caller's string stays as it
        // was.
        if (result == kScriptResultSuccess && value) *value = std::move(request.value);
        return result;
    }
    int32_t SetProperty(const ScriptTarget& target, ScriptID property, const std::string& value) override {
        ScriptRequest request{ScriptRequest::kSet, property, target, value};
        return host::script::HandleScriptRequest(&request);
    }
    int32_t CallMethod(const ScriptTarget& target, ScriptID method) override {
        ScriptRequest request{ScriptRequest::kMethod, method, target, {}};
        return host::script::HandleScriptRequest(&request);
    }
    void WriteLogLine(const std::string& line) override { WriteHostLogLine(line); }
};

}  // namespace

REGISTER_IMPLEMENTATION(ScriptFacade, kScriptFacadeImpl.Get());
