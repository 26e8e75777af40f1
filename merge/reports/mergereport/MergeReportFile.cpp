/*
 * Writes the merge report as one text file through a single writer kept in a run state that the
 * functions here share. OpenMergeReport must come first: it asks for the file, fixes the report
 * type and writes the head. WritePlaceholderReport then adds one section per document, or for
 * types 2 and 3 hands over to RunDataExport. WriteUnassignedKeysReport may add its list before
 * CloseReportFile commits or aborts the file. Text goes out through WriteMergeReportBytes, and the
 * first nonzero status stops the remaining steps of the function that met it.
 */
#include "reports/mergereport/MergeReportFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_set>

#include "AtomicFileWriter.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "FourCharCode.h"
#include "PMString.h"
#include "alerts/Alerts.h"
#include "alerts/MessageKeys.h"
#include "batch/IBNXBatchProcessor.h"
#include "core/prefs/AppPrefs.h"
#include "dates/Clock.h"
#include "dialogs/ProgressWindow.h"
#include "engine/run/ReportHooksSeam.h"
#include "engine/state/VNCVMergeState.h"
#include "files/KVTFileSaveChooser.h"
#include "records/datafiles/IndexFile.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/sources/DataSources.h"
#include "reports/linkreport/VarLinkReport.h"
#include "reports/mergereport/DataExport.h"
#include "reports/mergereport/MergeReportLists.h"
#include "reports/mergereport/ReportBytes.h"
#include "reports/mergereport/ReportHookInstall.h"

namespace {

constexpr char kCrLf[] = "\r\n";
constexpr std::size_t kPieceLimit = 255;  // strings are built in 256-byte length-prefixed buffers

// A non-null writer means a report is open. The type is copied from the preferences at opening, so
// changing the preference during a merge can't switch the format halfway through a file.
struct MergeReportRun {
    std::unique_ptr<AtomicFileWriter> writer;
    std::string path;
    int16_t type = 1;
    // The last percentage displayed, not the last one computed; UpdateReportProgress measures its
    // ten-point steps from it.
    int16_t percentShown = 0;
    // Counts each document passed to WritePlaceholderReport while a report is open, even one that
    // adds no rows. It is the fallback for the batch number.
    int32_t documentsReported = 0;
};

// Created on first use and kept until the program ends, so state from an earlier report stays
// until OpenMergeReport resets it.
MergeReportRun& Run() {
    static MergeReportRun run;
    return run;
}

// The limit is in bytes: a 300-byte text keeps its first 255. Callers cap before adding the line
// break, so a long text can't lose its line ending.
std::string Capped(std::string text) {
    if (text.size() > kPieceLimit) text.resize(kPieceLimit);
    return text;
}
std::string Message(int32_t number) {
    PStr255 text{};
    GetMessagePStr(text, number);
    return ReportPStrBytes(text);
}
std::string ErrorText(int32_t number) {
    PStr255 text{};
    GetErrorPStr(text, number);
    return ReportPStrBytes(text);
}
std::string KeyText(const char* key) {
    return Capped(PMString(key, PMString::kTranslateDuringCall).GetPlatformString());
}

// A table value: TAB, CR and LF would break the row, each becomes a space.
std::string TableValue(const uint8_t* bytes, int32_t length) {
    // A negative length is treated as 0 and gives an empty value.
    std::string out(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(std::max(length, 0)));
    for (char& c : out)
        if (BreaksReportColumn(static_cast<unsigned char>(c))) c = ' ';
    return out;
}
// A note: line breaks are removed, a TAB becomes a space.
std::string NoteValue(const uint8_t* note) {
    std::string out;
    // Byte 0 holds the length and the text starts at byte 1. A note of a, CR, LF, b, TAB, c comes
    // out as "ab c".
    for (int i = 1; i <= note[0]; ++i) {
        const char c = static_cast<char>(note[i]);
        if (c == '\r' || c == '\n') continue;
        out += c == '\t' ? ' ' : c;
    }
    return out;
}

// Returns 0 or the caller's own fail code, which lets the report body and the unassigned key list
// report different errors for the same failed write.
int16_t Put(const std::string& bytes, int16_t failCode) {
    return WriteMergeReportBytes(bytes.data(), bytes.size(), failCode);
}

// Joins with one space unless either side already has one there.
void AppendSpaced(std::string& line, const std::string& text) {
    // Empty text must leave the line alone, or an absent detail would add a stray space before the
    // next piece.
    if (text.empty()) return;
    if (!line.empty() && line.back() != ' ' && text.front() != ' ') line += ' ';
    line += text;
}

bool BatchRun() { return AppPrefs().batchModeFlag != 0; }

constexpr PluginID kBatchClient{0x1B9B00};

InterfacePtr<IBNXBatchProcessor> BatchProcessor() {
    return InterfacePtr<IBNXBatchProcessor>(GetExecutionContextSession(), IID_IBNXBATCHPROCESSOR);
}

// The batch's files in list order: message 83, the count, then the names.
int16_t WriteBatchFileList() {
    InterfacePtr<IBNXBatchProcessor> batch = BatchProcessor();
    int32_t count = 0;
    // Without a processor, or when the count can't be read, the line is still written, with a
    // count of 0 and no names.
    if (!batch || batch->GetFileCount(kBatchClient, &count) != 0) count = 0;
    int16_t status = Put(Capped(Message(83) + " (" + std::to_string(count) + "):  "), kMergeReportWriteFailed);
    for (int32_t i = 0; i < count && status == 0; ++i) {
        PMString name;
        // A name that can't be read becomes empty but keeps its separator, so the places in the
        // list still agree with the count in front.
        if (batch->GetFileNameAt(kBatchClient, i, &name) != 0) name.Clear();
        // The 255-byte limit applies to each name with its comma, not to the whole list.
        status = Put(Capped(name.GetUTF8String() + (i + 1 < count ? ", " : "")), kMergeReportWriteFailed);
    }
    return status == 0 ? Put(kCrLf, kMergeReportWriteFailed) : status;
}

// The document's number in the batch (its index + 1); the documents reported
// so far when the batch processor cannot say.
int32_t BatchDocumentNumber(int32_t reported) {
    InterfacePtr<IBNXBatchProcessor> batch = BatchProcessor();
    int32_t index = -1;
    if (batch && batch->GetCurrentIndex(kBatchClient, &index) == 0 && index >= 0) return index + 1;
    return reported;
}
// Needs both batch mode and the preference; outside a batch the full report is written whatever
// the preference says.
bool ErrorsOnly() { return BatchRun() && AppPrefs().keepBatchReports != 0; }

// Month and day are padded to two digits, so month 3 and day 7 start the text with "03/07/".
std::string Today() {
    int32_t now[2] = {};
    GetTimeOfDay(now);
    DateRec date{};
    SecondsToDateRec(now[0], &date);
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.month, date.day, date.year);
    return text;
}

int16_t WriteReportHead() {
    const VNCVAppPrefsRec& prefs = AppPrefs();
    int16_t status = 0;
    // The byte order mark has to be the very first bytes of the file, so it goes before any text.
    if (prefs.reportWriteBOM) status = Put("\xEF\xBB\xBF", kMergeReportWriteFailed);
    if (status == 0) status = Put(Message(ErrorsOnly() ? 88 : 80), kMergeReportWriteFailed);
    if (status == 0) status = Put(Capped(Message(81) + Today()) + kCrLf, kMergeReportWriteFailed);
    // Stays null for a pass order other than 0, 1 or 2 while documents are merged; the content
    // line is then left out.
    const char* content = nullptr;
    if (prefs.mergeDocuments && prefs.mergePassOrder != 0) {
        if (prefs.mergePassOrder == 1) content = "0x1B9E00kVNCVReportIncludesTextItemsOnly";
        if (prefs.mergePassOrder == 2) content = "0x1B9E00kVNCVReportContainsPicturesOnly";
    } else {
        content = "0x1B9E00kVNCVReportContainsTextAndPictures";
    }
    if (status == 0 && content) status = Put(KeyText(content) + kCrLf, kMergeReportWriteFailed);
    if (status == 0 && BatchRun()) status = WriteBatchFileList();
    if (status == 0 && ErrorsOnly()) {
        std::string filter;
        if (!prefs.mergeDocuments)
            filter = Message(86);
        else if (prefs.useDocumentNameForOutput)
            filter = Message(87);
        else
            filter = ReportPStrBytes(prefs.outputBaseName);
        status = Put(Capped(Message(85) + filter) + kCrLf, kMergeReportWriteFailed);
    }
    return status;
}

// The 12 switches are the ones indexed by the Column values; a new column needs this count raised
// too.
bool AnyColumnOn() {
    const uint8_t* columns = AppPrefs().reportColumns;
    return std::any_of(columns, columns + 12, [](uint8_t on) { return on != 0; });
}

// Number of note columns, forced into 1 to 3: a setting of 0 gives 1 and a setting of 7 gives 3.
int16_t NotesCount() { return std::clamp<int16_t>(AppPrefs().reportColumnMode, 1, 3); }

// These values index the reportColumns setting, so their order must match it. They don't give the
// order in the file, where the notes come before document and page.
enum Column { kColKey, kColData, kColItemText, kColLinkName, kColRule, kColSearch, kColStyle, kColPage,
              kColDocument, kColChanged, kColStatus, kColNotes };

std::string StatusValue(const ReportEntryView& entry) {
    const VNCVAppPrefsRec& prefs = AppPrefs();
    const bool picture = entry.kind == 1;
    std::string text;
    // Tested before the plain 0 case, because a picture can have data status 0 and still be
    // missing; it would otherwise be reported as OK.
    if (picture && (entry.dataStatus == kMissingPictureStatus ||
                    (entry.dataStatus == 0 && entry.pictureStatus == kMissingPictureStatus)))
        text = ReportPStrBytes(prefs.pictureMissingPictureString);
    else if (entry.dataStatus == 0)
        text = "OK";
    else if (entry.dataStatus == -3)
        text = ReportPStrBytes(picture ? prefs.pictureNoDataString : prefs.textNoDataString);
    else if (entry.dataStatus == -2)
        text = ReportPStrBytes(picture ? prefs.pictureNoMatchString : prefs.textNoMatchString);
    else if (entry.dataStatus == -1)
        text = ReportPStrBytes(picture ? prefs.pictureBadTagString : prefs.textBadTagString);
    else
        text = std::to_string(entry.dataStatus);
    // Added to whatever status was chosen, so a locked item without errors reads "OK | Locked".
    if (entry.locked) text += " | Locked";
    // The status texts can come from the preferences, so they get the same cleaning as data values
    // before they enter a row.
    return TableValue(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()));
}

// The order and the conditions here must stay the same as in EntryRow, or headings and values no
// longer line up.
std::string HeadingRow() {
    const uint8_t* on = AppPrefs().reportColumns;
    std::string row;
    auto add = [&](bool show, int32_t message) {
        if (!show) return;
        if (!row.empty()) row += '\t';
        row += Message(message);
    };
    add(on[kColKey], 60);
    add(on[kColData], 61);
    add(on[kColItemText], 73);
    add(on[kColLinkName], 62);
    add(on[kColRule], 74);
    add(on[kColSearch], 63);
    add(on[kColStyle], 64);
    add(on[kColNotes], 69);
    add(on[kColNotes] && NotesCount() >= 2, 70);
    add(on[kColNotes] && NotesCount() >= 3, 71);
    add(on[kColDocument], 66);
    add(on[kColPage], 65);
    add(on[kColChanged], 67);
    add(on[kColStatus], 68);
    return row + kCrLf;
}

std::string EntryRow(const ReportEntryView& e) {
    const uint8_t* on = AppPrefs().reportColumns;
    std::string row;
    // A flag is used instead of testing for an empty row, because the first value may itself be
    // empty. An empty key followed by data "x" must give TAB and "x", or the data would move into
    // the key column.
    bool first = true;
    auto add = [&](bool show, const std::string& value) {
        if (!show) return;
        if (!first) row += '\t';
        first = false;
        // Each value is capped on its own, so a long data text is shortened without costing the
        // row its later columns.
        row += Capped(value);
    };
    auto pstr = [](const uint8_t* text) { return TableValue(text + 1, text[0]); };
    std::string key = pstr(e.key);
    if (AppPrefs().reportUpperCaseKeys) key = ReportUpperAscii(key);
    add(on[kColKey], key);
    add(on[kColData], TableValue(e.dataText, e.dataTextLength));
    add(on[kColItemText], TableValue(e.itemText, e.itemTextLength));
    add(on[kColLinkName], pstr(e.linkName));
    add(on[kColRule], pstr(e.ruleName));
    add(on[kColSearch], pstr(e.searchCriteriaName));
    add(on[kColStyle], pstr(e.styleRecordName));
    add(on[kColNotes], NoteValue(e.note1));
    add(on[kColNotes] && NotesCount() >= 2, NoteValue(e.note2));
    add(on[kColNotes] && NotesCount() >= 3, NoteValue(e.note3));
    add(on[kColDocument], pstr(e.documentName));
    add(on[kColPage], pstr(e.pageName));
    // An unchanged entry gives an empty value but still takes its column.
    add(on[kColChanged], e.changeStatus == 1   ? std::string("*")
                         : e.changeStatus == 2 ? KeyText("0x1B9E00kVNCVReportStatusDeleted")
                                               : std::string());
    add(on[kColStatus], StatusValue(e));
    return row + kCrLf;
}

// Goes through the same entry list twice, first for kind 0 and then for kind 1 (pictures), which
// groups the rows without sorting. Within a group the list order is kept.
int16_t WriteRows(int32_t total) {
    const VNCVAppPrefsRec& prefs = AppPrefs();
    // 0 writes both kinds, 1 only kind 0 and 2 only kind 1. When documents aren't merged the pass
    // order is ignored and both are written.
    const int16_t scope = prefs.mergeDocuments ? prefs.mergePassOrder : 0;
    ReportEntryView view{};
    int32_t written = 0;
    int16_t status = 0;
    for (int16_t kind = 0; kind <= 1 && status == 0; ++kind) {
        if ((scope == 1 && kind == 1) || (scope == 2 && kind == 0)) continue;
        // The picture heading separates the two groups, so it is needed only when both are
        // written. It appears even if no picture row follows.
        if (kind == 1 && scope == 0)
            status = Put(std::string(kCrLf) + KeyText("0x1B9E00kVNCVPictureReportString") + kCrLf + kCrLf,
                         kMergeReportWriteFailed);
        uint8_t found = 1;
        for (int32_t i = 0; status == 0; ++i) {
            status = GetReportEntry(i, &view, &found, status);
            // The end of the list is signalled by the found flag, not by an error, so the status
            // stays 0 and the second pass can run.
            if (status != 0 || !found) break;
            if (view.kind != kind) continue;
            status = Put(EntryRow(view), kMergeReportWriteFailed);
            // The counter runs on through both passes, so the progress doesn't fall back when the
            // pictures start.
            UpdateReportProgress("0x1B9E00kVNCVRepoertStatusWritingPlaceholderList", ++written, total);
        }
    }
    return status;
}

// Writes up to three parts: the document line, the error line when errorNumber isn't 0, and the
// table. The sign of mergeResult chooses the wording around the error, and a negative result
// suppresses the table.
int16_t WriteDocumentReportSection(int32_t mergeResult, int32_t errorNumber, const uint8_t* detail,
                                   const uint8_t* definitionName, const uint8_t* documentName) {
    const VNCVAppPrefsRec& prefs = AppPrefs();
    const bool errorsOnly = ErrorsOnly();
    MergeReportRun& run = Run();
    int16_t status = 0;
    const std::string document = ReportPStrBytes(documentName);
    const std::string definition = ReportPStrBytes(definitionName);
    if (!errorsOnly) {
        std::string line = BatchRun() ? std::string(kCrLf) + std::to_string(BatchDocumentNumber(run.documentsReported)) + ") " + document
                                      : Capped(Message(84) + document);
        if (!definition.empty())
            line += Capped("    DDF: " + (prefs.mergeDocuments ? definition : Message(86)));
        status = Put(line + kCrLf, kMergeReportWriteFailed);
    }
    if (status == 0 && errorNumber != 0) {
        std::string line = std::string(kCrLf) + ErrorText(mergeResult < 0 ? 80 : 81);
        // The document line was skipped in this mode, so the error line has to name the document
        // and the definition itself.
        if (errorsOnly) {
            line += Capped(Message(84) + document + "; ");
            line += Capped("  DDF: " + definition + "; ");
        }
        status = Put(line, kMergeReportWriteFailed);
        std::string error = ErrorText(errorNumber);
        AppendSpaced(error, ReportPStrBytes(detail));
        AppendSpaced(error, ErrorText(mergeResult < 0 ? 82 : 83));
        if (status == 0) status = Put(Capped(error) + kCrLf, kMergeReportWriteFailed);
    }
    if (status != 0) return status;
    if ((errorsOnly && errorNumber != 0 && mergeResult > 0) || !AnyColumnOn()) return 0;
    const int32_t total = CountReportEntries();
    // Comes before the test for a negative result, so FreeAllReports also runs for a failed merge
    // that left no entries. No heading row is written without entries.
    if (total == 0) {
        FreeAllReports();
        return 0;
    }
    if (mergeResult < 0) return 0;
    status = Put(std::string(kCrLf) + HeadingRow(), kMergeReportWriteFailed);
    return status == 0 ? WriteRows(total) : status;
}

// The data keys of the newest report's definition that no entry of that
// definition names as its main key (letter case ignored).
int16_t ListUnassignedKeys() {
    int16_t status = Put(std::string(kCrLf) + kCrLf + KeyText("0x1B9E00kVNCVReportTitleUnassignedKeys") + kCrLf +
                             kCrLf,
                         kUnassignedKeysWriteFailed);
    const DocumentReport* report = GetNewestDocumentReport(0);
    bool anyWritten = false;
    if (status == 0 && report) {
        std::unordered_set<std::string> used;
        const int32_t total = CountReportEntries();
        for (int32_t i = 0; i < total; ++i) {
            const MergeReportEntry* entry = FindReportEntryAt(i);
            // Compares the length byte together with the text, so a three-letter name compares
            // four bytes and names of different length differ at once. Unlike the keys, definition
            // names must match in letter case.
            if (std::memcmp(entry->report->recordDefinitionName, report->recordDefinitionName,
                            report->recordDefinitionName[0] + 1u) != 0)
                continue;
            // Stored in upper case, as the data keys are before the lookup below; both sides must
            // be folded the same way for case to be ignored.
            used.insert(ReportUpperAscii(ReportPStrBytes(entry->key)));
            UpdateReportProgress("0x1B9E00kVNCVReportStatusWritingExceptionList", i + 1, total);
        }
        RecordDefinition* definition = nullptr;
        FindRecordDefinition(report->recordDefinitionName, &definition, 0);
        DataSource* source = nullptr;
        int16_t sourceStatus = -1;
        // Record 1 is requested for the data source handed back with it. If there is no definition
        // or source, no key is read and the list ends up with the "none" line.
        if (definition && GetRecord(definition, 1, 0, 0, &source, &sourceStatus, nullptr, nullptr, 0, nullptr) == 0 &&
            source) {
            uint8_t key[256] = {};
            uint8_t found = 1;
            for (int32_t position = 0; status == 0; ++position) {
                if (ReadIndexedRecordLabel(source, position, key, &found, 0) != 0 || !found) break;
                const std::string text = ReportPStrBytes(key);
                // Written keys aren't added to the set, so a key that the index returns twice is
                // listed twice.
                if (text.empty() || used.count(ReportUpperAscii(text))) continue;
                status = Put(text + kCrLf, kUnassignedKeysWriteFailed);
                anyWritten = true;
            }
        }
    }
    if (status == 0 && !anyWritten)
        status = Put(KeyText("0x1B9E00kVNCVDefaultNoneString") + kCrLf, kUnassignedKeysWriteFailed);
    return status;
}

void OpenProgress(const char* key) {
    // Without this reset, a document that ended at 100 percent would keep the next one from
    // showing any progress.
    Run().percentShown = 0;
    ShowProgressWindowKey(key, 0, AppPrefs().showProgress, 0, 0, 0);
}
void CloseProgress() { ShowProgressWindow(nullptr, -1, AppPrefs().showProgress, 0, 0, 0); }

}  // namespace

int16_t WriteMergeReportBytes(const void* bytes, std::size_t length, int16_t failCode) {
    MergeReportRun& run = Run();
    // Tested before the length, so even an empty write fails when no report is open. With an open
    // report, an empty write succeeds without reaching the writer.
    if (!run.writer) return failCode;
    if (length == 0) return 0;
    return run.writer->Write(bytes, length) == 0 ? 0 : failCode;
}

void UpdateReportProgress(const char* textKey, int32_t done, int32_t total) {
    if (total <= 0) return;
    // The product is computed in 64 bits because 30,000,000 entries times 100 would already
    // overflow 32 bits. The result is held at 100 even if done exceeds total.
    const int16_t percent = static_cast<int16_t>(std::min<int64_t>(int64_t{done} * 100 / total, 100));
    MergeReportRun& run = Run();
    // Redraws only after a gain of at least ten points. With 40 entries the 4th shows 10, the 5th
    // (12) is skipped, and the 8th shows 20.
    if (percent == 0 || percent < run.percentShown + 10) return;
    PStr255 text{};
    const std::string shown = KeyText(textKey);
    // KeyText returns at most 255 bytes, so the size fits the length byte; a longer text would be
    // recorded with a wrong length.
    text[0] = static_cast<uint8_t>(shown.size());
    std::memcpy(text + 1, shown.data(), shown.size());
    ShowProgressWindow(text, percent, AppPrefs().showProgress, 0, 0, 0);
    run.percentShown = percent;
}

// Cancelling isn't an error: the result is 0 and only *cancelled tells, so a caller has to look at
// both. A nonzero incoming status is returned without showing the dialog.
int16_t ChooseMergeReportFile(int16_t* cancelled, int16_t status) {
    if (cancelled) *cancelled = 0;
    if (status != 0) return status;
    KVTFileSaveChooser chooser;
    chooser.SetTitle(PMString("0x1B9E00kVNReportSaveFileDialogTitleKey"));
    chooser.SetFilename(PMString("0x1B9E00kVNReportDefaultFilenameKey"));
    chooser.AddFilter(MakeFourCharCode("R*ch"), MakeFourCharCode("TEXT"), PMString("txt", PMString::kNoTranslate),
                      PMString("Text Filter"));
    if (!ShowSaveDialog(chooser)) {
        if (cancelled) *cancelled = 1;
        return 0;
    }
    MergeReportRun& run = Run();
    // The new writer stays local until it has opened, so a failed open leaves the run state as it
    // was.
    auto writer = std::make_unique<AtomicFileWriter>();
    const std::string path = chooser.GetPath().GetUTF8String();
    if (writer->Open(path) != 0) return kReportFileCreateFailed;
    run.writer = std::move(writer);
    run.path = path;
    return 0;
}

int16_t OpenMergeReport(int16_t* cancelled) {
    if (cancelled) *cancelled = 0;
    // With reporting off, this succeeds without showing a dialog or touching the run state.
    if (!MergeState.reportFlag) return 0;
    MergeReportRun& run = Run();
    run.writer.reset();
    run.path.clear();
    run.type = AppPrefs().reportType;
    run.percentShown = 0;
    run.documentsReported = 0;
    // A local flag, so that a cancel also stops the head from being written when the caller passed
    // null for cancelled.
    int16_t stopped = 0;
    int16_t status = ChooseMergeReportFile(&stopped, 0);
    if (cancelled) *cancelled = stopped;
    if (status != 0 || stopped) return status;
    if (run.type == 2 || run.type == 3) {
        // A data export gets no title or date lines, since a reader of the delimited file would
        // take them for records.
        if (AppPrefs().reportWriteBOM) status = Put("\xEF\xBB\xBF", kMergeReportWriteFailed);
    } else {
        status = WriteReportHead();
    }
    return status;
}

int16_t WritePlaceholderReport(int32_t mergeResult, int32_t errorNumber, const uint8_t* detail,
                               const uint8_t* definitionName, const uint8_t* documentName) {
    MergeReportRun& run = Run();
    // Returns 0 when there is no report, as after a cancelled dialog, so the merge can go on
    // without one.
    if (!run.writer || !MergeState.reportFlag) return 0;
    // Raised before the section is written, so the first document falls back to number 1 rather
    // than 0.
    ++run.documentsReported;
    int16_t status = 0;
    if (run.type == 2 || run.type == 3) {
        OpenProgress("0x1B9E00kVNCVReportStatusExportingData");
        status = RunDataExport();
    } else {
        OpenProgress("0x1B9E00kVNCVRepoertStatusWritingPlaceholderList");
        status = WriteDocumentReportSection(mergeResult, errorNumber, detail, definitionName, documentName);
    }
    // Reached after a failed write too, so the progress display is closed before the error is
    // returned.
    CloseProgress();
    return status;
}

int16_t WriteUnassignedKeysReport(int16_t status) {
    if (status != 0) return status;
    if (!Run().writer || !AppPrefs().reportUnassignedKeys) return 0;
    OpenProgress("0x1B9E00kVNCVReportStatusWritingExceptionList");
    status = ListUnassignedKeys();
    CloseProgress();
    return status;
}

int16_t CloseReportFile() {
    MergeReportRun& run = Run();
    if (!run.writer) return 0;
    // Moving the writer out closes the report whatever happens next; a second call finds none and
    // returns 0.
    std::unique_ptr<AtomicFileWriter> writer = std::move(run.writer);
    int16_t status = 0;
    if (ReportFilePlacingFails()) {
        writer->Abort();
        status = kReportFileOpenFailed;
    } else if (writer->Commit() != 0) {
        status = kReportFileOpenFailed;
    }
    // After a failed close the path is emptied, so MergeReportPath doesn't name a file that wasn't
    // put in place. After a successful close it keeps the path until the next opening.
    if (status != 0) run.path.clear();
    return status;
}

bool IsMergeReportOpen() { return Run().writer != nullptr; }

// A reference into the run state, not a copy: its text changes with the next opening or a failed
// close. Callers who need it longer must copy it.
const std::string& MergeReportPath() { return Run().path; }

void InstallMergeReports() { InstallMergeReportHooks(); }
