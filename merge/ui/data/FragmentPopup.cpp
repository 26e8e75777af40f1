/*
 * Rebuilds the drop-down and walks the module's list by index until a call gives no answer, a
 * non-zero status or a negative index. The selection waits until the walk is over, because the
 * stored fragment may turn up anywhere in the list or not at all.
 */
#include "ui/data/FragmentPopup.h"

#include <string_view>

#include "IStringListControlData.h"
#include "dialogs/DropDowns.h"
#include "memory/Pointers.h"
#include "records/sources/DataSourceModules.h"
#include "strings/PStrCompare.h"
#include "strings/UTF8.h"

// A name the module hands back is the module's text: it is cut to what a
// setting holds (255 bytes, never inside a character) and its block freed
// whatever the answer was.
void FillFragmentPopup(const IPanelControlData* panel, WidgetID popup, const char* firstItemKey, bool sql,
                       const uint8_t* source, const FlaggedText256& stored) {
    ClearDropDownList(panel, popup);
    AddDropDownItemKey(panel, popup, firstItemKey, 0, true);
    int32_t remembered = -1;
    const auto* name = reinterpret_cast<const char*>(source + 1);
    // The call may move the index it is given, so the next one starts just after the index it
    // handed back, while item counts rows. Row 0 is the first item, so the first fragment is row
    // 1.
    for (int32_t k = 0, item = 1; k >= 0; ++item) {
        char* entry = nullptr;
        int32_t length = 0;
        int16_t status = 0;
        int32_t index = k;
        const bool answered = sql ? SqlListStatements(name, source[0], &index, &entry, &length, &status)
                                  : HttpListStatements(name, source[0], &index, &entry, &length, &status);
        PStr255 fragment{};
        if (entry && length > 0)
            CopyUTF8ToPStr(std::string_view(entry, static_cast<std::size_t>(length)), fragment, sizeof fragment);
        DisposePtr(entry);
        if (!answered || status != 0 || index < 0) break;
        AddDropDownItemPStr(panel, popup, fragment, IStringListControlData::kEnd, false);
        // The first match wins; a later duplicate does not move the selection.
        if (remembered < 0 && stored.on && SamePStrBytes(fragment, stored.text)) remembered = item;
        k = index + 1;
    }
    if (remembered >= 0) {
        SelectDropDownItem(panel, popup, remembered);
    } else if (stored.on && stored.text[0] != 0) {
        // Appended at the end, so its row is the new count less one.
        AddDropDownItemPStr(panel, popup, stored.text, IStringListControlData::kEnd, false);
        SelectDropDownItem(panel, popup, GetDropDownCount(panel, popup) - 1);
    } else {
        SelectDropDownItem(panel, popup, 0);
    }
}
