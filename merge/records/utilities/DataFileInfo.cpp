/*
 * Describes the data source of the current record definition as text: its name, path, encoding and
 * record count. GetDataFilePath does the lookup, and the Pascal-string, base-name and display
 * variants are built on its result. An empty text is the signal for "nothing known" between these
 * functions, so the outputs are cleared before the first step that can fail.
 */
#include "records/utilities/DataFileInfo.h"

#include <cstring>
#include <string>

#include "alerts/CaretParams.h"
#include "records/datafiles/IndexFile.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/sources/LinkValues.h"
#include "records/sources/RecordRange.h"
#include "strings/Numbers.h"
#include "strings/PMStringConversions.h"
#include "strings/PStrCopy.h"

namespace {

}  // namespace

void GetDataFilePath(PMString* name, PMString* fullPath) {
    if (name) name->Clear();
    if (fullPath) fullPath->Clear();
    RecordDefinition* definition = nullptr;
    if (FindCurrentRecordDefinition(&definition, 0) != 0 || !definition) return;
    // These two modes have a data-source name but no file, so `fullPath` stays empty for them.
    if (definition->dataAccessMode == 1 || definition->dataAccessMode == 2) {
        if (name) *name = TranslatedPStr(definition->dataAccessMode == 1 ? definition->odbcDataSourceName
                                                                    : definition->httpDataSourceName);
        return;
    }
    // The full path wins; the other path is used only when the full one is empty.
    const char* path = definition->databaseFullPath[0] ? definition->databaseFullPath : definition->databasePath;
    if (!path[0]) return;
    const std::string text(path, strnlen(path, sizeof definition->databaseFullPath));
    const std::size_t slash = text.rfind('/');
    // Without a slash the whole text is the name; "/data/list.csv" gives "list.csv".
    if (name) *name = PMString::FromUTF8(slash == std::string::npos ? text : text.substr(slash + 1), nullptr,
                                         PMString::kNoTranslate);
    if (fullPath) *fullPath = PMString::FromUTF8(text, nullptr, PMString::kNoTranslate);
}

void GetDataFilePathPString(uint8_t* name) {
    if (!name) return;
    PMString text;
    GetDataFilePath(&text, nullptr);
    CopyPMStringToPStr(text, name, 255);
}

void GetDataFileBaseName(uint8_t* name) {
    if (!name) return;
    GetDataFilePathPString(name);
    // Searches from the end, so only the last extension goes: in "list.old.csv" the dot is at 9
    // and the new length is 8, "list.old". A name that begins with its only dot becomes empty.
    for (int32_t at = name[0]; at >= 1; --at) {
        if (name[at] == '.') {
            name[0] = static_cast<uint8_t>(at - 1);
            break;
        }
    }
}

void GetDataFileDisplayPath(PMString* text) {
    if (!text) return;
    PMString path;
    GetDataFilePath(nullptr, &path);
    // A module source has no path either, so it also shows the "none" text.
    if (path.IsEmpty()) {
        path = PMString("0x1B9E00kVNCVDefaultNoneString", PMString::kTranslateDuringCall);
        path.Translate();
    }
    *text = path;
}

// On 362 `encoding` is not written, so a caller must check the result before using it.
int16_t GetDataSourceTextEncoding(const RecordDefinition* definition, const DataSource* source, int16_t* encoding) {
    if (!encoding) return 362;
    if (definition && (definition->dataAccessMode == 1 || definition->dataAccessMode == 2)) {
        *encoding = definition->dataType == 2 ? 1 : definition->dataType;
        return 0;
    }
    if (source && source->file) {
        *encoding = source->file->definition.dataType;
        return 0;
    }
    return 362;
}

IDFile EnsureIndexFilesFolder(IDFile* folder) {
    const IDFile indexFolder = GetIndexFolder();
    if (folder) *folder = indexFolder;
    return indexFolder;
}

PMString FormatRecordCount(int32_t count) {
    if (count == 0) return PMString();
    PMString text = FormatNumberWithSeparators(count, ',');
    // Marks the digits as finished text, so they are not taken for a string key.
    text.SetTranslated();
    return text;
}

void FormatRecordCountDisplay(PMString* text, bool withMessage) {
    if (!text) return;
    text->Clear();
    int32_t count = 0;
    if (GetDataSourceRecordCount(0, &count, nullptr, nullptr) != 0) return;
    // A source with only the skipped record drops to 0 here, and the output then stays empty.
    if (RecordRangePrefs().skipFirstRecord && count > 0) --count;
    PMString number = FormatRecordCount(count);
    if (number.IsEmpty()) return;
    if (!withMessage) {
        *text = number;
        return;
    }
    PMString message("0x1DB400kVNCVRecordCountDisplayStringKey", PMString::kTranslateDuringCall);
    // The message is translated before the number goes in, because the caret parameter to be
    // replaced stands in the translated text, not in the key.
    message.Translate();
    ReplaceCaretParamsPM(message, &number);
    message.SetTranslated();
    *text = message;
}
