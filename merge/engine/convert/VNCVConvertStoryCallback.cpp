/*
 * Runs the tag parser over each story it is handed and shows how much of the text is done. The
 * window is opened in the constructor, updated after each story and ended in the destructor, all
 * under the same showProgress test.
 */
#include "engine/convert/VNCVConvertStoryCallback.h"

#include <utility>

#include "dialogs/ProgressWindow.h"
#include "links/texttags/TextTagApply.h"
#include "strings/PMStringConversions.h"

VNCVConvertStoryCallback::VNCVConvertStoryCallback(int16_t progress, int32_t total, PMString progressTitle) {
    showProgress = progress;
    itemTotal = total;
    title = std::move(progressTitle);
    if (showProgress) ShowProgressWindowKey(title.GetUTF8String().c_str(), 0, 1, 0, 0, 0);
}

VNCVConvertStoryCallback::~VNCVConvertStoryCallback() {
    if (showProgress) ShowProgressWindow(nullptr, -1, 1, 0, 0, 0);
}

int32_t VNCVConvertStoryCallback::ProcessStory(ITextModel* story, int32_t* start, int32_t* length, UIDRef,
                                               int16_t*) {
    if (!story || !start || !length) return 1;
    // The parser reports its own failures; one story's do not stop the others.
    ParseDataTagsInText(story, *start, *length);
    itemsDone += *length;
    if (showProgress) {
        // Multiplied in 64 bits, since 30,000,000 characters times 100 would overflow 32. A total
        // of 0 counts as done, 100 percent.
        percent = itemTotal != 0 ? static_cast<int32_t>(int64_t{itemsDone} * 100 / itemTotal) : 100;
        // Translate changes the string in place, so it works on a copy and the title stays as
        // given.
        PMString shown = title;
        shown.Translate();
        PStr255 text;
        CopyPMStringToPStr(shown, text, 255);
        // Shows at least 1: 5 of 1000 characters come to 0 percent.
        ShowProgressWindow(text, static_cast<int16_t>(percent < 1 ? 1 : percent), 1, 0, 0, 0);
    }
    return 0;
}
