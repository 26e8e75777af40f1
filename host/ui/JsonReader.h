// The common ground of the user-interface readers of JSON (view resources,
// UI scripts): failing with the place named, refusing unknown keys, and
// numbers in the resource forms of ResourceNumber.h.
#pragma once

#include <cstring>
#include <initializer_list>
#include <string>

#include <rapidjson/document.h>

#include "ResourceNumber.h"

namespace host::ui {

class JsonReader {
public:
    JsonReader(PluginID prefix, std::string* error) : prefix_(prefix), error_(error) {}

    // Keeps the first failure: later ones follow from it.
    bool Fail(const std::string& what) {
        if (error_->empty()) *error_ = where_ + what;
        return false;
    }

    // Every member of `object` must be one of `allowed`: a misspelt key is a
    // fault to report, not a setting to drop silently.
    bool OnlyKnown(const rapidjson::Value& object, std::initializer_list<const char*> allowed) {
        for (auto m = object.MemberBegin(); m != object.MemberEnd(); ++m) {
            bool known = false;
            for (const char* name : allowed) known = known || std::strcmp(m->name.GetString(), name) == 0;
            if (!known) return Fail(std::string("unknown key \"") + m->name.GetString() + "\"");
        }
        return true;
    }

    bool Number(const rapidjson::Value& v, ConstantKind kind, const char* field, uint32_t* out) {
        std::string why;
        if (ParseResourceNumber(v, prefix_, kind, field, out, &why)) return true;
        return Fail(why);
    }

protected:
    // Put before every message ("view 253: ", "step 2: action 1: ").
    std::string where_;

private:
    PluginID prefix_;
    std::string* error_;
};

}  // namespace host::ui
