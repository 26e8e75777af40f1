/*
 * Runs the rows that the set-up dialogs share: job name, output kind, pages per file and the
 * record summary. A SetupRowsFormat supplies the widget base, the popup's item table and the keys,
 * so one set of functions serves several dialogs. FillSetupRows shows a working copy of the
 * preferences, RefreshSetupRows brings dependent rows up to date, and ValidateSetupRows and
 * ApplySetupRows read the widgets back into the copy. The live preferences change only with
 * CopyBack, whereas the job name goes straight to the job's work data.
 */
#include "SetupDialogRows.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "DriverAlerts.h"
#include "DriverBuild.h"
#include "DriverDialogs.h"
#include "DriverDocumentFiles.h"
#include "DriverFileNames.h"
#include "DriverRangeNames.h"
#include "DriverState.h"
#include "DriverTexts.h"
#include "IControlView.h"
#include "IDialog.h"
#include "InterfacePtr.h"
#include "IPanelControlData.h"
#include "JobHostHelpers.h"
#include "JobRequests.h"
#include "JobWork.h"
#include "alerts/Alerts.h"
#include "dialogs/DropDowns.h"
#include "dialogs/WidgetValues.h"
#include "memory/Pointers.h"
#include "strings/PMStringConversions.h"
#include "system/SystemServices.h"

namespace {

// Duplication modes 1 and 4 rule out output kind 3. OutputKindItem makes the same test on its own
// parameter, and the two must agree.
bool Kind3Disabled() { return Job().duplicationMode == 1 || Job().duplicationMode == 4; }

std::string Translated(const std::string& key) {
    PMString s(key.c_str(), PMString::kTranslateDuringCall);
    return s.GetUTF8String();
}

void SelectAll(IDialog* dialog, const IPanelControlData* panel, WidgetID id) {
    if (dialog) dialog->SetFocus(id);
    // The end of 32767 stands for the end of the text, so the length need not be known. Without a
    // dialog the range is still set, only the focus is not.
    SetWidgetRange(panel, id, 0, 32767);
}

}  // namespace

DriverPrefsWorkingCopy::DriverPrefsWorkingCopy() {
    // When the memory is refused the object stays usable but empty: TakeLive and CopyBack then do
    // nothing.
    block_ = static_cast<DriverPrefsBlock*>(NewPtrClear(sizeof(DriverPrefsBlock)));
    if (!block_) SysBeep(1);
}

DriverPrefsWorkingCopy::~DriverPrefsWorkingCopy() {
    if (block_) DisposePtr(block_);
    block_ = nullptr;
}

void DriverPrefsWorkingCopy::TakeLive() {
    // A bytewise copy, so the block must remain plain data with no members that own memory.
    if (block_) std::memcpy(block_, &DriverPrefs(), sizeof(DriverPrefsBlock));
}

void DriverPrefsWorkingCopy::CopyBack() {
    // Writes the whole block, so a live preference changed elsewhere since TakeLive is overwritten
    // with its older value.
    if (block_) std::memcpy(&DriverPrefs(), block_, sizeof(DriverPrefsBlock));
}

WidgetID RowWidget(const SetupRowsFormat& f, int32_t offset) {
    // Offsets used here: 1 job name, 3 output kind popup, 4 pages field, 5 its summary, 6 the
    // height toggle, 7 the records text; 0 and 2 stand to the left of 1 and 3.
    return WidgetID{kDriverBuild.prefix + f.firstWidget + static_cast<uint32_t>(offset)};
}

int32_t OutputKindItem(const SetupRowsFormat& f, int32_t kind, int32_t duplicationMode) {
    // A stored kind 3 that the duplication mode rules out is shown as kind 1: kind 3 with mode 4
    // selects the item of kind 1.
    if (kind == 3 && (duplicationMode == 1 || duplicationMode == 4)) kind = 1;
    for (int32_t i = 0; i < f.itemCount; ++i)
        if (f.itemKinds[i] == kind) return i;
    return -1;
}

int32_t OutputKindOfItem(const SetupRowsFormat& f, int32_t item) {
    // An index outside the table, such as -1, gives kind 0, which later code treats like a kind
    // without a pages field.
    return item >= 0 && item < f.itemCount ? f.itemKinds[item] : 0;
}

int32_t SelectedOutputKind(const SetupRowsFormat& f, const IPanelControlData* panel) {
    return OutputKindOfItem(f, GetDropDownSelection(panel, RowWidget(f, 3)));
}

void FillSetupRows(const SetupRowsFormat& f, const IPanelControlData* panel, const DriverPrefsBlock& copy) {
    PMString base;
    GetDocumentBaseName(base);
    if (f.sanitiseName) {
        // SanitizeFileName works on a length-prefixed buffer, so the name makes a round trip
        // through one of at most 255 bytes.
        PStr255 name;
        CopyPMStringToPStr(base, name, 255);
        SanitizeFileName(name);
        MakePMStringFromPStr(base, name, false);
    }
    base.SetTranslatable(false);
    SetWidgetTextTranslatable(panel, RowWidget(f, 1), base, false);
    SelectDropDownItem(panel, RowWidget(f, 3), OutputKindItem(f, copy.outputKind, Job().duplicationMode));
    SetWidgetTextTranslatable(panel, RowWidget(f, 4), UntranslatedText(std::to_string(copy.pagesPerJob)), false);
}

void LayOutSetupRows(const SetupRowsFormat& f, const IPanelControlData* panel, bool english) {
    // Other languages get labels 50 wider: the first one ends at 174 instead of 124 and its field
    // starts at 179 instead of 129. The fields keep their right edges, so they become narrower by
    // 50.
    const int32_t w = english ? 0 : 50;
    SetWidgetFrame(panel, RowWidget(f, 0), PMRect(7, 10, 124 + w, 26));
    SetWidgetFrame(panel, RowWidget(f, 1), PMRect(129 + w, 8, 452, 28));
    SetWidgetFrame(panel, RowWidget(f, 2), PMRect(7, 41, 124 + w, 57));
    SetWidgetFrame(panel, RowWidget(f, 3), PMRect(129 + w, 39, 281, 59));
}

bool ReadPagesNumber(const PMString& text, int32_t* value) {
    const std::string s = text.GetUTF8String();
    if (s.empty()) return false;
    int32_t v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text has to be a number: "12" passes, while "12a", " 12" and a value beyond 32
    // bits fail and leave `*value` alone. "-3" passes, so callers have to check the sign.
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    *value = v;
    return true;
}

namespace {

std::string SummaryText(const SetupRowsFormat& f, const IPanelControlData* panel) {
    std::string text = Translated(DriverKey(f.pagesKey, f.secondBlock));
    int32_t pages = 0;
    const int32_t count = GetJobDocumentCount();
    // The second byte of the translated text is a placeholder and is replaced by the product: 4
    // pages and 25 documents put 100 there. The product is taken in 64 bits, as two 32-bit numbers
    // could overflow. With an unreadable field the text keeps its placeholder.
    if (count > 0 && text.size() > 1 && ReadPagesNumber(GetWidgetText(panel, RowWidget(f, 4)), &pages))
        text.replace(1, 1, std::to_string(int64_t(pages) * count));
    return text;
}

std::string RecordsKey(const SetupRowsFormat& f, int n) {
    return Translated(DriverKey((std::string(f.recordsKeyStem) + std::to_string(n)).c_str(), f.secondBlock));
}

std::string RecordsText(const SetupRowsFormat& f) {
    // endRecord is one past the last record, so an end of 11 gives 10 as the last.
    int32_t first = Job().firstRecord, last = Job().endRecord - 1;
    int32_t sortedFirst = first, sortedLast = last, error = 0;
    // The merge plug-in answers the sort flag in 16 bits: a byte would let
    // the answer run over into the record numbers beside it.
    int16_t sorted = 0;
    GetDocumentPageInfo(&first, &last, &sortedFirst, &sortedLast, &error, &sorted);
    std::string suffix;
    // A sorted job shows the sorted range and one fixed suffix, and the duplication mode is then
    // not mentioned.
    if (sorted) {
        first = sortedFirst;
        last = sortedLast;
        suffix = Translated(DriverKey("RecordsToProcessFieldLabelSort", true));
    } else {
        switch (Job().duplicationMode) {
            case 1: suffix = RecordsKey(f, 3) + std::to_string(Job().duplicationCount); break;
            case 3: suffix = RecordsKey(f, 4); break;
            case 4: suffix = RecordsKey(f, 5); break;
            default: suffix = RecordsKey(f, 6); break;
        }
    }
    return RecordsKey(f, 1) + std::to_string(first) + RecordsKey(f, 2) + std::to_string(last) + suffix;
}

}  // namespace

void RefreshSetupRows(const SetupRowsFormat& f, const IPanelControlData* panel) {
    // Mode 0 is passed on purpose: with the job's mode 1 or 4 the lookup would answer the item of
    // kind 1, and that one would be disabled below. A format without kind 3 gives -1 and is
    // skipped.
    const int32_t kind3 = OutputKindItem(f, 3, 0);
    if (kind3 >= 0) EnableDropDownItem(panel, RowWidget(f, 3), kind3, Kind3Disabled() ? 0 : 1);
    const int32_t kind = SelectedOutputKind(f, panel);
    const int16_t show = (kind == 2 || kind == 3) ? 1 : 0;
    ShowWidget(panel, RowWidget(f, 4), show);
    ShowWidget(panel, RowWidget(f, 5), show);
    // The summary reads the pages field, so this function has to run again after that field
    // changes.
    SetWidgetTextTranslatable(panel, RowWidget(f, 5), UntranslatedText(SummaryText(f, panel)), false);
    SetWidgetTextTranslatable(panel, RowWidget(f, 7), UntranslatedText(RecordsText(f)), false);
}

void FocusJobName(const SetupRowsFormat& f, IDialog* dialog, const IPanelControlData* panel) {
    SelectAll(dialog, panel, RowWidget(f, 1));
}

void FocusAfterKindChange(const SetupRowsFormat& f, IDialog* dialog, const IPanelControlData* panel) {
    const int32_t kind = SelectedOutputKind(f, panel);
    // The pages field takes the focus only for the kinds that show it; otherwise the focus goes to
    // the job name.
    SelectAll(dialog, panel, RowWidget(f, (kind == 2 || kind == 3) ? 4 : 1));
}

void ToggleDialogHeight(const SetupRowsFormat& f, IDialog* dialog, const IPanelControlData* panel) {
    InterfacePtr<IControlView> view(dialog, IID_ICONTROLVIEW);
    if (!view) return;
    PMRect frame = view->GetFrame();
    // The frame itself tells the state, so no flag can get out of step with it; any bottom other
    // than the full height counts as collapsed.
    const bool expanded = static_cast<int32_t>(frame.Bottom()) == f.fullHeight;
    frame.Bottom(expanded ? kCollapsedHeight : f.fullHeight);
    view->SetFrame(frame, true);
    // `expanded` is the state before the toggle, so 259 belongs to the collapsed dialog and 260 to
    // the expanded one.
    SetWidgetRsrcID(panel, RowWidget(f, 6), RsrcID{expanded ? 259u : 260u});
}

namespace {

void ShowMessage(int32_t n) {
    PStr255 text;
    GetDriverMessageString(text, n);
    ShowDriverAlert(text, kDriverAlertOK, AlertJob());
}

}  // namespace

WidgetID ValidateSetupRows(const SetupRowsFormat& f, const IPanelControlData* panel, DriverPrefsBlock& copy,
                           bool checkEmptyName, bool* failed) {
    WidgetID result = kInvalidWidgetID;
    const PMString typed = GetWidgetText(panel, RowWidget(f, 1));
    if (checkEmptyName && typed.IsEmpty()) {
        ShowMessage(51);
        // No return here: the remaining checks still run and the copy is still filled, and a later
        // failure replaces this widget as the answer.
        result = RowWidget(f, 1);
    }
    PStr255 name;
    CopyPMStringToPStr(typed, name, 255);
    SanitizeFileName(name);
    unsigned char fits[256] = {0};
    // Tried with the last record, whose number has at least as many digits as those before it, and
    // with the cleaned name, since ApplyJobName cleans it as well.
    if (!MakeRecordPDFName(name, Job().endRecord - 1, 128, fits)) {
        PStr255 text;
        GetDriverMessageString(text, 35);
        ShowErrorAlertParams(text, 0, fits, nullptr, nullptr);
        if (failed) *failed = true;
        return RowWidget(f, 1);
    }
    const int32_t kind = SelectedOutputKind(f, panel);
    // Written before the pages are checked, so a failed validation may leave a new kind in the
    // copy.
    copy.outputKind = kind;
    if (kind == 2 || kind == 3) {
        int32_t pages = 0;
        // A count of 0 or below would give no page set per file at all.
        if (!ReadPagesNumber(GetWidgetText(panel, RowWidget(f, 4)), &pages) || pages <= 0) {
            SysBeep(1);
            ShowMessage(13);
            if (failed) *failed = true;
            return RowWidget(f, 4);
        }
        copy.pagesPerJob = pages;
    }
    // `failed` is only set and never cleared here, so the caller has to start it at false.
    if (result != kInvalidWidgetID && failed) *failed = true;
    return result;
}

void ApplyJobName(const SetupRowsFormat& f, const IPanelControlData* panel) {
    const std::string utf8 = GetWidgetText(panel, RowWidget(f, 1)).GetUTF8String();
    unsigned char* name = Work().jobName;
    // The length has to fit the first byte, hence at most 255 bytes of text.
    const std::size_t n = std::min<std::size_t>(utf8.size(), 255);
    name[0] = static_cast<unsigned char>(n);
    std::memcpy(name + 1, utf8.data(), n);
    // The name becomes the output files' names: keep it free of characters
    // no file name may hold.
    SanitizeFileName(name);
}

void ApplySetupRows(const SetupRowsFormat& f, const IPanelControlData* panel, DriverPrefsBlock& copy) {
    ApplyJobName(f, panel);
    copy.outputKind = SelectedOutputKind(f, panel);
    int32_t pages = 0;
    // An unreadable field keeps the earlier count. The sign is not tested here, as
    // ValidateSetupRows does that for kinds 2 and 3 and so has to run first.
    if (ReadPagesNumber(GetWidgetText(panel, RowWidget(f, 4)), &pages)) copy.pagesPerJob = pages;
}
