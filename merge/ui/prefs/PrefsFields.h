// Preference widgets that each show one field of the preferences block,
// named by its byte offset: a table of them fills a dialog, reads it back
// and copies just those fields between two blocks.
#pragma once

#include <cstdint>

#include "IDs.h"
#include "core/prefs/VNCVAppPrefsRec.h"

class IPanelControlData;

enum class PrefsFieldKind : uint8_t {
    kBox,       // uint8, on when not 0
    kPopup16,   // int16, drop-down item + 1
    kText255,   // length-prefixed text of 256 bytes
    kText3,     // length-prefixed text of 4 bytes: longer typing is cut to 3
    kInt32Text  // int32 as decimal text (not a number: 0)
};

struct PrefsField {
    WidgetID widget;
    uint32_t offset;
    PrefsFieldKind kind;
};

void FillPrefsFields(const IPanelControlData* panel, const VNCVAppPrefsRec& prefs, const PrefsField* fields,
                     int count);
void StorePrefsFields(const IPanelControlData* panel, VNCVAppPrefsRec* prefs, const PrefsField* fields, int count);
void CopyPrefsFields(VNCVAppPrefsRec* to, const VNCVAppPrefsRec& from, const PrefsField* fields, int count);
// The int32 at `offset`.
int32_t PrefsInt32At(const VNCVAppPrefsRec& prefs, uint32_t offset);

template <int N>
void FillPrefsFields(const IPanelControlData* panel, const VNCVAppPrefsRec& prefs, const PrefsField (&fields)[N]) {
    FillPrefsFields(panel, prefs, fields, N);
}
template <int N>
void StorePrefsFields(const IPanelControlData* panel, VNCVAppPrefsRec* prefs, const PrefsField (&fields)[N]) {
    StorePrefsFields(panel, prefs, fields, N);
}
template <int N>
void CopyPrefsFields(VNCVAppPrefsRec* to, const VNCVAppPrefsRec& from, const PrefsField (&fields)[N]) {
    CopyPrefsFields(to, from, fields, N);
}
