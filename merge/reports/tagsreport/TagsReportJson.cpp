#include <cstdio>
#include <string>

#include "IDocument.h"
#include "IHierarchy.h"
#include "IMasterSpread.h"
#include "InterfacePtr.h"
#include "reports/linkreport/VarLinkReport.h"
#include "reports/tagsreport/TagsReport.h"

namespace {

// The fixed layout: the pretty form adds a line feed after each token and
// at each break, nothing else.
class TagsJsonWriter {
public:
    explicit TagsJsonWriter(bool pretty) : lf_(pretty ? "\n" : "") {}
    void OpenObject() { text_ += "{ " + lf_; }
    void OpenArray() { text_ += "[ " + lf_; }
    void Separator() { text_ += ", " + lf_; }
    void CloseObject() { text_ += " }" + lf_; }
    void CloseArray() { text_ += " ]" + lf_; }
    void Break() { text_ += lf_; }
    void Key(const char* key) { text_ += TagsReportJsonString(key) + " : "; }
    void String(const char* key, const std::string& value) {
        Key(key);
        text_ += TagsReportJsonString(value);
    }
    void Number(const char* key, int32_t value) {
        Key(key);
        text_ += std::to_string(value);
    }
    // The quoted key, a break, then the items between the array tokens.
    template <class Items, class Item>
    void Array(const char* key, const Items& items, Item item) {
        Key(key);
        Break();
        OpenArray();
        bool first = true;
        for (const auto& each : items) {
            if (!first) Separator();
            first = false;
            item(each);
        }
        CloseArray();
    }
    const std::string& Text() const { return text_; }

private:
    std::string lf_;
    std::string text_;
};

const char* TagsRuleTypeText(int32_t type) {
    switch (type) {
    case 1: return "Link";
    case 2: return "Frame";
    case 3: return "Page";
    default: return nullptr;
    }
}

void TagsTypeMember(TagsJsonWriter& w, int32_t type) {
    if (const char* text = TagsRuleTypeText(type)) {
        w.String("type", text);
        w.Separator();
    }
}

bool TagsItemOnMaster(const UIDRef& item) {
    if (!item.GetDataBase()) return false;
    InterfacePtr<IHierarchy> hierarchy(InstantiateAs<IHierarchy>(item));
    if (!hierarchy) return false;
    InterfacePtr<IMasterSpread> master(
        InstantiateAs<IMasterSpread>(UIDRef(item.GetDataBase(), hierarchy->GetSpreadUID())));
    return master != nullptr;
}

const char* TagsPageType(const UIDRef& item) { return TagsItemOnMaster(item) ? "Master" : "Document"; }

std::vector<const TagsReportLink*> TagsListedLinks(const TagsReportData& data, bool skipUnreferenced) {
    std::vector<const TagsReportLink*> listed;
    for (const TagsReportLink& link : data.links) {
        bool used = !link.ruleRefs.empty();
        for (int32_t count : link.counts) used = used || count != 0;
        if (used || !skipUnreferenced) listed.push_back(&link);
    }
    return listed;
}

void TagsDefinitionSection(TagsJsonWriter& w, const TagsReportData& data, bool skipUnreferenced) {
    w.OpenObject();
    w.String("name", data.definitionName);
    w.Separator();
    w.Array("variableLinks", TagsListedLinks(data, skipUnreferenced), [&](const TagsReportLink* link) {
        w.OpenObject();
        w.String("name", link->name);
        w.Separator();
        w.Number("fieldNumber", link->fieldNumber);
        w.Separator();
        w.String("sqlFragment", "");
        w.Separator();
        w.String("httpFragment", "");
        w.Separator();
        const char* const keys[kTagsReportLinkKinds] = {"textLinkRefCount", "pictureLinkRefCount",
                                                        "articleLinkRefCount", "tessaryLinkRefCount",
                                                        "boxLinkRefCount"};
        for (int kind = 0; kind < kTagsReportLinkKinds; ++kind) {
            w.Number(keys[kind], link->counts[static_cast<std::size_t>(kind)]);
            w.Separator();
        }
        w.Array("ruleRefs", link->ruleRefs, [&](const TagsReportRuleRef& ref) {
            w.OpenObject();
            w.String("name", ref.name);
            w.Separator();
            w.Number("criteriaRefCount", ref.criteriaRefs);
            w.Separator();
            w.Number("actionRefCount", ref.actionRefs);
            w.Break();
            w.CloseObject();
        });
        w.CloseObject();
    });
    w.Separator();
    std::vector<const TagsReportRule*> rules;
    for (const TagsReportRule& rule : data.rules)
        if (rule.refCount != 0 || !skipUnreferenced) rules.push_back(&rule);
    w.Array("rules", rules, [&](const TagsReportRule* rule) {
        w.OpenObject();
        w.String("name", rule->name);
        w.Separator();
        TagsTypeMember(w, rule->type);
        w.Number("refCount", rule->refCount);
        w.Break();
        w.CloseObject();
    });
    w.CloseObject();
}

void TagsDocumentSection(TagsJsonWriter& w, const TagsReportData& data) {
    w.OpenObject();
    std::vector<int32_t> rows;
    for (int32_t i = 0; GetVarLinkReportRow(i, nullptr); ++i) rows.push_back(i);
    w.Array("variableLinks", rows, [&](int32_t index) {
        VarLinkReportTexts row;
        GetVarLinkReportRow(index, &row);
        w.OpenObject();
        const std::pair<const char*, std::string> members[] = {
            {"name", row.linkName.GetUTF8String()}, {"ruleName", row.ruleName.GetUTF8String()},
            {"sequence", row.key.GetUTF8String()},   {"type", row.typeText.GetUTF8String()},
            {"page", row.pageName.GetUTF8String()},  {"pageType", TagsPageType(row.item)}};
        for (const auto& [key, value] : members) {
            w.String(key, value);
            w.Separator();
        }
        w.String("status", row.statusText.GetUTF8String());
        w.Break();
        w.CloseObject();
    });
    w.Separator();
    w.Array("rules", data.documentRules, [&](const TagsReportDocumentRule& rule) {
        w.OpenObject();
        w.String("name", rule.name);
        w.Separator();
        TagsTypeMember(w, rule.type);
        w.String("page", rule.page);
        w.Separator();
        w.String("pageType", TagsPageType(rule.item));
        w.Separator();
        w.String("status", rule.status);
        w.Break();
        w.CloseObject();
    });
    w.CloseObject();
}

}  // namespace

std::string TagsReportJsonString(const std::string& utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (byte < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

int16_t WriteTagsReportDocumentInfo(const TagsReportData& data, const UIDRef& document,
                                    const TagsReportOptions& options, PMString* out) {
    TagsJsonWriter w(options.pretty != 0);
    if (options.wrap) w.OpenObject();
    w.Break();
    w.Key("documentInfo");
    w.Break();
    w.OpenObject();
    InterfacePtr<IDocument> doc(document.GetDataBase() ? InstantiateAs<IDocument>(document) : nullptr);
    // Without a document there is no name, and the first section opens the
    // object without a separator before it.
    bool first = true;
    if (doc) {
        const std::string name = doc->GetDocumentFile().IsEmpty() ? "" : doc->GetDocumentFile().GetName();
        w.String("name", name.empty() ? "Untitled" : name);
        first = false;
    }
    if (options.definitionSection) {
        if (!first) w.Separator();
        first = false;
        w.Key("ddf");
        w.Break();
        TagsDefinitionSection(w, data, options.skipUnreferenced != 0);
    }
    if (options.documentSection) {
        if (!first) w.Separator();
        w.Key("tagsReport");
        w.Break();
        TagsDocumentSection(w, data);
    }
    w.CloseObject();
    if (options.wrap) w.CloseObject();
    if (out) {
        out->Clear();
        *out = PMString::FromUTF8(w.Text(), nullptr, PMString::kNoTranslate);
    }
    return 0;
}
