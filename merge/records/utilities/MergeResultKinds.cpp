/*
 * Maps output kinds to display keys and back through one constant table, and builds the alert for
 * link errors. The two key getters and the reverse lookup share that table, whose flags decide
 * which rows each of them may use. The type codes come from a separate switch and do not depend on
 * the table.
 */
#include "records/utilities/MergeResultKinds.h"

#include "alerts/Alerts.h"
#include "alerts/MessageKeys.h"
#include "strings/PMStringConversions.h"

namespace {

// One row per kind. The flags are independent: the three report rows are popup only, and 0x20007
// is item only.
struct Kind {
    int32_t kind;
    const char* key;
    bool item;    // named by an output menu item
    bool popup;   // offered in the results popup
};

constexpr Kind kKinds[] = {
    {0x10001, "0x1B9D00kVNCVCorvaneMergeResultsFileBuildDocKey", true, true},
    {0x10002, "0x1B9D00kVNCVCorvaneMergeResultsMergeCurrentDocumentKey", true, true},
    {0x20001, "0x1B9D00kVNCVCorvaneMergeResultsPreviewPopupItemKey", true, true},
    {0x20002, "0x1B9D00kVNCVCorvaneMergeResultsProofLinksKey", true, true},
    {0x20003, "0x1B9D00kVNCVCorvaneMergeResultsLinkReportKey", false, true},
    {0x20004, "0x1B9D00kVNCVCorvaneMergeResultsShortestLineTestKey", true, true},
    {0x20005, "0x1B9D00kVNCVCorvaneMergeResultsLongestLineTestKey", true, true},
    {0x20006, "0x1B9D00kVNCVCorvaneMergeResultsPreflightReportKey", false, true},
    {0x20007, "0x1B9D00kVNCVCorvaneMergeResultsTestPopupItem8Key", true, false},
    {0x20009, "0x1B9D00kVNCVCorvaneMergeResultsOversetTextReportKey", false, true},
};

const Kind* Find(int32_t kind) {
    for (const Kind& entry : kKinds)
        if (entry.kind == kind) return &entry;
    // Null for a number without a row, such as 0x20008; the getters turn that into an empty text.
    return nullptr;
}

}  // namespace

void GetMergeResultsPopupText(int32_t kind, PMString* text) {
    if (!text) return;
    const Kind* entry = Find(kind);
    *text = entry && entry->popup ? PMString(entry->key) : PMString();
}

void GetMergeResultsItemKey(int32_t kind, PMString* text) {
    if (!text) return;
    const Kind* entry = Find(kind);
    *text = entry && entry->item ? PMString(entry->key) : PMString();
}

int32_t GetMergeResultsIndexFromText(const PMString& text) {
    for (const Kind& entry : kKinds) {
        if (!entry.popup) continue;
        // Two forms are accepted: the translated text, as a user would see it, and the raw key.
        // The result is the kind number, not a row position.
        PMString key(entry.key, PMString::kTranslateDuringCall);
        key.Translate();
        if (key == text || PMString(entry.key, PMString::kNoTranslate) == text) return entry.kind;
    }
    return 1;
}

int32_t GetOutputTypeCode(int32_t outputKindIndex) {
    // Indexes 3 to 7 give one less than themselves; only 2 breaks the pattern with 7, so the
    // switch cannot become a subtraction.
    switch (outputKindIndex) {
        case 2: return 7;
        case 3: return 2;
        case 4: return 3;
        case 5: return 4;
        case 6: return 5;
        case 7: return 6;
        default: return 0;
    }
}

int16_t ShowLinkErrorAlert(ModuleCode sender, bool linkedFiles, bool oversetFrames, bool fonts,
                           bool psFilesChecked, bool pdfLinksChecked) {
    PMString message;
    // Parts are joined without a separator, so any spacing has to come from the messages
    // themselves.
    auto add = [&](int32_t number) {
        PStr255 text;
        GetMessagePStr(text, number);
        PMString part;
        MakePMStringFromPStr(part, text, false);
        message.Append(part);
    };
    add(212);
    if (linkedFiles) add(213);
    if (oversetFrames) add(214);
    if (fonts) add(215);
    // The flag alone is not enough: from any other sender message 235 is left out without notice.
    if (psFilesChecked && sender == MakeModuleCode("ZvqD")) add(235);
    if (pdfLinksChecked && (sender == MakeModuleCode("ZVQf") || sender == MakeModuleCode("ZVQh"))) add(234);
    add(216);
    // The parts are finished display text, so the joined string is marked as translated to keep it
    // from being looked up as a key.
    message.SetTranslated();
    return AskAbortOrContinuePM(message, true, 2) ? 0 : 1;
}
