// The script-argument store on the session (IScriptArgs.h).
#include <algorithm>
#include <utility>

#include "CPMUnknown.h"
#include "IScriptArgs.h"
#include "PlugInRegistration.h"

namespace {

// Keeps the script arguments as an ordered list of name and value pairs in memory. Set, Get and
// IsDefined share Find, a linear search that compares names exactly; Set looks before it adds, so
// no name occurs twice. GetNames and GetAll return copies, which later changes do not touch.
class ScriptArgs : public CPMUnknown<IScriptArgs> {
public:
    using CPMUnknown::CPMUnknown;

    void Clear() override { args_.clear(); }
    bool Set(const std::string& name, const std::string& value) override {
        if (name.empty()) return false;
        if (auto* arg = Find(name)) {
            // Overwriting in place keeps the argument's first position: setting a, b and then a
            // again still lists a, b.
            arg->second = value;
        } else {
            args_.emplace_back(name, value);
        }
        return true;
    }
    bool Get(const std::string& name, std::string* value) const override {
        const auto* arg = Find(name);
        if (!arg) return false;
        // A null pointer is accepted and makes the call a mere test for the name.
        if (value) *value = arg->second;
        return true;
    }
    bool IsDefined(const std::string& name) const override { return Find(name) != nullptr; }
    std::vector<std::string> GetNames() const override {
        std::vector<std::string> names;
        names.reserve(args_.size());
        for (const auto& arg : args_) names.push_back(arg.first);
        return names;
    }
    std::vector<std::pair<std::string, std::string>> GetAll() const override { return args_; }

private:
    using Arg = std::pair<std::string, std::string>;
    const Arg* Find(const std::string& name) const {
        auto it = std::find_if(args_.begin(), args_.end(), [&](const Arg& arg) { return arg.first == name; });
        return it == args_.end() ? nullptr : &*it;
    }
    // Without as_const this overload would call itself without end.
    Arg* Find(const std::string& name) { return const_cast<Arg*>(std::as_const(*this).Find(name)); }

    // A handful of arguments per run: a list keeps the setting order.
    std::vector<Arg> args_;
};

}  // namespace

REGISTER_IMPLEMENTATION(ScriptArgs, kScriptArgsImpl.Get());
