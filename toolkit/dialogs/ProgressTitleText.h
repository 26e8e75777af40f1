// A progress title as the progress window shows it, translated once for
// all the steps of one operation: a walk shows its title at every tenth of
// its items. The title is set before the first step and not changed after.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "strings/PStr255.h"

class ProgressTitleText {
public:
    const uint8_t* Of(const PMString& title);

private:
    PStr255 text_{};
    bool made_ = false;
};
