/*
 * Translates a title on the first call and answers the same stored text from then on, whatever
 * title is passed.
 */
#include "dialogs/ProgressTitleText.h"

#include "strings/PMStringConversions.h"

const uint8_t* ProgressTitleText::Of(const PMString& title) {
    if (!made_) {
        PMString shown = title;
        shown.Translate();
        CopyPMStringToPStr(shown, text_, 255);
        made_ = true;
    }
    return text_;
}
