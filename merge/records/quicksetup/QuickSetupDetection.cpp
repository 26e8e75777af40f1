/*
 * Works out how a delimited file is laid out from a sample of its bytes and turns its first line
 * into field names. AnalyzeDataSample runs the guesses in a fixed order, since each relies on
 * earlier ones: encoding, record delimiter, first line, field delimiter, qualifier, split.
 * RescanFieldNames repeats the split with the settings it is given. Both end in SplitFieldNames,
 * which passes each collected name through NormalizeFieldName before adding the row, so that a
 * name is compared with the rows already there.
 */
#include "records/quicksetup/QuickSetupDetection.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "PMString.h"
#include "dialogs/ProgressWindow.h"
#include "encoding/EncodingDetector.h"
#include "files/FileCalls.h"
#include "memory/Pointers.h"
#include "records/sources/RecordEngine.h"
#include "strings/Composition.h"
#include "strings/PStrClean.h"
#include "strings/UTF8.h"

namespace {

constexpr std::size_t kCollectedNameBytes = 255;
// Room in a QuickSetupField name after its length byte; numbered names are cut to fit it.
constexpr std::size_t kStoredNameBytes = 31;
constexpr int16_t kSampleOpenFailed = 205;
constexpr int16_t kSampleNoMemory = 30;
constexpr uint8_t kDoubleQuote = 34;
constexpr uint8_t kSingleQuote = 39;

bool IsLineEnd(uint8_t byte) { return byte == '\r' || byte == '\n'; }

char LowerASCII(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// Bytes outside A to Z must match exactly, so accented letters that differ in case count as
// different names.
bool EqualIgnoringASCIICase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerASCII(a[i]) != LowerASCII(b[i])) return false;
    return true;
}

bool NameTaken(const QuickSetupFieldList& list, const std::string& name) {
    for (const QuickSetupFieldRow& row : list.rows)
        if (EqualIgnoringASCIICase(row.name, name)) return true;
    return false;
}

// Blanks at both ends go, and the platform's no-break space; a 0xCA that
// starts a UTF-8 character stays.
void TrimName(std::string* name) {
    // Control bytes count as blanks along with the space. 0xCA is kept when the next byte is a
    // continuation byte (0x80 to 0xBF), and is a blank at the end of the name.
    auto isBlankAt = [name](std::size_t i) {
        const auto byte = static_cast<uint8_t>((*name)[i]);
        if (byte <= 32) return true;
        if (byte != 0xCA) return false;
        const bool continued = i + 1 < name->size() && (static_cast<uint8_t>((*name)[i + 1]) & 0xC0) == 0x80;
        return !continued;
    };
    std::size_t first = 0;
    while (first < name->size() && isBlankAt(first)) ++first;
    std::size_t end = name->size();
    while (end > first && isBlankAt(end - 1)) --end;
    *name = name->substr(first, end - first);
}

// Steps back over at most three continuation bytes to the lead byte and compares how many it needs
// with how many follow. C3 alone at the end needs 1 and has 0, so it is erased; C3 A9 has its 1
// and stays. Text made up of continuation bytes alone, up to three, is left as it is.
void DropIncompleteUTF8Tail(std::string* text) {
    std::size_t start = text->size();
    int continuation = 0;
    while (start > 0 && continuation < 3 && (static_cast<uint8_t>((*text)[start - 1]) & 0xC0) == 0x80) {
        --start;
        ++continuation;
    }
    if (start == 0) return;
    const auto lead = static_cast<uint8_t>((*text)[start - 1]);
    const int needed = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    if (needed > continuation) text->erase(start - 1);
}

PMString Translated(const char* key) {
    PMString text(key);
    text.Translate();
    return text;
}

}  // namespace

std::string CutUTF8(const std::string& text, std::size_t maxBytes) {
    return text.substr(0, UTF8PrefixLength(text, maxBytes));
}

// On success the caller owns the block in `*buffer` and must dispose of it. A non-zero incoming
// status returns before either output is touched.
int16_t ReadDataFileSample(const char* path, int32_t byteCount, int32_t* length, uint8_t** buffer, int16_t status) {
    if (status != 0) return status;
    if (length) *length = 0;
    if (byteCount == 0 || !buffer) return 0;
    *buffer = nullptr;
    int16_t descriptor = -1;
    int16_t error = 0;
    if (OpenFile(path, 1, &descriptor, &error, 0) != 0) {
        // An error number that is not positive has no system text, so the message for a missing
        // file is used.
        CopyUTF8ToPStr(std::strerror(error > 0 ? error : ENOENT), EngineErrorText, 256);
        return kSampleOpenFailed;
    }
    int32_t count = byteCount;
    // A negative count is replaced by the size of the file.
    if (count < 0) {
        const FileStatus sized = GetFileEOF(descriptor, &count, &error, 0);
        if (sized != 0) {
            CloseFile(descriptor);
            return sized;
        }
    }
    // One more byte than asked, so an empty file still gets a block.
    auto* bytes = static_cast<uint8_t*>(NewPtr(static_cast<uint32_t>(count) + 1));
    if (!bytes) {
        CloseFile(descriptor);
        return kSampleNoMemory;
    }
    // Goes in as the number of bytes wanted; what ReadFile leaves in it is reported as the length,
    // which can therefore differ from `byteCount`.
    int32_t read = count;
    const FileStatus result = ReadFile(descriptor, bytes, &read, &error, 0);
    // Closed before the result is looked at, so success and failure both release the file.
    CloseFile(descriptor);
    if (result != 0) {
        DisposePtr(bytes);
        return result;
    }
    *buffer = bytes;
    if (length) *length = read;
    return 0;
}

bool ClassifyDataFileEncoding(const uint8_t* sample, int32_t length, int32_t* encodingClass) {
    EncodingDetector detector;
    InitEncodingDetector(&detector);
    detector.nullsNotAllowed = true;
    int32_t cls = kDataFileUnusable;
    switch (DetectTextEncoding(&detector, sample, sample ? length : 0)) {
        case kEncodingUTF16LEBOM:
        case kEncodingUTF16LE:
        case kEncodingUTF16BEBOM:
        case kEncodingUTF16BE: cls = kDataFile16Bit; break;
        case kEncodingUTF8BOM:
        case kEncodingUTF8: cls = kDataFileUTF8; break;
        case kEncodingPlatform8Bit: cls = kDataFile8Bit; break;
        case kEncodingASCII: cls = kDataFile7Bit; break;
        default: cls = kDataFileUnusable; break;
    }
    if (encodingClass) *encodingClass = cls;
    return true;
}

int32_t FindFirstDataByte(const QuickSetupSettings& settings, const uint8_t* sample, int32_t length) {
    if (!sample || length <= 0) return -1;
    // A byte-order mark is skipped whenever UTF-8 may be meant: the dialog
    // presets the automatic encoding, and every rescan would otherwise put
    // the mark into the first field's name.
    const bool utf8 = settings.encoding == kQuickSetupEncodingUTF8 || settings.encoding == kQuickSetupEncodingAutomatic;
    // Returned without looking at what follows, so the offset can equal the length: a sample of
    // just these three bytes gives 3, and ExtractFirstLine then yields an empty line.
    if (utf8 && length >= 3 && sample[0] == 0xEF && sample[1] == 0xBB && sample[2] == 0xBF) return 3;
    // A tab counts as data because it may be the delimiter after an empty first field.
    for (int32_t i = 0; i < length; ++i)
        if (sample[i] == '\t' || sample[i] >= 32) return i;
    return -1;
}

void DetectRecordDelimiter(QuickSetupSettings* settings, const uint8_t* sample, int32_t length) {
    const int32_t first = FindFirstDataByte(*settings, sample, length);
    if (first < 0) return;
    // Starting at the first data byte keeps leading blank lines from deciding the delimiter.
    for (int32_t i = first; i < length; ++i) {
        if (sample[i] == '\n') {
            settings->recordDelimiter = kQuickSetupLF;
            return;
        }
        if (sample[i] == '\r') {
            // The bound is tested first, so a CR in the sample's last byte is taken as CR alone.
            settings->recordDelimiter = i + 1 < length && sample[i + 1] == '\n' ? kQuickSetupCRLF : kQuickSetupCR;
            return;
        }
    }
}

// Each delimiter has its own test, and bytes that do not match it stay in the line. With LF, a
// line feed after a CR is not an end: "a\r\nb\nc" gives "a\r\nb". If no end is found, the line is
// the rest of the sample.
bool ExtractFirstLine(const QuickSetupSettings& settings, const uint8_t* sample, int32_t length, std::string* line) {
    const int32_t first = FindFirstDataByte(settings, sample, length);
    if (first < 0) return false;
    int32_t end = first;
    for (; end < length; ++end) {
        const uint8_t byte = sample[end];
        if (settings.recordDelimiter == kQuickSetupCRLF) {
            if (byte == '\r' && end + 1 < length && sample[end + 1] == '\n') break;
        } else if (settings.recordDelimiter == kQuickSetupCR) {
            if (byte == '\r') break;
        } else if (byte == '\n' && (end == first || sample[end - 1] != '\r')) {
            break;
        }
    }
    line->assign(reinterpret_cast<const char*>(sample + first), static_cast<std::size_t>(end - first));
    return true;
}

// One tab, or failing that one comma, settles it whatever else the line holds. Otherwise counts
// decide: "a;b c;d" has 2 semicolons against 1 space and gives ';', while "a^b^c;d" has 2 carets
// against 1 semicolon and gives '^'. Spaces are counted as a sign of plain words and are never
// returned: when they win, or nothing is found, the answer is a tab.
uint8_t GuessFieldDelimiter(const std::string& line) {
    if (line.find('\t') != std::string::npos) return '\t';
    if (line.find(',') != std::string::npos) return ',';
    const auto spaces = std::count(line.begin(), line.end(), ' ');
    const auto semicolons = std::count(line.begin(), line.end(), ';');
    const auto carets = std::count(line.begin(), line.end(), '^');
    if (semicolons > spaces) return semicolons < carets ? '^' : ';';
    return spaces >= carets ? '\t' : '^';
}

// Counts quotes that enclose whole fields, separately for each kind. A quote opens at the start or
// after a separator and closes at the end or before one, so the apostrophe in it's is ignored.
// With a comma as delimiter, "a","b" opens at offsets 0 and 4, closes at 2 and 6, and counts 2
// pairs.
uint8_t DetectTextQualifier(const uint8_t* data, int32_t length, uint8_t fieldDelimiter) {
    if (!data || length <= 0) return 0;
    bool open[2] = {false, false};
    int32_t pairs[2] = {0, 0};
    // At least 1, because the loop takes a remainder by it and a sample under 10 bytes would give
    // 0.
    const int32_t step = std::max(length / 10, 1);
    constexpr const char* kProgressKey = "0x1B9E00kVNCVProgressSearchingForTextQualifiers";
    ShowProgressWindowKey(kProgressKey, 0, 1, 0, 0, 0);
    auto separates = [fieldDelimiter](uint8_t byte) { return byte == fieldDelimiter || IsLineEnd(byte); };
    for (int32_t k = 0; k < length; ++k) {
        const uint8_t byte = data[k];
        const int which = byte == kDoubleQuote ? 0 : byte == kSingleQuote ? 1 : -1;
        if (which >= 0) {
            if (!open[which]) {
                if (k == 0 || separates(data[k - 1])) open[which] = true;
            } else if (k == length - 1 || (separates(data[k + 1]) && data[k - 1] != byte)) {
                open[which] = false;
                ++pairs[which];
            }
        }
        if (k > 0 && k % step == 0)
            ShowProgressWindowKey(kProgressKey, static_cast<int16_t>(std::max<int64_t>(1, 100LL * k / length)), 1, 0, 0, 0);
    }
    ShowProgressWindowKey(kProgressKey, -1, 1, 0, 0, 0);
    if (pairs[0] == 0 && pairs[1] == 0) return 0;
    // A tie goes to the double quote.
    return pairs[1] > pairs[0] ? kSingleQuote : kDoubleQuote;
}

// The order matters: trimming can leave a name empty, and replaced characters or a made-up name
// can clash with a row, so uniqueness is checked last.
void NormalizeFieldName(std::string* name, const QuickSetupFieldList& list, uint8_t textQualifier, int32_t column) {
    TrimName(name);
    for (char& c : *name)
        if (IsDelimiterChar(static_cast<unsigned char>(c))) c = '_';
    // An empty quoted field reaches this point as one qualifier, since SplitFieldNames reads the
    // doubled quote as a literal one. With no qualifier set it arrives as two double quotes. Both
    // count as empty.
    const bool qualifierAlone = textQualifier != 0 && name->size() == 1 && static_cast<uint8_t>((*name)[0]) == textQualifier;
    if (name->empty() || qualifierAlone || *name == "\"\"")
        *name = Translated("0x1B9C00kVNCVQuickSetupEmptyFieldNameKey").GetUTF8String() + std::to_string(column);
    if (!NameTaken(list, *name)) return;
    for (int32_t number = 1;; ++number) {
        const std::string suffix = std::to_string(number);
        // The number is added to the original name each time, so a taken "Name" tries "Name1",
        // then "Name2". The name gives way to the number: a one-digit suffix leaves it 30 bytes,
        // and the result still fits in 31.
        const std::string candidate = CutUTF8(*name, kStoredNameBytes - suffix.size()) + suffix;
        if (!NameTaken(list, candidate)) {
            *name = candidate;
            return;
        }
    }
}

void SplitFieldNames(const QuickSetupSettings& settings, const std::string& line, QuickSetupFieldList* list) {
    list->rows.clear();
    const uint8_t qualifier = settings.textQualifier;
    const uint8_t delimiter = settings.fieldDelimiter;
    const bool utf8 = settings.encoding == kQuickSetupEncodingUTF8;
    std::string name;
    auto endField = [&]() {
        // The list is full at 1,500 rows; later fields are discarded and reported through
        // splitError. A line of exactly 1,500 fields does not set it.
        if (static_cast<int32_t>(list->rows.size()) >= kQuickSetupMaxFields) {
            list->splitError = 2;
            name.clear();
            return;
        }
        // Needs UTF-8 to be set outright; with the automatic encoding the bytes are kept as
        // collected.
        if (utf8) {
            std::string composed(name.size(), '\0');
            const int32_t n = ComposeCombiningAccents(reinterpret_cast<const unsigned char*>(name.data()),
                                                      static_cast<int32_t>(name.size()),
                                                      reinterpret_cast<unsigned char*>(composed.data()));
            composed.resize(static_cast<std::size_t>(n));
            // Collected to 255 bytes, the last character may be cut: drop it.
            DropIncompleteUTF8Tail(&composed);
            name = std::move(composed);
        }
        QuickSetupFieldRow row;
        // A leading '@' marks a picture field and is removed before the name is compared with
        // others, so "@photo" becomes the picture row "photo".
        if (!name.empty() && name[0] == '@') {
            name.erase(0, 1);
            row.picture = true;
        }
        NormalizeFieldName(&name, *list, qualifier, static_cast<int32_t>(list->rows.size()) + 1);
        row.name = std::move(name);
        list->rows.push_back(std::move(row));
        name.clear();
    };
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<uint8_t>(line[i]);
        // Two qualifiers in a row stand for one literal character, inside quotes or out; a single
        // one switches quoting and is not kept. With '"' and ',' the line "a ""b"",c",d collects a
        // "b",c as its first name and d as its second.
        if (qualifier != 0 && byte == qualifier) {
            if (i + 1 < line.size() && static_cast<uint8_t>(line[i + 1]) == qualifier) {
                if (name.size() < kCollectedNameBytes) name.push_back(static_cast<char>(byte));
                ++i;
            } else {
                quoted = !quoted;
            }
            continue;
        }
        if (!quoted && byte == delimiter) {
            endField();
            continue;
        }
        // Bytes past the limit are dropped but scanning goes on, so the fields after an overlong
        // name keep their columns.
        if (name.size() < kCollectedNameBytes) name.push_back(static_cast<char>(byte));
    }
    // The last field has no delimiter after it. An empty line therefore gives one row, and "a,b,"
    // gives three, the third with a made-up name.
    endField();
}

void AnalyzeDataSample(QuickSetupSettings* settings, const uint8_t* sample, int32_t length,
                       QuickSetupFieldList* list) {
    list->splitError = 0;
    EncodingDetector detector;
    InitEncodingDetector(&detector);
    // Comes first because the encoding decides whether FindFirstDataByte skips a byte-order mark.
    switch (DetectTextEncoding(&detector, sample, sample ? length : 0)) {
        case kEncodingNotText:
        case kEncodingPlatform8Bit:
        case kEncodingASCII: settings->encoding = kQuickSetupEncoding8Bit; break;
        case kEncodingUTF8BOM:
        case kEncodingUTF8: settings->encoding = kQuickSetupEncodingUTF8; break;
        default: break;  // 16-bit text: left as it was
    }
    DetectRecordDelimiter(settings, sample, length);
    std::string line;
    // Without a data byte the field delimiter, the qualifier and the rows keep their earlier
    // values.
    if (!ExtractFirstLine(*settings, sample, length, &line)) return;
    settings->fieldDelimiter = GuessFieldDelimiter(line);
    settings->textQualifier = 0;
    const int32_t first = FindFirstDataByte(*settings, sample, length);
    // Scans the rest of the sample, not just the first line, so quotes in the data rows count even
    // when the headings have none.
    if (first >= 0) settings->textQualifier = DetectTextQualifier(sample + first, length - first, settings->fieldDelimiter);
    SplitFieldNames(*settings, line, list);
}

// Leaves encoding, field delimiter and qualifier alone, so choices made in the settings hold.
// splitError is reset even when no first line is found and the old rows remain.
void RescanFieldNames(QuickSetupSettings* settings, const uint8_t* sample, int32_t length, QuickSetupFieldList* list) {
    list->splitError = 0;
    if (settings->detectRecordDelimiter) DetectRecordDelimiter(settings, sample, length);
    std::string line;
    if (!ExtractFirstLine(*settings, sample, length, &line)) return;
    SplitFieldNames(*settings, line, list);
}
