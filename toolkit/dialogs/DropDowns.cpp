/*
 * Reads, fills and selects in drop-down lists, whose strings and selection are two separate host
 * interfaces fetched again for each call. Text searches meet in FindItem, which compares
 * translated text, and FindAndSelect adds the selection to it. The length-prefixed variants
 * convert their text and then use the same paths. SelectOrAddDropDownItemPStr combines them: it
 * clears the bracketed items, tries the entries that remain, and only then adds and selects a
 * bracketed one.
 */
#include "dialogs/DropDowns.h"

#include <algorithm>

#include "IDropDownListController.h"
#include "IStringListControlData.h"
#include "dialogs/WidgetLookup.h"
#include "strings/PMStringConversions.h"

namespace {

InterfacePtr<IStringListControlData> Items(const IPanelControlData* panel, WidgetID id) {
    return QueryWidgetData<IStringListControlData>(panel, id);
}

InterfacePtr<IDropDownListController> Selection(const IPanelControlData* panel, WidgetID id) {
    return QueryWidgetData<IDropDownListController>(panel, id);
}

// Takes its argument by value, so the translation changes a copy and the caller's string keeps its
// key.
PMString Shown(PMString text) {
    text.Translate();
    return text;
}

bool SameText(const PMString& a, const PMString& b, bool caseSensitive) { return a.Compare(caseSensitive, b) == 0; }

// The index of the first item whose shown text equals `text`, or -1.
int32_t FindItem(const IStringListControlData* items, const PMString& text, bool caseSensitive) {
    for (int32_t i = 0; i < items->Length(); ++i)
        if (SameText(Shown(items->GetString(i)), text, caseSensitive)) return i;
    return -1;
}

int32_t FindAndSelect(const IPanelControlData* panel, WidgetID id, const PMString& text, bool caseSensitive) {
    auto items = Items(panel, id);
    auto selection = Selection(panel, id);
    // Both interfaces are required before the search, so an index of 0 or more means that the item
    // was found and Select was called on it.
    if (!items || !selection || text.IsEmpty()) return -1;
    const int32_t index = FindItem(items, text, caseSensitive);
    if (index >= 0) selection->Select(index, true, false);
    return index;
}

// The text is made untranslatable, so a stored name that happens to equal a string key is still
// compared and shown literally.
PMString PlainText(const PStr255 text) {
    PMString result;
    MakePMStringFromPStr(result, text, false);
    return result;
}

// The shown text of item `index` (-1: the selected one), or empty.
PMString ShownItemText(const IPanelControlData* panel, WidgetID id, int32_t index) {
    PMString text;
    // The index here is this function's own copy. The selected index or -1 written back through
    // the pointer does not reach the caller.
    GetDropDownItemText(text, panel, id, &index);
    return Shown(text);
}

}  // namespace

int32_t GetDropDownCount(const IPanelControlData* panel, WidgetID id) {
    auto items = Items(panel, id);
    return items ? items->Length() : -1;
}

int32_t GetDropDownSelection(const IPanelControlData* panel, WidgetID id) {
    auto selection = Selection(panel, id);
    return selection ? selection->GetSelected() : -1;
}

void GetDropDownItemText(PMString& result, const IPanelControlData* panel, WidgetID id, int32_t* index) {
    result = PMString();
    if (!index) return;
    auto items = Items(panel, id);
    // Without an item list the result is empty but the caller's index stays as it was; the -1 is
    // written only after the list was found.
    if (!items) return;
    // Resolved before the range check, which then also catches the -1 of an empty selection. In a
    // list of three with item 2 selected, -1 becomes 2, while 3 becomes -1 with empty text.
    if (*index == -1) *index = GetDropDownSelection(panel, id);
    if (*index < 0 || *index >= items->Length()) {
        *index = -1;
        return;
    }
    result = items->GetString(*index);
}

void SelectDropDownItem(const IPanelControlData* panel, WidgetID id, int32_t index) {
    auto items = Items(panel, id);
    auto selection = Selection(panel, id);
    if (items && selection && items->Length() > 0) selection->Select(index, true, false);
}

void SelectDropDownItemIfNone(const IPanelControlData* panel, WidgetID id, int32_t index) {
    auto selection = Selection(panel, id);
    if (selection && selection->GetSelected() == IDropDownListController::kNoSelection)
        selection->Select(index, true, false);
}

bool SelectDropDownItemEx(const IPanelControlData* panel, WidgetID id, int32_t index, bool select, bool notify) {
    auto selection = Selection(panel, id);
    if (!selection) return false;
    return select ? selection->Select(index, true, notify) : selection->Deselect(true, notify);
}

void EnableDropDownItem(const IPanelControlData* panel, WidgetID id, int32_t index, int16_t flag) {
    if (auto selection = Selection(panel, id)) selection->EnableItem(index, flag != 0);
}

void RemoveDropDownItem(const IPanelControlData* panel, WidgetID id, int32_t index) {
    auto items = Items(panel, id);
    if (items && index >= 0 && index < items->Length()) items->RemoveString(index, true, true);
}

void AddDropDownItem(const IPanelControlData* panel, WidgetID id, const PMString& text, int32_t index) {
    if (auto items = Items(panel, id)) items->AddString(text, index);
}

void AddDropDownItemPStr(const IPanelControlData* panel, WidgetID id, const PStr255 text, int32_t index,
                         bool translatable) {
    PMString item;
    MakePMStringFromPStr(item, text, translatable);
    AddDropDownItem(panel, id, item, index);
}

void AddDropDownItemKey(const IPanelControlData* panel, WidgetID id, const char* key, int32_t index, bool translate) {
    if (!key) return;
    PMString item(key, translate ? PMString::kTranslateDuringCall : PMString::kDontTranslateDuringCall);
    AddDropDownItem(panel, id, item, index);
}

void ClearDropDownList(const IPanelControlData* panel, WidgetID id) {
    if (auto items = Items(panel, id)) items->Clear();
}

void GetDropDownItemPStr(const IPanelControlData* panel, WidgetID id, int32_t index, PStr255 out, int32_t capacity) {
    if (!out) return;
    out[0] = 0;
    // The capacity includes the length byte: 32 leaves room for 31 bytes of text.
    CopyPMStringToPStr(ShownItemText(panel, id, index), out, capacity - 1);
}

// The text goes into the comparison as given, whereas SelectDropDownItemByText translates it
// first.
bool DropDownContainsText(const IPanelControlData* panel, WidgetID id, const PMString& text) {
    auto items = Items(panel, id);
    return items && FindItem(items, text, true) >= 0;
}

int32_t SelectDropDownItemByText(const IPanelControlData* panel, WidgetID id, const PMString& text,
                                 bool caseSensitive) {
    return FindAndSelect(panel, id, Shown(text), caseSensitive);
}

int32_t SelectDropDownItemByPStr(const IPanelControlData* panel, WidgetID id, const PStr255 text, bool caseSensitive) {
    return FindAndSelect(panel, id, PlainText(text), caseSensitive);
}

void SetDropDownItemPStrAt(const IPanelControlData* panel, WidgetID id, const PStr255 text, int32_t index,
                           bool translatable) {
    PMString inner;
    MakePMStringFromPStr(inner, text, translatable);
    PMString bracketed("<", PMString::kNoTranslate);
    bracketed.Append(Shown(inner));
    bracketed.Append(U'>');
    PStr255 bytes;
    // The pass through PStr255 limits the item to 255 bytes and to what the platform encoding can
    // hold, so reading it back as bytes later matches it. A 254-byte text loses its closing
    // bracket in the cut, but the removal below tests only the opening one.
    CopyPMStringToPStr(bracketed, bytes, kPStrMaxLength);
    AddDropDownItem(panel, id, PlainText(bytes), index);
}

void RemoveBracketedDropDownItems(const IPanelControlData* panel, WidgetID id) {
    auto items = Items(panel, id);
    if (!items) return;
    // Walks backwards because a removal shifts the items after it. With bracketed items at 1 and
    // 2, a forward walk would remove 1, find the other moved into its place and step over it.
    for (int32_t i = items->Length() - 1; i >= 0; --i) {
        const PMString text = Shown(items->GetString(i));
        if (!text.IsEmpty() && text.GetChar(0) == U'<') items->RemoveString(i);
    }
}

void GetDropDownSelectionPStr(const IPanelControlData* panel, WidgetID id, int32_t index, PStr255 out,
                              int32_t capacity) {
    if (!out) return;
    PStr255 all;
    // The full text is read first and shortened only while the brackets are dropped, so they use
    // up no room. With capacity 6, "<Draft>" gives "Draft"; cutting first would leave "Draf".
    GetDropDownItemPStr(panel, id, index, all, kPStrMaxLength + 1);
    // A capacity of 1 or less gives no room, and the result is then just a zero length byte.
    const int32_t room = std::clamp(capacity - 1, 0, static_cast<int32_t>(kPStrMaxLength));
    out[0] = 0;
    for (int32_t i = 1; i <= all[0] && out[0] < room; ++i)
        if (all[i] != '<' && all[i] != '>') out[++out[0]] = all[i];
}

int32_t SelectOrAddDropDownItemPStr(const IPanelControlData* panel, WidgetID id, const PStr255 text, bool translatable,
                                    uint8_t* added) {
    if (!text || text[0] == 0) return -1;
    // Set to 0 before the search, so it becomes 1 only when a bracketed item was added and
    // selected. An empty text returns earlier and leaves it unwritten.
    if (added) *added = 0;
    // Done before the search, so the index returned belongs to the shortened list. The bracketed
    // items go even when the text then matches a real entry.
    RemoveBracketedDropDownItems(panel, id);
    const int32_t found = SelectDropDownItemByPStr(panel, id, text, false);
    if (found >= 0) return found;
    SetDropDownItemPStrAt(panel, id, text, IStringListControlData::kEnd, translatable);
    PStr255 bracketed;
    // The new item was appended, so it is the last one. Its text is read back, since translation,
    // brackets and the cut can make it differ from the argument. Without a list the count is -1,
    // the text comes back empty and the search answers -1.
    GetDropDownItemPStr(panel, id, GetDropDownCount(panel, id) - 1, bracketed, kPStrMaxLength + 1);
    const int32_t index = SelectDropDownItemByPStr(panel, id, bracketed, true);
    if (index >= 0 && added) *added = 1;
    return index;
}
