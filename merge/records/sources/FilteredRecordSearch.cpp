/*
 * Evaluates one variable link against the records of the current definition's data source and
 * turns the numbers of the matching records into range text. The link name and its extraction
 * record are checked first, then the source is opened and the import table loaded, because the
 * values read in the record loop depend on both. Each value comes from GetFieldValueForLink, whose
 * result code or text decides the match. The replaceable services supply the confirmation before
 * the source is opened and the list text after the loop, and `EngineWork.currentDataFilePath`
 * tells which data file to confirm.
 */
#include "records/sources/FilteredRecordSearch.h"

#include <cstring>
#include <string>

#include "alerts/Alerts.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "links/TransTable.h"
#include "memory/Pointers.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/sources/DataSourceModules.h"
#include "records/sources/DataSources.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/sources/LinkValues.h"
#include "files/FileQueries.h"


namespace {

VerifyDataFileAnswer ContinueWithoutDialog(const char*, int32_t) { return kVerifyContinue; }

constexpr FilteredSearchServices kBuiltIn{ContinueWithoutDialog, FormatRecordNumberList};
FilteredSearchServices installedSearchServices = kBuiltIn;

// Gives 0 so that an early exit can show the alert and return "no matches" in one statement.
int32_t FailSearch(const char* message) {
    ShowErrorAlertPM(PMString(message, PMString::kNoTranslate));
    return 0;
}

// Folds A-Z and U+00C0 to U+00DE by adding 0x20, so U+00C9 becomes U+00E9. U+00D7 is left out
// because it is the multiplication sign, and adding 0x20 would turn it into the division sign.
// Other letters have to match exactly.
std::u16string Lowered(const PMString& text) {
    std::u16string folded = text.UTF16();
    for (char16_t& c : folded)
        if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c = static_cast<char16_t>(c + 0x20);
    return folded;
}

PMString Decoded(const uint8_t* value, int32_t length, bool utf8) {
    PMString text;
    const std::string_view bytes(reinterpret_cast<const char*>(value), length > 0 ? length : 0);
    if (utf8) text.SetUTF8String(bytes);
    else text.SetPlatformString(bytes);
    return text;
}

}  // namespace

const FilteredSearchServices& GetFilteredSearchServices() { return installedSearchServices; }

// The struct is copied, so the caller need not keep it. One null member rejects the whole set,
// which lets the search call both services without testing them.
void SetFilteredSearchServices(const FilteredSearchServices* services) {
    installedSearchServices = services && services->verifyDataFile && services->formatRecordList ? *services : kBuiltIn;
}

void FormatRecordNumberList(const std::vector<int32_t>& numbers, PMString& text) {
    std::string out;
    auto add = [&](const std::string& piece) {
        if (!out.empty()) out += ",";
        out += piece;
    };
    // Each pass takes one run from `at` to `end`. For 3,4,5,7,8,10 the first run spans two steps
    // and gives "3-5", 7 and 8 span one step and stay separate, and 10 stands alone: "3-5,7,8,10".
    // The comparison is made in 64 bits so that adding 1 to the largest number cannot overflow.
    for (std::size_t at = 0; at < numbers.size();) {
        std::size_t end = at;
        while (end + 1 < numbers.size() && int64_t{numbers[end + 1]} == int64_t{numbers[end]} + 1) ++end;
        if (end - at >= 2) {
            add(std::to_string(numbers[at]) + "-" + std::to_string(numbers[end]));
        } else {
            for (std::size_t i = at; i <= end; ++i) add(std::to_string(numbers[i]));
        }
        at = end + 1;
    }
    text = PMString(out.c_str(), PMString::kNoTranslate);
}

int32_t ReindexAttachedDataIfNeeded(const char* linkName, int16_t searchType, const PMString& searchText,
                                    int16_t skipFirstRecord, PMString& rangeText, int16_t* cancelled,
                                    int16_t* fieldStatus) {
    rangeText.Clear();
    if (cancelled) *cancelled = 0;
    if (!linkName || !linkName[0]) return FailSearch("The variable link name is empty.");

    RecordDefinition* definition = nullptr;
    FindCurrentRecordDefinition(&definition, 0);
    if (!definition) return FailSearch("The DDF was not found.");
    // A length byte and up to 31 characters; a longer link name is cut before the look-up.
    uint8_t name[32] = {};
    const std::size_t nameLength = std::min<std::size_t>(std::strlen(linkName), 31);
    name[0] = static_cast<uint8_t>(nameLength);
    std::memcpy(name + 1, linkName, nameLength);
    ExtractionRecord* extraction = nullptr;
    FindExtractionRecordByName(definition, name, &extraction, 0);
    if (!extraction) return FailSearch("The specified variable link name was not found.");
    // Copied because opening the source may replace the definition, and the name is still needed
    // for that call.
    uint8_t definitionName[32];
    std::memcpy(definitionName, definition->name, sizeof definitionName);

    const bool fileSource = ResolveDataAccessMode(definition->dataAccessMode) == 0;
    // Comes before the verify step, which asks only when `databasePath` exists.
    if (fileSource && !FileExists(definition->databasePath) && FileExists(definition->databaseFullPath)) {
        DataSource* source = nullptr;
        int16_t sourceStatus = kSourceNone;
        const std::string dataFile = definition->databaseFullPath;
        int16_t status = GetRecord(definition, 0, 0, 0, &source, &sourceStatus, nullptr, nullptr, 0, dataFile.c_str());
        status = OpenDataSourceForDefinition(definitionName, source, &definition, status);
        if (status != 0 || !source || !definition)
            return FailSearch("Error in ReindexAttachedDataIfNeeded() during call from KVTGetFilteredRecordRange().");
    }

    uint8_t reindex = 0;
    if (AppPrefs().reindexAttachedData && FileExists(definition->databasePath) &&
        EngineWork.currentDataFilePath[0] != 0) {
        // The count is not read until the source is open, so -1 is passed. Cancelling returns
        // without an alert.
        const VerifyDataFileAnswer answer = installedSearchServices.verifyDataFile(EngineWork.currentDataFilePath, -1);
        if (answer == kVerifyCancel) {
            if (cancelled) *cancelled = 1;
            return 0;
        }
        reindex = answer == kVerifyReindex ? 1 : 0;
    }

    DataSource* source = nullptr;
    int16_t sourceStatus = kSourceNone;
    int16_t utf8 = 0;
    // A re-index rebuilds from the data file the index was made of.
    const std::string dataFile = EngineWork.currentDataFilePath[0] ? EngineWork.currentDataFilePath
                                                                   : definition->databaseFullPath;
    int16_t status = GetRecord(definition, 0, 1, reindex, &source, &sourceStatus, &utf8, nullptr, 0,
                               reindex && !dataFile.empty() ? dataFile.c_str() : nullptr);
    if (status != 0 || !source) return FailSearch("The specified database file was not found.");
    status = OpenDataSourceForDefinition(definitionName, source, &definition, status);
    if (status != 0 || !definition) return FailSearch("The DDF could not be loaded.");
    int32_t count = 0;
    if (GetRecordCount(source, 1, &count, 0) != 0) return FailSearch("Unable to get the database record count.");
    if (LoadImportTransTable(definition->importTransTableOn ? definition->importTransTable : nullptr) != 0)
        return FailSearch("Unable to load the import transtable.");

    const std::u16string wanted = Lowered(searchText);
    dbLinkRec link{};
    std::memcpy(link.extractionRecord, name, sizeof name);
    // Filled by the first record's evaluation and reused for the rest, which saves the look-ups by
    // name. They start empty because the definition may have changed since the check above.
    ExtractionRecord* cachedExtraction = nullptr;
    StyleRecord* cachedStyle = nullptr;
    const bool asUtf8 = utf8 == 1;
    std::vector<int32_t> matches;
    for (int32_t index = skipFirstRecord ? 1 : 0; index < count; ++index) {
        uint8_t* value = nullptr;
        int32_t length = 0;
        // Must be 0 on entry for each record: GetFieldValueForLink asks the source only while the
        // result is 0.
        int16_t code = 0;
        int32_t number = index;
        status = GetFieldValueForLink(definition, source, &link, asUtf8 ? 1 : 0, 0, nullptr, &value, &length, &code,
                                      nullptr, &cachedExtraction, &cachedStyle, &number, nullptr, 0);
        if (fieldStatus) *fieldStatus = code;
        // A missing text is normal when a code explains it, such as -3 for an empty field; with
        // code 0 it counts as a failed read.
        if (status != 0 || (!value && code == 0)) {
            if (value) DisposePtr(value);
            FailSearch("Unable to get the database record.");
            break;
        }
        // The first two types are complements, so an evaluated record fits exactly one of them. An
        // unknown type matches nothing.
        bool match = false;
        if (searchType == kSearchNoData) match = code == -3;
        else if (searchType == kSearchHasData) match = code != -3;
        else if (searchType == kSearchContains)
            match = value && Lowered(Decoded(value, length, asUtf8)).find(wanted) != std::u16string::npos;
        if (value) DisposePtr(value);
        // With the first record skipped, index 1 is reported as 1; without skipping, the same
        // index is reported as 2.
        if (match) matches.push_back(skipFirstRecord ? index : index + 1);
    }
    installedSearchServices.formatRecordList(matches, rangeText);
    return static_cast<int32_t>(matches.size());
}
