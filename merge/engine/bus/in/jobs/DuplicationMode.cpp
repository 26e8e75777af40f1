/*
 * Turns a client's duplication code into two preference fields through a small table.
 */
#include "engine/bus/in/jobs/DuplicationMode.h"

#include "core/prefs/AppPrefs.h"

int16_t SetDuplicationMode(const int32_t* code) {
    if (!code) return 0;
    struct Mapping {
        int32_t setting;
        int16_t stacked;
    };
    // The index is the client's code: 2 gives setting 5, while 4 gives setting 1 as 0 does, but
    // with stacked 1.
    static constexpr Mapping kByCode[] = {{1, 0}, {3, 0}, {5, 0}, {4, 0}, {1, 1}};
    if (*code < 0 || *code > 4) return kBusBadDuplicationCode;
    VNCVAppPrefsRec& prefs = AppPrefs();
    prefs.duplicationModeSetting = kByCode[*code].setting;
    prefs.recordDuplicationOn = kByCode[*code].stacked;
    return 0;
}
