#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "IDocument.h"
#include "InterfacePtr.h"
#include "engine/bus/out/RulesModuleCalls.h"
#include "engine/walk/PageRules.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "reports/linkreport/VarLinkReport.h"
#include "reports/tagsreport/DocumentRuleRefs.h"
#include "reports/tagsreport/TagsReport.h"
#include "strings/PStrCompare.h"

namespace {

constexpr int16_t kTagsNoDefinition = -6002;
constexpr int16_t kTagsNoRulesModule = -1040;
constexpr int32_t kTagsMaxRules = 1500;

// A length-prefixed 8-bit text of a block of `capacity` bytes, read within
// it, as UTF-8.
std::string TagsText(const uint8_t* text, std::size_t capacity) {
    const std::size_t n = std::min<std::size_t>(text[0], capacity - 1);
    PMString decoded;
    decoded.SetPlatformString(std::string_view(reinterpret_cast<const char*>(text + 1), n));
    return decoded.GetUTF8String();
}

// The other way: UTF-8 into a length-prefixed 8-bit text of at most
// `capacity` bytes.
void PutTagsText(uint8_t* target, std::size_t capacity, const std::string& utf8) {
    const std::string bytes = PMString::FromUTF8(utf8, nullptr, PMString::kNoTranslate).GetPlatformString();
    target[0] = static_cast<uint8_t>(std::min(bytes.size(), capacity));
    std::memcpy(target + 1, bytes.data(), target[0]);
}

bool TagsSameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
               return lower(x) == lower(y);
           });
}

RecordDefinition* TagsReportDefinition() {
    RecordDefinition* current = nullptr;
    FindCurrentRecordDefinition(&current, 0);
    if (!current) return nullptr;
    RecordDefinition* found = nullptr;
    FindRecordDefinition(current->name, &found, 0);
    return found;
}

int32_t TagsFieldNumber(const RecordDefinition* definition, const uint8_t* field) {
    if (field[0] == 0) return -1;
    for (const FieldEntry& entry : definition->fieldName) {
        if (entry.name[0] == 0) break;
        if (EqualPStrNoCase(entry.name, field) == 0) return entry.number;
    }
    return -1;
}

TagsReportLink* FindTagsLink(TagsReportData* data, const std::string& name) {
    for (TagsReportLink& link : data->links)
        if (TagsSameName(link.name, name)) return &link;
    return nullptr;
}

void TagsCountRuleUse(TagsReportData* data, const std::string& rule) {
    for (TagsReportRule& r : data->rules)
        if (TagsSameName(r.name, rule)) ++r.refCount;
}

void TagsAddRuleRefs(TagsReportData* data, const std::string& rule, const RuleReferenceList& list, bool actions) {
    const int32_t count = std::clamp(list.count, 0, kRuleReferenceMax);
    for (int32_t i = 0; i < count; ++i) {
        TagsReportLink* link = FindTagsLink(data, TagsText(list.names[i], sizeof list.names[i]));
        if (!link) continue;
        auto ref = std::find_if(link->ruleRefs.begin(), link->ruleRefs.end(),
                                [&](const TagsReportRuleRef& r) { return TagsSameName(r.name, rule); });
        if (ref == link->ruleRefs.end()) ref = link->ruleRefs.insert(link->ruleRefs.end(), TagsReportRuleRef{rule});
        ++(actions ? ref->actionRefs : ref->criteriaRefs);
    }
}

// The rule's own count and its references into the records; -6087 when the
// module failed on it.
int16_t TagsCountRuleReferences(TagsReportData* data, const std::string& rule) {
    TagsCountRuleUse(data, rule);
    uint8_t definitionName[32] = {0};
    uint8_t ruleName[256] = {0};
    PutTagsText(definitionName, 31, data->definitionName);
    PutTagsText(ruleName, 255, rule);
    auto criteria = std::make_unique<RuleReferenceList>();
    auto actions = std::make_unique<RuleReferenceList>();
    int16_t error = 0;
    if (!CountRuleEngineRefs(definitionName, ruleName, criteria.get(), actions.get(), &error)) return error;
    TagsAddRuleRefs(data, rule, *criteria, false);
    TagsAddRuleRefs(data, rule, *actions, true);
    return 0;
}

// The five kinds by their type texts, as the variable-link report writes
// them; a combined text ("picture" + "box") is none of them.
int TagsLinkKind(const PMString& typeText) {
    static const char* const keys[kTagsReportLinkKinds] = {
        "0x1B9B00kVNCVLinkTypeTextStringKey", "0x1B9B00kVNCVLinkTypePictureStringKey",
        "0x1B9B00kVNCVLinkTypeArticleStringKeyy", "0x1B9B00kVNCVLinkTypeTessaryStringKeyy",
        "0x1B9B00kVNCVLinkTypeBoxStringKey"};
    const std::string text = typeText.GetUTF8String();
    for (int kind = 0; kind < kTagsReportLinkKinds; ++kind)
        if (TagsSameName(text, PMString(keys[kind], PMString::kTranslateDuringCall).GetUTF8String())) return kind;
    return -1;
}

}  // namespace

int16_t CollectTagsReportRules(TagsReportData* data) {
    RecordDefinition* definition = TagsReportDefinition();
    if (!definition) return kTagsNoDefinition;
    data->definitionName = TagsText(definition->name, sizeof definition->name);
    for (int32_t i = 0; i < kMaxExtractionRecords; ++i) {
        ExtractionRecord* entry = nullptr;
        GetExtractionRecordAt(definition, i, &entry, 0);
        if (!entry) break;
        TagsReportLink link;
        link.name = TagsText(entry->name, sizeof entry->name);
        link.fieldNumber = TagsFieldNumber(definition, entry->field);
        data->links.push_back(std::move(link));
    }
    if (!IsRulesModulePresent()) return kTagsNoRulesModule;
    for (int32_t index = 0; index < kTagsMaxRules; ++index) {
        uint8_t name[256] = {0};
        int16_t type = 0;
        if (GetRuleAt(definition->name, name, &type, index) != 0 || name[0] == 0) break;
        data->rules.push_back(TagsReportRule{TagsText(name, sizeof name), type, 0});
    }
    return 0;
}

int16_t CollectTagsReportRuleRefs(TagsReportData* data, const UIDRef& document) {
    CheckDocumentLinks(document, 0);
    InterfacePtr<IDocument> doc(document.GetDataBase() ? InstantiateAs<IDocument>(document) : nullptr);
    auto list = std::make_unique<DocumentRuleRefList>();
    std::memset(list.get(), 0, sizeof *list);
    if (GetDocumentRuleReferences(doc.get(), list.get()) != 0) return 0;
    const int32_t count = std::clamp(list->count, 0, kDocumentRuleRefMax);
    for (int32_t i = 0; i < count; ++i) {
        const DocumentRuleRefRecord& r = list->records[i];
        TagsReportDocumentRule rule;
        rule.name = TagsText(r.ruleName, sizeof r.ruleName);
        rule.type = r.type;
        rule.page = TagsText(r.pageName, sizeof r.pageName);
        rule.status = TagsText(r.status, sizeof r.status);
        std::memcpy(static_cast<void*>(&rule.item), r.itemRef, sizeof rule.item);
        data->documentRules.push_back(std::move(rule));
    }
    return 0;
}

int16_t CountTagsReportLinkRefs(TagsReportData* data) {
    VarLinkReportTexts row;
    for (int32_t i = 0; GetVarLinkReportRow(i, &row); ++i) {
        if (TagsReportLink* link = FindTagsLink(data, row.linkName.GetUTF8String())) {
            const int kind = TagsLinkKind(row.typeText);
            if (kind >= 0) ++link->counts[static_cast<std::size_t>(kind)];
        }
        const std::string rule = row.ruleName.GetUTF8String();
        if (rule.empty()) continue;
        if (const int16_t status = TagsCountRuleReferences(data, rule)) return status;
    }
    for (const TagsReportDocumentRule& rule : data->documentRules) {
        if (rule.name.empty()) continue;
        if (const int16_t status = TagsCountRuleReferences(data, rule.name)) return status;
    }
    return 0;
}

int16_t WriteTagsReport(const UIDRef& document, PMString* out, const TagsReportOptions& options) {
    TagsReportData data;
    int16_t status = CollectTagsReportRules(&data);
    if (status == 0) status = CollectTagsReportRuleRefs(&data, document);
    if (status == 0) status = CountTagsReportLinkRefs(&data);
    if (status == 0) status = WriteTagsReportDocumentInfo(data, document, options, out);
    ClearVarLinkReport();
    return status;
}
