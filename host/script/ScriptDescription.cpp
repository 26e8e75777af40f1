// Script properties in the layout description: the item key
// "scriptProperties", an object of property names (as the loaded plug-ins
// declare them) and their texts, e.g.
//
//   {"type": "frame", "content": "text", "bounds": [...],
//    "scriptProperties": {"barcodeSlugData": "0000..."}}
//
// so that a description carries what a plug-in keeps on a page item (a
// bar-code definition, an item-group tag) the way a script sets it: through
// the plug-in's own provider, which checks the text. Reading sets every
// property once all items are made; a name no loaded plug-in declares, or a
// text its provider refuses, refuses the description. Writing gives each
// item the declared properties that read as a non-empty text.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "GlobalErrorCode.h"
#include "LayoutDescription.h"
#include "ScriptObjectModel.h"
#include "ScriptProviders.h"

namespace host::script {
namespace {

constexpr const char* kKey = "scriptProperties";

struct PendingProperty {
    UID item;
    uint32_t id = 0;
    std::string name, value, where;
};

// The ID a loaded plug-in declares under `name`, or 0.
uint32_t DeclaredId(const std::string& name) {
    for (const ScriptProviderRecord& record : ScriptProviders())
        for (const ScriptPropertyDeclaration& property : record.declaration.properties)
            if (property.name == name) return property.id;
    return 0;
}

class ScriptDescription final : public layout::DescriptionExtension {
public:
    ScriptDescription() { layout::RegisterDescriptionExtension(this); }

    std::vector<std::string> ItemKeys() const override { return {kKey}; }

    bool ReadDocument(layout::DescriptionReader&, const layout::JsonValue&) override {
        pending_.clear();
        return true;
    }

    bool ReadItem(layout::DescriptionReader& r, const layout::JsonValue& item, const std::string& where,
                  UID uid) override {
        const std::string at = where + "." + kKey;
        const layout::JsonValue& properties = item[kKey];
        if (!properties.IsObject()) return r.Fail(at, "must be an object of property names and their texts");
        for (const auto& m : properties.GetObject()) {
            const std::string name(m.name.GetString(), m.name.GetStringLength());
            const std::string place = at + "." + name;
            if (!m.value.IsString()) return r.Fail(place, "must be a text");
            const uint32_t id = DeclaredId(name);
            if (id == 0) return r.Fail(place, "no loaded plug-in offers the script property \"" + name + "\"");
            pending_.push_back({uid, id, name, std::string(m.value.GetString(), m.value.GetStringLength()), place});
        }
        return true;
    }

    // Set once every item is there, each through its plug-in's provider.
    bool Finish(layout::DescriptionReader& r) override {
        std::vector<PendingProperty> pending = std::move(pending_);
        pending_.clear();
        for (const PendingProperty& p : pending) {
            ScriptRequest request;
            request.access = ScriptRequest::kSet;
            request.id = p.id;
            request.target = ScriptTarget::PageItem(UIDRef(r.DB(), p.item));
            request.value = p.value;
            const int32_t result = HandleScriptRequest(&request);
            if (result == kScriptResultUnknownProperty)
                return r.Fail(p.where, "this item has no script property \"" + p.name + "\"");
            if (result != kScriptResultSuccess)
                return r.Fail(p.where, "the plug-in that offers \"" + p.name + "\" refuses this text (result " +
                                           std::to_string(result) + ")");
        }
        return true;
    }

    void WriteItem(layout::DescriptionWriter& w, UID uid, layout::JsonValue& object) override {
        // A request clears the host's error code; writing leaves a pending
        // one as it was.
        const ErrorCode pending = GetGlobalErrorCode();
        layout::JsonValue properties(rapidjson::kObjectType);
        std::vector<uint32_t> asked;
        for (const ScriptProviderRecord& record : ScriptProviders()) {
            for (const ScriptPropertyDeclaration& property : record.declaration.properties) {
                if (std::find(asked.begin(), asked.end(), property.id) != asked.end()) continue;
                asked.push_back(property.id);
                ScriptRequest request;
                request.id = property.id;
                request.target = ScriptTarget::PageItem(UIDRef(w.DB(), uid));
                if (HandleScriptRequest(&request) != kScriptResultSuccess || request.value.empty()) continue;
                w.Add(properties, property.name.c_str(), request.value);
            }
        }
        if (properties.MemberCount() > 0) w.Add(object, kKey, std::move(properties));
        if (pending != kSuccess) SetGlobalErrorCode(pending);
    }

private:
    std::vector<PendingProperty> pending_;
};

ScriptDescription gDescription;

}  // namespace
}  // namespace host::script
