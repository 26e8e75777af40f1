/*
 * Reads the script providers that plug-ins declare in their JSON resources and keeps the list that
 * script requests are matched against. The work comes in three steps: ReadScriptProviders parses
 * one file into declarations, CheckScriptClaims compares them with what is registered, and
 * AddScriptProviders stores them under their owner. The first two leave the registry alone, so a
 * plug-in can be turned down before anything of it is registered.
 */
#include "ScriptProviders.h"

#include <rapidjson/document.h>

#include "FourCharText.h"
#include "HexText.h"
#include "ResourceNumber.h"

namespace host::script {
namespace {

using rapidjson::Value;

// Built on first use, so it is ready even for a caller that runs during static initialisation.
std::vector<ScriptProviderRecord>& Registered() {
    static std::vector<ScriptProviderRecord> providers;
    return providers;
}

// Parses one resource file. It holds the file by reference and writes to the caller's error
// string, so both must outlive it and the error pointer must not be null.
class Reader {
public:
    Reader(const HostResourceFile& file, PluginID prefix, std::string* error)
        : file_(file), prefix_(prefix), error_(error) {}

    // Returns false in every case, so a caller can report and leave in one return statement.
    bool Fail(const std::string& what) {
        *error_ = std::string("resource file ") + file_.path + ": " + what;
        return false;
    }
    bool Number(const Value& v, ConstantKind kind, const char* field, uint32_t* out) {
        std::string why;
        return ParseResourceNumber(v, prefix_, kind, field, out, &why) || Fail(why);
    }

    // { "class", "impl", "iid" (optional: the impl's number), "name",
    //   "object", "properties": [ { "id": "BPsd", "name" } ] }
    bool Provider(const Value& p, ScriptProviderDeclaration* provider) {
        if (!p.IsObject()) return Fail("a script provider must be an object");
        auto target = p.FindMember("class");
        auto impl = p.FindMember("impl");
        auto properties = p.FindMember("properties");
        if (target == p.MemberEnd() || impl == p.MemberEnd() || properties == p.MemberEnd())
            return Fail("a script provider needs \"class\", \"impl\" and \"properties\"");
        uint32_t n = 0;
        if (!Number(target->value, ConstantKind::Class, "class", &n)) return false;
        provider->target = ClassID{n};
        if (!Number(impl->value, ConstantKind::Implementation, "impl", &n)) return false;
        provider->entry.impl = ImplementationID{n};
        // The interface number starts as a copy of the implementation's, already resolved with the
        // plug-in's prefix; an "iid" member replaces it below. An impl of 0x7E4305 without "iid"
        // thus gives interface 0x7E4305.
        provider->entry.iid = PMIID{n};
        if (auto iid = p.FindMember("iid"); iid != p.MemberEnd()) {
            if (!Number(iid->value, ConstantKind::Interface, "iid", &n)) return false;
            provider->entry.iid = PMIID{n};
        }
        // The two names are optional: one that is absent or not a string is passed over and does
        // not fail the file.
        if (auto name = p.FindMember("name"); name != p.MemberEnd() && name->value.IsString())
            provider->entry.implName = name->value.GetString();
        if (auto object = p.FindMember("object"); object != p.MemberEnd() && object->value.IsString())
            provider->objectClass = object->value.GetString();
        if (!properties->value.IsArray() || properties->value.Empty())
            return Fail("a script provider's \"properties\" must be a list of at least one");
        for (const Value& e : properties->value.GetArray()) {
            auto id = e.IsObject() ? e.FindMember("id") : e.MemberEnd();
            ScriptPropertyDeclaration property;
            if (!e.IsObject() || id == e.MemberEnd() || !id->value.IsString() ||
                !FourCharFromText(id->value.GetString(), &property.id))
                return Fail("a script property needs an \"id\" of four characters");
            if (auto name = e.FindMember("name"); name != e.MemberEnd() && name->value.IsString())
                property.name = name->value.GetString();
            provider->properties.push_back(std::move(property));
        }
        return true;
    }

    bool Read(std::vector<ScriptProviderDeclaration>* out) {
        rapidjson::Document doc;
        // The size is passed along, so the data needs no terminating null.
        doc.Parse(file_.data, file_.size);
        // A file that is not valid JSON is refused by the class reader.
        if (doc.HasParseError() || !doc.IsObject()) return true;
        auto list = doc.FindMember("scriptProviders");
        // Most resource files need no script providers, so a missing list is a success that adds
        // nothing.
        if (list == doc.MemberEnd()) return true;
        if (!list->value.IsArray()) return Fail("\"scriptProviders\" must be an array");
        for (const Value& p : list->value.GetArray()) {
            ScriptProviderDeclaration provider;
            if (!Provider(p, &provider)) return false;
            // Providers ahead of a faulty one are already in the list when Read fails, so a caller
            // must drop the list on false.
            out->push_back(std::move(provider));
        }
        return true;
    }

private:
    const HostResourceFile& file_;
    PluginID prefix_;
    std::string* error_;
};

// Compares the class exactly and ignores its ancestors. The same ID on a parent and on a child
// class is therefore no conflict here; for an object of the child class, HandleScriptRequest tries
// the one registered first. The pointer refers into records and is good only until that list
// changes.
const ScriptProviderRecord* FindClaim(const std::vector<ScriptProviderRecord>& records, ClassID target, uint32_t id) {
    for (const ScriptProviderRecord& record : records) {
        if (record.declaration.target != target) continue;
        for (const ScriptPropertyDeclaration& claimed : record.declaration.properties) {
            if (claimed.id == id) return &record;
        }
    }
    return nullptr;
}

}  // namespace

bool ReadScriptProviders(const HostResourceFile& file, PluginID prefix, std::vector<ScriptProviderDeclaration>* out,
                         std::string* error) {
    return Reader(file, prefix, error).Read(out);
}

// A script property ID belongs to one provider per class: a second claim
// would silently take the first one's requests.
bool CheckScriptClaims(const std::vector<ScriptProviderDeclaration>& providers, std::string* error) {
    // Works on a copy, so that the new providers can join the comparison without being registered.
    std::vector<ScriptProviderRecord> seen = Registered();
    for (const ScriptProviderDeclaration& provider : providers) {
        for (const ScriptPropertyDeclaration& property : provider.properties) {
            if (const ScriptProviderRecord* earlier = FindClaim(seen, provider.target, property.id)) {
                *error = "script property '" + FourCharText(property.id) + "' on class " +
                         Hex(provider.target.Get()) + " is claimed already by " +
                         (earlier->owner.empty() ? std::string("this plug-in") : earlier->owner);
                return false;
            }
        }
        // The empty owner marks a provider from the list under check. If two of its providers
        // claim one ID on one class, the second finds the first here and the message names "this
        // plug-in".
        seen.push_back({std::string(), provider});
    }
    return true;
}

// Checks nothing itself, so CheckScriptClaims has to pass first. The order of adding is the order
// in which requests try the providers.
void AddScriptProviders(const std::string& owner, const std::vector<ScriptProviderDeclaration>& providers) {
    for (const ScriptProviderDeclaration& provider : providers) Registered().push_back({owner, provider});
}

void ResetScriptProviders() { Registered().clear(); }

// This is the live list, not a copy: adding or resetting providers during a loop over it
// invalidates the loop's iterators.
const std::vector<ScriptProviderRecord>& ScriptProviders() { return Registered(); }

}  // namespace host::script
