/*
 * Wraps one heap copy of the preferences record; when the allocation fails the pointer stays null,
 * and taking or writing back then does nothing.
 */
#include "ui/reports/ReportDialogPrefs.h"

#include <new>

#include "core/prefs/AppPrefs.h"
#include "system/SystemServices.h"

std::unique_ptr<VNCVAppPrefsRec> AllocateReportPrefsCopy() {
    std::unique_ptr<VNCVAppPrefsRec> copy(new (std::nothrow) VNCVAppPrefsRec());
    if (!copy) SysBeep(1);
    return copy;
}

void TakeReportPrefs(VNCVAppPrefsRec* copy) {
    if (copy) *copy = AppPrefs();
}

void WriteBackReportPrefs(const VNCVAppPrefsRec* copy) {
    if (!copy) return;
    AppPrefs() = *copy;
    WriteAppPrefs();
}
