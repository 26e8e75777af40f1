/*
 * Examines a data file's bytes to find its delimiters, field count and encoding, and compares them
 * with what a record definition says. LocateDataFile settles which file to use, has
 * CheckDataFileEncoding approve it, and only then creates an index file holding just a header with
 * the data file's path. CheckDataFileAgainstDefinition builds on AnalyseDataFile and asks the user
 * about each mismatch. The returned status reports errors, while a user's refusal comes back
 * through the continue or cancelled flag with status 0, so callers must look at both.
 */
#include "records/datafiles/DataFileChecks.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "alerts/MessageKeys.h"
#include "core/AlertSeam.h"
#include "core/PrefsSeam.h"
#include "encoding/EncodingDetector.h"
#include "engine/bus/out/BusJobFlags.h"
#include "files/FileCalls.h"
#include "files/FileNames.h"
#include "files/FileQueries.h"
#include "files/HeapPaths.h"
#include "FileUtils.h"
#include "memory/Pointers.h"
#include "records/datafiles/DataFileParser.h"
#include "records/datafiles/IndexFile.h"
#include "records/sources/RecordEngine.h"
#include "strings/Numbers.h"
#include "strings/PStrCopy.h"
#include "strings/UTF8.h"

namespace {

// Patterns of the analysis, in the order that decides between them.
enum Pattern { kTab, kComma, kSpace, kSemicolon, kCaret, kCR, kCRLF, kLF, kQuote, kPatternCount };
// The first five patterns are the field delimiters. Their numbers equal the definition's fileType
// codes 0 to 4 and index kFieldBytes, so the three orders must stay alike.
constexpr int kFieldPatterns = 5;
// Subtracting kCR gives 0, 1 or 2, the same codes that are compared with the definition's osType.
constexpr int kRecordPatterns = 3;  // CR, CR LF, LF from kCR on

constexpr uint8_t kFieldBytes[kFieldPatterns] = {'\t', ',', ' ', ';', '^'};

// Tallies of one pass over a file. `total` counts each pattern everywhere and `outside` only where
// it is not within quotes. `perLine` runs for the current line and is folded into the line figures
// when a record delimiter ends that line.
struct Counts {
    int64_t total[kPatternCount] = {};
    int64_t outside[kPatternCount] = {};
    int64_t perLine[kFieldPatterns] = {};
    int64_t lineMax[kRecordPatterns][kFieldPatterns] = {};
    int64_t lineMin[kRecordPatterns][kFieldPatterns] = {};
    bool lineSeen[kRecordPatterns] = {};
};

// Walks the bytes once, switching `inside` at each quote. For the line a,"b,c" ended by LF, the
// comma has a total of 2 but 1 outside, and the line's maximum under LF is 1. A doubled quote
// within a quoted field switches twice and so leaves the state as it was.
void CountPatterns(const uint8_t* bytes, int32_t size, Counts* counts) {
    // The three bytes of a UTF-8 mark are not part of the first field.
    int32_t at = HasUTF8BOM(bytes, bytes + size) ? 3 : 0;
    bool inside = false;
    while (at < size) {
        const uint8_t b = bytes[at];
        int pattern = -1;
        int length = 1;
        switch (b) {
            case '\t': pattern = kTab; break;
            case ',': pattern = kComma; break;
            case ' ': pattern = kSpace; break;
            case ';': pattern = kSemicolon; break;
            case '^': pattern = kCaret; break;
            case '\n': pattern = kLF; break;
            case '"': pattern = kQuote; break;
            case '\r':
                // The pair counts as one CR LF and not as a CR plus an LF, otherwise such a file
                // would show all three record delimiters. A CR as the very last byte has no
                // partner and counts as CR.
                if (at + 1 < size && bytes[at + 1] == '\n') {
                    pattern = kCRLF;
                    length = 2;
                } else {
                    pattern = kCR;
                }
                break;
            default: break;
        }
        if (pattern >= 0) {
            ++counts->total[pattern];
            // Tested before the quote switches the state, so an opening quote counts as outside
            // and a closing one does not.
            if (!inside) ++counts->outside[pattern];
            if (pattern == kQuote) {
                inside = !inside;
            } else if (!inside && pattern < kFieldPatterns) {
                ++counts->perLine[pattern];
            } else if (!inside && pattern >= kCR && pattern <= kLF) {
                const int r = pattern - kCR;
                // Whichever record delimiter comes first ends the line, and the counts are entered
                // under that delimiter alone. All five running counts then restart at 0. Text
                // after the last delimiter does not enter the maxima.
                for (int f = 0; f < kFieldPatterns; ++f) {
                    const int64_t n = counts->perLine[f];
                    // The first line under a delimiter sets the figures outright; the zeros from
                    // initialization would otherwise stand as a minimum.
                    if (!counts->lineSeen[r] || n > counts->lineMax[r][f]) counts->lineMax[r][f] = n;
                    if (!counts->lineSeen[r] || n < counts->lineMin[r][f]) counts->lineMin[r][f] = n;
                    counts->perLine[f] = 0;
                }
                counts->lineSeen[r] = true;
            }
        }
        at += length;
    }
}

// The definition's field delimiter as one of the five patterns, or -1.
int DefinitionFieldPattern(const RecordDefinition* definition) {
    const int16_t code = definition->fileType;
    if (code >= 0 && code < kFieldPatterns) return code;
    // A custom delimiter of one byte that equals a standard one is treated as that pattern. For
    // example, a custom ";" gives kSemicolon.
    if (code == 5 && definition->fDelimiter[0] == 1) {
        for (int f = 0; f < kFieldPatterns; ++f)
            if (definition->fDelimiter[1] == kFieldBytes[f]) return f;
    }
    // Other custom delimiters have no pattern to count, and codes outside 0 to 5 fall back to tab.
    if (code == 5) return -1;
    return kTab;
}

// ReadFileBytes found no memory for the bytes.
constexpr int16_t kReadNoMemory = -100;

// Reads up to `limit` bytes (-1: all) of the file into a new pointer block.
// 0, or the open failure (with errno), or the read status.
int16_t ReadFileBytes(const char* path, int32_t limit, uint8_t** bytes, int32_t* length, int16_t* error) {
    *bytes = nullptr;
    *length = 0;
    *error = 0;
    int16_t descriptor = -1;
    if (OpenFile(path, 1, &descriptor, error, 0) != 0 || descriptor < 0) {
        // Makes sure that a failed open comes with a non-zero error for the caller to report.
        if (*error == 0) *error = ENOENT;
        return kFileOpenFailed;
    }
    int32_t size = 0;
    if (GetFileEOF(descriptor, &size, error, 0) != 0) {
        CloseFile(descriptor);
        return kFileEOFUnreadable;
    }
    // The limit only lowers the size; a file shorter than the limit is read whole.
    if (limit >= 0 && limit < size) size = limit;
    // An empty file still gets a one-byte block, so null means lack of memory and nothing else. On
    // success the caller owns the block and frees it with DisposePtr.
    uint8_t* buffer = static_cast<uint8_t*>(NewPtr(size > 0 ? size : 1));
    if (!buffer) {
        CloseFile(descriptor);
        return kReadNoMemory;
    }
    int32_t count = size;
    const int16_t read = ReadFile(descriptor, buffer, &count, error, 0);
    CloseFile(descriptor);
    // Fewer bytes than the size just measured is a failure too, since the callers would otherwise
    // examine unset memory.
    if (read != 0 || count != size) {
        DisposePtr(buffer);
        return kFileReadFailed;
    }
    *bytes = buffer;
    *length = size;
    return 0;
}

// True means go on. When questions are switched off the answer is always to continue, and no
// message is shown.
bool Ask(int16_t number, const uint8_t* v1 = nullptr, const uint8_t* v2 = nullptr, const uint8_t* v3 = nullptr) {
    if (MergeQuestionsSkipped()) return true;
    return AskAbortOrContinueMessage(number, v1, v2, v3);
}

// Codes 0, 1 and 2 stand for CR, CR LF and LF; other codes, such as the -1 of an analysis that
// found none, share message 43.
void RecordDelimiterName(int16_t code, PStr255 name) {
    GetMessagePStr(name, code == 0 ? 40 : code == 1 ? 41 : code == 2 ? 42 : 43);
}

// The message numbers do not run with the codes: 3 takes 49 and 4 takes 48. A custom delimiter is
// shown as its own text, which needs the definition; without one, code 5 takes message 50 like an
// unknown code.
void FieldDelimiterName(int16_t code, const RecordDefinition* definition, PStr255 name) {
    switch (code) {
        case 0: GetMessagePStr(name, 45); break;
        case 1: GetMessagePStr(name, 46); break;
        case 2: GetMessagePStr(name, 47); break;
        case 3: GetMessagePStr(name, 49); break;
        case 4: GetMessagePStr(name, 48); break;
        case 5:
            if (definition) {
                CopyPStr(name, definition->fDelimiter);
                break;
            }
            [[fallthrough]];
        default: GetMessagePStr(name, 50); break;
    }
}

void SetSystemErrorText(int error) {
    // Leaves the system's wording in the shared EngineErrorText, where a later error replaces it.
    CopyUTF8ToPStr(std::strerror(error), EngineErrorText, 256);
}

// A data file named by a bus request: an absolute path without "..", of an
// existing regular file that is not a symbolic link.
bool IsAcceptableBusDataFile(const std::string& path) {
    if (path.empty() || path[0] != '/' || !IsValidUTF8(path)) return false;
    // Compares whole path components, so "/data/../x" is refused while "/data/..x" passes.
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    struct stat info {};
    // lstat describes a link itself rather than its target, so a link to a regular file fails the
    // test below.
    if (::lstat(path.c_str(), &info) != 0) return false;
    return S_ISREG(info.st_mode);
}

}  // namespace

int16_t AnalyseDataFile(const RecordDefinition* definition, const char* dataFilePath, DataFileAnalysis* analysis,
                        int16_t status) {
    if (status != 0) return status;
    if (!definition || !analysis) return 0;
    *analysis = DataFileAnalysis{kFoundUnknown, kFoundUnknown, 1, kEncodingASCII};
    // Refused before the file is read, because an empty custom delimiter gives nothing to compare
    // with.
    if (definition->fileType == 5 && definition->fDelimiter[0] == 0) return kEngineEmptyCustomDelimiter;

    uint8_t* bytes = nullptr;
    int32_t size = 0;
    int16_t error = 0;
    const int16_t read = ReadFileBytes(dataFilePath, -1, &bytes, &size, &error);
    // Open and size failures return the system's error number when there is one, so the status is
    // not always an engine code.
    if (read == kFileOpenFailed || read == kFileEOFUnreadable) return error ? error : read;
    if (read == kReadNoMemory) return kEngineAnalysisMemory;
    if (read != 0) return kEngineDataFileRead;

    Counts counts;
    CountPatterns(bytes, size, &counts);
    EncodingDetector detector;
    InitEncodingDetector(&detector);
    analysis->encoding = DetectTextEncoding(&detector, bytes, size);
    // The counts and the encoding are all that is needed from here on, so the whole file's bytes
    // are released early.
    DisposePtr(bytes);

    int best = -1;
    // Picks the record delimiter seen most often outside quotes; on a tie the earlier one stays.
    // With 10 CR LF and 3 LF the result is 1. If none occurs the result is -1.
    for (int r = 0; r < kRecordPatterns; ++r) {
        const int64_t n = counts.outside[kCR + r];
        if (n > 0 && (best < 0 || n > counts.outside[kCR + best])) best = r;
    }
    analysis->recordDelimiter = static_cast<int16_t>(best);

    int field = DefinitionFieldPattern(definition);
    // The definition's delimiter wins if it occurs even once outside quotes. Otherwise the first
    // candidate present anywhere in the file is taken, quoted or not. Space comes last because
    // ordinary text contains spaces whatever its delimiter is.
    if (field < 0 || counts.outside[field] == 0) {
        field = -1;
        for (int f : {kTab, kComma, kSemicolon, kCaret, kSpace}) {
            if (counts.total[f] > 0) {
                field = f;
                break;
            }
        }
    }
    analysis->fieldDelimiter = static_cast<int16_t>(field);

    int64_t fields = 1;
    if (field >= 0) {
        // The widest line decides: a maximum of 4 commas means 5 fields. Without a record
        // delimiter the file is taken as one record and every occurrence counts, including those
        // in quotes. With no field delimiter the count stays 1.
        if (best >= 0 && counts.lineSeen[best])
            fields = 1 + counts.lineMax[best][field];
        else
            fields = 1 + counts.total[field];
    }
    analysis->fieldCount = fields > INT32_MAX ? INT32_MAX : static_cast<int32_t>(fields);
    return 0;
}

int16_t CheckDataFileEncoding(const RecordDefinition* definition, const char* dataFilePath, uint8_t* continueFlag,
                              int16_t* sourceStatus, int16_t status) {
    if (status != 0) return status;
    // Without a named definition and a path there is nothing to check, and the caller's flags keep
    // their values.
    if (!definition || definition->name[0] == 0 || !dataFilePath) return status;
    if (continueFlag) *continueFlag = 1;

    uint8_t* bytes = nullptr;
    int32_t size = 0;
    int16_t error = 0;
    // Judges the encoding by the first bytes of the file, as many as the preference says; -1 there
    // would read the whole file.
    const int16_t read = ReadFileBytes(dataFilePath, EnginePrefs().encodingCheckBytes, &bytes, &size, &error);
    if (read == kReadNoMemory) return kEngineSourceMemory;
    if (read != 0) {
        SetSystemErrorText(error ? error : EIO);
        return kEngineEncodingCheckOpen;
    }
    EncodingDetector detector;
    InitEncodingDetector(&detector);
    const int16_t encoding = DetectTextEncoding(&detector, bytes, size);
    DisposePtr(bytes);

    const int16_t dataType = definition->dataType;
    int16_t result = kSourceReady;
    bool goOn = true;
    switch (encoding) {
        case kEncodingUTF8:
        case kEncodingUTF8BOM:
            // UTF-8 data is questioned only for data type 0, and the 8-bit or non-text results
            // further down only for data type 1. UTF-16 is questioned for either type.
            if (dataType == 0) {
                goOn = Ask(229);
                result = goOn ? kSourceContinuedEncoding : kSourceAbortedEncoding;
            }
            break;
        case kEncodingUTF16LE:
        case kEncodingUTF16LEBOM:
        case kEncodingUTF16BE:
        case kEncodingUTF16BEBOM:
            // The engine reads data as bytes of an 8-bit or UTF-8 text, so a
            // UTF-16 file would be indexed as nonsense: Continue cannot go on
            // with it and ends in its own error, with nothing built for it.
            goOn = Ask(230);
            result = goOn ? kSourceContinuedUTF16 : kSourceAbortedUTF16;
            // This return skips the common end of the function, so the flag and the source status
            // are set here.
            if (goOn) {
                if (continueFlag) *continueFlag = 0;
                if (sourceStatus) *sourceStatus = result;
                return kEngineDataFileUTF16;
            }
            break;
        case kEncodingPlatform8Bit:
        case kEncodingNotText:
            if (dataType == 1) {
                goOn = Ask(236);
                result = goOn ? kSourceContinuedEncoding : kSourceAbortedEncoding;
            }
            break;
        // Other results need no question and keep kSourceReady.
        default:
            break;
    }
    // A refusal is not an error: the status is 0 and the flag is 0.
    if (continueFlag) *continueFlag = goOn ? 1 : 0;
    if (sourceStatus) *sourceStatus = result;
    return 0;
}

int16_t CheckDataFileAgainstDefinition(const RecordDefinition* definition, uint8_t interactive,
                                       const char* dataFilePath, uint8_t* continueFlag, int16_t* sourceStatus,
                                       uint8_t* summary, int16_t status) {
    if (status != 0) return status;
    if (continueFlag) *continueFlag = 1;
    // With the preference off the file is not read at all, and the caller is told to go on.
    if (!definition || !EnginePrefs().checkDataFile) return 0;
    DataFileAnalysis found{};
    status = AnalyseDataFile(definition, dataFilePath, &found, status);
    if (status != 0) return status;

    uint8_t fieldDelimiter[kDelimiterCapacity];
    BuildDelimiterStrings(definition, fieldDelimiter, nullptr, 0);
    const int16_t osType = definition->osType;
    const int16_t fileType = definition->fileType;
    int32_t highest = 0;
    // Finds the highest field number the definition uses. The list ends at the first empty name,
    // and memcpy reads the number without depending on its alignment.
    for (int i = 0; i < kMaxFieldEntries && definition->fieldName[i].name[0]; ++i) {
        int16_t number;
        std::memcpy(&number, &definition->fieldName[i].number, sizeof number);
        if (number > highest) highest = number;
    }

    int bits = 0;
    bool goOn = true;
    // Notes the mismatch in `bits` in every case, but asks only while the user has agreed so far.
    // After one refusal the remaining checks still run to complete the summary, without further
    // questions. When not interactive, goOn stays true.
    auto ask = [&](int bit, int16_t message, const uint8_t* v1, const uint8_t* v2) {
        bits |= bit;
        if (interactive && goOn && !Ask(message, v1, v2)) goOn = false;
    };
    PStr255 first, second;
    // An osType of 3 exempts the record delimiter from the comparison.
    if (osType != 3 && osType != found.recordDelimiter) {
        RecordDelimiterName(osType, first);
        RecordDelimiterName(found.recordDelimiter, second);
        ask(1, 39, first, second);
    }
    // Only a delimiter of exactly one byte can match. A file in which no field delimiter was found
    // therefore counts as a mismatch.
    bool sameField = found.fieldDelimiter >= 0 && fieldDelimiter[0] == 1 &&
                     fieldDelimiter[1] == kFieldBytes[found.fieldDelimiter];
    if (!sameField) {
        FieldDelimiterName(fileType, definition, first);
        FieldDelimiterName(found.fieldDelimiter, nullptr, second);
        ask(2, 44, first, second);
    }
    if (found.fieldCount > kMaxRecordFields) {
        NumToPStr(kMaxRecordFields, first);
        NumToPStr(found.fieldCount, second);
        ask(4, 52, first, second);
    }
    // The definition refers to a field the file does not have: with a highest number of 12 and 9
    // fields found, bit 8 is set.
    if (found.fieldCount < highest) {
        NumToPStr(highest, first);
        NumToPStr(found.fieldCount, second);
        ask(8, 51, first, second);
    }
    if (bits) {
        // Written only after a mismatch; otherwise the caller's source status stays as it was.
        if (sourceStatus) *sourceStatus = goOn ? kSourceContinued : kSourceAborted;
        if (summary) {
            // Text i belongs to bit 1 << i. A value of 5, from the record delimiter and too many
            // fields, appends messages 53 and 55.
            const int16_t texts[4] = {53, 54, 55, 56};
            for (int i = 0; i < 4; ++i) {
                if (!(bits & (1 << i))) continue;
                PStr255 text;
                GetMessagePStr(text, texts[i]);
                // Adds to what the summary already holds, so the caller must pass a valid
                // length-prefixed string, empty or not.
                AppendPStr(summary, text);
            }
        }
    }
    if (continueFlag) *continueFlag = goOn ? 1 : 0;
    return 0;
}

int16_t LocateDataFile(const RecordDefinition* definition, char* indexPath, char** dataFilePath, uint8_t replace,
                       uint8_t* cancelled, int16_t* sourceStatus, int16_t status, const char* dataFileHint) {
    if (status != 0) return status;
    if (!definition || !indexPath || !cancelled) return 0;
    *cancelled = 1;
    PStr255 prompt, part;
    // The prompt is message 14, the definition's name and message 17 in a row.
    GetMessagePStr(prompt, 14);
    AppendPStr(prompt, definition->name);
    GetMessagePStr(part, 17);
    AppendPStr(prompt, part);

    std::string chosen;
    uint8_t goOn = 1;
    const std::string& busPath = BusJobDataFilePathSeam();
    // An automated job's path comes before the hint and the dialog. If it is not acceptable the
    // call fails; it does not turn to the other two.
    if (BusJobFlags.automation && !busPath.empty()) {
        if (!IsAcceptableBusDataFile(busPath)) return kEngineBusDataFileMissing;
        chosen = busPath;
    } else if (dataFileHint && FileExists(dataFileHint)) {
        chosen = dataFileHint;
    } else {
        std::string text(reinterpret_cast<const char*>(prompt + 1), prompt[0]);
        // Closing the dialog without a choice returns 0 with *cancelled still 1, which is how the
        // caller recognizes it.
        if (!ChooseDataFile(text, &chosen)) return 0;
    }
    // Whichever way the file came, its encoding is checked before anything
    // is made for it.
    status = CheckDataFileEncoding(definition, chosen.c_str(), &goOn, sourceStatus, status);
    // *cancelled is still 1 here for an error as well as for a refusal, and no file has been
    // created yet.
    if (status != 0 || !goOn) return status;
    *cancelled = 0;

    if (replace) {
        // indexPath still names the old index at this point; it is overwritten with the new path
        // at the end, so the removal has to be scheduled first.
        status = ScheduleIndexFileRemoval(indexPath, status);
        status = RunDataSourceIdle(status);
        if (status != 0) return status;
    }

    IDFile file = GetIndexFolder();
    FileUtils::AppendPath(&file, MakeIndexFileName(definition->name));
    const std::string& newPath = file.GetPath();
    // Both limits leave room for the terminating zero: the index path in the caller's buffer,
    // which must hold kEnginePathSize bytes, and the data file path in the header.
    if (newPath.size() >= static_cast<std::size_t>(kEnginePathSize) ||
        chosen.size() >= sizeof(IndexFileHeader::dataFilePath))
        return kEngineIndexCreate;
    int16_t error = 0;
    // A file that already has this name is accepted, and its start is rewritten with the new
    // header below.
    if (CreateFileWithType(newPath.c_str(), kIndexCreator, kIndexFileType, &error, 0) != 0 && error != EEXIST)
        return kEngineIndexCreate;
    int16_t descriptor = -1;
    if (OpenFile(newPath.c_str(), 3, &descriptor, nullptr, 0) != 0 || descriptor < 0) {
        DeleteFile(newPath.c_str(), nullptr, 0);
        return kEngineNewIndexOpen;
    }
    // The cleared block supplies the zero after the path as well as the zeros in the header's
    // other fields.
    auto* header = static_cast<IndexFileHeader*>(NewPtrClear(sizeof(IndexFileHeader)));
    if (!header) {
        CloseFile(descriptor);
        return kEngineSourceMemory;
    }
    std::memcpy(header->dataFilePath, chosen.c_str(), chosen.size());
    int32_t count = sizeof(IndexFileHeader);
    const int16_t written = WriteFile(descriptor, header, &count, nullptr, 0);
    DisposePtr(header);
    CloseFile(descriptor);
    if (written != 0) return kEngineEmptyHeaderWrite;
    // Reached only when the header write succeeded, so a file whose header failed is not noted.
    NoteCreatedIndexFile(newPath.c_str());
    PruneIndexFolder();

    std::memcpy(indexPath, newPath.c_str(), newPath.size() + 1);
    // The caller may pass null when it does not want the data file's path. If storing it fails,
    // indexPath already names the new file.
    if (dataFilePath && SetHeapCStr(dataFilePath, chosen.c_str()) != 0) return kEngineSourceMemory;
    return 0;
}
