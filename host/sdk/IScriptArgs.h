// IScriptArgs: the script-argument store on the session: named texts a
// plug-in sets before it has a script run, read by the script module.
//
// Names and values are UTF-8 texts of any length; a value may be empty. The
// store keeps its values until the next Clear (nothing clears it after a
// run). Setting a name again replaces its value and keeps its place in the
// setting order. Main thread only.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "IPMUnknown.h"
#include "ScriptConstants.h"

class IScriptArgs : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISCRIPTARGS;

    virtual void Clear() = 0;
    // False (and nothing stored) for an empty name.
    virtual bool Set(const std::string& name, const std::string& value) = 0;
    // False (and `value` untouched) when the name is not defined.
    virtual bool Get(const std::string& name, std::string* value) const = 0;
    virtual bool IsDefined(const std::string& name) const = 0;
    // The names in setting order.
    virtual std::vector<std::string> GetNames() const = 0;
    // Every argument, in setting order.
    virtual std::vector<std::pair<std::string, std::string>> GetAll() const = 0;
};
