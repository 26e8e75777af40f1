/*
 * Answers bus queries for one link's value or for a search over the data source's records,
 * reaching the record engine through a replaceable table of function pointers. The two link
 * handlers clear their outputs, build a dbLinkRec from the caller's texts and pass it to Lookup,
 * which finds the definition and extraction record before it resolves a value and, on request, a
 * file path. SearchDataSource uses the same table but reads fields record by record. The installed
 * table and the automation flag are shared global state, which fits main-thread use without
 * locking.
 */
#include "engine/bus/in/BusLinkValues.h"

#include <cstring>
#include <string>

#include "core/prefs/VNCVAppPrefsRec.h"
#include "engine/bus/out/BusJobFlags.h"
#include "engine/state/records/RecordLookups.h"
#include "memory/Pointers.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "records/sources/LinkValues.h"

namespace {

int16_t CurrentRecordCount(int32_t* count) { return GetDataSourceRecordCount(0, count, nullptr, nullptr); }

RecordDefinition* CurrentDefinition() {
    RecordDefinition* definition = nullptr;
    FindCurrentRecordDefinition(&definition, 0);
    return definition;
}

ExtractionRecord* FindExtraction(RecordDefinition* definition, const uint8_t* name) {
    ExtractionRecord* extraction = nullptr;
    FindExtractionRecordByName(definition, name, &extraction, 0);
    return extraction;
}

// The definition's import translation is read with its data source; nothing
// to load beforehand.
int16_t NoTranslationTable(RecordDefinition*) { return 0; }

int16_t ResolveWithEngine(dbLinkRec* link, int32_t* recordNumber, uint8_t** text, int32_t* length,
                          int16_t* linkStatus) {
    return ResolveVarLinkValue(link, recordNumber, length, text, nullptr, linkStatus, nullptr, nullptr);
}

// Tells two failures apart: a failing count call gives -6017, while a count call that succeeds
// with `opened` still 0 gives -6018. The definition is not used, because the count call works on
// the current data source.
int16_t OpenDefinitionSource(RecordDefinition* definition, int32_t* count) {
    int16_t result = 0;
    uint8_t opened = 0;
    (void)definition;
    if (GetDataSourceRecordCount(0, count, &result, &opened) != 0) return -6017;
    return opened ? 0 : -6018;
}

// Reports encoding 0 for each value it reads, so with this engine AsString takes its single-byte
// branch.
int16_t ReadFieldWithEngine(RecordDefinition* definition, const ExtractionRecord* field, int32_t record,
                            uint8_t** text, int32_t* length, int16_t* encoding) {
    int16_t result = 0;
    *encoding = 0;
    return GetFieldValueForLinkRequest(definition, nullptr, field->name, record,
                                       0, text, length, &result, 0);
}

// The last entry, the asset resolver, is null, so Lookup skips path resolution while this table is
// in force.
constexpr BusLookupEngine kRecordEngine{CurrentRecordCount, CurrentDefinition,   FindExtraction,
                                        NoTranslationTable, ResolveWithEngine,   OpenDefinitionSource,
                                        ReadFieldWithEngine, nullptr};
BusLookupEngine installed = kRecordEngine;

// Sets the automation flag for one handler and puts the old value back.
class AutomationScope {
public:
    // Saving the old value instead of assuming 0 lets a handler run inside an automated job
    // without ending it; the destructor restores it on early returns too.
    AutomationScope() : saved(BusJobFlags.automation) { BusJobFlags.automation = 1; }
    ~AutomationScope() { BusJobFlags.automation = saved; }

private:
    uint8_t saved;
};

// Copies a length-prefixed bus text into a link field of `room` characters;
// false when it does not fit.
bool CopyField(uint8_t* field, const uint8_t* text, int32_t room) {
    if (!text) {
        field[0] = 0;
        return true;
    }
    // The field needs room + 1 bytes, one for the length: with room 31, a length byte of 31 copies
    // 32 bytes and 32 is refused with the field untouched.
    if (text[0] > room) return false;
    std::memcpy(field, text, static_cast<std::size_t>(text[0]) + 1);
    return true;
}

// Writes the number as a length-prefixed text: 12 becomes the bytes 2, '1', '2'. An int32 takes at
// most 11 characters, well within the 64 of the key field.
void SetDecimal(uint8_t* field, int32_t value) {
    const std::string text = std::to_string(value);
    field[0] = static_cast<uint8_t>(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}

// Shared tail of both link handlers. recordIndex counts from 0, or is -1 when the link's key texts
// choose the record. Outputs are written only near the end, so an error return leaves them as
// ClearOutputs set them, and `value` and `length` must not be null here.
int16_t Lookup(dbLinkRec& link, int32_t recordIndex, uint8_t resolveFile, uint8_t** value, int32_t* length,
               char** path, const UIDRef* document) {
    const BusLookupEngine& engine = installed;
    RecordDefinition* definition = engine.definition();
    if (!definition) return kBusNoDefinition;
    ExtractionRecord* extraction = engine.findExtraction(definition, link.extractionRecord);
    if (!extraction) return kBusNoExtractionRecord;
    if (engine.loadTranslationTable(definition) != 0) return kBusNoTranslationTable;

    uint8_t* text = nullptr;
    int32_t size = 0;
    int16_t lookupStatus = 0;
    int16_t status = LookupRecordForLink(-1, recordIndex, &text, &size, &lookupStatus, 0);
    if (status != 0) return status;
    // A non-zero lookupStatus skips the resolver, and the text and size that LookupRecordForLink
    // gave become the answer.
    if (lookupStatus == 0) {
        int16_t linkStatus = 0;
        int32_t number = recordIndex;
        status = engine.resolve(&link, &number, &text, &size, &linkStatus);
        // A link status can refuse a call that itself succeeded, so the text is freed first. -1
        // becomes -6029 and other non-zero values -6042, but -3 falls through and answers 0 with a
        // null value of length 0.
        if (status == 0 && linkStatus != 0) {
            if (text) DisposePtr(text);
            text = nullptr;
            size = 0;
            if (linkStatus == -1) return kBusLookupFailed;
            if (linkStatus != -3) return kBusBeyondData;
        }
        if (status != 0) {
            if (text) DisposePtr(text);
            return status;
        }
    }
    // A path is an extra: when the resolver fails, the value is still returned with status 0 and
    // *path stays null.
    if (resolveFile && size < kMaxFileValueLength && engine.resolveAssetFile && path) {
        // A document reference without a database is passed on as null, the same as no document.
        const UIDRef* where = document && document->GetDataBase() ? document : nullptr;
        const bool picture = extraction->type == 3 && AppPrefs().resolveItemGroupFiles;
        char* found = nullptr;
        if (engine.resolveAssetFile(text, size, where, definition, picture, &found) == 0) *path = found;
        else if (found) DisposePtr(found);
    }
    *value = text;
    *length = size;
    return 0;
}

// Accepts null for each output, so it can run before the handlers check their required pointers.
void ClearOutputs(uint8_t** value, int32_t* length, char** path) {
    if (value) *value = nullptr;
    if (length) *length = 0;
    if (path) *path = nullptr;
}

}  // namespace

const BusLookupEngine& GetBusLookupEngine() { return installed; }

// Copies the table, so the caller's struct need not outlive the call. One missing required member
// rejects the whole table in favour of the record engine's; resolveAssetFile alone may be null,
// since Lookup tests it.
void SetBusLookupEngine(const BusLookupEngine* engine) {
    installed = engine && engine->recordCount && engine->definition && engine->findExtraction && engine->loadTranslationTable &&
                        engine->resolve && engine->openSource && engine->readField
                    ? *engine
                    : kRecordEngine;
}

// Turns the caller's number from 1 into an index from 0, used both as key text and as record
// index: record 5 of 8 looks up key "4" at index 4. A null value or length pointer gives the same
// -6006 as a name that is too long.
int16_t GetLinkValueForRecord(int32_t recordNumber, const uint8_t* extractionName, uint8_t resolveFile,
                              uint8_t** value, int32_t* length, char** path, const uint8_t* freeText,
                              const UIDRef* document) {
    AutomationScope automation;
    ClearOutputs(value, length, path);
    if (!value || !length) return kBusNoExtractionRecord;
    int32_t count = 0;
    installed.recordCount(&count);
    // Record numbers count from 1: 0 and below lie outside the data too.
    if (recordNumber < 1 || recordNumber > count) return kBusBeyondData;
    dbLinkRec link{};
    SetDecimal(link.key, recordNumber - 1);
    if (!CopyField(link.extractionRecord, extractionName, 31) || !CopyField(link.styleRecord, freeText, 31))
        return kBusNoExtractionRecord;
    return Lookup(link, recordNumber - 1, resolveFile, value, length, path, document);
}

// No range check is made here, because the record is not known yet: index -1 leaves the choice to
// the key texts in the link.
int16_t GetLinkValueForRecordEx(const uint8_t* key, const uint8_t* extractionName, const uint8_t* freeText,
                                const uint8_t* secondKey, uint8_t resolveFile, uint8_t** value, int32_t* length,
                                char** path, const UIDRef* document) {
    AutomationScope automation;
    ClearOutputs(value, length, path);
    if (!value || !length) return kBusNoExtractionRecord;
    dbLinkRec link{};
    if (!CopyField(link.key, key, 64) || !CopyField(link.extractionRecord, extractionName, 31) ||
        !CopyField(link.styleRecord, freeText, 31) || !CopyField(link.searchCriteria, secondKey, 31))
        return kBusNoExtractionRecord;
    return Lookup(link, -1, resolveFile, value, length, path, document);
}

namespace {

// A field value as a host string; false for an encoding it cannot read.
bool AsString(const uint8_t* text, int32_t length, int16_t encoding, PMString* out) {
    // A null text reads as empty whatever length says.
    const std::string_view bytes(reinterpret_cast<const char*>(text), text ? static_cast<std::size_t>(length) : 0);
    if (encoding == 0) {
        *out = PMString(std::string(bytes).c_str(), PMString::kNoTranslate);
        return true;
    }
    if (encoding == 1) {
        bool ok = false;
        *out = PMString::FromUTF8(bytes, &ok);
        return ok;
    }
    return false;
}

}  // namespace

// Names are checked before the source is opened, so a wrong field name costs no data access.
// Matches are appended to `results` without clearing it, and a read error part way through leaves
// the entries added so far.
int16_t SearchDataSource(const uint8_t* filterName, const PMString& filter, const uint8_t* resultName,
                         uint8_t caseSensitive, uint8_t skipFirst, uint8_t unique,
                         std::vector<std::pair<PMString, int32_t>>* results) {
    AutomationScope automation;
    if (!filterName || filterName[0] == 0 || !results) return kSearchNoFilterName;
    const BusLookupEngine& engine = installed;
    RecordDefinition* definition = engine.definition();
    if (!definition) return kBusNoDefinition;
    const ExtractionRecord* filterField = engine.findExtraction(definition, filterName);
    if (!filterField) return kSearchFilterMissing;
    const bool listing = resultName && resultName[0] != 0;
    const ExtractionRecord* resultField = listing ? engine.findExtraction(definition, resultName) : nullptr;
    if (listing && !resultField) return kSearchResultMissing;
    int32_t count = 0;
    if (const int16_t opened = engine.openSource(definition, &count)) return opened;
    if (engine.loadTranslationTable(definition) != 0) return kBusNoTranslationTable;

    const bool filtered = !filter.IsEmpty();
    // With skipFirst, index 0 is passed over and index 1 is listed as 1; without it, index 1 is
    // listed as 2.
    for (int32_t i = skipFirst ? 1 : 0; i < count; ++i) {
        if (filtered) {
            uint8_t* text = nullptr;
            int32_t length = 0;
            int16_t encoding = 0;
            if (engine.readField(definition, filterField, i, &text, &length, &encoding) != 0) {
                if (text) DisposePtr(text);
                return kSearchFilterRead;
            }
            PMString value;
            const bool readable = AsString(text, length, encoding, &value);
            if (text) DisposePtr(text);
            // A filter value in an unreadable encoding counts as no match and does not stop the
            // search, unlike a failed read.
            if (!readable || value.Compare(caseSensitive != 0, filter) != 0) continue;
        }
        // Without a result field the loop still reads the filter field, so a read failure there is
        // reported although nothing is listed.
        if (!listing) continue;
        uint8_t* text = nullptr;
        int32_t length = 0;
        int16_t encoding = 0;
        if (engine.readField(definition, resultField, i, &text, &length, &encoding) != 0) {
            if (text) DisposePtr(text);
            return kSearchResultRead;
        }
        PMString value;
        // Encodings other than UTF-8 are read as single-byte here, so a matching record is still
        // listed.
        AsString(text, length, encoding == 1 ? 1 : 0, &value);
        if (text) DisposePtr(text);
        bool listed = false;
        // Compares with what `results` holds already, including entries the caller passed in; the
        // first record with a text keeps its number. The scan is linear, so many distinct values
        // make it slow.
        if (unique)
            for (const auto& entry : *results)
                if (entry.first.Compare(caseSensitive != 0, value) == 0) {
                    listed = true;
                    break;
                }
        if (!listed) results->emplace_back(value, skipFirst ? i : i + 1);
    }
    return 0;
}
