/*
 * Owns the one preferences block, all zero until something fills it.
 */
#include "core/prefs/VNCVAppPrefsRec.h"

VNCVAppPrefsRec& AppPrefs() {
    static VNCVAppPrefsRec prefs{};
    return prefs;
}
