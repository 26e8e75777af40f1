#include "core/prefs/VNCVAppPrefsRec.h"
#include "engine/run/MergeRun.h"
#include "strings/PStrCopy.h"

int32_t MergeReportCode(int16_t result) {
    const VNCVAppPrefsRec& prefs = AppPrefs();
    switch (result) {
    case 0:
        return 0;
    case -1:
        return prefs.useDocumentNameForOutput && prefs.firstRecordOffset != 1 ? 123 : 122;
    case -2:
        return prefs.firstRecordOffset == 1 ? 122 : 124;
    case -3:
        return 120;
    case -4:
    case 1:
        return 125;
    default:
        return 121;
    }
}

// A positive text failure beside a clean frames pass must not read as
// success, so a lone non-zero result is taken as it stands.
int16_t CombineMergeResults(int16_t textResult, const PStr255 textMessage, int16_t framesResult,
                            const PStr255 framesMessage, PStr255 message) {
    message[0] = 0;
    if (textResult != 0 && framesResult != 0) {
        const bool text = textResult <= framesResult;
        CopyPStr(message, text ? textMessage : framesMessage);
        return text ? textResult : framesResult;
    }
    if (textResult != 0) {
        CopyPStr(message, textMessage);
        return textResult;
    }
    if (framesResult != 0) {
        CopyPStr(message, framesMessage);
        return framesResult;
    }
    return 0;
}
