/*
 * Decides whether a document's stored preflight record can be relied on. The stored text is read
 * and parsed, which fills the shared preflight tables; only when it fits are the document's frames
 * and assets compared with it. A problem becomes a code, and that code picks the message of a
 * question, if questions are allowed. The answer decides whether the preflight runs again and
 * whether the record counts as unusable.
 */
#include "reports/preflight/PreflightCheck.h"

#include "alerts/Alerts.h"
#include "alerts/CaretParams.h"
#include "core/AlertSeam.h"
#include "docops/clones/PreflightAssetChecks.h"
#include "docops/marks/DocumentDataBlocks.h"
#include "engine/state/PreflightSurveyCounts.h"
#include "engine/bus/in/queries/status/JobEvents.h"
#include "reports/preflight/PreflightInfo.h"
#include "reports/preflight/PreflightRunSeam.h"

namespace {

constexpr int32_t kPreflightUnusableEvent = 4;
constexpr const char* kContinueKey = "0x1B9D00kVNCVPreflightInfoErrorContinueKey";

// Result 0 of the reader: the frames, then the assets; either may ask for
// the record to be written again.
int16_t CheckDocument(const UIDRef& document, const PMString& rangeText) {
    uint8_t changed = 0;
    int16_t code = 0;
    // A failed frame comparison skips the asset check, so the document code wins over the
    // missing-assets warning.
    if (CollectAssetFrames(document, &changed) != 0) code = kPreflightDocumentModifiedCode;
    else if (CheckItemAssets(document, &changed) != 0) code = kPreflightMissingAssetsWarning;
    if (changed != 0) {
        PMString refreshed;
        // The 1 writes the assets just read from the record, not the current asset list, and the
        // recorded range is kept. An empty range passes null, which makes the writer format the
        // current one.
        WritePreflightInfo(&refreshed, 1, rangeText.IsEmpty() ? nullptr : &rangeText);
        WriteItemInfoText(&document, refreshed);
    }
    return code;
}

bool AskToContinue(int16_t code) {
    // `code` must be one PreflightCodeKey knows, since it answers null for others. The message is
    // translated first because it is inserted into the question's text.
    PMString message(PreflightCodeKey(code), PMString::kTranslateDuringCall);
    message.Translate();
    PMString text(kContinueKey, PMString::kTranslateDuringCall);
    text.Translate();
    ReplaceCaretParamsPM(text, &message);
    return AskAbortOrContinuePM(text, false, 2);
}

}  // namespace

int16_t PreflightReadCode(int16_t readResult) {
    switch (readResult) {
    case kPreflightVersion: return kPreflightVersionCode;
    case kPreflightMissingMember: return kPreflightMissingCode;
    case kPreflightOtherDataFile: return kPreflightDatabaseCode;
    case kPreflightDataModified: return kPreflightDatabaseModifiedCode;
    case kPreflightParseError: return kPreflightParseErrorCode;
    case kPreflightRangeNotCovered: return kPreflightRecordsNotPreflightedCode;
    // A result without a code of its own counts as a record that fits.
    default: return 0;
    }
}

const char* PreflightCodeKey(int16_t code) {
    switch (code) {
    case kPreflightReadError: return "0x1B9D00kVNCVErrorPreflightInfoReadErrorKey";
    case kPreflightParseErrorCode: return "0x1B9D00kVNCVErrorPreflightInfoParseErrorKey";
    case kPreflightMissingCode: return "0x1B9D00kVNCVErrorPreflightInfoMissingErrorKey";
    case kPreflightVersionCode: return "0x1B9D00kVNCVErrorPreflightInfoVersionErrorKey";
    case kPreflightDatabaseCode: return "0x1B9D00kVNCVErrorPreflightInfoDatabaseErrorKey";
    case kPreflightDatabaseModifiedCode: return "0x1B9D00kVNCVErrorPreflightInfoDatabaseModifiedErrorKey";
    case kPreflightDocumentModifiedCode: return "0x1B9D00kVNCVErrorPreflightInfoDocumentModifiedErrorKey";
    case kPreflightRecordsNotPreflightedCode: return "0x1B9D00kVNCVErrorPreflightInfoRecordsNotPreflightedErrorKey";
    case kPreflightMissingAssetsWarning: return "0x1B9D00kVNCVPreflightInfoMissingAssetsWarningKey";
    default: return nullptr;
    }
}

int16_t CheckPreflightInfo(const UIDRef& document, int32_t* first, int32_t* last, const PMString& text1,
                           const PMString& text2, uint8_t* runFlag, uint8_t* unusable) {
    // With no surveyed links the stored record is not read at all, and `runFlag` is left
    // unwritten.
    if (PreflightSurveyCounts().frameLinks == 0 && PreflightSurveyCounts().textLinks == 0) {
        if (unusable) *unusable = 1;
        return 0;
    }
    const int32_t firstRecord = first ? *first : 0;
    const int32_t lastRecord = last ? *last : 0;
    int16_t code = 0;
    PMString stored;
    if (ReadItemInfoText(&document, &stored) != 0) {
        code = kPreflightReadError;
    } else {
        PMString rangeText;
        const int16_t read = ReadPreflightInfo(stored, firstRecord, lastRecord, &rangeText);
        code = read == kPreflightFits ? CheckDocument(document, rangeText) : PreflightReadCode(read);
    }
    // Returns before the flags are written, so callers must preset them.
    if (code == 0) return 0;

    uint8_t run = 0;
    // Missing assets are only a warning: the record stays usable even when no question is asked or
    // the answer is to abort.
    uint8_t stillUnusable = code == kPreflightMissingAssetsWarning ? 0 : 1;
    if (!MergeQuestionsSkipped() && AskToContinue(code)) {
        run = RunPreflightReport(document, firstRecord, lastRecord, text1, text2);
        // Continuing clears the flag whatever the new run answers; that answer goes out through
        // `runFlag`.
        stillUnusable = 0;
    }
    if (runFlag) *runFlag = run;
    if (unusable) *unusable = stillUnusable;
    // With questions skipped, code -6094 leaves the flag at 1 and adds the event, while -6098
    // leaves it at 0 and adds none.
    if (stillUnusable != 0) AddJobEventCode(kPreflightUnusableEvent);
    return code;
}
