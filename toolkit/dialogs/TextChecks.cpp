/*
 * Judges a field's length, a number's range and the characters of a byte block, and cuts blanks
 * off a block's ends. The functions share no state and can be called in any order. Mind the
 * polarity: the length check answers true when the text is too long, while the other two answer
 * true when the input is acceptable. Only the length check shows a message.
 */
#include "dialogs/TextChecks.h"

#include <cstring>
#include <string>

#include "CAlert.h"
#include "ScopedAlertsShown.h"
#include "alerts/CaretParams.h"
#include "memory/Pointers.h"

bool CheckFieldTextLength(PMString text, int32_t maximum, const char* fieldNameKey) {
    // A text of exactly `maximum` bytes still passes.
    if (static_cast<int64_t>(text.GetPlatformString().size()) <= maximum) return false;
    PMString message("0x1B9B00kVNCVDialogFieldTextTooLongMessageKey", PMString::kTranslateDuringCall);
    const PMString field(fieldNameKey ? fieldNameKey : "", PMString::kTranslateDuringCall);
    const PMString limit(std::to_string(maximum).c_str(), PMString::kNoTranslate);
    ReplaceCaretParamsPM(message, &field, &limit);
    ScopedAlertsShown alertsOn;
    CAlert::WarningAlert(message);
    return true;
}

bool CheckRangeRule(int32_t value, int32_t minimum, int32_t maximum) {
    if (minimum != 0 && value < minimum) return false;
    if (maximum != 0 && value > maximum) return false;
    return true;
}

bool AllCharsOfClasses(const void* bytes, int32_t length, int32_t classFlags, const char* extra) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    // A null block skips the loop, so it counts as acceptable whatever the length.
    for (int32_t i = 0; p && i < length; ++i) {
        const unsigned char c = p[i];
        // The test for zero matters because strchr also finds the terminator of `extra`, which
        // would let a zero byte through.
        const bool ok = ((classFlags & kCharClassDigit) && c >= '0' && c <= '9') ||
                        ((classFlags & kCharClassCapital) && c >= 'A' && c <= 'Z') ||
                        ((classFlags & kCharClassPrintable) && c >= 0x20 && c <= 0x7E) ||
                        ((classFlags & kCharClassHigh) && c >= 128) || (extra && c != 0 && std::strchr(extra, c));
        if (!ok) return false;
    }
    return true;
}

void TrimSpacesInPlaceBlock(void** block, int32_t* length) {
    if (!block || !*block || !length || *length <= 0) return;
    const auto* bytes = static_cast<const unsigned char*>(*block);
    int32_t first = 0;
    int32_t last = *length;
    while (first < last && bytes[first] == ' ') ++first;
    while (last > first && bytes[last - 1] == ' ') --last;
    // For "  ab " (length 5), first is 2 and last is 4, so two bytes are kept.
    if (first == last || (first == 0 && last == *length)) return;
    const int32_t trimmed = last - first;
    void* copy = NewPtrClear(static_cast<uint32_t>(trimmed));
    if (!copy) return;
    std::memcpy(copy, bytes + first, static_cast<size_t>(trimmed));
    // The old block goes only after its bytes are copied; other pointers to it are invalid from
    // here on.
    DisposePtr(*block);
    *block = copy;
    *length = trimmed;
}
