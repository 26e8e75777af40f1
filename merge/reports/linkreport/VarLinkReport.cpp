/*
 * Keeps one process-wide list of link check results and turns it into translated texts, counts and
 * a saved report. InstallVarLinkReport points the link walk's hook at AppendVarLinkReportRow,
 * CheckDocumentLinks runs the passes, and BuildRow judges a link once, when it is added. Readers
 * go through VarLinkReportRowAt, whose cursor stays where the last read left it, so reading in
 * order is cheap. Display texts are made afresh from the stored UTF-8 at each read. Rows of
 * several checks add up until ClearVarLinkReport is called.
 */
#include "reports/linkreport/VarLinkReport.h"

#include <cerrno>
#include <list>
#include <new>
#include <string_view>

#include "AtomicFileWriter.h"
#include "FourCharCode.h"
#include "core/prefs/AppPrefs.h"
#include "docops/text/KeywordLinkNames.h"
#include "engine/run/LinkCheckHooks.h"
#include "engine/walk/PageRules.h"
#include "engine/walk/VNCVFrameCallback.h"
#include "engine/walk/VarLinkReportCallbacks.h"
#include "files/KVTFileSaveChooser.h"
#include "links/VarLinkRec.h"
#include "records/definitions/RecordDefinition.h"
#include "records/quicksetup/QuickSetupDetection.h"
#include "records/sources/FieldValues.h"
#include "reports/mergereport/ReportBytes.h"
#include "strings/PMStringConversions.h"

namespace {

constexpr std::size_t kReportKeyBytes = 63;
constexpr std::size_t kReportNameBytes = 31;
constexpr std::size_t kReportRuleBytes = 255;

// A std::list keeps rows at fixed addresses while others are appended, so the cursor and a pointer
// from VarLinkReportRowAt stay good until the list is cleared. A cursorIndex of -1 means that the
// cursor stands on no row and must not be read through.
struct VarLinkReportList {
    std::list<VarLinkReportRow> rows;
    std::list<VarLinkReportRow>::iterator cursor;
    int32_t cursorIndex = -1;
};

VarLinkReportList& LinkReportList() {
    static VarLinkReportList report;
    return report;
}

// A length byte too large for the array is cut to what can follow it: with a capacity of 32, a
// length of 40 reads 31 bytes. Null gives an empty text.
std::string PStrBytes(const uint8_t* text, std::size_t capacity) {
    if (!text) return std::string();
    const std::size_t length = text[0] < capacity ? text[0] : capacity - 1;
    return std::string(reinterpret_cast<const char*>(text + 1), length);
}

// A length-prefixed text of a link or record, cut to `limit` bytes.
template <std::size_t N>
std::string ReportName(const uint8_t (&text)[N], std::size_t limit) {
    // N comes from the array type, so this works for array members of a record but not for a
    // pointer.
    return CutUTF8(PStrBytes(text, N), limit);
}

// Names come from user data, so they are marked untranslatable; otherwise a name equal to a string
// key could be shown as that key's text.
PMString FromReportUtf8(const std::string& text) {
    PMString out;
    SetPMStringFromUTF8(out, text);
    out.SetTranslatable(false);
    return out;
}

// The key is translated while the string is built; clearing the flag afterwards keeps the result
// from being looked up a second time.
PMString ReportText(const char* key) {
    PMString text(key, PMString::kTranslateDuringCall);
    text.SetTranslatable(false);
    return text;
}

PMString LinkReportPlain(std::string_view text) {
    PMString out = PMString::FromUTF8(std::string(text), nullptr, PMString::kNoTranslate);
    return out;
}

// The order of the tests decides. A link in text is text whatever its record says, then type 3 has
// its own word, and a frame that holds no text counts as a picture. A text frame gets the word of
// its type with the box word behind it, so type 1 reads as picture plus box, and a type outside 0
// to 3 gives the box word alone.
PMString TypeText(const VarLinkReportRow& row) {
    if (row.textStart >= 0) return ReportText("0x1B9B00kVNCVLinkTypeTextStringKey");
    if (row.linkType == 3) return ReportText("0x1B9B00kVNCVLinkTypeTessaryStringKeyy");
    if (!IsLinkTextFrame(row.itemRef)) return ReportText("0x1B9B00kVNCVLinkTypePictureStringKey");
    PMString text;
    if (row.linkType == 2) text = ReportText("0x1B9B00kVNCVLinkTypeArticleStringKeyy");
    if (row.linkType == 1) text = ReportText("0x1B9B00kVNCVLinkTypePictureStringKey");
    if (row.linkType == 0) text = ReportText("0x1B9B00kVNCVLinkTypeTextStringKey");
    text.Append(ReportText("0x1B9B00kVNCVLinkTypeBoxStringKey"));
    text.SetTranslatable(false);
    return text;
}

// Error states return at once, so the lock words are added to good rows alone. A locked link hides
// a locked record.
PMString StatusText(const VarLinkReportRow& row) {
    switch (row.status) {
    case kLinkStatusUnassignedField: return ReportText("0x1B9B00kVNCVLinkStatusUnassignedFieldStringKey");
    case kLinkStatusBadField: return ReportText("0x1B9B00kVNCVLinkStatusBadFieldStringKey");
    case kLinkStatusBadTag: return ReportText("0x1B9B00kVNCVLinkStatusBadTagStringKey");
    case kLinkStatusOk: break;
    default: return ReportText("0x1B9B00kVNCVLinkStatusUnknownStringKey");
    }
    PMString text = ReportText("0x1B9B00kVNCVLinkStatusOkStringKey");
    if (row.linkLocked)
        text.Append(ReportText("0x1B9B00kVNCVLinkStatusLockedStringKey"));
    else if (row.recordLocked)
        text.Append(ReportText("0x1B9B00kVNCVLinkStatusErLockedStringKey"));
    text.SetTranslatable(false);
    return text;
}

// Sentences are put together from translated pieces around the row's values, so the order of the
// pieces is fixed here for all languages. A good row may have no field, as with a type 4 record;
// its name is then empty and its number 0.
PMString InformationText(const VarLinkReportRow& row) {
    PMString text;
    switch (row.status) {
    case kLinkStatusUnassignedField:
        text = ReportText("0x1B9B00kVNCVAddInfoUnassignedFieldStringKey");
        break;
    case kLinkStatusBadField:
        text = ReportText("0x1B9B00kVNCVAddInfoBadFieldStringKey1");
        text.Append(FromReportUtf8(row.fieldName));
        text.Append(ReportText("0x1B9B00kVNCVAddInfoBadFieldStringKey2"));
        break;
    case kLinkStatusBadTag:
        text = ReportText("0x1B9B00kVNCVAddInfoBadTagStringKey1");
        text.Append(FromReportUtf8(row.linkName));
        text.Append(ReportText("0x1B9B00kVNCVAddInfoBadTagStringKey2"));
        break;
    case kLinkStatusOk: {
        text = ReportText("0x1B9B00kVNCVAddInfoNoErrStringKey1");
        text.Append(FromReportUtf8(row.fieldName));
        text.Append(ReportText("0x1B9B00kVNCVAddInfoNoErrStringKey2"));
        text.Append(LinkReportPlain(std::to_string(row.fieldNumber)));
        text.Append(ReportText("0x1B9B00kVNCVAddInfoNoErrStringKey3"));
        // With both names the text reads " Uses Search Criteria: A, Price Style: B."; with the
        // first alone it ends in a period, " Uses Search Criteria: A."
        const bool criteria = !row.searchCriteriaName.empty(), style = !row.styleRecordName.empty();
        if (criteria || style) text.Append(LinkReportPlain(" Uses "));
        if (criteria) {
            text.Append(LinkReportPlain("Search Criteria: "));
            text.Append(FromReportUtf8(row.searchCriteriaName));
            text.Append(LinkReportPlain(style ? ", " : "."));
        }
        if (style) {
            text.Append(LinkReportPlain("Price Style: "));
            text.Append(FromReportUtf8(row.styleRecordName));
            text.Append(LinkReportPlain("."));
        }
        if (row.linkLocked)
            text.Append(ReportText("0x1B9B00kVNCVAddInfoNoErrStringKey4"));
        else if (row.recordLocked)
            text.Append(ReportText("0x1B9B00kVNCVAddInfoNoErrStringKey5"));
        break;
    }
    default: text = ReportText("0x1B9B00kVNCVAddInfoUnknownStringKey");
    }
    text.SetTranslatable(false);
    return text;
}

// Copies what the report needs out of the link and the record, so a row keeps no pointer to either
// and stays readable after they change.
VarLinkReportRow BuildRow(const RecordDefinition* definition, const dbLinkRec& link, const UIDRef& item,
                          int32_t start, int32_t length, const PStr255 pageName) {
    ExtractionRecord* record = nullptr;
    FindExtractionRecordByName(definition, link.extractionRecord, &record, 0);
    VarLinkReportRow row;
    row.itemRef = item;
    row.textStart = start;
    row.textLength = length;
    // As a parameter pageName is a pointer, so the capacity has to come from the PStr255 type and
    // ReportName cannot be used.
    row.pageName = pageName ? CutUTF8(PStrBytes(pageName, sizeof(PStr255)), kReportNameBytes) : std::string();
    row.key = ReportName(link.key, kReportKeyBytes);
    row.linkName = ReportName(link.extractionRecord, kReportNameBytes);
    row.ruleName = ReportName(link.rule, kReportRuleBytes);
    row.searchCriteriaName = ReportName(link.searchCriteria, kReportNameBytes);
    row.styleRecordName = ReportName(link.styleRecord, kReportNameBytes);
    row.linkLocked = link.lk ? 1 : 0;
    row.isFrameLink = start < 0 ? 1 : 0;
    // Without a record the row keeps link type 0, field number 0 and an empty field name.
    if (!record) {
        row.status = kLinkStatusBadTag;
    } else {
        row.linkType = record->type;
        row.recordLocked = record->locked ? 1 : 0;
        row.fieldName = ReportName(record->field, kReportNameBytes);
        // A record that needs no field (type 4, or a keyword the merge
        // computes itself) is good without one: these come before the
        // empty-field test.
        const bool needsNoField = record->type == 4 || IsKeywordLinkPString(record) != 0;
        // A lookup result below 1 is stored as 0, so one value stands for "no such field" and the
        // test below needs only fieldNumber >= 1.
        if (record->field[0] != 0) {
            const int16_t number = GetFieldNumberByName(definition, record->field);
            row.fieldNumber = number < 1 ? 0 : number;
        }
        if (needsNoField || row.fieldNumber >= 1)
            row.status = kLinkStatusOk;
        else
            row.status = record->field[0] == 0 ? kLinkStatusUnassignedField : kLinkStatusBadField;
    }
    // Comes last on purpose: an unknown rule overrides whatever status was set above, so a link
    // with a good field still ends as kLinkStatusBadTag.
    if (link.rule[0] != 0 && FindRuleByName(link.rule) == 0) row.status = kLinkStatusBadTag;
    return row;
}

// The columns must keep the order of the titles in BuildVarLinkReportText. ReportValue keeps a TAB
// or line break in a value from shifting the columns, so a line holds exactly five tabs.
PMString RowLine(const VarLinkReportTexts& t) {
    PMString line;
    const PMString* columns[] = {&t.linkName, &t.ruleName, &t.key, &t.typeText, &t.pageName};
    for (const PMString* column : columns) {
        line.Append(ReportValue(*column));
        line.Append(U'\t');
    }
    line.Append(ReportValue(t.statusText));
    return line;
}

}  // namespace

int16_t AppendVarLinkReportRow(const RecordDefinition* definition, const dbLinkRec& link, const UIDRef& item,
                               int32_t start, int32_t length, const PStr255 pageName, int32_t /*flag*/) {
    // An allocation failure becomes a return value here, so no std::bad_alloc passes through the
    // walk that calls the hook.
    try {
        VarLinkReportList& report = LinkReportList();
        report.rows.push_back(BuildRow(definition, link, item, start, length, pageName));
        // While no row has been read the cursor is parked at the end. A cursor in use is left
        // alone, as appending to a list does not disturb it.
        if (report.cursorIndex < 0) report.cursor = report.rows.end();
    } catch (const std::bad_alloc&) {
        return 1;
    }
    return 0;
}

void ClearVarLinkReport() {
    VarLinkReportList& report = LinkReportList();
    // Clearing invalidates the cursor, so both cursor fields must be reset with it.
    report.rows.clear();
    report.cursor = report.rows.end();
    report.cursorIndex = -1;
}

int32_t CountVarLinkReportEntries() { return static_cast<int32_t>(LinkReportList().rows.size()); }

// A row counts once at most, and an error wins over a lock. Of five rows, one bad and locked and
// two good and locked, this gives 1 error, 2 warnings and the answer 5.
int32_t CountVarLinkReportProblems(int32_t* errors, int32_t* warnings) {
    int32_t e = 0, w = 0;
    for (const VarLinkReportRow& row : LinkReportList().rows) {
        if (row.status != 0)
            ++e;
        else if (row.linkLocked || row.recordLocked)
            ++w;
    }
    if (errors) *errors = e;
    if (warnings) *warnings = w;
    return CountVarLinkReportEntries();
}

const VarLinkReportRow* VarLinkReportRowAt(int32_t index) {
    VarLinkReportList& report = LinkReportList();
    const auto count = static_cast<int32_t>(report.rows.size());
    // Passing this test proves that the list is not empty, so begin() below is a real row and both
    // loops stop inside the list.
    if (index < 0 || index >= count) return nullptr;
    if (report.cursorIndex < 0) {
        report.cursor = report.rows.begin();
        report.cursorIndex = 0;
    }
    // Walks from the last position instead of from the start: going from row 10 to row 12 takes
    // two steps, while a jump across the list costs its distance.
    while (report.cursorIndex < index) {
        ++report.cursor;
        ++report.cursorIndex;
    }
    while (report.cursorIndex > index) {
        --report.cursor;
        --report.cursorIndex;
    }
    return &*report.cursor;
}

int16_t GetVarLinkReportRow(int32_t index, VarLinkReportTexts* out) {
    const VarLinkReportRow* row = VarLinkReportRowAt(index);
    if (!row) return 0;
    // With a null `out` the call merely tells whether the row exists, though the cursor has moved
    // to it.
    if (!out) return 1;
    out->linkName = FromReportUtf8(row->linkName);
    out->ruleName = FromReportUtf8(row->ruleName);
    out->key = FromReportUtf8(row->key);
    out->typeText = TypeText(*row);
    out->pageName = FromReportUtf8(row->pageName);
    out->statusText = StatusText(*row);
    out->information = InformationText(*row);
    out->item = row->itemRef;
    out->textStart = row->textStart;
    out->textLength = row->textLength;
    return 1;
}

bool VarLinkReportContains(const uint8_t* name) {
    if (!name) return false;
    // The wanted name is taken at full length, while stored link names are cut to 31 bytes, so a
    // longer name finds no match.
    const std::string wanted(reinterpret_cast<const char*>(name + 1), name[0]);
    for (const VarLinkReportRow& row : LinkReportList().rows)
        if (row.linkName == wanted) return true;
    return false;
}

PMString ReportValue(const PMString& text) {
    PMString out;
    // One space replaces one character, so the text keeps its character count.
    for (int32_t i = 0, n = text.CharCount(); i < n; ++i) {
        const char32_t c = text.GetChar(i);
        out.Append(BreaksReportColumn(c) ? U' ' : c);
    }
    out.SetTranslatable(false);
    return out;
}

PMString BuildVarLinkReportText() {
    const PMString lineBreak = ReportText("0x1B9B00kVNCVVarLnkRptWriteReportNewLineStringKey");
    PMString text;
    for (const char* key : {"0x1B9B00kVNCVVarLnkRptWriteReportLinkNameColumnTitleKey",
                            "0x1B9B00kVNCVVarLnkRptWriteReportRuleNameColumnTitleKey",
                            "0x1B9B00kVNCVVarLnkRptWriteReportSequenceColumnTitleKey",
                            "0x1B9B00kVNCVVarLnkRptWriteReportLinkTypeColumnTitleKey",
                            "0x1B9B00kVNCVVarLnkRptWriteReportPageNumberColumnTitleKey"}) {
        text.Append(ReportText(key));
        text.Append(U'\t');
    }
    text.Append(ReportText("0x1B9B00kVNCVVarLnkRptWriteReportLinkStatusColumnTitleKey"));
    text.Append(lineBreak);
    VarLinkReportTexts row;
    // GetVarLinkReportRow answers 0 past the last row, which ends the loop; an empty report yields
    // the title line alone.
    for (int32_t i = 0; GetVarLinkReportRow(i, &row); ++i) {
        text.Append(RowLine(row));
        text.Append(lineBreak);
        text.Append(ReportValue(row.information));
        text.Append(lineBreak);
        text.Append(lineBreak);
    }
    text.SetTranslatable(false);
    return text;
}

// Returns a reference so that a test can set the switch and put it back.
bool& ReportFilePlacingFails() {
    static bool fails = false;
    return fails;
}

int16_t WriteReportFileBytes(const std::string& path, const std::string& bytes) {
    AtomicFileWriter writer;
    if (writer.Open(path) != 0) return kReportFileCreateFailed;
    if (writer.Write(bytes.data(), bytes.size()) != 0) return -6;
    // Tested after the bytes are written, so the simulated failure falls at the point where a
    // failing Commit would.
    if (ReportFilePlacingFails()) {
        writer.Abort();
        return kReportFileOpenFailed;
    }
    if (writer.Commit() != 0) return kReportFileOpenFailed;
    return 0;
}

int16_t SaveVarLinkReport(uint8_t* saved, int16_t status) {
    // Cleared first, so a cancelled dialog and a failed write both leave 0.
    if (saved) *saved = 0;
    KVTFileSaveChooser chooser;
    chooser.SetTitle(PMString("0x1B9B00kVNCVVarLnkRptSaveReportDialogTitleKey"));
    chooser.SetFilename(PMString("0x1B9B00kVNCVVarLnkRptSaveReportFileNameStringKey"));
    chooser.AddFilter(MakeFourCharCode("R*ch"), MakeFourCharCode("TEXT"), PMString("txt", PMString::kNoTranslate),
                      PMString("Text Filter"));
    // On cancel the caller's own status comes back unchanged, so an earlier result is not lost.
    if (!ShowSaveDialog(chooser)) return status;
    const int16_t written = WriteReportFileBytes(chooser.GetPath().GetUTF8String(),
                                                 BuildVarLinkReportText().GetPlatformString());
    if (written == 0 && saved) *saved = 1;
    return written;
}

void CheckDocumentLinks(const UIDRef& document, int16_t scope) {
    // A pass that fails leaves the rows it found; the callbacks put their
    // failure into EngineStatus.
    if (scope == 1) {
        VarLinkReportFramesAndTextPass(document);
    } else if (scope == 2) {
        VarLinkReportFramesPass(document);
    } else if (scope == 0) {
        const bool framesFirst = AppPrefs().framesPassFirst != 0;
        // The second pass runs only when the first answers 0. A scope other than 0, 1 or 2 does
        // nothing.
        if ((framesFirst ? VarLinkReportFramesPass(document) : VarLinkReportFramesAndTextPass(document)) == 0)
            framesFirst ? VarLinkReportFramesAndTextPass(document) : VarLinkReportFramesPass(document);
    }
}

// Has to run before CheckDocumentLinks, or the rows found do not reach this list.
void InstallVarLinkReport() { VarLinkReportHook() = AppendVarLinkReportRow; }
