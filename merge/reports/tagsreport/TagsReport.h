// The tags report: for one document, how its variable links and the rules
// of the outside rules module use the current record definition, written
// as JSON into the caller's string. One request runs four steps, each only
// when the one before answered 0:
//   1 CollectTagsReportRules     the definition's extraction records and
//                                the module's rules (2017); -6002 without a
//                                current definition, -1040 without the
//                                rules module
//   2 CollectTagsReportRuleRefs  the document's links through the link
//                                checks (the variable-link report) and the
//                                module's rule references of the document
//                                (2036)
//   3 CountTagsReportLinkRefs    the counts; -6087 when the module fails on
//                                a rule's references (2035)
//   4 WriteTagsReportDocumentInfo the JSON; the caller's string is replaced
//                                only here
// WriteTagsReport runs them and, whatever they answered, clears the
// variable-link report and drops what was collected.
//
// Names compare ignoring ASCII case. Every text is written as a JSON
// string with full escaping (quote, backslash, control characters), so the
// output always parses. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "PMString.h"
#include "UIDRef.h"

struct TagsReportOptions {
    int16_t skipUnreferenced = 0;
    int16_t wrap = 1;
    int16_t definitionSection = 1;
    int16_t documentSection = 1;
    int16_t pretty = 0;  // line feeds after the layout tokens, nothing else
};

struct TagsReportRuleRef {
    std::string name;  // UTF-8
    int32_t criteriaRefs = 0;
    int32_t actionRefs = 0;
};

// Counters by link kind: text, picture, article, item group, box.
inline constexpr int kTagsReportLinkKinds = 5;
struct TagsReportLink {
    std::string name;  // UTF-8
    int32_t fieldNumber = -1;
    std::array<int32_t, kTagsReportLinkKinds> counts{};
    std::vector<TagsReportRuleRef> ruleRefs;
};

struct TagsReportRule {
    std::string name;
    int32_t type = 0;  // 1 link, 2 frame, 3 page, others possible
    int32_t refCount = 0;
};

struct TagsReportDocumentRule {
    std::string name, page, status;
    int32_t type = 0;
    UIDRef item;
};

// What one request collects.
struct TagsReportData {
    std::string definitionName;
    std::vector<TagsReportLink> links;
    std::vector<TagsReportRule> rules;
    std::vector<TagsReportDocumentRule> documentRules;
};

int16_t CollectTagsReportRules(TagsReportData* data);
int16_t CollectTagsReportRuleRefs(TagsReportData* data, const UIDRef& document);
int16_t CountTagsReportLinkRefs(TagsReportData* data);
int16_t WriteTagsReportDocumentInfo(const TagsReportData& data, const UIDRef& document,
                                    const TagsReportOptions& options, PMString* out);

int16_t WriteTagsReport(const UIDRef& document, PMString* out, const TagsReportOptions& options);

// A text as a JSON string: in double quotes, with \" \\ \b \f \n \r \t and
// \u00XX for the other control characters; the rest stays UTF-8.
std::string TagsReportJsonString(const std::string& utf8);
