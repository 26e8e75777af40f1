// IScriptFacade: the one interface through which the script module reaches
// the host (on the session): the script arguments, the script file a run
// names, the script object model, and the host log.
//
// Contract:
// - GetArguments: the argument store's contents, in setting order.
// - ResolveScriptFile: `name` must be a plain file name (IsPlainScriptName)
//   ending in exactly ".jsx" or ".jsxbin", and `folder` must lie inside one
//   of the host's script folders: the application's "Scripts" folder (with
//   "Scripts Panel" in it) or an "Options" folder of a maker folder in
//   "Plug-Ins". Anything else answers kScriptResultRefused; a file that is
//   not there (or not a regular file) kScriptResultFileNotFound. Every
//   answer is written to the host log. `file` gets the canonical path on
//   success and is emptied otherwise.
// - GetProperty / SetProperty: one request of the script object model
//   (IScriptProvider.h); the result is the provider's, or the base answer.
// - WriteLogLine: one line into the host log (HostLog.h).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "IDFile.h"
#include "IPMUnknown.h"
#include "ScriptTarget.h"

class IScriptFacade : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISCRIPTFACADE;

    virtual std::vector<std::pair<std::string, std::string>> GetArguments() const = 0;
    virtual int32_t ResolveScriptFile(const std::string& name, const IDFile& folder, IDFile* file) const = 0;
    virtual int32_t GetProperty(const ScriptTarget& target, ScriptID property, std::string* value) = 0;
    virtual int32_t SetProperty(const ScriptTarget& target, ScriptID property, const std::string& value) = 0;
    virtual int32_t CallMethod(const ScriptTarget& target, ScriptID method) = 0;
    virtual void WriteLogLine(const std::string& line) = 0;
};
