/*
 * Holds the pointer the preference sub-dialogs share and makes the private preferences copy each
 * edits.
 */
#include "ui/prefs/PrefsSource.h"

#include <new>

#include "core/prefs/AppPrefs.h"
#include "system/SystemServices.h"

VNCVAppPrefsRec* PrefsDialogSource = nullptr;

std::unique_ptr<VNCVAppPrefsRec> NewPrefsCopy() {
    std::unique_ptr<VNCVAppPrefsRec> copy(new (std::nothrow) VNCVAppPrefsRec(AppPrefs()));
    if (!copy) SysBeep(0);
    return copy;
}
