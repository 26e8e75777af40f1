/*
 * Turns the preflight result into JSON text and back. The writer records the data file's path,
 * date and size, the record range, the assets and the cloned objects. The reader first empties the
 * shared tables, then checks version, data file and range, and only after that fills the asset and
 * object lists from the text. It stops at the first thing that does not fit and answers a result
 * number. Member names have to match on both sides, while their order does not matter to the
 * reader.
 */
#include "reports/preflight/PreflightInfo.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

#include "docops/clones/PreflightTables.h"
#include "files/FileQueries.h"
#include "records/sources/RecordRange.h"
#include "records/utilities/DataFileInfo.h"
#include "records/utilities/MergeTextUtilities.h"
#include "reports/assets/AssetList.h"
#include "reports/utilities/RecordNumbers.h"

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;
using JsonValue = rapidjson::Value;

// Compared as text by the reader, so changing it makes records already stored answer
// kPreflightVersion.
constexpr const char* kVersion = "7";

void Key(Writer& out, const char* key) { out.Key(key); }

// The length is passed along, so a zero byte inside the text does not end it.
void String(Writer& out, const std::string& text) {
    out.String(text.data(), static_cast<rapidjson::SizeType>(text.size()));
}

// A date that cannot be read is recorded as 0.
uint32_t FileDate(const std::string& path) {
    uint32_t date = 0;
    if (GetFileModDate(path.c_str(), &date) != 0) return 0;
    return date;
}

// An error gives 0, the same size the reader assumes for a record that has none.
int32_t FileSize(const std::string& path) {
    int16_t error = 0;
    const int32_t size = OpenFileReadOnlyChecked(path.c_str(), &error);
    return error != 0 ? 0 : size;
}

std::string FileName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void WriteAsset(Writer& out, const std::string& path, const std::string& data, int32_t fileType) {
    out.StartObject();
    Key(out, "path");
    String(out, path);
    Key(out, "data");
    String(out, data);
    Key(out, "status");
    // The status is worked out afresh from the path; a status read from an earlier record is not
    // carried over.
    out.String(path.empty() ? "Missing" : "OK");
    Key(out, "fileType");
    out.Int(fileType);
    out.EndObject();
}

void WriteAssets(Writer& out, int16_t useReadList) {
    out.StartArray();
    // The read list serves the rewriting of a record that was just read. Otherwise the current
    // asset list is walked by index until GetNthAsset answers something other than 1.
    if (useReadList != 0) {
        for (const AssetRecord& asset : AssetUseList()) WriteAsset(out, asset.path, asset.data, asset.fileType);
    } else {
        PMString data;
        PMString path;
        int32_t fileType = 0;
        for (int32_t i = 0; GetNthAsset(i, &data, &path, nullptr, &fileType, nullptr) == 1; ++i)
            WriteAsset(out, path.GetUTF8String(), data.GetUTF8String(), fileType);
    }
    out.EndArray();
}

// Writes the objects and their clones in table order. The `useIndex` and `pairIndex` of a clone
// are not recorded; the reader sets them to -1.
void WriteObjects(Writer& out) {
    out.StartArray();
    for (const PreflightCloneObject& object : PreflightCloneObjects()) {
        out.StartObject();
        Key(out, "uid");
        out.Uint(object.item.Get());
        Key(out, "cloneList");
        out.StartArray();
        for (const PreflightClone& clone : object.entries) {
            out.StartObject();
            Key(out, "index");
            out.Int(clone.assetIndex);
            Key(out, "page");
            out.Int(clone.page);
            Key(out, "cropTo");
            out.Int(clone.crop);
            Key(out, "transparentBackground");
            out.Bool(clone.transparent != 0);
            Key(out, "useCount");
            out.Int(clone.useCount);
            out.EndObject();
        }
        out.EndArray();
        out.EndObject();
    }
    out.EndArray();
}

// Member lookups that answer null for a missing member or a wrong type.
const JsonValue* Member(const JsonValue& object, const char* name) {
    // RapidJSON's FindMember asserts on a value that is not an object, so a stray array entry such
    // as a number has to be caught here.
    if (!object.IsObject()) return nullptr;
    const auto found = object.FindMember(name);
    return found == object.MemberEnd() ? nullptr : &found->value;
}
const JsonValue* StringMember(const JsonValue& object, const char* name) {
    const JsonValue* value = Member(object, name);
    return value && value->IsString() ? value : nullptr;
}
// A number with a fraction or outside the int32 range counts as missing, and `out` then keeps its
// value.
bool IntMember(const JsonValue& object, const char* name, int32_t* out) {
    const JsonValue* value = Member(object, name);
    if (!value || !value->IsInt()) return false;
    *out = value->GetInt();
    return true;
}
// Takes values above the int32 range, such as 4000000000, which IntMember would refuse; negative
// numbers fail.
bool UintMember(const JsonValue& object, const char* name, uint32_t* out) {
    const JsonValue* value = Member(object, name);
    if (!value || !value->IsUint()) return false;
    *out = value->GetUint();
    return true;
}
std::string Text(const JsonValue& value) { return std::string(value.GetString(), value.GetStringLength()); }

// The same file is judged by its date alone, any other by name and size.
int16_t CheckDataFile(const JsonValue& database, const PreflightDataFile& dataFile) {
    const JsonValue* path = StringMember(database, "path");
    if (!path) return kPreflightMissingMember;
    const std::string stored = Text(*path);
    const std::string current = dataFile.displayPath.GetUTF8String();
    if (IsSameFile(PMString::FromUTF8(stored, nullptr, PMString::kNoTranslate), dataFile.displayPath)) {
        uint32_t storedDate = 0;
        if (!UintMember(database, "lastModified", &storedDate)) return kPreflightMissingMember;
        const uint32_t currentDate = FileDate(current);
        // Only a later date counts as modified: with 100 stored, 101 is refused while 100 and 99
        // fit. Both are compared as signed numbers.
        if (static_cast<int32_t>(currentDate) > static_cast<int32_t>(storedDate)) return kPreflightDataModified;
        return kPreflightFits;
    }
    // A moved data file still counts by its name and size, without a date.
    int32_t storedSize = 0;
    // A missing size is allowed and counts as 0, but one of the wrong type makes the record
    // malformed.
    if (Member(database, "size") && !IntMember(database, "size", &storedSize)) return kPreflightMissingMember;
    // A record of '/a/list.csv' with size 120 fits '/b/list.csv' with size 120, but not with 121.
    if (FileName(stored) != FileName(current) || storedSize != FileSize(current)) return kPreflightOtherDataFile;
    return kPreflightFits;
}

// Appends to the shared list as it goes, so entries before a malformed one stay there when this
// fails.
int16_t ReadAssets(const JsonValue& assets) {
    if (!assets.IsArray()) return kPreflightMissingMember;
    for (const JsonValue& entry : assets.GetArray()) {
        const JsonValue* path = StringMember(entry, "path");
        const JsonValue* data = StringMember(entry, "data");
        const JsonValue* status = StringMember(entry, "status");
        AssetRecord asset;
        // All four members are required, though an empty path is valid: it is how the writer
        // records a missing asset.
        if (!path || !data || !status || !IntMember(entry, "fileType", &asset.fileType))
            return kPreflightMissingMember;
        asset.path = Text(*path);
        asset.data = Text(*data);
        asset.status = Text(*status);
        AssetUseList().push_back(std::move(asset));
    }
    return kPreflightFits;
}

int16_t ReadClones(const JsonValue& list, PreflightCloneObject* object) {
    if (!list.IsArray()) return kPreflightMissingMember;
    for (const JsonValue& entry : list.GetArray()) {
        PreflightClone clone;
        const JsonValue* transparent = Member(entry, "transparentBackground");
        // The transparency member must be present, but its type is not checked: anything other
        // than true reads as 0.
        if (!IntMember(entry, "index", &clone.assetIndex) || !IntMember(entry, "useCount", &clone.useCount) ||
            !IntMember(entry, "page", &clone.page) || !IntMember(entry, "cropTo", &clone.crop) || !transparent)
            return kPreflightMissingMember;
        clone.transparent = transparent->IsTrue() ? 1 : 0;
        clone.useIndex = -1;
        clone.pairIndex = -1;
        object->entries.push_back(clone);
    }
    return kPreflightFits;
}

int16_t ReadObjects(const JsonValue& objects) {
    if (!objects.IsArray()) return kPreflightMissingMember;
    for (const JsonValue& entry : objects.GetArray()) {
        uint32_t uid = 0;
        const JsonValue* list = Member(entry, "cloneList");
        if (!UintMember(entry, "uid", &uid) || !list) return kPreflightMissingMember;
        // The second UID is not part of the record and starts out invalid.
        PreflightCloneObject object{UID(uid), kInvalidUID, {}};
        const int16_t result = ReadClones(*list, &object);
        if (result != kPreflightFits) return result;
        // The object joins the table only once its whole clone list was read, so a malformed clone
        // leaves no half-filled object behind.
        PreflightCloneObjects().push_back(std::move(object));
    }
    return kPreflightFits;
}

}  // namespace

PreflightDataFile CurrentPreflightDataFile() {
    PreflightDataFile file;
    GetDataFileDisplayPath(&file.displayPath);
    return file;
}

void WritePreflightInfo(PMString* output, int16_t useReadList, const PMString* rangeText) {
    WritePreflightInfoFor(output, useReadList, rangeText, CurrentPreflightDataFile());
}

// A null output does nothing. The data file is a parameter, so a record can be written for a file
// other than the current one.
void WritePreflightInfoFor(PMString* output, int16_t useReadList, const PMString* rangeText,
                           const PreflightDataFile& dataFile) {
    if (!output) return;
    rapidjson::StringBuffer buffer;
    Writer out(buffer);
    const std::string path = dataFile.displayPath.GetUTF8String();
    PMString range;
    // A given range is written as it stands, which lets a rewritten record keep the range it was
    // read with.
    if (rangeText) range = *rangeText;
    else FormatRecordRangeText(range);

    out.StartObject();
    Key(out, "preflightResults");
    out.StartObject();
    Key(out, "version");
    out.String(kVersion);
    Key(out, "database");
    out.StartObject();
    Key(out, "path");
    String(out, path);
    Key(out, "lastModified");
    out.Uint(FileDate(path));
    Key(out, "size");
    out.Int(FileSize(path));
    out.EndObject();
    Key(out, "recordRange");
    String(out, range.GetUTF8String());
    Key(out, "assets");
    WriteAssets(out, useReadList);
    Key(out, "objects");
    WriteObjects(out);
    out.EndObject();
    out.EndObject();
    *output = PMString::FromUTF8(std::string_view(buffer.GetString(), buffer.GetSize()), nullptr,
                                 PMString::kNoTranslate);
}

int16_t ReadPreflightInfo(const PMString& text, int32_t first, int32_t last, PMString* rangeText) {
    return ReadPreflightInfoFor(text, first, last, rangeText, CurrentPreflightDataFile());
}

int16_t ReadPreflightInfoFor(const PMString& text, int32_t first, int32_t last, PMString* rangeText,
                             const PreflightDataFile& dataFile) {
    // Runs before anything is checked, so earlier table contents are dropped even when this text
    // turns out unreadable.
    FreePreflightTables();
    const std::string utf8 = text.GetUTF8String();
    rapidjson::Document root;
    root.Parse(utf8.data(), utf8.size());
    // An empty text also ends here, since RapidJSON reports an empty document as a parse error.
    if (root.HasParseError()) return kPreflightParseError;

    const JsonValue* results = Member(root, "preflightResults");
    if (!results || !results->IsObject()) return kPreflightMissingMember;
    const JsonValue* version = StringMember(*results, "version");
    if (!version) return kPreflightMissingMember;
    if (Text(*version) != kVersion) return kPreflightVersion;

    const JsonValue* database = Member(*results, "database");
    if (!database || !database->IsObject()) return kPreflightMissingMember;
    // Version, data file and range are checked before the lists are filled, so a record refused
    // for one of them adds nothing to the tables.
    const int16_t fileResult = CheckDataFile(*database, dataFile);
    if (fileResult != kPreflightFits) return fileResult;

    const JsonValue* range = StringMember(*results, "recordRange");
    if (!range) return kPreflightMissingMember;
    const PMString stored = PMString::FromUTF8(Text(*range), nullptr, PMString::kNoTranslate);
    // The pointers go to this function's own copies, so the caller's record numbers cannot change.
    if (!PreflightRangeCovers(stored, &first, &last)) return kPreflightRangeNotCovered;
    // Handed out once the range covers the request, so it stays set even if the assets or objects
    // then prove malformed.
    if (rangeText) *rangeText = stored;

    const JsonValue* assets = Member(*results, "assets");
    if (!assets) return kPreflightMissingMember;
    const int16_t assetResult = ReadAssets(*assets);
    if (assetResult != kPreflightFits) return assetResult;

    const JsonValue* objects = Member(*results, "objects");
    if (!objects) return kPreflightMissingMember;
    // A failure here leaves the assets already read in the list; the next read starts by freeing
    // the tables.
    return ReadObjects(*objects);
}
