// SectionSettings: how a section numbers its pages.
//
// A section starts at a page and runs to the page before the next section's
// start. With autoNumber set it continues the numbering of the section before
// it (the first section then starts at 1); otherwise its start page shows
// startNumber. Numbers are written in the numbering style (one of the
// classes kArabicNumberingBoss .. kLowerLetterNumberingBoss). The prefix is
// the section's name for page labels; includePrefix also puts it before the
// page numbers the section shows. The marker is the section's marker text.
#pragma once

#include <cstdint>

#include "HostConstants.h"
#include "PMString.h"
#include "UID.h"

struct SectionSettings {
    UID startPage;
    bool autoNumber = true;
    int32_t startNumber = 1;
    ClassID style = kArabicNumberingBoss;
    PMString prefix;
    PMString marker;
    bool includePrefix = false;

    friend bool operator==(const SectionSettings&, const SectionSettings&) = default;
};
