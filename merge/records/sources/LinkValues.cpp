/*
 * Turns a link record into the text it stands for. GetFieldValueForLink finds the named extraction
 * record, criteria and style in the definition, then asks the source or hands out a missing-data
 * text. ResolveVarLinkValue wraps it with the steps around it: it opens the current definition's
 * source first, then runs the keyword hook and last the rules hook, each working on the text and
 * code the step before left. CollectLinkFieldValues repeats that for a range of records. The
 * remaining functions report the record count, data file and picture folder of a definition. The
 * installed hooks and the preferences are shared state.
 */
#include "records/sources/LinkValues.h"

#include <algorithm>
#include <cstring>

#include "PMString.h"

#include "core/PrefsSeam.h"
#include "engine/state/records/RecordOrder.h"
#include "engine/state/VNCVMergeState.h"
#include "engine/walk/PageRules.h"
#include "memory/Pointers.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/sources/DataSources.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/utilities/LinkValueUtilities.h"

namespace {

// The keyword step: keywords, then prefix and suffix (LinkValueUtilities.h);
// the frame is the context, and frame and item are UIDRef pointers.
int16_t EvaluateKeywords(const ExtractionRecord* extraction, const StyleRecord*, uint8_t utf8, int16_t* result,
                         uint8_t** value, int32_t* length, const void* frame, const void* item, int16_t status) {
    // The hook signature has no place for a format, so whatever is stored here is dropped on
    // return.
    int16_t format = 0;
    return EvaluateKeywordInText(extraction, frame, utf8, result, value, length, static_cast<const UIDRef*>(frame),
                                 static_cast<const UIDRef*>(item), &format, status);
}

// The rules step asks the rules module (absent: the value passes unchanged).
constexpr LinkValueHooks kDefaultHooks{EvaluateKeywords, EvaluateLinkValueRule};
LinkValueHooks installedHooks = kDefaultHooks;

// Clears the pointer as well as the block, so a second call does nothing. `text` itself must not
// be null, while `length` may be.
void FreeText(uint8_t** text, int32_t* length) {
    if (*text) DisposePtr(*text);
    *text = nullptr;
    if (length) *length = 0;
}

// A missing-data text of the preferences as a new value.
int16_t HandOut(const uint8_t* missing, uint8_t utf8, uint8_t** text, int32_t* length, int16_t status) {
    // Stays 0 for an empty missing-data text, which gives no buffer. Callers free the old text
    // first, since the pointer is overwritten without looking at it.
    int32_t size = 0;
    status = ConvertPStringToBuffer(missing, utf8, text, &size, status);
    if (length) *length = size;
    return status;
}

bool Named(const uint8_t* name) { return name && name[0] != 0; }

}  // namespace

// One shared object, created on the first call. It is returned by reference, so a change made
// through it applies from the next link resolved.
LinkValuePreferences& LinkValuePrefs() {
    static LinkValuePreferences prefs;
    return prefs;
}

const LinkValueHooks& GetLinkValueHooks() { return installedHooks; }

// Both hooks are taken or neither: a set with a null member brings back the two defaults, so the
// callers can use the hooks without testing them. The struct is copied.
void SetLinkValueHooks(const LinkValueHooks* hooks) {
    installedHooks = hooks && hooks->evaluateKeywordInText && hooks->evaluateFrameRules ? *hooks : kDefaultHooks;
}

// A failed status on entry comes back unchanged, and so does a 0 when a required pointer is null,
// with the outputs untouched. `*text` must be null or a block that may be freed here. `*result` is
// read as well as written: the source is asked only if it is 0 on entry.
int16_t GetFieldValueForLink(RecordDefinition* definition, DataSource* source, const dbLinkRec* link,
                             uint8_t utf8, int16_t linkKind, MemHandle labelTree, uint8_t** text, int32_t* length,
                             int16_t* result, uint8_t* notLocked, ExtractionRecord** cachedExtraction,
                             StyleRecord** cachedStyle, int32_t* recordNumber, const LinkPagePlace* page,
                             int16_t status) {
    if (status != 0 || !definition || !link || !text || !result || !recordNumber) return status;
    // Any other kind becomes text, because the value is used as an index into the missing-data
    // table.
    const int16_t kind = linkKind == kLinkKindPicture ? kLinkKindPicture : kLinkKindText;

    LinkFieldRequest request;
    // The record order lists the run's records from the first data record
    // on (a header record before it is never in it), as the preparation and
    // the keyword values read it.
    request.recordNumber =
        *recordNumber >= 0 ? MapSortedRecordIndex(*recordNumber, MergeState.recordIndexBase) : *recordNumber;
    request.key = link->key;
    request.linkKind = kind;
    request.definitionName = definition->name;
    request.extractionRecordName = link->extractionRecord;
    request.criteriaName = link->searchCriteria;
    request.styleRecordName = link->styleRecord;
    request.notes[0] = link->note1;
    request.notes[1] = link->note2;
    request.notes[2] = link->note3;
    request.labelTree = labelTree;
    if (page) {
        request.documentName = page->documentName;
        request.pageName = page->pageName;
        request.pageNumber = page->pageNumber;
    }

    // A cached record is used without comparing its name to the link's, so a caller may reuse its
    // caches only for links with the same names and the same definition. Criteria have no cache
    // and are looked up on each call.
    ExtractionRecord* extraction = cachedExtraction ? *cachedExtraction : nullptr;
    StyleRecord* style = cachedStyle ? *cachedStyle : nullptr;
    SearchCriteria* criteria = nullptr;
    uint8_t criteriaGiven = 0;
    if (!extraction) status = FindExtractionRecordByName(definition, link->extractionRecord, &extraction, status);
    status = FindSearchCriteriaByName(definition, link->searchCriteria, &criteria, &criteriaGiven, status);
    if (!style) status = FindStyleRecordByName(definition, link->styleRecord, &style, status);
    if (status != 0) return status;
    request.extractionRecord = extraction;
    request.criteria = criteria;
    request.useCriteria = criteriaGiven;

    // Only a name that was given but not found makes a bad tag. A link that leaves a name empty
    // goes on without that part.
    const bool missing = (Named(link->extractionRecord) && !extraction) || (criteriaGiven && !criteria) ||
                         (Named(link->styleRecord) && !style);
    if (missing) {
        *result = -1;
        // Frees the old text even when the bad-tag text is switched off; the caller then gets no
        // text and -1.
        FreeText(text, length);
        const MissingDataText& badTag = EnginePrefs().missingData[kind][kMissingBadTag];
        if (badTag.on) status = HandOut(badTag.text, utf8, text, length, status);
    } else if (*result == 0) {
        // Record number -2 stands for a stack-pad position: its text is handed out without asking
        // the source, and the result stays 0.
        if (request.recordNumber == -2) {
            FreeText(text, length);
            status = HandOut(EnginePrefs().missingData[kind][kMissingStackPad].text, utf8, text, length, status);
        } else {
            int32_t size = 0;
            status = GetFieldValue(source, &request, utf8, text, &size, result, status);
            if (length) *length = size;
        }
    }
    // Only a search by key reports the record found. In other cases the caller keeps its own
    // number, since the request may hold a different one after the mapping through the record
    // order.
    if (*recordNumber == -1) *recordNumber = request.recordNumber;
    if (notLocked) *notLocked = !link->lk && (!extraction || !extraction->locked) ? 1 : 0;
    if (cachedExtraction) *cachedExtraction = extraction;
    if (cachedStyle) *cachedStyle = style;
    return status;
}

// Evaluates an extraction record by name alone: the link built here has no key, criteria, style or
// rule. `recordNumber` is a copy, so with -1 the caller does not learn which record was found.
int16_t GetFieldValueForLinkRequest(RecordDefinition* definition, DataSource* source,
                                    const uint8_t* extractionRecordName, int32_t recordNumber, uint8_t utf8,
                                    uint8_t** text, int32_t* length, int16_t* result, int16_t status) {
    if (status != 0 || !extractionRecordName) return status;
    dbLinkRec link{};
    std::memcpy(link.extractionRecord, extractionRecordName,
                std::min<std::size_t>(extractionRecordName[0], 31) + 1);
    // The copy above brought the original length byte along. For a 40-character name it copied 32
    // bytes starting with 40, so the length is set to 31 to match the characters kept.
    link.extractionRecord[0] = std::min<uint8_t>(extractionRecordName[0], 31);
    if (result) *result = 0;
    return GetFieldValueForLink(definition, source, &link, utf8, kLinkKindText, nullptr, text, length, result,
                                nullptr, nullptr, nullptr, &recordNumber, nullptr, status);
}

// Gives the final text of a link and stores its code both in `creatorWord` and in `labelCode`.
// `*text` must be null or a disposable block on entry, and the caller owns what comes back. The
// status tells of engine failures only; a missing record or an empty field shows in the code.
int16_t ResolveVarLinkValue(dbLinkRec* link, int32_t* recordNumber, int32_t* length, uint8_t** text,
                            uint8_t* information, int16_t* labelCode, const void* frame, const void* item) {
    if (!link || !recordNumber || !text) return 0;
    link->creatorWord = 0;
    int16_t code = 0;
    RecordDefinition* definition = nullptr;
    int16_t status = FindCurrentRecordDefinition(&definition, 0);
    DataSource* source = nullptr;
    int16_t sourceStatus = kSourceNone;
    int16_t utf8 = 0;
    if (status == 0 && definition)
        status = GetRecord(definition, 1, 0, 0, &source, &sourceStatus, &utf8, nullptr, 0, nullptr);
    if (status != 0 || !source) {
        // No definition or no source: no text; the engine's codes go back as they are.
        code = status != 0 ? status : sourceStatus;
        link->creatorWord = code;
        if (labelCode) *labelCode = code;
        if (length) *length = 0;
        return status;
    }
    // A copy: bringing the definition in line may replace it in the set.
    uint8_t name[32];
    std::memcpy(name, definition->name, sizeof name);
    status = OpenDataSourceForDefinition(name, source, &definition, status);
    // Opening can succeed and still leave no definition; that gets the same -6002 the other
    // functions here give for a missing definition.
    if (status == 0 && !definition) status = -6002;

    // Looked up only now, after the definition has been brought in line, and then passed on to the
    // keyword and rules steps.
    ExtractionRecord* extraction = nullptr;
    StyleRecord* style = nullptr;
    int32_t size = 0;
    const uint8_t encoding = utf8 == 1 ? 1 : 0;
    status = GetFieldValueForLink(definition, source, link, encoding, kLinkKindText, nullptr, text, &size, &code,
                                  nullptr, &extraction, &style, recordNumber, nullptr, status);

    // The buffer must hold at least 48 bytes.
    if (information) std::memset(information, 0, 48);
    // Runs for missing-data results too, not just for code 0, and receives the code by address, so
    // the rules step below tests the code as this step left it.
    if (status == 0)
        status = GetLinkValueHooks().evaluateKeywordInText(extraction, style, encoding, &code, text, &size, frame,
                                                           item, status);

    // A bad tag or an unmatched record keeps its missing-data text; rules see only records that
    // were found.
    if (status == 0 && LinkValuePrefs().evaluateRules && Named(link->rule) && code != -1 && code != -2) {
        // For an empty field the text at hand may be the user's missing-data text. It is freed and
        // the rule gets a null value, so that it does not take the placeholder for data.
        uint8_t* value = code == -3 ? nullptr : *text;
        int32_t valueLength = code == -3 ? 0 : size;
        if (code == -3) FreeText(text, &size);
        // The rule counts records from 1, so record 0 is passed as 1. Its answer is kept apart
        // from `status`: a failing rule does not fail the link.
        const int16_t rules = GetLinkValueHooks().evaluateFrameRules(
            item, link->rule, &value, &valueLength, *recordNumber + 1, extraction, link->key, link->searchCriteria,
            link->styleRecord);
        *text = value;
        size = valueLength;
        if (rules == -1014) {
            code = -1;
        } else if (rules == 0) {
            // The rule can change the outcome both ways. Text for a field that was empty turns -3
            // into 0, while an emptied value turns the code into -3 and needs a missing-data text
            // again.
            const bool empty = !value || valueLength <= 0;
            if (code == -3 && !empty) {
                code = 0;
            } else if (empty) {
                // Also releases a block whose length is 0. The extraction record's own text
                // (`nodata` 3) goes before the one in the preferences.
                FreeText(text, &size);
                code = -3;
                const MissingDataText& noData = EnginePrefs().missingData[kLinkKindText][kMissingNoData];
                if (extraction && extraction->nodata == 3)
                    status = HandOut(extraction->nodatastring, encoding, text, &size, status);
                else if (noData.on)
                    status = HandOut(noData.text, encoding, text, &size, status);
            }
        }
    }
    if (length) *length = size;
    link->creatorWord = code;
    if (labelCode) *labelCode = code;
    return status;
}

// Makes one text for each entry and record by joining the values of the entry's pairs without a
// separator. Records run from `first` up to but not including `end`, counted from 0.
int16_t CollectLinkFieldValues(const std::vector<std::vector<LinkNamePair>>& entries, int32_t first, int32_t end,
                               std::vector<CollectedLinkText>* texts, int16_t* stopCode, int16_t status) {
    if (status != 0) return status;
    if (stopCode) *stopCode = 0;
    RecordDefinition* definition = nullptr;
    status = FindCurrentRecordDefinition(&definition, status);
    if (status != 0) return status;
    if (!definition) return -6002;
    DataSource* source = nullptr;
    int16_t sourceStatus = kSourceNone;
    // Only tests that the source opens, so that a bad one gives -6015 before any link is tried;
    // each link opens the source for itself.
    if (GetRecord(definition, 1, 0, 0, &source, &sourceStatus, nullptr, nullptr, 0, nullptr) != 0 || !source)
        return -6015;
    for (int32_t record = first; record < end; ++record) {
        for (const std::vector<LinkNamePair>& entry : entries) {
            std::string joined;
            for (const LinkNamePair& pair : entry) {
                dbLinkRec link{};
                // The record is found through `number` below; the key carries the same number as
                // text for the rules hook. Record 12 becomes the length byte 2 followed by "12".
                const std::string key = std::to_string(record);
                link.key[0] = static_cast<uint8_t>(key.size());
                std::memcpy(link.key + 1, key.data(), key.size());
                const std::size_t er = std::min<std::size_t>(pair.extractionRecord.size(), 31);
                link.extractionRecord[0] = static_cast<uint8_t>(er);
                std::memcpy(link.extractionRecord + 1, pair.extractionRecord.data(), er);
                const std::size_t rl = std::min<std::size_t>(pair.rule.size(), 31);
                link.rule[0] = static_cast<uint8_t>(rl);
                std::memcpy(link.rule + 1, pair.rule.data(), rl);

                int32_t number = record, length = 0;
                // Has to start null for each link, because the evaluation may free what it finds
                // here.
                uint8_t* text = nullptr;
                int16_t code = 0;
                status = ResolveVarLinkValue(&link, &number, &length, &text, nullptr, &code, nullptr, nullptr);
                if (text && length > 0) joined.append(reinterpret_cast<const char*>(text), length);
                if (text) DisposePtr(text);
                if (status != 0) return status;
                // An empty field does not stop the run, and its missing-data text, if it has one,
                // is already joined. Any other code ends it with status 0, so the caller must look
                // at `stopCode`. The unfinished entry is dropped; texts already stored stay.
                if (code != 0 && code != -3) {
                    if (stopCode) *stopCode = code;
                    return 0;
                }
            }
            if (texts) texts->push_back(CollectedLinkText{record, joined});
        }
    }
    return 0;
}

// A return of 0 does not prove there is a source: without one the status can be 0, with `flag`
// still 0 and the reason in `result`. `flag` is set before counting, so it stays 1 if the count
// fails.
int16_t GetDataSourceRecordCount(int32_t, int32_t* count, int16_t* result, uint8_t* flag) {
    if (count) *count = 0;
    if (flag) *flag = 0;
    RecordDefinition* definition = nullptr;
    int16_t status = FindCurrentRecordDefinition(&definition, 0);
    if (status != 0 || !definition) return status != 0 ? status : -6002;
    DataSource* source = nullptr;
    int16_t sourceStatus = kSourceNone;
    status = GetRecord(definition, 1, 0, 0, &source, &sourceStatus, nullptr, nullptr, status, nullptr);
    if (result) *result = sourceStatus;
    if (status != 0 || !source) return status;
    if (flag) *flag = 1;
    int32_t records = 0;
    status = GetRecordCount(source, 1, &records, status);
    if (status == 0 && count) *count = records;
    return status;
}

int16_t GetDataFilePathUtf8(RecordDefinition* definition, char** path, uint8_t* sqlSourceName,
                            uint8_t* httpSourceName, uint8_t* indexCurrent, int16_t status) {
    if (status != 0 || !definition) return status;
    uint8_t hasSource = 0, ready = 0;
    char dataFile[1024] = {};
    // Zeroed so that an account the query does not fill gives an empty name.
    SourceAccount sql{}, http{};
    status = GetDataFileAndIndexState(definition, &hasSource, &ready, dataFile, reinterpret_cast<uint8_t*>(&sql),
                                      reinterpret_cast<uint8_t*>(&http), status);
    if (status != 0) return status;
    if (path) {
        const std::string utf8 = PMString(dataFile, PMString::kNoTranslate).GetUTF8String();
        *path = static_cast<char*>(NewPtrClear(static_cast<uint32_t>(utf8.size() + 1)));
        // The block is one byte longer than the text and cleared, which supplies the final zero.
        // The caller frees it. When memory is short, the outputs below are not written.
        if (!*path) return 113;
        std::memcpy(*path, utf8.data(), utf8.size());
    }
    // The full fixed-size field is copied whatever the name's length, so the caller's buffer must
    // be as large as `dataSourceName`.
    if (sqlSourceName) std::memcpy(sqlSourceName, sql.dataSourceName, sizeof sql.dataSourceName);
    if (httpSourceName) std::memcpy(httpSourceName, http.dataSourceName, sizeof http.dataSourceName);
    if (indexCurrent) *indexCurrent = ready;
    return 0;
}

// Hands out a copy of the search folder, which the caller frees, and the two switches. With a null
// definition the status comes back unchanged and nothing is written.
int16_t GetPictureSearchOfDefinition(const RecordDefinition* definition, char** folder, uint8_t* subFolders,
                                     uint8_t* enable, int16_t status) {
    if (status != 0 || !definition) return status;
    const PictureSearch& search = definition->pictureSearch;
    if (folder) {
        // The length is bounded by the field, so a path that fills it without a final zero is not
        // read past its end; the cleared extra byte ends the copy.
        const std::size_t length = strnlen(search.searchPath, sizeof search.searchPath);
        *folder = static_cast<char*>(NewPtrClear(static_cast<uint32_t>(length + 1)));
        if (!*folder) return 113;
        std::memcpy(*folder, search.searchPath, length);
    }
    if (subFolders) *subFolders = search.subDirs;
    if (enable) *enable = search.enable;
    return 0;
}
