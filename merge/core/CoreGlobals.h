// The plug-in core's process-wide flags (16-bit words). Start-up leaves them
// as they are; all are 0 when the plug-in loads. Main thread only.
#pragma once

#include <cstdint>

// Set while the idle task's run operation runs, so that a nested call (a
// step that shows an alert or dialog lets the host run idle tasks) returns
// at once.
extern int16_t idleTaskBusy;
// Set once the idle task's one-time copy-fit probe has run.
extern int16_t copyFitProbeDone;
// 1: the next idle call redraws the views of the open documents and clears
// it. Set after links or their display changed.
extern int16_t viewsNeedRedraw;
// 1 when the host workspace's default language is "English" (the variable
// links panel picks its width by it).
extern int16_t uiLanguageIsEnglish;

// The same words under the names the panels and dialogs use.
inline int16_t& IdleRedrawRequest = viewsNeedRedraw;
inline int16_t& HostLanguageIsEnglish = uiLanguageIsEnglish;
