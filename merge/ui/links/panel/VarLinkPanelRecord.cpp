/*
 * Turns the link panel's widgets into one dbLinkRec and turns such a record into placeholder text.
 * BuildPanelLink fills the names, flags and notes first, then parses the auxiliary keys and reads
 * the key last. A refusal therefore leaves the record partly filled, and the caller must drop it
 * on false. The record does not own its auxiliary keys: it holds the shared handle, which the next
 * build parses into again.
 */
#include "ui/links/panel/VarLinkPanelRecord.h"

#include <algorithm>
#include <cstring>

#include "CAlert.h"
#include "IEditBoxSelection.h"
#include "alerts/Alerts.h"
#include "core/prefs/AppPrefs.h"
#include "dialogs/DropDowns.h"
#include "dialogs/WidgetValues.h"
#include "memory/Handles.h"
#include "records/sources/RecordEngine.h"
#include "strings/PMStringConversions.h"
#include "strings/PStrClean.h"
#include "ui/charttags/FieldHint.h"
#include "ui/links/AssignPhDialog.h"
#include "ui/links/panel/VarLinkPanelIDs.h"

namespace {

constexpr int16_t kVlpKeyTooLongStatus = 89;
constexpr int32_t kVlpAuxKeyTooLongError = 304;
constexpr const char* kVlpKeyHintKey = "0x1B9B00kVNCVVarLinkSelectAKeyTextKey";

// The name chosen in a drop-down whose item 0 is the none entry.
void VlpChosenName(const IPanelControlData* panel, WidgetID id, bool hasNone, uint8_t* name) {
    // Emptied first, so that both early returns leave a valid empty name. With a none entry, item
    // 0 gives "" and item 3 gives its text.
    name[0] = 0;
    const int32_t chosen = GetDropDownSelection(panel, id);
    if (chosen < 0 || (hasNone && chosen == 0)) return;
    GetDropDownSelectionPStr(panel, id, -1, name, 32);
}

void VlpNote(const IPanelControlData* panel, WidgetID id, uint8_t* note) {
    CopyPMStringToPStr(GetWidgetText(panel, id), note, 255);
}

void VlpKeyHint(const IPanelControlData* panel) {
    FlashFieldHint(panel, kVlpKey, kVlpKeyHintKey, PMString("", PMString::kNoTranslate));
}

// Step by step as the user would see it: the empty key, the too-long key,
// then the trimmed key (shown when trimming changed it).
bool VlpReadKey(const IPanelControlData* panel, dbLinkRec* link) {
    PStr255 key;
    CopyPMStringToPStr(GetWidgetText(panel, kVlpKey), key, kPStrMaxLength);
    if (key[0] == 0) {
        VlpKeyHint(panel);
        return false;
    }
    // Measured before trimming: 62 letters and 3 trailing spaces make 65 and are refused, although
    // the trimmed key would fit.
    if (key[0] > kVarLinkPanelMaxKey) {
        EngineStatus = kVlpKeyTooLongStatus;
        return false;
    }
    if (AppPrefs().priceModeLinks) {
        const uint8_t before = key[0];
        TrimPStr(key);
        // Trimming can only shorten the key, so comparing the length bytes is enough to see a
        // change.
        if (key[0] != before) {
            SetWidgetTextTranslatable(panel, kVlpKey, UntranslatedPStr(key), false);
            SetWidgetRange(panel, kVlpKey, 0, IEditBoxSelection::kSelectAll);
        }
        // A key of blanks alone passes the first empty test and becomes empty only here.
        if (key[0] == 0) {
            VlpKeyHint(panel);
            return false;
        }
    }
    // The extra byte is the length byte, so at most 65 bytes are copied.
    std::memcpy(link->key, key, static_cast<std::size_t>(key[0]) + 1);
    return true;
}

}  // namespace

bool BuildPanelLink(const IPanelControlData* panel, bool priceMode, bool linkMode, dbLinkRec* link) {
    *link = dbLinkRec{};
    link->creatorWord = 6;
    link->kind = 0;
    // Created once, on first use, and then kept for every later link.
    if (!SharedAuxKeyHandle()) SharedAuxKeyHandle() = NewHandleClear(0);
    link->auxKey = SharedAuxKeyHandle();
    // This list has no none entry, so its item 0 is a real record.
    VlpChosenName(panel, kVlpRecordPopup, false, link->extractionRecord);
    VlpChosenName(panel, kVlpRulePopup, true, link->rule);
    if (priceMode) VlpChosenName(panel, kVlpCriteriaPopup, true, link->searchCriteria);
    VlpChosenName(panel, kVlpStylePopup, true, link->styleRecord);
    link->lk = IsWidgetOn(panel, kVlpLock) ? 1 : 0;
    link->am = IsWidgetOn(panel, kVlpAm) ? 1 : 0;
    VlpNote(panel, kVlpNote1, link->note1);
    VlpNote(panel, kVlpNote2, link->note2);
    VlpNote(panel, kVlpNote3, link->note3);
    if (!panel || !panel->FindWidget(kVlpAuxKeys)) {
        CAlert::Beep();
        return false;
    }
    int32_t badStart = 0, badEnd = 0;
    if (!ParseAuxKeys(GetWidgetText(panel, kVlpAuxKeys), SharedAuxKeyHandle(), &badStart, &badEnd)) {
        ShowErrorAlert(nullptr, kVlpAuxKeyTooLongError);
        SetWidgetRange(panel, kVlpAuxKeys, badStart, badEnd);
        return false;
    }
    // Without `linkMode` the key stays empty, as the reset above left it.
    return !linkMode || VlpReadKey(panel, link);
}

bool IsDefaultLinkKey(const dbLinkRec& link) { return link.key[0] == 1 && link.key[1] == '1'; }

// Record "Price" with key "12" gives Price(12) between the chevrons when `showKey` is set, else
// Price alone.
PMString PanelPlaceholderText(const dbLinkRec& link, bool showKey) {
    PMString text("0x1B9B00kVNCVLeftChevronStringKey", PMString::kTranslateDuringCall);
    text.Append(UntranslatedPStr(link.extractionRecord));
    if (showKey) {
        text.Append(PMString("(", PMString::kNoTranslate));
        text.Append(UntranslatedPStr(link.key));
        text.Append(PMString(")", PMString::kNoTranslate));
    }
    text.Append(PMString("0x1B9B00kVNCVRightChevronStringKey", PMString::kTranslateDuringCall));
    text.Append(PMString(" ", PMString::kNoTranslate));
    text.SetTranslatable(false);
    return text;
}
