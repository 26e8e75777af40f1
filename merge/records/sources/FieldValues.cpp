/*
 * Produces the text for one link request, from a record of a data file or from a module's answer,
 * and holds the field-name, comparison and conversion helpers this needs. GetFieldValue checks the
 * request and chooses the way; both ways report through the same result codes and fall back on the
 * same missing-data texts. The returned status tells of engine failures, while `result` tells what
 * became of the field, so text can come with a result other than kFieldValueOk. Each text handed
 * out is a new block that passes to the caller. RecordMatchesCriteria decides which record fits a
 * search and is offered to the index through EngineCriteriaMatcher.
 */
#include "records/sources/FieldValues.h"

#include <cstring>
#include <string>

#include "PMString.h"
#include "core/PrefsSeam.h"
#include "links/TransTable.h"
#include "memory/Pointers.h"
#include "records/datafiles/DataFileParser.h"
#include "records/datafiles/IndexFile.h"
#include "records/sources/ModuleSources.h"
#include "records/sources/ReplaceableParameters.h"
#include "strings/PMStringConversions.h"
#include "strings/PStrCompare.h"
#include "strings/PStrCopy.h"

namespace {

// Row 1 of the preferences serves picture links, row 0 every other kind.
const MissingDataText& MissingText(int16_t linkKind, MissingDataEntry entry) {
    return EnginePrefs().missingData[linkKind == kLinkKindPicture ? 1 : 0][entry];
}

// The user's missing-data text of the entry, when it is switched on.
int16_t HandOutMissingText(int16_t linkKind, MissingDataEntry entry, uint8_t utf8, uint8_t** text,
                           int32_t* length, int16_t status) {
    const MissingDataText& missing = MissingText(linkKind, entry);
    // With the text switched off the outs are not touched, so callers must have set them to null
    // and 0 before.
    if (!missing.on) return status;
    return ConvertPStringToBuffer(missing.text, utf8, text, length, status);
}

// No data: the extraction record's own text when it asks for one (nodata 3),
// whether or not the user's text is switched on; else the user's.
int16_t HandOutNoDataText(int16_t linkKind, const ExtractionRecord* extraction, uint8_t utf8, uint8_t** text,
                          int32_t* length, int16_t status) {
    if (extraction && extraction->nodata == 3) {
        PStr255 own;
        CopySpanToPStr(own, extraction->nodatastring[0], extraction->nodatastring + 1,
                       sizeof extraction->nodatastring);
        // An empty text of its own is still the answer: the buffer stays null with length 0, and
        // the user's text is not used instead.
        return ConvertPStringToBuffer(own, utf8, text, length, status);
    }
    return HandOutMissingText(linkKind, kMissingNoData, utf8, text, length, status);
}

// A copy of `bytes` in a new block (null for none).
int16_t CopyToBlock(const void* bytes, int32_t count, uint8_t** block) {
    *block = nullptr;
    // No bytes is a success with a null block; only the returned status tells this from a lack of
    // memory.
    if (count <= 0) return 0;
    *block = static_cast<uint8_t*>(NewPtr(static_cast<uint32_t>(count)));
    if (!*block) return kEngineFieldValueMemory;
    std::memcpy(*block, bytes, static_cast<std::size_t>(count));
    return 0;
}

// Field searches of search criteria, evaluated on one record.
bool FieldSearchHolds(const FileDataSource* source, const SearchCriteria* criteria, const FieldSearchSlot& slot,
                      const uint8_t* descriptor, const uint8_t* record) {
    const RecordDefinition& definition = source->definition;
    int16_t number = -1;
    GetFieldNumberInTable(definition.fieldName, slot.field, &number, 0);
    int32_t start = 0;
    int32_t length = 0;
    // A field that cannot be located fails the search, even when the search text is empty.
    if (!LocateRecordField(descriptor, DescriptorLength(descriptor), LoadInt32(descriptor + 12), number, &start,
                           &length))
        return false;
    return CompareFieldText(criteria->caseSense, record + start, length, slot.string + 1, slot.string[0],
                            definition.textQualifierOn, definition.textQualifier) == 0;
}

// The index's test of a key group's records by key and criteria.
int16_t MatchRecordByKey(FileDataSource* source, const SearchCriteria* criteria, const uint8_t* descriptor,
                         const uint8_t* record, uint8_t* match, int16_t status) {
    // The zeros stand for the counter and `byNumber`, so the criteria decide; without criteria
    // each record offered matches.
    return RecordMatchesCriteria(source, criteria, 0, 0, descriptor, record, match, status);
}

// One path for both modules, which differ here only in the fragments they use. `utf8` governs just
// the missing-data texts; the module's own value is not converted by it.
int16_t GetModuleFieldValue(SqlDataSource* source, const DataSourceModule& module, const LinkFieldRequest* request,
                            uint8_t utf8, uint8_t** text, int32_t* length, int16_t* result, int16_t status) {
    if (status != 0) return status;
    if (!request || !text || !length || !result) return 0;
    *text = nullptr;
    *length = 0;
    const bool http = module.code == kHttpDataModule.code;
    const ExtractionRecord* extraction = request->extractionRecord;
    const FlaggedText256* fragment =
        extraction ? (http ? &extraction->reqFragment : &extraction->sqlFragment) : nullptr;
    // Without a switched-on fragment there is nothing to ask, so the tag is reported as bad and
    // the module is not called.
    if (!fragment || !fragment->on) {
        *result = kFieldBadTag;
        return HandOutMissingText(request->linkKind, kMissingBadTag, utf8, text, length, 0);
    }
    const SearchCriteria* criteria = request->useCriteria ? request->criteria : nullptr;
    // The key is joined in the order prefix, key, suffix: "A-", "17" and "/x" give "A-17/x".
    // Starting from a zeroed string matters, since each step appends.
    PStr255 searchKey{};
    if (criteria && criteria->prefixOn) AppendPStr(searchKey, criteria->prefix);
    if (request->key) AppendPStr(searchKey, request->key);
    if (criteria && criteria->suffixOn) AppendPStr(searchKey, criteria->suffix);
    const FlaggedText256* criteriaFragment =
        criteria ? (http ? &criteria->reqFragment : &criteria->sqlFragment) : nullptr;

    ReplaceableParameters parameters;
    BuildReplaceableParameters(*request, searchKey, &parameters);
    std::string value;
    int16_t code = kFieldModuleError;
    status = QueryModuleSourceValue(source, module, fragment->text,
                                    criteriaFragment && criteriaFragment->on ? criteriaFragment->text : nullptr,
                                    parameters.entries, parameters.count, &value, &code, 0);
    // On an engine failure `*result` keeps its earlier value, which is kFieldValueOk when coming
    // from GetFieldValue. Callers must look at the status first.
    if (status != 0) return status;
    *result = code;
    switch (code) {
        case kFieldValueOk: {
            uint8_t* block = nullptr;
            if (int16_t copied = CopyToBlock(value.data(), static_cast<int32_t>(value.size()), &block)) return copied;
            int32_t count = static_cast<int32_t>(value.size());
            // The table works in place and may change the length, so a value that arrived with
            // bytes can be empty afterwards and is then treated as no data.
            if (block) ApplyImportTransTable(block, &count);
            if (block && count > 0) {
                *text = block;
                *length = count;
                return 0;
            }
            // Reached with a null block for an empty answer, or with a block that the table left
            // without bytes.
            DisposePtr(block);
            *result = kFieldNoData;
            return HandOutNoDataText(request->linkKind, extraction, utf8, text, length, 0);
        }
        case kFieldNoMatch:
            return HandOutMissingText(request->linkKind, kMissingNoMatch, utf8, text, length, 0);
        case kFieldBadTag:
            return HandOutMissingText(request->linkKind, kMissingBadTag, utf8, text, length, 0);
        default:
            return 0;  // the module's own error: no text
    }
}

}  // namespace

// Initialised with a constant address, so it is set before any code runs; a replacement must keep
// the signature of MatchRecordByKey.
RecordCriteriaMatcher EngineCriteriaMatcher = &MatchRecordByKey;

int16_t GetFieldValue(DataSource* source, LinkFieldRequest* request, uint8_t utf8, uint8_t** text, int32_t* length,
                      int16_t* result, int16_t status) {
    if (status != 0) return status;
    if (text) *text = nullptr;
    if (length) *length = 0;
    // Preset for the early returns below: a request with no source or no key yields status 0,
    // kFieldValueOk and no text.
    if (result) *result = kFieldValueOk;
    if (!source || !request || !text || !length || !result) return 0;
    if (!source->file && !source->sql && !source->http) return 0;
    // A negative record number means a search by key, which then must not be empty.
    if (request->recordNumber < 0 && (!request->key || request->key[0] == 0)) return 0;
    // Criteria asked for but absent are a bad tag; searching without them could return the wrong
    // record.
    if (request->useCriteria && !request->criteria) {
        *result = kFieldBadTag;
        return HandOutMissingText(request->linkKind, kMissingBadTag, utf8, text, length, 0);
    }
    if (source->file) {
        // Number 0 is a valid record, and a number takes precedence over a key given with it.
        const bool byNumber = request->recordNumber >= 0;
        PStr255 key{};
        // The search gets a copy, so the request's own key cannot be altered by it.
        if (!byNumber) CopyPStr(key, request->key);
        int32_t number = request->recordNumber;
        const uint8_t* descriptor = nullptr;
        const uint8_t* record = nullptr;
        status = FindRecordDescriptor(source->file, &number, byNumber ? nullptr : key,
                                      request->useCriteria ? request->criteria : nullptr, &descriptor, &record, 0);
        // The number found goes back into the request, so the next field of the same record is
        // read by number without another key search. A caller that reuses the request for another
        // key must first make the number negative again.
        if (status == 0 && descriptor) request->recordNumber = number;
        // A search that found nothing passes a null descriptor, which becomes kFieldNoMatch there;
        // a failed search passes its status through.
        return GetFileFieldValue(source->file, descriptor, record, request->linkKind, request->extractionRecord, utf8,
                                 text, length, result, status);
    }
    if (source->sql) return GetSqlFieldValue(source->sql, request, utf8, text, length, result, 0);
    return GetHttpFieldValue(source->http, request, utf8, text, length, result, 0);
}

int16_t GetFileFieldValue(FileDataSource* source, const uint8_t* descriptor, const uint8_t* record,
                          int16_t linkKind, const ExtractionRecord* extraction, uint8_t utf8, uint8_t** text,
                          int32_t* length, int16_t* result, int16_t status) {
    if (status != 0) return status;
    if (!text || !length || !result) return 0;
    *text = nullptr;
    *length = 0;
    // Record before tag: when both are missing, the result is kFieldNoMatch.
    if (!source || !descriptor || !record) {
        *result = kFieldNoMatch;
        return HandOutMissingText(linkKind, kMissingNoMatch, utf8, text, length, 0);
    }
    if (!extraction) {
        *result = kFieldBadTag;
        return HandOutMissingText(linkKind, kMissingBadTag, utf8, text, length, 0);
    }
    const RecordDefinition& definition = source->definition;
    int16_t number = -1;
    GetFieldNumberInTable(definition.fieldName, extraction->field, &number, 0);
    int32_t start = 0;
    int32_t raw = 0;
    if (LocateRecordField(descriptor, DescriptorLength(descriptor), LoadInt32(descriptor + 12), number, &start,
                          &raw) &&
        raw > 0) {
        // Sized for the raw field, qualifiers included, so the text may end before the block does;
        // `*length` is what counts.
        auto* bytes = static_cast<uint8_t*>(NewPtr(static_cast<uint32_t>(raw)));
        if (!bytes) return kEngineFieldValueMemory;
        const int32_t extracted = ExtractFieldText(bytes, record + start, definition.textQualifierOn,
                                                   definition.textQualifier, definition.vtTranslationOn,
                                                   definition.vtTranslation, raw);
        // A raw field with bytes can still yield no text; its block is then freed and it is
        // handled like an empty field.
        if (extracted > 0) {
            *text = bytes;
            *length = extracted;
            *result = kFieldValueOk;
            return 0;
        }
        DisposePtr(bytes);
    }
    *result = kFieldNoData;
    return HandOutNoDataText(linkKind, extraction, utf8, text, length, 0);
}

int16_t GetSqlFieldValue(SqlDataSource* source, const LinkFieldRequest* request, uint8_t utf8, uint8_t** text,
                         int32_t* length, int16_t* result, int16_t status) {
    return GetModuleFieldValue(source, kSqlDataModule, request, utf8, text, length, result, status);
}

// Passes its source on as an SqlDataSource, so the two kinds must stay convertible for the shared
// path to work.
int16_t GetHttpFieldValue(HttpDataSource* source, const LinkFieldRequest* request, uint8_t utf8, uint8_t** text,
                          int32_t* length, int16_t* result, int16_t status) {
    return GetModuleFieldValue(source, kHttpDataModule, request, utf8, text, length, result, status);
}

int16_t RecordMatchesCriteria(FileDataSource* source, const SearchCriteria* criteria, int32_t counter,
                              uint8_t byNumber, const uint8_t* descriptor, const uint8_t* record, uint8_t* match,
                              int16_t status) {
    if (status != 0) return status;
    if (!match) return 0;
    *match = 0;
    // By number the caller counts down and the record at 0 is the one; criteria are not looked at.
    if (byNumber) {
        *match = counter == 0;
        return 0;
    }
    if (!criteria) {
        *match = 1;
        return 0;
    }
    if (!source || !descriptor || !record) return 0;
    // Context 2 needs one search to hold, any other value needs all of them. The start value is
    // the neutral one: with one search true and one false, context 2 gives 1 and the others 0.
    // With no slot enabled, context 2 matches nothing and the others match everything.
    const bool any = criteria->context == 2;
    bool holds = !any;
    for (const FieldSearchSlot& slot : criteria->slots) {
        if (!slot.enable) continue;
        const bool found = FieldSearchHolds(source, criteria, slot, descriptor, record);
        holds = any ? holds || found : holds && found;
    }
    *match = holds;
    return 0;
}

// Orders the field against the value as -1, 0 or 1, on the bytes that ForEachFieldTextByte
// delivers and not on the raw field. A null field counts as empty.
int16_t CompareFieldText(uint8_t caseSensitive, const uint8_t* field, int32_t fieldLength, const uint8_t* value,
                         int32_t valueLength, uint8_t qualifierOn, const uint8_t* qualifier) {
    auto fold = [caseSensitive](uint8_t b) {
        // Folds only A to Z, as 'A' (65) to 97; accented letters and multi-byte characters are
        // compared as they are.
        return static_cast<uint8_t>(!caseSensitive && b >= 'A' && b <= 'Z' ? b + 32 : b);
    };
    int32_t at = 0;
    int16_t order = 0;
    if (field && fieldLength > 0) {
        ForEachFieldTextByte(field, fieldLength, qualifierOn, qualifier, [&](uint8_t b) {
            // Field "abc" against value "ab" ends here with 1, after two equal bytes.
            if (!value || at >= valueLength) {
                order = 1;  // the field goes on after the value ends
                return false;
            }
            const uint8_t f = fold(b);
            const uint8_t v = fold(value[at++]);
            // The bytes are unsigned, so values from 128 up sort after the ASCII letters.
            // Returning false at the first difference stops the walk.
            if (f != v) order = f < v ? -1 : 1;
            return order == 0;
        });
    }
    // The value has bytes left: "ab" against "abc" gives -1, as does an empty field against any
    // text. Two empty texts are equal.
    if (order == 0 && value && at < valueLength) order = -1;
    return order;
}

int16_t ConvertPStringToBuffer(const uint8_t* text, uint8_t utf8, uint8_t** buffer, int32_t* length,
                               int16_t status) {
    if (status != 0) return status;
    if (buffer) *buffer = nullptr;
    if (length) *length = 0;
    if (!text || !buffer || !length || text[0] == 0) return 0;
    std::string bytes(reinterpret_cast<const char*>(text + 1), text[0]);
    // The text is in the platform's encoding; as UTF-8 it can grow, so the length is taken after
    // the conversion.
    if (utf8) {
        PMString converted;
        converted.SetPlatformString(bytes);
        bytes = converted.GetUTF8String();
    }
    // The length is set only once the copy exists, so a failure leaves null and 0.
    if (int16_t copied = CopyToBlock(bytes.data(), static_cast<int32_t>(bytes.size()), buffer)) return copied;
    *length = static_cast<int32_t>(bytes.size());
    return 0;
}

// Gives -1 for a null definition as well as for an unknown name.
int16_t GetFieldNumberByName(const RecordDefinition* definition, const uint8_t* fieldName) {
    int16_t number = -1;
    if (definition) GetFieldNumberInTable(definition->fieldName, fieldName, &number, 0);
    return number;
}

int16_t GetFieldNumberInTable(const FieldEntry* table, const uint8_t* fieldName, int16_t* number, int16_t status) {
    if (status != 0) return status;
    if (!number) return 0;
    *number = -1;
    if (!table || !fieldName) return 0;
    // The first empty name ends the table, so entries behind a gap are not seen. Of two equal
    // names the first one wins.
    for (int i = 0; i < kMaxFieldEntries && table[i].name[0] != 0; ++i) {
        // Despite its name, this comparison returns 0 for equal strings.
        if (EqualPStrNoCase(table[i].name, fieldName) == 0) {
            // Copied bytewise, so the number need not be aligned within the entry.
            std::memcpy(number, &table[i].number, sizeof *number);
            return 0;
        }
    }
    return 0;
}

int16_t GetFieldNameByNumber(const FieldEntry* table, int16_t number, uint8_t* name, uint8_t* beyondLast,
                             int16_t status) {
    if (status != 0) return status;
    if (name) name[0] = 0;
    if (beyondLast) *beyondLast = 0;
    // Numbers of 0 and below name no field and are reported as beyond the last.
    if (number <= 0) {
        if (beyondLast) *beyondLast = 1;
        return 0;
    }
    // A null table leaves `beyondLast` at 0, whereas a table without entries sets it to 1.
    if (!table) return 0;
    int16_t highest = 0;
    for (int i = 0; i < kMaxFieldEntries && table[i].name[0] != 0; ++i) {
        int16_t entry = 0;
        std::memcpy(&entry, &table[i].number, sizeof entry);
        if (entry == number) {
            if (name) CopySpanToPStr(name, table[i].name[0], table[i].name + 1, sizeof table[i].name);
            return 0;
        }
        if (entry > highest) highest = entry;
    }
    // Tells a gap from the end: with numbers 1, 2 and 5 in the table, 3 gives an empty name and 0,
    // while 6 gives an empty name and 1. A caller counting upwards can thus pass over gaps.
    if (highest < number && beyondLast) *beyondLast = 1;
    return 0;
}

// `value` must be the start of a block of its own, since it may be resized. Only the space
// character is trimmed; tabs and line ends stay.
void TrimValueSpaces(uint8_t* value, int32_t* length) {
    if (!value || !length || *length <= 0 || !EnginePrefs().trimValueSpaces) return;
    int32_t first = 0;
    int32_t end = *length;
    while (first < end && value[first] == ' ') ++first;
    while (end > first && value[end - 1] == ' ') --end;
    if (first == 0 && end == *length) return;
    // The ranges can overlap, hence memmove: " ab " has first 1 and end 3, so two bytes move to
    // the front.
    std::memmove(value, value + first, static_cast<std::size_t>(end - first));
    *length = end - first;
    // A value of spaces only gets length 0 but keeps its block, which the caller still has to
    // free.
    if (*length > 0) SetPtrSize(value, static_cast<uint32_t>(*length));
}

// Converts in place and leaves the block at its size; only `*length` tells where the text now
// ends.
void ConvertUtf8BufferToPlatform(uint8_t* value, int32_t* length) {
    if (!value || !length || *length <= 0) return;
    PMString text;
    const std::string_view utf8(reinterpret_cast<const char*>(value), static_cast<std::size_t>(*length));
    SetPMStringFromUTF8(text, utf8);
    const std::string platform = text.GetPlatformString();
    // A platform character is never longer than its UTF-8 form.
    const std::size_t count = platform.size() < static_cast<std::size_t>(*length) ? platform.size() : *length;
    std::memcpy(value, platform.data(), count);
    *length = static_cast<int32_t>(count);
}
