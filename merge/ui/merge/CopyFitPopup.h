// The copy-fit and rules drop-downs that the merge dialog and the
// process-document dialog share: filled from the outside copy-fitting
// module's names, set from and stored into a preferences block (bytes
// 3125/3126 the copy-fit choice, 19644 whether the module answered, 19041
// and 19042 the three-way rules option). Main thread only.
#pragma once

#include "IDs.h"
#include "core/prefs/VNCVAppPrefsRec.h"

class IPanelControlData;

// With the module present, entries 1..n-3 take the module's non-empty
// names and entry n-2 the "other module" text; without it the drop-down
// holds the "not installed" entry alone.
void FillCopyFitPopup(const IPanelControlData* panel, WidgetID popup, const VNCVAppPrefsRec& prefs);
// Selects the stored choice (entry 0 when none); with `tell`, the module
// hears a stored choice other than entry 12.
void SelectCopyFitPopup(const IPanelControlData* panel, WidgetID popup, const VNCVAppPrefsRec& prefs, bool tell);
// Entry 0 off, 1 on, 2 on in its second setting.
void SelectRulesPopup(const IPanelControlData* panel, WidgetID popup, const VNCVAppPrefsRec& prefs);
// Stores both choices; the copy-fit choice only while the module is present.
void StoreCopyFitAndRules(const IPanelControlData* panel, WidgetID copyFit, WidgetID rules, VNCVAppPrefsRec& prefs);
