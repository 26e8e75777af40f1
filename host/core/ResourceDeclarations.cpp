/*
 * Turns one JSON resource file into class, add-in and drop-target helper declarations.
 * ReadResourceDeclarations makes a short-lived Reader whose Read parses the text and walks the
 * top-level arrays in turn, handing nested arrays to shared helpers. Numbers go through Number to
 * ParseResourceNumber, which resolves prefix-relative values and constant names. The first fault
 * ends the walk: it passes through Fail, which writes the message, and false travels straight back
 * to the caller.
 */
#include "ResourceDeclarations.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include "HostConstantNames.h"
#include "ResourceNumber.h"

namespace host {
namespace {

using rapidjson::Value;

// Holds the file, prefix and error target for a single read, so the helpers need only the JSON
// value and the list they fill. The file is kept by reference and must outlive the reader.
class Reader {
public:
    Reader(const HostResourceFile& file, PluginID prefix, std::string* error)
        : file_(file), prefix_(prefix), error_(error) {}

    // Answers false so that a caller can report and leave in one statement. The error pointer is
    // written without a check and must not be null.
    bool Fail(const std::string& what) {
        *error_ = std::string("resource file ") + file_.path + ": " + what;
        return false;
    }

    // Parses "0x..", "123", "+0x.." (prefix-relative) or a host constant name.
    bool Number(const Value& v, ConstantKind kind, const char* field, uint32_t* out) {
        std::string why;
        // The parser's message names only the field; Fail puts the file path in front of it.
        if (ParseResourceNumber(v, prefix_, kind, field, out, &why)) return true;
        return Fail(why);
    }

    // Serves classes and add-ins alike. A missing member adds nothing and succeeds, while a value
    // that is no array fails.
    bool Interfaces(const Value& owner, std::vector<InterfaceEntry>& out) {
        auto it = owner.FindMember("interfaces");
        if (it == owner.MemberEnd()) return true;
        if (!it->value.IsArray()) return Fail("\"interfaces\" must be an array");
        for (const Value& e : it->value.GetArray()) {
            if (!e.IsObject()) return Fail("an interface entry must be an object");
            auto iid = e.FindMember("iid");
            auto impl = e.FindMember("impl");
            if (iid == e.MemberEnd() || impl == e.MemberEnd()) return Fail("an interface entry needs \"iid\" and \"impl\"");
            InterfaceEntry entry;
            uint32_t n = 0;
            // The kind selects which host constants a name may stand for, so "iid" and "impl" are
            // looked up differently.
            if (!Number(iid->value, ConstantKind::Interface, "iid", &n)) return false;
            entry.iid = PMIID{n};
            if (!Number(impl->value, ConstantKind::Implementation, "impl", &n)) return false;
            entry.impl = ImplementationID{n};
            // A name that is not a string is ignored rather than refused; implName then keeps its
            // default.
            if (auto name = e.FindMember("name"); name != e.MemberEnd() && name->value.IsString())
                entry.implName = name->value.GetString();
            out.push_back(std::move(entry));
        }
        return true;
    }

    bool Services(const Value& owner, std::vector<ServiceID>& out) {
        auto it = owner.FindMember("services");
        if (it == owner.MemberEnd()) return true;
        if (!it->value.IsArray()) return Fail("\"services\" must be an array");
        for (const Value& e : it->value.GetArray()) {
            uint32_t n = 0;
            if (!Number(e, ConstantKind::Service, "services", &n)) return false;
            // Zero can arrive as 0, "0" or "0x0", all valid numbers to the parser, so it is
            // refused here.
            if (n == 0) return Fail("\"services\" names the invalid service ID 0");
            out.push_back(ServiceID{n});
        }
        return true;
    }

    bool Adorns(const Value& owner, std::vector<ClassID>& out) {
        auto it = owner.FindMember("adorns");
        if (it == owner.MemberEnd()) return true;
        if (!it->value.IsArray()) return Fail("\"adorns\" must be an array");
        for (const Value& e : it->value.GetArray()) {
            uint32_t n = 0;
            if (!Number(e, ConstantKind::Class, "adorns", &n)) return false;
            if (n == 0) return Fail("\"adorns\" names the invalid class ID 0");
            out.push_back(ClassID{n});
        }
        return true;
    }

    // Entries are appended one by one, so after a failure out still holds those read before the
    // fault. A caller that gets false should not treat out as complete.
    bool Read(PlugInDeclarations& out) {
        rapidjson::Document doc;
        // The explicit size bounds the parse, so the data needs no terminating null.
        doc.Parse(file_.data, file_.size);
        if (doc.HasParseError()) {
            return Fail(std::string(rapidjson::GetParseError_En(doc.GetParseError())) + " at offset " +
                        std::to_string(doc.GetErrorOffset()));
        }
        if (!doc.IsObject()) return Fail("the top level must be an object");
        if (auto classes = doc.FindMember("classes"); classes != doc.MemberEnd()) {
            if (!classes->value.IsArray()) return Fail("\"classes\" must be an array");
            for (const Value& c : classes->value.GetArray()) {
                if (!c.IsObject()) return Fail("a class must be an object");
                ClassDeclaration cls;
                auto id = c.FindMember("id");
                if (id == c.MemberEnd()) return Fail("a class needs an \"id\"");
                // One variable serves id and parent; it is copied into a typed ID before the next
                // call overwrites it.
                uint32_t n = 0;
                if (!Number(id->value, ConstantKind::Class, "id", &n)) return false;
                cls.id = ClassID{n};
                if (auto parent = c.FindMember("parent"); parent != c.MemberEnd()) {
                    if (!Number(parent->value, ConstantKind::Class, "parent", &n)) return false;
                    cls.parent = ClassID{n};
                }
                if (auto name = c.FindMember("name"); name != c.MemberEnd() && name->value.IsString())
                    cls.name = name->value.GetString();
                if (!Interfaces(c, cls.interfaces)) return false;
                if (!Services(c, cls.services)) return false;
                if (!Adorns(c, cls.adorns)) return false;
                // Appended only once every part has been read, so out never receives half a class.
                out.classes.push_back(std::move(cls));
            }
        }
        if (auto addIns = doc.FindMember("addins"); addIns != doc.MemberEnd()) {
            if (!addIns->value.IsArray()) return Fail("\"addins\" must be an array");
            for (const Value& a : addIns->value.GetArray()) {
                if (!a.IsObject()) return Fail("an add-in must be an object");
                AddInDeclaration addIn;
                auto target = a.FindMember("class");
                if (target == a.MemberEnd()) return Fail("an add-in needs a \"class\"");
                uint32_t n = 0;
                // Only the number's form is checked; whether the target class exists is not tested
                // here.
                if (!Number(target->value, ConstantKind::Class, "class", &n)) return false;
                addIn.target = ClassID{n};
                if (!Interfaces(a, addIn.interfaces)) return false;
                out.addIns.push_back(std::move(addIn));
            }
        }
        if (auto helpers = doc.FindMember("dropTargetHelpers"); helpers != doc.MemberEnd()) {
            if (!helpers->value.IsArray()) return Fail("\"dropTargetHelpers\" must be an array");
            for (const Value& h : helpers->value.GetArray()) {
                uint32_t n = 0;
                if (!Number(h, ConstantKind::Interface, "dropTargetHelpers", &n)) return false;
                if (n == 0) return Fail("\"dropTargetHelpers\" names the invalid interface ID 0");
                out.dropTargetHelpers.push_back(PMIID{n});
            }
        }
        return true;
    }

private:
    const HostResourceFile& file_;
    PluginID prefix_;
    std::string* error_;
};

}  // namespace

bool ReadResourceDeclarations(const HostResourceFile& file, PluginID prefix, PlugInDeclarations& out,
                              std::string* error) {
    return Reader(file, prefix, error).Read(out);
}

}  // namespace host
