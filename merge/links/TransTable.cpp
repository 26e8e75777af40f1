/*
 * Keeps two byte translation tables, one for import and one for export, and runs both through the
 * same load, apply and reset code. Loading finds the file in the table folder, compares name and
 * modification date with what the table remembers, and on a difference resets the table to the
 * identity before the file's lines overwrite single entries. Applying then rewrites a buffer in
 * place and does nothing while the table's name is empty or its map is the identity. A missing
 * folder is created by whichever lookup comes first.
 */
#include "links/TransTable.h"

#include <cstring>
#include <string>

#include "FileUtils.h"
#include "PMString.h"
#include "core/AlertSeam.h"
#include "core/PlainFileName.h"
#include "records/settings/SettingsFolders.h"
#include "files/FileCalls.h"
#include "files/FileQueries.h"
#include "files/FileStatus.h"
#include "strings/PMStringConversions.h"
#include "strings/PStrClean.h"
#include "strings/PStrCopy.h"
#include "strings/UTF8.h"
#include "strings/Numbers.h"

namespace {

constexpr int32_t kPathSize = 1024;
constexpr uint32_t kBlankCreator = 0x20202020;  // '    '
constexpr const char* kSyntaxErrorKey = "0x1B9E00kVNCVErrorReadingTransTable";

constexpr void SetIdentity(TransTable& table) {
    for (int b = 0; b < 256; ++b) {
        table.map[b] = static_cast<uint8_t>(b);
        table.present[b] = 1;
    }
    table.identity = 1;
}

// Checks the present flags as well as the map, because a table that maps each byte to itself but
// drops one still changes text.
void NoteIdentity(TransTable& table) {
    table.identity = 1;
    for (int b = 0; b < 256; ++b)
        if (table.map[b] != b || !table.present[b]) table.identity = 0;
}

// A table that was never loaded: identity, a stamp no file has and a
// remembered name that equals no file name, so the first load reads.
constexpr TransTable InitialTable() {
    TransTable table{};
    table.name[0] = 255;
    table.stamp = 0xFFFFFFFF;
    SetIdentity(table);
    return table;
}

// The identity with an empty name; the stamp stays.
void ResetTable(TransTable& table) {
    table.name[0] = 0;
    SetIdentity(table);
}

std::string PlatformToUTF8(const uint8_t* text) {
    PMString value;
    MakePMStringFromPStr(value, text, false);
    return value.GetUTF8String();
}

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// Reads one token in one of three forms, picked by its first byte. "<7>" gives 55, the code of the
// character, "$41" gives 16 * 4 + 1 = 65, and plain "7" gives 7. `value` is written only on
// success.
int16_t ParseToken(const uint8_t* token, int32_t length, uint8_t* value) {
    if (length <= 0) return -1;
    if (token[0] == '<') {
        if (length < 3 || token[2] != '>') return -1;
        *value = token[1];
        return 0;
    }
    if (token[0] == '$') return ParseHexByteToken(token, length, value);
    // Three digits at most, so the sum below stays within 999; 256 to 999 are then refused by the
    // check after the loop.
    if (length > 3) return -1;
    int32_t number = 0;
    for (int32_t i = 0; i < length; ++i) {
        if (!IsDigit(token[i])) return -1;
        number = number * 10 + (token[i] - '0');
    }
    if (number > 255) return -1;
    *value = static_cast<uint8_t>(number);
    return 0;
}

// Reads the whole table file. 0, or -1 with `firstRead` telling whether the
// first read failed.
int16_t ReadTableFile(int16_t descriptor, std::string* bytes, bool* firstRead) {
    bytes->clear();
    *firstRead = true;
    char chunk[4096];
    for (;;) {
        int32_t count = sizeof chunk;
        int16_t error = 0;
        if (ReadFile(descriptor, chunk, &count, &error, 0) != 0) return -1;
        bytes->append(chunk, count);
        if (error == kFileErrEndOfFile || count < static_cast<int32_t>(sizeof chunk)) return 0;
        *firstRead = false;
    }
}

// Returns early when name and date are unchanged, else resets, remembers both and parses the file
// line by line. After a syntax error the name is empty again, so the next load of the same table
// differs from the remembered name, reads the file again and repeats the alert if the error is
// still there.
int16_t LoadTable(TransTable& table, const uint8_t* name) {
    static const uint8_t kEmptyName[1] = {0};
    if (!name) name = kEmptyName;

    int16_t result = 0;
    uint32_t stamp = 0;
    char path[kPathSize] = {};
    if (name[0] != 0) {
        result = GetTransTableFolder(name, path, nullptr);
        if (result == 0 && GetFileModDate(path, &stamp) != 0) stamp = 0;
    }
    // Compares the length byte together with the text. A missing file has stamp 0, so a repeated
    // load returns 2 from here until the file appears and its date differs.
    if (std::memcmp(table.name, name, name[0] + 1) == 0 && table.stamp == stamp) return result;

    // The reset comes first because it empties the name, and ApplyTable converts nothing for a
    // table without a name. Bytes that no line mentions keep the identity entry set here.
    ResetTable(table);
    CopyPStr(table.name, name);
    table.stamp = stamp;
    if (stamp == 0) return result;

    int16_t descriptor = -1;
    if (OpenFile(path, 1, &descriptor, nullptr, 0) != 0 || descriptor < 0) return -1;
    std::string bytes;
    bool firstRead = true;
    const int16_t read = ReadTableFile(descriptor, &bytes, &firstRead);
    CloseFile(descriptor);
    if (read != 0) {
        if (!firstRead) ResetTable(table);
        return -1;
    }

    int32_t lineNumber = 0;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = start;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') ++end;
        // Counts the empty line between CR and LF too: in a CR LF file the third line of text is
        // reported as 5.
        ++lineNumber;
        const std::size_t length = end - start;
        // The semicolon is looked for before any trimming, so a blank in front of it turns the
        // comment into a line to parse.
        if (length > 0 && bytes[start] != ';') {
            uint8_t from = 0, to = 0, present = 0;
            int16_t parsed = -1;
            // A line longer than the line buffer is a syntax error at that line.
            if (length <= static_cast<std::size_t>(kPStrMaxLength)) {
                PStr255 line;
                CopySpanToPStr(line, static_cast<int32_t>(length), bytes.data() + start, 256);
                parsed = ParseTransTableLine(line, &from, &to, &present);
            }
            if (parsed != 0) {
                ShowKeyAlertValues(kSyntaxErrorKey, PlatformToUTF8(name), std::to_string(lineNumber));
                ResetTable(table);
                return 0;
            }
            // A later line for the same byte replaces an earlier one.
            table.map[from] = to;
            table.present[from] = present;
        }
        start = end + 1;
    }
    NoteIdentity(table);
    return 0;
}

// `out` never runs ahead of `in`, so no byte is overwritten before it is read. With 'b' dropped
// and 'c' mapped to 'd', "abc" becomes "ad" and the length 2; the bytes behind the new length are
// left over.
void ApplyTable(const TransTable& table, uint8_t* bytes, int32_t* length) {
    if (table.name[0] == 0 || table.identity || !bytes || !length) return;
    int32_t out = 0;
    for (int32_t in = 0; in < *length; ++in) {
        const uint8_t b = bytes[in];
        if (table.present[b]) bytes[out++] = table.map[b];
    }
    *length = out;
}

}  // namespace

TransTable ImportTransTable = InitialTable();
TransTable ExportTransTable = InitialTable();

int16_t GetTransTableFolder(const uint8_t* name, char* path, int16_t* created) {
    if (created) *created = 0;
    if (path) path[0] = 0;
    IDFile folder;
    GetPlugInDataFolder(&folder, "");
    FileUtils::AppendPath(&folder, kTransTableFolderName);
    if (!folder.IsFolder()) {
        // A load of a named table passes no `created`, so when it comes first and makes the
        // folder, EnsureStandardTransTable later finds the folder there and writes no template.
        if (FileUtils::CreateFolderIfNeeded(folder) == 0 && created) *created = 1;
    }
    const bool named = name && name[0] != 0;
    IDFile target = folder;
    if (named) {
        // The path was emptied at the start, so a refused name and a path too long for the buffer
        // both leave the caller an empty string with status 2.
        if (!IsPlainFileName(name)) return 2;
        FileUtils::AppendPath(&target, PlatformToUTF8(name));
    }
    const std::string& text = target.GetPath();
    if (text.size() >= static_cast<std::size_t>(kPathSize)) return 2;
    if (path) std::memcpy(path, text.c_str(), text.size() + 1);
    const bool exists = named ? FileUtils::DoesFileExist(target) : target.IsFolder();
    return exists ? 0 : 2;
}

const char* StandardTransTableText() {
    // Built on the first call and kept, so the returned pointer stays valid. After the comment
    // lines come 256 mappings, from 0 TAB 0 to 255 TAB 255, which describe the identity.
    static const std::string text = [] {
        static const char* const kComments[] = {
            ";",
            "; Corvane Translation Table",
            "; Standard Template",
            ";",
            "; Provides one-to-one character mapping for entire ASCII character set.",
            "; Make a copy of this file as a template for creating new translation tables.",
            ";",
            "; INSTRUCTIONS",
            ";",
            "; Enter Decimal value of incoming/database character on the left.",
            ";",
            "; Enter Decimal value of the converted character on the right.",
            ";",
            "; Optional: Use a '$' character followed by two digits to indicate hexadecimal notation.",
            "; (Example: The letter 'A' may be entered as 65 (decimal), or $41 (hexadecimal).",
            ";",
            "; Entries must be separated by one or more spacebar characters.",
            ";",
            "; Add a semicolon character at the start of a line to indicate a comment.",
            ";",
            "; Store all Transtable files in the Plug-Ins>>Brenmoor>>Corvane>>TransTable folder.",
            ";",
        };
        std::string all;
        for (const char* line : kComments) {
            all += line;
            all += "\r\n";
        }
        for (int n = 0; n < 256; ++n) {
            all += std::to_string(n);
            all += '\t';
            all += std::to_string(n);
            all += "\r\n";
        }
        return all;
    }();
    return text.c_str();
}

int16_t EnsureStandardTransTable(int16_t status) {
    if (status != 0) return status;
    char path[kPathSize];
    int16_t created = 0;
    GetTransTableFolder(nullptr, path, &created);
    if (!created) return status;
    std::string file = path;
    if (file.empty() || file.back() != FileUtils::GetDirectorySeperator()) file += FileUtils::GetDirectorySeperator();
    file += kStandardTransTableName;

    status = CreateFileWithType(file.c_str(), kBlankCreator, kTextFileType, nullptr, status);
    if (status != 0) return status;
    int16_t descriptor = -1;
    status = OpenFile(file.c_str(), 3, &descriptor, nullptr, status);
    if (status != 0) return status;

    PMString text(StandardTransTableText(), PMString::kDontTranslateDuringCall);
    text.Translate();
    const std::string bytes = text.GetPlatformString();
    int32_t count = static_cast<int32_t>(bytes.size());
    status = WriteFile(descriptor, bytes.data(), &count, nullptr, status);
    CloseFile(descriptor);
    return status;
}

int16_t LoadImportTransTable(const uint8_t* name) { return LoadTable(ImportTransTable, name); }
int16_t LoadExportTransTable(const uint8_t* name) { return LoadTable(ExportTransTable, name); }

void ApplyImportTransTable(uint8_t* bytes, int32_t* length) { ApplyTable(ImportTransTable, bytes, length); }
void ApplyExportTransTable(uint8_t* bytes, int32_t* length) { ApplyTable(ExportTransTable, bytes, length); }

void ResetImportTransTable() { ResetTable(ImportTransTable); }
void ResetExportTransTable() { ResetTable(ExportTransTable); }

int16_t ParseHexByteToken(const uint8_t* token, int32_t length, uint8_t* value) {
    if (!token || length != 3 || token[0] != '$') return -1;
    const int high = HexDigitValue(token[1]);
    const int low = HexDigitValue(token[2]);
    if (high < 0 || low < 0) return -1;
    if (value) *value = static_cast<uint8_t>(16 * high + low);
    return 0;
}

int16_t ParseTransTableLine(const uint8_t* line, uint8_t* from, uint8_t* to, uint8_t* present) {
    uint8_t f = 0, t = 0, p = 0;
    if (from) *from = 0;
    if (to) *to = 0;
    if (present) *present = 0;
    if (!line) return -1;
    PStr255 text;
    CopyPStr(text, line);
    TrimPStr(text);
    const int32_t length = text[0];
    const uint8_t* bytes = text + 1;
    int32_t tab = -1;
    // Searches from the end for the last tab: in "65 TAB 66" the tab at index 2 splits the line
    // into from = 65 and to = 66 with present 1. "13" alone gives from = 13 with present 0, which
    // drops that byte.
    for (int32_t i = length - 1; i >= 0; --i) {
        if (bytes[i] == '\t') {
            tab = i;
            break;
        }
    }
    if (tab >= 0) {
        if (ParseToken(bytes, tab, &f) != 0) return -1;
        p = 1;
        if (ParseToken(bytes + tab + 1, length - tab - 1, &t) != 0) return -1;
    } else {
        if (length == 0) return -1;
        if (ParseToken(bytes, length, &f) != 0) return -1;
    }
    // The outputs are filled together at the end, so a line with a bad second token leaves them
    // all 0.
    if (from) *from = f;
    if (to) *to = t;
    if (present) *present = p;
    return 0;
}
