/*
 * Shows a short hint inside a text field and trims blanks from entered text. The hint is shown and
 * taken away within one call, so the caller gets control back only after the wait.
 */
#include "ui/charttags/FieldHint.h"

#include "ISession.h"
#include "ISystemBeep.h"
#include "InterfacePtr.h"
#include "dates/Clock.h"
#include "dialogs/WidgetValues.h"

void FlashFieldHint(const IPanelControlData* panel, WidgetID field, const char* hintKey, const PMString& restore) {
    PMString hint(hintKey, PMString::kTranslateDuringCall);
    // The key is already translated at this point; clearing the mark keeps the result from being
    // looked up again as a key.
    hint.SetTranslatable(false);
    SetWidgetTextTranslatable(panel, field, hint, false);
    SetWidgetRange(panel, field, 0, hint.CharCount());
    if (InterfacePtr<ISystemBeep> beep(GetExecutionContextSession(), IID_ISYSTEMBEEP); beep) beep->Beep();
    uint32_t finalTicks = 0;
    DelayTicks(30, &finalTicks);
    SetWidgetTextTranslatable(panel, field, restore, false);
    SetWidgetRange(panel, field, 0, restore.CharCount());
}

PMString StripBlanks(const PMString& text) {
    const std::u16string& s = text.UTF16();
    std::size_t from = 0, to = s.size();
    while (from < to && s[from] <= 32) ++from;
    while (to > from && s[to - 1] <= 32) --to;
    // Text of blanks alone leaves both ends equal and gives an empty string.
    return PMString(std::u16string_view(s).substr(from, to - from), PMString::kNoTranslate);
}
