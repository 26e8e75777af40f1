// The drop-down list helpers of the dialogs and panels.
//
// Conventions as in WidgetValues.h: (panel, widget ID) first, the widget
// found at any depth, nothing done (or the value in brackets answered) when
// the panel, the widget, its item list or its selection is missing. Indexes
// are item positions from 0; IStringListControlData::kEnd (-2), like any
// index outside the list, appends. An item may be translatable: its shown
// text is then its key's text, and the searches compare that.
//
// A bracketed item is one whose text begins with "<" and ends with ">":
// dialogs show with it a value that is not one of the list's own entries
// (a name stored in a record that no longer exists); real entries never
// begin with "<". Selecting here never notifies the list's observers.
// Main thread only.
#pragma once

#include <cstdint>

#include "IDs.h"
#include "PMString.h"
#include "strings/PStr255.h"

class IPanelControlData;

// The number of items [-1].
int32_t GetDropDownCount(const IPanelControlData* panel, WidgetID id);
// The selected index, -1 when none [-1].
int32_t GetDropDownSelection(const IPanelControlData* panel, WidgetID id);
// The item's text as stored (translatable marks kept). An index of -1 is
// replaced by the selected index; with nothing selected, or an index not
// below the count, the index becomes -1 and the result is empty.
void GetDropDownItemText(PMString& result, const IPanelControlData* panel, WidgetID id, int32_t* index);
// Selects the item when the list has at least one item.
void SelectDropDownItem(const IPanelControlData* panel, WidgetID id, int32_t index);
// Selects the item only when nothing is selected.
void SelectDropDownItemIfNone(const IPanelControlData* panel, WidgetID id, int32_t index);
// With `select` selects the item, otherwise clears the selection, telling
// the observers when `notify` is set; the list's answer [false].
bool SelectDropDownItemEx(const IPanelControlData* panel, WidgetID id, int32_t index, bool select, bool notify);
// Enables (flag not 0) or disables one item.
void EnableDropDownItem(const IPanelControlData* panel, WidgetID id, int32_t index, int16_t flag);
// Removes one item, redrawing and notifying; nothing for an index outside
// the list.
void RemoveDropDownItem(const IPanelControlData* panel, WidgetID id, int32_t index);

// Adds an item at the index.
void AddDropDownItem(const IPanelControlData* panel, WidgetID id, const PMString& text, int32_t index);
// Adds an item made from the length-prefixed text (platform encoding).
void AddDropDownItemPStr(const IPanelControlData* panel, WidgetID id, const PStr255 text, int32_t index,
                         bool translatable);
// Adds an item whose string is the key, translated at once with `translate`
// (else kept as a translatable key).
void AddDropDownItemKey(const IPanelControlData* panel, WidgetID id, const char* key, int32_t index, bool translate);
// Removes every item.
void ClearDropDownList(const IPanelControlData* panel, WidgetID id);
// The shown text of the item (-1: the selected one) in the platform
// encoding, at most capacity - 1 bytes (and 255); empty when there is no
// such item.
void GetDropDownItemPStr(const IPanelControlData* panel, WidgetID id, int32_t index, PStr255 out, int32_t capacity);
// True when an item's shown text equals the text (exact).
bool DropDownContainsText(const IPanelControlData* panel, WidgetID id, const PMString& text);
// Selects the first item whose shown text equals the text (ignoring case
// without `caseSensitive`); its index, or -1 (an empty text: -1 at once).
int32_t SelectDropDownItemByText(const IPanelControlData* panel, WidgetID id, const PMString& text,
                                 bool caseSensitive);
// The same with a length-prefixed text (platform encoding, not translated).
int32_t SelectDropDownItemByPStr(const IPanelControlData* panel, WidgetID id, const PStr255 text, bool caseSensitive);
// Adds "<" + text + ">" (the text translated first when translatable; the
// whole cut to 255 bytes) as a plain item at the index.
void SetDropDownItemPStrAt(const IPanelControlData* panel, WidgetID id, const PStr255 text, int32_t index,
                           bool translatable);
// Removes every item whose text begins with "<", from the last to the first.
void RemoveBracketedDropDownItems(const IPanelControlData* panel, WidgetID id);
// As GetDropDownItemPStr, without any "<" and ">" bytes.
void GetDropDownSelectionPStr(const IPanelControlData* panel, WidgetID id, int32_t index, PStr255 out,
                              int32_t capacity);
// Selects the item equal to the text (ignoring case); when there is none,
// adds the text bracketed and selects that, setting *added to 1. Removes
// the bracketed items first, so a list never holds more than one that this
// added. The selected index, or -1 (nothing changed) for an empty text.
int32_t SelectOrAddDropDownItemPStr(const IPanelControlData* panel, WidgetID id, const PStr255 text, bool translatable,
                                    uint8_t* added);
