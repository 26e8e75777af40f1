/*
 * Gives the flag words their single definition, each starting at 0.
 */
#include "core/CoreGlobals.h"

int16_t idleTaskBusy = 0;
int16_t copyFitProbeDone = 0;
int16_t viewsNeedRedraw = 0;
int16_t uiLanguageIsEnglish = 0;
