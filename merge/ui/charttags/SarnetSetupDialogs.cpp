/*
 * Runs the set-up dialog and, if needed, the page-number warning as one modal step. RunSarnetSetup
 * copies the caller's texts into a shared static state and lends it pointers to its own result
 * words. The controllers show that state, and on OK or Cancel they write the outcome back through
 * those pointers. The accepted texts are then copied to the caller. Because each state is a single
 * shared object, only one run can be under way at a time.
 */
#include "ui/charttags/SarnetSetupDialogs.h"

#include <cstring>

#include "IDialog.h"
#include "IPanelControlData.h"
#include "InterfacePtr.h"
#include "dialogs/PlugInDialogs.h"
#include "dialogs/WidgetValues.h"
#include "engine/walk/sarnet/SarnetChartFrames.h"
#include "strings/PMStringConversions.h"
#include "ui/charttags/ChartTagIDs.h"
#include "ui/charttags/FieldHint.h"

SarnetSetupState& SarnetSetup() {
    static SarnetSetupState state;
    return state;
}

SarnetPgNumWarnState& SarnetPgNumWarn() {
    static SarnetPgNumWarnState state;
    return state;
}

namespace {

// The first byte of a PStr255 is its length and the text starts at index 1. The result is marked
// untranslatable so that entered text is not taken for a string key.
PMString SarnetText(const PStr255 text) {
    PMString shown;
    shown.SetPlatformString(std::string_view(reinterpret_cast<const char*>(text + 1), text[0]));
    shown.SetTranslatable(false);
    return shown;
}

// Stores `text` into `field`; true when that changed it.
bool StoreSarnetText(const PMString& text, PStr255 field) {
    PStr255 stored = {0};
    CopyPMStringToPStr(text, stored, 255);
    // Compares the length byte and the text together: for "1-4" that is 4 bytes. Differing lengths
    // already differ in the first byte, so leftover bytes behind a shorter text do not count.
    const bool changed = std::memcmp(stored, field, std::size_t{stored[0]} + 1) != 0;
    std::memcpy(field, stored, sizeof stored);
    return changed;
}

void CloseSarnetDialog(int16_t* cancelled, int16_t* changedFlag, int16_t cancelWord, bool changed) {
    if (cancelled) *cancelled = cancelWord;
    // The bit is ORed in, so a change noted by the set-up survives a warning that changes nothing.
    if (changedFlag && changed) *changedFlag |= 1;
}

}  // namespace

void VNCVSarnetSetupDialogController::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    SetWidgetTextTranslatable(panel, kSarnetSetupEffortCodeText, SarnetText(SarnetSetup().effortCode), false);
    SetWidgetTextTranslatable(panel, kSarnetSetupPagesText, SarnetText(SarnetSetup().pages), false);
}

WidgetID VNCVSarnetSetupDialogController::ValidateDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    const PMString code = GetWidgetText(panel, kSarnetSetupEffortCodeText);
    // Blanks at the ends do not count towards the five characters: " AB12 " has four and is
    // refused. The hint then gives back the text as typed, blanks included.
    if (StripBlanks(code).CharCount() < 5) {
        FlashFieldHint(panel, kSarnetSetupEffortCodeText, "0x1B9E00kVNCVSarnetSetupSelectAnEffortCodeTextKey", code);
        return kSarnetSetupEffortCodeText;
    }
    if (StripBlanks(GetWidgetText(panel, kSarnetSetupPagesText)).IsEmpty()) {
        FlashFieldHint(panel, kSarnetSetupPagesText, "0x1B9E00kVNCVSarnetSetupSelectPagesTextKey", PMString());
        return kSarnetSetupPagesText;
    }
    return kInvalidWidgetID;
}

void VNCVSarnetSetupDialogController::ApplyDialogFields(WidgetID) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    SarnetSetupState& state = SarnetSetup();
    bool changed = StoreSarnetText(StripBlanks(GetWidgetText(panel, kSarnetSetupEffortCodeText)), state.effortCode);
    // The store comes before the || so that the pages are saved even when the code has already
    // changed.
    changed = StoreSarnetText(StripBlanks(GetWidgetText(panel, kSarnetSetupPagesText)), state.pages) || changed;
    CloseSarnetDialog(state.cancelled, state.changed, 0, changed);
}

void VNCVSarnetSetupDialogController::UserCancelled() {
    CloseSarnetDialog(SarnetSetup().cancelled, SarnetSetup().changed, 1, false);
}

void VNCVSarnetPgNumWarnDialogController::InitializeDialogFields() {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    SetWidgetTextTranslatable(panel, kSarnetPgNumWarnListA, SarnetText(SarnetPgNumWarn().listA), false);
    SetWidgetTextTranslatable(panel, kSarnetPgNumWarnListB, SarnetText(SarnetPgNumWarn().listB), false);
    SetWidgetOn(panel, kSarnetPgNumWarnChooseA, true);
}

void VNCVSarnetPgNumWarnDialogController::ApplyDialogFields(WidgetID) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    SarnetPgNumWarnState& state = SarnetPgNumWarn();
    const WidgetID list = IsWidgetOn(panel, kSarnetPgNumWarnChooseA) ? kSarnetPgNumWarnListA : kSarnetPgNumWarnListB;
    const bool changed = StoreSarnetText(GetWidgetText(panel, list), state.chosen);
    CloseSarnetDialog(state.cancelled, state.changed, 0, changed);
}

void VNCVSarnetPgNumWarnDialogController::UserCancelled() {
    SarnetPgNumWarnState& state = SarnetPgNumWarn();
    // Dropping an earlier choice counts as a change. RunSarnetSetup empties the choice before
    // opening, so a cancel in that run reports none.
    const bool changed = state.chosen[0] != 0;
    state.chosen[0] = 0;
    CloseSarnetDialog(state.cancelled, state.changed, 1, changed);
}

int16_t RunSarnetSetup(PStr255 key, PStr255 groups, const PStr255 documentPages) {
    // Starts as cancelled, so a dialog that closes without reaching either handler is not taken
    // for an OK.
    int16_t cancelled = 1, changed = 0;
    SarnetSetupState& setup = SarnetSetup();
    std::memcpy(setup.effortCode, key, std::size_t{key[0]} + 1);
    std::memcpy(setup.pages, groups, std::size_t{groups[0]} + 1);
    setup.cancelled = &cancelled;
    setup.changed = &changed;
    const bool opened = OpenPluginDialogEx(kSarnetSetupDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    // The state outlives this call while the two words are locals, so the pointers are cleared
    // before any return.
    setup.cancelled = setup.changed = nullptr;
    if (!opened || cancelled != 0) return 0;
    // The entered texts go back to the caller before the warning opens, so cancelling the warning
    // returns 0 with key and groups already replaced.
    std::memcpy(key, setup.effortCode, std::size_t{setup.effortCode[0]} + 1);
    std::memcpy(groups, setup.pages, std::size_t{setup.pages[0]} + 1);
    if (std::memcmp(groups, documentPages, std::size_t{groups[0]} + 1) == 0) return 1;

    SarnetPgNumWarnState& warn = SarnetPgNumWarn();
    std::memcpy(warn.listA, groups, std::size_t{groups[0]} + 1);
    std::memcpy(warn.listB, documentPages, std::size_t{documentPages[0]} + 1);
    warn.chosen[0] = 0;
    // The set-up's OK left this at 0, so it has to be raised again or a failed warning would look
    // accepted.
    cancelled = 1;
    warn.cancelled = &cancelled;
    warn.changed = &changed;
    const bool warned = OpenPluginDialogEx(kSarnetPgNumWarnDialogRsrcID, IDialog::kMovableModal, 0, -1, -1, 0);
    warn.cancelled = warn.changed = nullptr;
    if (!warned || cancelled != 0) return 0;
    std::memcpy(groups, warn.chosen, std::size_t{warn.chosen[0]} + 1);
    return 1;
}

void InstallSarnetSetup() { SarnetSetupDialogs() = RunSarnetSetup; }
