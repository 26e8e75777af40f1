/*
 * Runs page, box and link rules through an outside module and turns its results into go on or
 * stop. Page and box rules are first looked up, and the module's info block then supplies the rule
 * name, key value and criteria; link rules come with their name from the caller. The evaluators
 * reset and refill one shared RuleContext, call the module, save a changed rules option and pass
 * failures to ReportRuleError. Because that context is shared, GetRuleContext reports the
 * evaluation that filled it last.
 */
#include "engine/walk/PageRules.h"

#include <cstring>
#include <string>

#include "IDataBase.h"
#include "IDocument.h"
#include "IPageList.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "alerts/Alerts.h"
#include "alerts/CaretParams.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "docops/items/PagesAndSpreads.h"
#include "engine/bus/out/BusJobFlags.h"
#include "engine/bus/out/RulesModuleCalls.h"
#include "engine/state/records/RecordLookups.h"
#include "engine/state/RecordStepping.h"
#include "engine/state/VNCVMergeState.h"
#include "records/datafiles/IndexFile.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "records/settings/JobLog.h"
#include "strings/Numbers.h"
#include "strings/PStrCompare.h"

namespace {

// The two result buffers handed to the module with every evaluation; their
// content is the module's.
constexpr std::size_t kResultBufferSize = 4096;
// Page rules use both buffers, link rules the result buffer and box rules the action buffer, so a
// later evaluation may overwrite what an earlier one left here.
uint8_t ruleResultBuffer[kResultBufferSize];
uint8_t ruleActionBuffer[kResultBufferSize];

// A module that keeps answering names never ends the name search; no rule
// set holds anywhere near this many rules.
constexpr int32_t kMaxRuleIndex = 10000;

// As answers to a rule query these two codes mean that the page or item has no rule, so they are
// skipped quietly. Coming from an evaluation they are reported like other errors.
constexpr int16_t kPageRuleNotFound = -1005;
constexpr int16_t kBoxRuleNotFound = -1004;

uint8_t catalogueMode = 0;

// Copies the length byte and the text, at most 256 bytes, which is the size of the context's text
// fields. Null becomes an empty text.
void CopyPStr(uint8_t* to, const uint8_t* from) {
    if (!from) {
        to[0] = 0;
        return;
    }
    std::memcpy(to, from, static_cast<std::size_t>(from[0]) + 1);
}

std::string Text(const uint8_t* pstr) {
    return pstr ? std::string(reinterpret_cast<const char*>(pstr + 1), pstr[0]) : std::string();
}

PMString Translated(const char* key) {
    PMString text(key, PMString::kTranslateDuringCall);
    return text;
}

// Reads the info block's value text as a number and raises anything below 1 to 1: "3" gives 3, "0"
// gives 1. In record mode 1 the same text also serves as the search key.
int32_t RecordSpan(const uint8_t* info) {
    int32_t span = PStrToNum(info + kRuleInfoValueOffset, nullptr);
    return span < 1 ? 1 : span;
}

// pageInRecord of record mode 2: the page's place within its record's pages.
int32_t PageWithinRecord(int32_t page) {
    // With 4 per record, page 3 stays 3, page 9 becomes 1, and page 8 has remainder 0 and so
    // becomes 4, the last page of its record. A count of zero or less leaves the page unchanged,
    // which also avoids dividing by zero.
    const int32_t perRecord = MergeState.spreadsPerRecord;
    if (perRecord <= 0 || page <= perRecord) return page;
    const int32_t within = page % perRecord;
    return within == 0 ? perRecord : within;
}

// Takes and returns numbers from 1, while the lookup works from 0: page 5 is asked as 4, and a
// found index 2 comes back as 3. Without a document or a usable index the caller's own spread
// number is kept.
int32_t SpreadOfPage(IDocument* document, int32_t page, int32_t fallback) {
    int32_t spread = -1;
    if (document && GetSpreadIndexOfPage(document, page - 1, &spread) == 1 && spread >= 0) return spread + 1;
    return fallback;
}

IDocument* DocumentOfItem(const UIDRef& item) {
    IDataBase* db = item.GetDataBase();
    if (!db) return nullptr;
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(UIDRef(db, db->GetRootUID())));
    return document.get();
}

// The record fields of page and box rules by record mode; returns the
// record index the record engine is positioned at (-1: none).
void FillRecordFields(RuleContext& context, const uint8_t* info, int16_t recordMode, RecordDefinition* definition,
                      DataSource* source, int32_t pageIndex, int32_t page) {
    context.pageInRecord = page;
    const int32_t span = RecordSpan(info);
    // Mode 1 finds the record by key. The criteria named in the info block must exist and a data
    // source must be given; otherwise `have` stays 0 and both record numbers become 0. A record
    // found at index 6 is reported as 7.
    if (recordMode == 1) {
        SearchCriteria* criteria = nullptr;
        int32_t found = -1;
        uint8_t have = 0;
        if (definition &&
            FindSearchCriteriaByName(definition, info + kRuleInfoCriteriaOffset, &criteria, nullptr, 0) == 0 &&
            criteria && source)
            FindRecordByKey(source, info + kRuleInfoValueOffset, criteria, &found, &have, 0);
        context.recordNumber = context.recordNumberOut = have ? found + 1 : 0;
        CopyPStr(context.valueText, info + kRuleInfoValueOffset);
        CopyPStr(context.keyCriteriaName, info + kRuleInfoCriteriaOffset);
    } else if (recordMode == 2) {
        context.pageInRecord = PageWithinRecord(page);
        // Mode 2 derives the record from the page's place in the output. A unit index of 10 and a
        // copy number of 2 give record 12; recordNumberOut is then 11 if fieldValueOption is set,
        // else 12.
        context.recordNumber = GetUnitRecordIndex(pageIndex) + GetCopyRecordNumber(span);
        context.recordNumberOut = context.recordNumber - (AppPrefs().fieldValueOption ? 1 : 0);
    }
    // Runs in all record modes, modes 1 and 2 included, and takes an index one below the mode 2
    // record number: 11 for record 12.
    LookupRecordForLink(pageIndex, GetUnitRecordIndex(pageIndex) + GetCopyRecordNumber(span) - 1, nullptr,
                        nullptr, nullptr, 0);
}

// Must follow the reset of the context, which would wipe these fields. The copied rulesOption is
// the starting value that StoreRulesOption later compares against.
void FillCommon(RuleContext& context, const uint8_t* ruleName) {
    CopyPStr(context.definitionName, GetActiveRecordDefinitionName());
    CopyPStr(context.ruleName, ruleName);
    context.rulesOption = AppPrefs().rulesOption;
}

// Stores an option byte the module changed, only when the option was on.
void StoreRulesOption(const RuleContext& context) {
    VNCVAppPrefsRec& prefs = AppPrefs();
    // The module can change an option that is on, but one that is off stays off. Comparing first
    // avoids writing the preferences after evaluations that changed nothing.
    if (prefs.rulesOption && context.rulesOption != prefs.rulesOption) {
        prefs.rulesOption = context.rulesOption;
        WriteAppPrefs();
    }
}

const char* DetailKey(int16_t result) {
    // The order is fixed: the entry for a result sits at -1000 minus the result, so -1005 picks
    // index 5, the page rule text. The 25 entries cover -1000 to -1024; adding or removing one
    // means adjusting the range test below.
    static const char* const kDetails[] = {
        "0x1B9E00kVNCVRuleErrorVariableLinkNotDefined", "0x1B9E00kVNCVRuleErrorRecordNotFound",
        "0x1B9E00kVNCVRuleErrorEmptyField", "0x1B9E00kVNCVRuleErrorInternalError",
        "0x1B9E00kVNCVRuleErrorBoxRuleNotFound", "0x1B9E00kVNCVRuleErrorPageRuleNotFound",
        "0x1B9E00kVNCVRuleErrorDocRuleSetNotFound", "0x1B9E00kVNCVRuleErrorRuleSetNotDefined",
        "0x1B9E00kVNCVRuleErrorRuleSetsNotDefined", "0x1B9E00kVNCVRuleErrorRuleSetsFull",
        "0x1B9E00kVNCVRuleErrorRuleSetVerificationFailed", "0x1B9E00kVNCVRuleErrorRuleSetsReadError",
        "0x1B9E00kVNCVRuleErrorRuleSetsWriteError", "0x1B9E00kVNCVRuleErrorEvaluateRuleError",
        "0x1B9E00kVNCVRuleErrorUndefinedRule", "0x1B9E00kVNCVRuleErrorUndefinedAction",
        "0x1B9E00kVNCVRuleErrorExecuteActionError", "0x1B9E00kVNCVRuleErrorDeleteDefaultRuleSetError",
        "0x1B9E00kVNCVRuleErrorCommandNotProcessed", "0x1B9E00kVNCVRuleErrorInvalidDocument",
        "0x1B9E00kVNCVRuleErrorInvalidPage", "0x1B9E00kVNCVRuleErrorInvalidBox",
        "0x1B9E00kVNCVRuleErrorInvalidType", "0x1B9E00kVNCVRuleErrorTalvernNotAvailable",
        "0x1B9E00kVNCVRuleErrorInvalidVersion",
    };
    if (result <= -1000 && result >= -1024) return kDetails[-1000 - result];
    if (result <= -1070 && result >= -1073) return "0x1B9E00kVNCVRuleErrorLaunchingExternalScript";
    return "0x1B9E00kVNCVRuleErrorUnknown";
}

// Translates the six results that end the job into job result codes, for example -1060 into -6104.
// 0 tells ReportRuleError that the result needs a message instead.
int32_t JobEndingResult(int16_t result) {
    switch (result) {
        case -1060: return -6104;
        case -1064: return -6101;
        case -1065: return -6099;
        case -1066: return -6100;
        case -1067: return -6103;
        case -1068: return -6102;
        default: return 0;
    }
}

}  // namespace

// One object lives for the whole process and its address stays the same. Evaluators therefore
// assign a fresh value into it rather than handing out a new one.
RuleContext& CurrentRuleContext() {
    static RuleContext context{};
    return context;
}

uint8_t& RuleCatalogueMode() { return catalogueMode; }

int16_t ReportRuleError(const uint8_t* ruleName, int16_t ruleType, int16_t result) {
    if (result == 0 || result == kRuleStop) return result;
    // Checked before any message is built, so these results set the job result and stop without an
    // alert or a log line.
    if (const int32_t jobResult = JobEndingResult(result)) {
        SetJobResult(jobResult);
        return kRuleStop;
    }
    PMString message;
    if (ruleName && ruleName[0]) {
        const char* key = ruleType == kLinkRule  ? "0x1B9E00kVNCVLinkTypeRuleErrorWithName"
                          : ruleType == kBoxRule ? "0x1B9E00kVNCVBoxTypeRuleErrorWithName"
                          : ruleType == kPageRule ? "0x1B9E00kVNCVPageTypeRuleErrorWithName"
                                                  : "0x1B9E00kVNCVUnknownTypeRuleErrorWithName";
        message = Translated(key);
        // The name is marked as not translatable because it is the rule's own text; only the
        // sentence around it comes from the string table.
        const PMString name(Text(ruleName).c_str(), PMString::kNoTranslate);
        ReplaceCaretParamsPM(message, &name);
    } else {
        message = Translated("0x1B9E00kVNCVGenericRuleManagerError");
    }
    message.Append(PMString(" ", PMString::kNoTranslate));
    message.Append(Translated(DetailKey(result)));
    // The prompt is added only when someone can answer it. Choosing to continue turns the error
    // into 0, so callers carry on as if the rule had passed.
    if (!BusJobFlags.automation || BusJobFlags.showAlerts) {
        message.Append(PMString(" ", PMString::kNoTranslate));
        message.Append(Translated("0x1B9E00kVNCVRuleErrorContinuePrompt"));
        return AskAbortOrContinuePM(message, false, 2) ? 0 : kRuleStop;
    }
    // With nobody to ask, the message goes to the error log and the merge stops; an unattended job
    // never continues past a reported rule error.
    const std::string line = message.GetPlatformString();
    OpenErrorLogFile(line.data(), static_cast<int32_t>(line.size()));
    return kRuleStop;
}

int16_t EvaluateDocumentRules(IDocument* document, int32_t firstSpread, int32_t lastSpread, int32_t firstPage,
                              int32_t lastPage, int16_t recordMode, RecordDefinition* definition,
                              DataSource* source, int16_t flag) {
    if (recordMode == 3 || !document) return 0;
    InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    if (!spreads || !pages) return 0;
    // Two zeros switch the page filter off. With pages 2 to 3 given, index 0 is page 1 and is
    // skipped.
    const bool bounded = firstPage != 0 || lastPage != 0;
    int16_t result = 0;
    // The spread range is clipped to the document: 0 to 99 in a document of 5 spreads runs from 1
    // to 5.
    const int32_t spreadEnd = std::min(lastSpread, spreads->GetSpreadCount());
    for (int32_t s = std::max(firstSpread, 1); s <= spreadEnd; ++s) {
        InterfacePtr<ISpread> spread(spreads->QueryNthSpread(s - 1));
        if (!spread) continue;
        for (int32_t p = 0; p < spread->GetNumPages(); ++p) {
            const UID pageUID = spread->GetNthPageUID(p);
            const int32_t o = pages->GetPageIndex(pageUID);
            const int32_t r = o + 1;
            if (bounded && o >= 0 && (r < firstPage || r > lastPage)) continue;

            uint8_t info[kRuleInfoBlockSize] = {};
            K2Vector<int32_t> kinds;
            // The query tells whether the page has a rule and fills `info`. 0 leads to an
            // evaluation, a positive answer skips the page, and other negative answers are
            // reported.
            int16_t query = AskPageRule(document, r, info, &kinds);
            if (query == kRuleNotProcessed || query == kPageRuleNotFound) continue;
            if (query < 0) {
                result = ReportRuleError(info + kRuleInfoNameOffset, kPageRule, query);
                if (result == kRuleStop) return kRuleStop;
                continue;
            }
            if (query != 0) continue;

            RuleContext& context = CurrentRuleContext();
            // Clears what the previous evaluation left, so texts or a span from an earlier box or
            // link rule do not reach this page rule.
            context = RuleContext{};
            // Comes before spreadInRecord is worked out, since that lookup uses the pageInRecord
            // set here.
            FillRecordFields(context, info, recordMode, definition, source, o, r);
            context.pageNumber = r;
            context.spreadNumber = s;
            context.spreadInRecord = SpreadOfPage(document, context.pageInRecord, s);
            context.page = UIDRef(document->GetDocumentDataBase(), pageUID);
            context.item = UIDRef();
            FillCommon(context, info + kRuleInfoNameOffset);
            result = EvaluatePageRule(document, &context, ruleResultBuffer, ruleActionBuffer, flag);
            StoreRulesOption(context);
            // The code for an absent module is negative too, so it has to become 0 before the test
            // below, which would otherwise report it as an error.
            if (result == kRuleNotProcessed) result = 0;
            if (result < 0) {
                result = ReportRuleError(context.ruleName, kPageRule, result);
                if (result == kRuleStop) return kRuleStop;
            }
        }
    }
    return result;
}

int16_t EvaluateItemRules(const UIDRef& item, int16_t recordMode, RecordDefinition* definition, DataSource* source,
                          void* buffer, int16_t flag) {
    // The ready buffer travels as the owner and the small function hands it straight back, so both
    // forms share one implementation.
    return EvaluateItemRules(item, recordMode, definition, source, [](void* given) { return given; }, buffer, flag);
}

int16_t EvaluateItemRules(const UIDRef& item, int16_t recordMode, RecordDefinition* definition, DataSource* source,
                          void* (*buffer)(void* owner), void* owner, int16_t flag) {
    uint8_t info[kRuleInfoBlockSize] = {};
    K2Vector<int32_t> kinds;
    const int16_t query = AskItemRule(&item, info, &kinds);
    if (query == kRuleNotProcessed || query == kBoxRuleNotFound) return 0;
    if (query < 0) return ReportRuleError(info + kRuleInfoNameOffset, kBoxRule, query);
    // A positive answer to the query goes back to the caller without an evaluation, whereas
    // EvaluateDocumentRules merely skips such a page.
    if (query != 0) return query;

    UIDRef where = item;
    int32_t pageIndex = -1;
    int32_t spreadIndex = -1;
    GetItemPageInfo(&where, &pageIndex, &spreadIndex, nullptr, nullptr, 0, 0, 0, nullptr);
    RuleContext& context = CurrentRuleContext();
    context = RuleContext{};
    // An item without a page or spread index counts as being on page 1 and spread 1.
    const int32_t page = pageIndex < 0 ? 1 : pageIndex + 1;
    const int32_t spread = spreadIndex < 0 ? 1 : spreadIndex + 1;
    FillRecordFields(context, info, recordMode, definition, source, pageIndex, page);
    context.pageNumber = page;
    context.spreadNumber = spread;
    context.spreadInRecord = SpreadOfPage(DocumentOfItem(item), context.pageInRecord, spread);
    context.item = item;
    context.spanNumber = RecordSpan(info);
    FillCommon(context, info + kRuleInfoNameOffset);
    // The buffer is requested here, after the early returns above, so an item without a rule never
    // causes the owner to be asked for one.
    int16_t result = EvaluateItemRule(&context, buffer(owner), ruleActionBuffer, flag);
    StoreRulesOption(context);
    if (result == kRuleNotProcessed) return 0;
    if (result < 0) return ReportRuleError(context.ruleName, kBoxRule, result);
    return result;
}

int16_t EvaluateFrameRules(const UIDRef* item, const uint8_t* ruleName, void* value, void* length,
                           int32_t encoding, void* actions, int32_t recordNumber, int16_t recordMode,
                           const uint8_t* const texts[4], int16_t flag) {
    // Leaves before the shared context is touched, so the values of the previous evaluation remain
    // readable in this mode.
    if (recordMode == 3) return 0;
    RuleContext& context = CurrentRuleContext();
    context = RuleContext{};
    context.recordNumber = recordNumber;
    // With fieldValueOption set, record 12 is given out as 11. Unlike page and box rules, the
    // number comes from the caller and no record is looked up.
    context.recordNumberOut = recordNumber - (AppPrefs().fieldValueOption ? 1 : 0);
    int32_t page = 1;
    int32_t spread = 1;
    IDocument* document = nullptr;
    // A link rule may run without an item. Page and spread then stay 1, the item field stays
    // empty, and spreadInRecord falls back to 1 because there is no document.
    if (item && item->GetDataBase() && item->GetUID().IsValid()) {
        UIDRef where = *item;
        int32_t pageIndex = -1;
        int32_t spreadIndex = -1;
        GetItemPageInfo(&where, &pageIndex, &spreadIndex, nullptr, nullptr, 0, 0, 0, nullptr);
        page = pageIndex < 0 ? 1 : pageIndex + 1;
        spread = spreadIndex < 0 ? 1 : spreadIndex + 1;
        document = DocumentOfItem(*item);
        context.item = *item;
    }
    context.pageNumber = page;
    context.spreadNumber = spread;
    context.pageInRecord = recordMode == 2 ? PageWithinRecord(page) : page;
    context.spreadInRecord = SpreadOfPage(document, context.pageInRecord, spread);
    if (texts) {
        if (texts[0]) CopyPStr(context.firstRuleText, texts[0]);
        if (texts[1]) {
            CopyPStr(context.valueText, texts[1]);
            // The number is taken as read, without the minimum of 1 that RecordSpan applies. If
            // this text is null, the span keeps the 0 from the reset.
            context.spanNumber = PStrToNum(texts[1], nullptr);
        }
        if (texts[2]) CopyPStr(context.keyCriteriaName, texts[2]);
        if (texts[3]) CopyPStr(context.fourthRuleText, texts[3]);
    }
    FillCommon(context, ruleName);
    const int16_t result = EvaluateLinkRule(&context, value, length, encoding, ruleResultBuffer, actions, flag);
    StoreRulesOption(context);
    if (result == kRuleNotProcessed) return 0;
    if (result < 0) return ReportRuleError(ruleName, kLinkRule, result);
    return result;
}

int16_t GetRuleContext(const RuleContextOutputs& out) {
    const RuleContext& context = CurrentRuleContext();
    // Hands out recordNumberOut, the figure already adjusted for fieldValueOption, not the
    // context's recordNumber.
    if (out.recordNumber) *out.recordNumber = context.recordNumberOut;
    if (out.pageInRecord) *out.pageInRecord = context.pageInRecord;
    if (out.spreadInRecord) *out.spreadInRecord = context.spreadInRecord;
    if (out.ruleName) CopyPStr(out.ruleName, context.ruleName);
    if (out.pageNumber) *out.pageNumber = context.pageNumber;
    if (out.spreadNumber) *out.spreadNumber = context.spreadNumber;
    // Read from the current preferences rather than the context, so it reflects the setting at the
    // time of this call.
    if (out.outputTypeCode) *out.outputTypeCode = AppPrefs().outputTypeCode;
    if (out.item) *out.item = context.item;
    if (out.spanNumber) *out.spanNumber = context.spanNumber;
    if (out.firstRuleText) CopyPStr(out.firstRuleText, context.firstRuleText);
    if (out.valueText) CopyPStr(out.valueText, context.valueText);
    if (out.keyCriteriaName) CopyPStr(out.keyCriteriaName, context.keyCriteriaName);
    if (out.fourthRuleText) CopyPStr(out.fourthRuleText, context.fourthRuleText);
    return GetOutputState() == 0 && !catalogueMode ? kRuleContextNoOutput : 0;
}

int16_t FindRuleByName(const uint8_t* name) {
    if (!name) return 0;
    for (int32_t index = 0; index < kMaxRuleIndex; ++index) {
        uint8_t ruleName[256] = {};
        // The list ends at the first index that gives a non-zero status or an empty name. An
        // absent module fails at index 0, so no name is found.
        if (GetRuleAt(GetActiveRecordDefinitionName(), ruleName, nullptr, index) != 0) return 0;
        if (ruleName[0] == 0) return 0;
        // The comparison gives 0 for equal texts, hence the test against 0.
        if (EqualPStrNoCase(ruleName, name) == 0) return 1;
    }
    return 0;
}

bool IsRulesModulePresent() {
    uint8_t ruleName[256] = {};
    // Probes the first rule and looks only for the absent-module code. An empty rule list or
    // another error still counts as present.
    return GetRuleAt(GetActiveRecordDefinitionName(), ruleName, nullptr, 0) != kRuleNotProcessed;
}

void RemoveRuleInfoFromDocument(IDocument* document) {
    if (!document) return;
    InterfacePtr<IPageList> pages(document, IID_IPAGELIST);
    if (!pages) return;
    for (int32_t index = 0; index < pages->GetPageCount(); ++index) DropPageRule(document, index);
}

int16_t EvaluateLinkValueRule(const void* item, const uint8_t* ruleName, uint8_t** value, int32_t* length,
                              int32_t recordNumber, const ExtractionRecord* extraction, const uint8_t* key,
                              const uint8_t* criteriaName, const uint8_t* styleRecordName) {
    (void)extraction;
    // The order is that of EvaluateFrameRules: the key goes to firstRuleText and the style record
    // name to fourthRuleText. The null second entry leaves valueText empty and the span at 0.
    const uint8_t* const texts[4] = {key, nullptr, criteriaName, styleRecordName};
    // `item` must point to a UIDRef or be null, because the cast is unchecked. `value` and
    // `length` go on as addresses, which lets the module replace both the text pointer and its
    // length.
    return EvaluateFrameRules(static_cast<const UIDRef*>(item), ruleName, value, length, 0, nullptr, recordNumber,
                              MergeState.recordMode, texts, 0);
}
