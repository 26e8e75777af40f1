/*
 * Resolves the document a call names and stores pass order and copy fit in the shared preferences,
 * checking each value before it is stored. Nothing here writes the preferences out.
 */
#include "engine/bus/in/jobs/JobOptions.h"

#include "PersistUtils.h"
#include "dialogs/PlugInDialogs.h"
#include "core/prefs/AppPrefs.h"
#include "engine/bus/out/DriverManagerCalls.h"

InterfacePtr<IDocument> BusCallDocument(const UIDRef* ref) {
    if (!ref) return InterfacePtr<IDocument>();
    if (ref->GetDataBase() && ref->GetUID() != kInvalidUID)
        return InterfacePtr<IDocument>(InstantiateAs<IDocument>(*ref));
    return InterfacePtr<IDocument>(GetFrontDocument());
}

int16_t ApplyMergePassOrder(int32_t order) {
    // The unsigned cast turns a negative order into a very large one, so one comparison refuses
    // both ends.
    if (static_cast<uint32_t>(order) > 2) return kBusBadPassOrder;
    AppPrefs().mergePassOrder = static_cast<int16_t>(order);
    return 0;
}

int16_t ApplyCopyFitValue(int32_t value) {
    VNCVAppPrefsRec& prefs = AppPrefs();
    if (value == -2) return 0;
    // Only the switch is cleared; copyFitSetting keeps its last value.
    if (value == -1) {
        prefs.copyFitOn = 0;
        return 0;
    }
    if (value < 0 || value > 10) return kBusBadCopyFit;
    prefs.copyFitOn = 1;
    prefs.copyFitSetting = static_cast<int16_t>(value == 0 ? 12 : value);
    if (prefs.copyFitSetting != 12) SelectCopyFitEntry(prefs.copyFitSetting);
    return 0;
}
