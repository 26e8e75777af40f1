/*
 * Turns the asset-use rows into tab-separated text, encodes that text and hands the bytes to the
 * file writer. Both ways in, the save dialog and the hook called at the end of a file job, meet in
 * WriteReportToFile, which builds the report afresh from the asset-use view. The rows must
 * therefore still be in place when a report is written. Text is held as PMString until
 * EncodePreflightReport turns it into bytes, so the encoding index matters only in that one step.
 */
#include "reports/preflight/PreflightReport.h"

#include <new>

#include "FourCharCode.h"
#include "files/KVTFileSaveChooser.h"
#include "engine/run/output/FileOutputJob.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/RecordDefinition.h"
#include "reports/assets/AssetUseList.h"
#include "reports/linkreport/VarLinkReport.h"

namespace {

// The key is translated while the text is built; the result is then marked untranslatable so that
// it is not taken for a key again.
PMString PreflightKeyText(const char* key) {
    PMString text(key, PMString::kTranslateDuringCall);
    text.SetTranslatable(false);
    return text;
}

PMString PreflightLineEnd() { return PreflightKeyText("0x1B9B00kVNCVPreFltRptWriteReportNewLineStringKey"); }

int16_t WriteReportToFile(const std::string& path, int16_t index) {
    std::string bytes;
    // A failed encoding returns before the file writer is called, so a file already at the path
    // stays as it was.
    if (const int16_t encoded = EncodePreflightReport(PreflightReportText(), index, &bytes)) return encoded;
    return WriteReportFileBytes(path, bytes);
}

// Fits the writer to the job hook: encoding 0 is fixed, and the answer is 0 even when the write
// failed.
int16_t WriteJobReport(const PMString& path) {
    WritePreflightReportFile(path.GetUTF8String().c_str(), 0);
    return 0;
}

}  // namespace

bool& PreflightReportAllocationFails() {
    static bool fails = false;
    return fails;
}

void BuildPreflightReportText(PMString* text) {
    if (!text) return;
    const PMString lineEnd = PreflightLineEnd();
    AssetUseRow row;
    for (int32_t n = 0; GetAssetUseRow(n, 1, &row); ++n) {
        text->Append(ReportValue(row.dataText));
        text->Append(U'\t');
        text->Append(ReportValue(row.status));
        text->Append(U'\t');
        if (!row.path.IsEmpty()) {
            text->Append(ReportValue(row.path));
        } else {
            text->Append(ReportValue(row.dataText));
            // A location code of -1 leaves the data text bare. With code 404 and data text "a.jpg"
            // the column reads "a.jpg [message]".
            if (row.locationCode != -1) {
                text->Append(PMString(" [", PMString::kDontTranslateDuringCall));
                text->Append(ReportValue(row.locationMessage));
                text->Append(U']');
            }
        }
        text->Append(lineEnd);
    }
    text->SetTranslatable(false);
}

PMString PreflightReportText() {
    PMString text = PreflightKeyText("0x1B9B00kVNCVPreFltRptWriteReportFileNameColumnTitleKeyy");
    text.Append(U'\t');
    text.Append(PreflightKeyText("0x1B9B00kVNCVPreFltRptWriteReportLinkStatusColumnTitleKey"));
    text.Append(U'\t');
    text.Append(PreflightKeyText("0x1B9B00kVNCVPreFltRptWriteReportAdditionalInfoColumnTitleKey"));
    text.Append(PreflightLineEnd());
    BuildPreflightReportText(&text);
    return text;
}

int16_t EncodePreflightReport(const PMString& text, int16_t index, std::string* bytes) {
    bytes->clear();
    if (index != 1 && index != 2) {
        *bytes = text.GetPlatformString();
        return 0;
    }
    try {
        if (PreflightReportAllocationFails()) throw std::bad_alloc();
        // The mark must come before the text. Index 1 skips it and appends to the string emptied
        // above.
        if (index == 2) *bytes = "\xEF\xBB\xBF";
        *bytes += text.GetUTF8String();
    } catch (const std::bad_alloc&) {
        // The mark may already be in the string, so it is emptied again to leave no partial
        // report.
        bytes->clear();
        return -1;
    }
    return 0;
}

int16_t WritePreflightReport(const std::string& path, int16_t status, int16_t index) {
    const int16_t written = WriteReportToFile(path, index);
    // The report is written even after an earlier failure, but that failure wins: status 5 with a
    // write result of 72 answers 5.
    return status != 0 ? status : written;
}

void WritePreflightReportFile(const char* path, int16_t index) {
    if (path && *path) WriteReportToFile(path, index);
}

int16_t SavePreflightReport(uint8_t* saved, int16_t status) {
    if (saved) *saved = 0;
    KVTFileSaveChooser chooser;
    chooser.SetTitle(PMString("0x1B9B00kVNCVPreFltRptSaveReportDialogTitleKey"));
    chooser.SetFilename(PMString("0x1B9B00kVNCVPreFltRptSaveReportFileNameStringKey"));
    // The order of these filters is the encoding index that EncodePreflightReport takes, so the
    // two must change together.
    for (const char* description : {"ASCII", "UTF-8", "UTF-8 BOM"})
        chooser.AddFilter(MakeFourCharCode("R*ch"), MakeFourCharCode("TEXT"), PMString("txt", PMString::kNoTranslate),
                          PMString(description, PMString::kNoTranslate));
    const RecordDefinition* definition = CurrentRecordDefinition;
    chooser.SetFilterIndex(definition && (definition->dataType == 1 || definition->dataType == 2) ? 1 : 0);
    if (!ShowSaveDialog(chooser)) return status;
    const int16_t written = WritePreflightReport(chooser.GetPath().GetUTF8String(), status, 
                                                 static_cast<int16_t>(chooser.GetFilterIndex()));
    if (written == 0 && saved) *saved = 1;
    return written;
}

void InstallPreflightReport() {
    FileJobHooks().writeReport = WriteJobReport;
}
