/*
 * Renumbers the link keys of page items in the order in which the items lie on the page. The entry
 * point gathers items for the chosen scope into a list, which is sorted in place by position and
 * then numbered from front to back. The sort first orders all items along one axis, cuts them into
 * rows or columns and orders each of those along the other axis. The next free number is handed
 * back from each list, so that numbering can run on from spread to spread.
 */
#include "docops/documents/SequencePageItems.h"

#include <cmath>
#include <vector>

#include "CmdUtils.h"
#include "ICommandSequence.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "ILayoutControlData.h"
#include "ISpreadList.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "UIDRef.h"
#include "alerts/MessageKeys.h"
#include "core/prefs/AppPrefs.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "dialogs/ProgressWindow.h"
#include "docops/documents/DocumentQueries.h"
#include "docops/items/LayoutViews.h"
#include "engine/convert/ItemLinkOperations.h"
#include "engine/convert/SelectionSuiteWrappers.h"
#include "engine/state/pictures/PlacedPictureCache.h"
#include "engine/walk/FrameProofCallbacks.h"
#include "records/sources/RecordEngine.h"
#include "strings/Numbers.h"

namespace {

struct SequencedItem {
    UID uid;
    double top, left;
};

// A distance in points as the sort compares it: 1/65536 pt, rounded.
int32_t SequenceUnits(double points) { return static_cast<int32_t>(std::floor(points * 65536.0 + 0.5)); }

enum class SequenceSortKey { TopUp, TopDown, LeftUp, LeftDown };

// True when x must come before y.
bool SequencePrecedes(SequenceSortKey key, const SequencedItem& x, const SequencedItem& y) {
    // The difference is rounded, not each position: tops 0.000005 pt apart give 0.33 units, which
    // rounds to 0, and neither item precedes the other. The strict comparison keeps such equal
    // items from being moved past each other.
    switch (key) {
        case SequenceSortKey::TopUp: return SequenceUnits(y.top - x.top) > 0;
        case SequenceSortKey::TopDown: return SequenceUnits(x.top - y.top) > 0;
        case SequenceSortKey::LeftUp: return SequenceUnits(y.left - x.left) > 0;
        case SequenceSortKey::LeftDown: return SequenceUnits(x.left - y.left) > 0;
    }
    return false;
}

// A shell sort over items[first, first + count): equal keys keep their
// order within one gap pass.
void ShellSortSequence(SequenceSortKey key, std::vector<SequencedItem>& items, int32_t first, int32_t count) {
    int32_t h = 1;
    // Below 18 items the gap stays 1 and this is a plain insertion sort. For 100 items, count / 9
    // is 11, so h grows to 4 and then 13, and the passes run with gaps 13, 4 and 1.
    if (count / 9 >= 2) {
        while (3 * h + 1 < count / 9) h = 3 * h + 1;
        h = 3 * h + 1;
    }
    for (; h >= 1; h /= 3) {
        for (int32_t p = h; p < count; ++p) {
            const SequencedItem moving = items[first + p];
            int32_t q = p;
            // Indexes are relative to `first`, and q >= h keeps the shifting inside the range, so
            // sorting one row cannot disturb its neighbours.
            while (q >= h && SequencePrecedes(key, moving, items[first + q - h])) {
                items[first + q] = items[first + q - h];
                q -= h;
            }
            items[first + q] = moving;
        }
    }
}

// The number the next item gets, passed from list to list.
int32_t SequenceList(const VNCVAppPrefsRec& settings, UIDList* list, int32_t start) {
    // An empty list uses up no number, so a spread without matching items leaves no hole in the
    // keys.
    if (list->IsEmpty()) return start;
    SortItemsByPosition(settings.sequenceOrder, settings.sequenceGridSize, list);
    return NumberSequencedItems(start, settings.sequenceStep, settings.sequenceProofItems ? 1 : 0, *list,
                                settings.sequenceItemKind);
}

}  // namespace

void SortItemsByPosition(int32_t order, int32_t gridSize, UIDList* list) {
    if (!list || list->Length() < 2) return;
    std::vector<SequencedItem> items;
    items.reserve(static_cast<size_t>(list->Length()));
    for (int32_t i = 0; i < list->Length(); ++i) {
        const PMRect bounds = GetItemSpreadBounds(list->GetRef(i));
        items.push_back({list->At(i), bounds.Top(), bounds.Left()});
    }
    const bool rows = order >= 1 && order <= 4;
    const bool known = order >= 1 && order <= 8;
    // Rows sort by top first and by left edge within a row, columns the other way round. Order 2,
    // for example, gives TopUp and then LeftDown: rows from the top, each read from right to left.
    SequenceSortKey primary = SequenceSortKey::LeftDown, secondary = SequenceSortKey::LeftDown;
    if (rows) {
        primary = order <= 2 ? SequenceSortKey::TopUp : SequenceSortKey::TopDown;
        secondary = order % 2 == 1 ? SequenceSortKey::LeftUp : SequenceSortKey::LeftDown;
    } else if (known) {
        primary = order == 5 || order == 7 ? SequenceSortKey::LeftUp : SequenceSortKey::LeftDown;
        secondary = order <= 6 ? SequenceSortKey::TopUp : SequenceSortKey::TopDown;
    }
    const int32_t count = static_cast<int32_t>(items.size());
    if (known) ShellSortSequence(primary, items, 0, count);

    // Cut into rows (or columns) at the tolerance, each sorted across.
    const int32_t tolerance = SequenceUnits(gridSize * 0.5);
    // The sign is turned for descending sorts, so that in a known order the distance from the
    // first item of a row grows along the list either way.
    auto offset = [&](const SequencedItem& from, const SequencedItem& to) {
        const double d = rows ? to.top - from.top : to.left - from.left;
        const bool ascending = primary == SequenceSortKey::TopUp || primary == SequenceSortKey::LeftUp;
        return SequenceUnits(ascending ? d : -d);
    };
    int32_t rowStart = 0;
    for (int32_t i = 1; i <= count; ++i) {
        // With a grid size of 10 the tolerance is 5 pt. Tops of 100, 104 and 107 give a row of the
        // first two, since 107 is measured from 100 and not from 104, and a new row starts at 107.
        // The extra turn at i == count closes the last row.
        if (i < count && offset(items[rowStart], items[i]) <= tolerance) continue;
        if (i - rowStart >= 2) ShellSortSequence(secondary, items, rowStart, i - rowStart);
        rowStart = i;
    }

    UIDList sorted(list->GetDataBase());
    for (const SequencedItem& item : items) sorted.Append(item.uid);
    *list = sorted;
}

// With start 10 and step 5, three items get 10, 15 and 20, and the result is 25.
int32_t NumberSequencedItems(int32_t start, int32_t step, int16_t proof, const UIDList& list, int32_t kind) {
    PStr255 message = {0};
    GetMessagePStr(message, 228);
    ShowProgressWindow(message, 0, 1, 0, 0, 0);
    const int32_t count = list.Length();
    // With 25 items the progress is updated at every second one; lists shorter than 20 update it
    // at each item.
    const int32_t every = count / 10 > 1 ? count / 10 : 1;
    int32_t n = start;
    for (int32_t i = 0; i < count; ++i) {
        const UIDRef item = list.GetRef(i);
        InterfacePtr<IHierarchy> hierarchy(InstantiateAs<IHierarchy>(item));
        // Leaves before n is advanced, so the result is the number this item would have had. Items
        // numbered earlier keep their new keys.
        if (!hierarchy) break;
        PStr255 key = {0};
        NumToPStr(n, key);
        ChangeKeysInPageItem(item, key, static_cast<int16_t>(kind));
        if (proof) {
            ProofShowKeyFlag = 1;
            ProofDocument(item);
        }
        if (i % every == 0) ShowProgressWindow(message, static_cast<int16_t>(i * 100 / count), 1, 0, 0, 0);
        n += step;
    }
    ShowProgressWindow(message, -1, 1, 0, 0, 0);
    return n;
}

void SequencePageItems(IDocument* document, IActiveContext* context) {
    // A copy, so the whole run works with the same settings even if the preferences change
    // meanwhile.
    const VNCVAppPrefsRec settings = AppPrefs();
    ICommandSequence* sequence = CmdUtils::BeginCommandSequence();
    if (sequence) sequence->SetName(PMString("0x1B9E00kVNCVSequencePageItemsDialogTitleKey"));
    const int16_t keepGroups = settings.sequenceKeepGroupsWhole ? 1 : 0;
    const int32_t kind = settings.sequenceItemKind;
    UIDList list;
    switch (settings.sequenceScope) {
        case 1:
            EngineStatus = GetSelectedFramesViaFrameSuite(context, &list, EngineStatus);
            ExpandAndFilterItems(&list, kind, keepGroups);
            SequenceList(settings, &list, settings.sequenceStart);
            break;
        case 2: {
            InterfacePtr<ILayoutControlData> view(GetActiveLayoutView());
            CollectCurrentPageItems(document, view.get(), kind, keepGroups, &list);
            SequenceList(settings, &list, settings.sequenceStart);
            break;
        }
        case 3: {
            InterfacePtr<ISpreadList> spreads(document, IID_ISPREADLIST);
            int32_t next = settings.sequenceStart;
            for (int32_t s = 0; spreads && s < spreads->GetSpreadCount(); ++s) {
                CollectSpreadItems(document, s, kind, keepGroups, &list);
                // With start 1, step 1 and four items on the first spread, the second spread
                // begins at 5, or at 1 again when each spread restarts.
                next = SequenceList(settings, &list, settings.sequenceRestartPerSpread ? settings.sequenceStart : next);
            }
            break;
        }
        default:
            break;
    }
    // Each case leaves the switch by break and not by return, so the sequence opened above is
    // closed on every path, also for a scope that numbers nothing.
    if (sequence) CmdUtils::EndCommandSequence(sequence);
}
