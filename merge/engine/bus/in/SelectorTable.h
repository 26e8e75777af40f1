// The table of every selector the merge plug-in's dispatcher answers: how
// the dispatcher frames it, the product mode it binds, and its handler.
//
// A row without a handler belongs to work that is not built yet and stands
// in the pending list with its reason: a handled or deferred selector then
// answers through the whole frame (mode switch, bookkeeping) with status
// -1, "a request not carried out", and the reason goes to the job log; an
// old-style one leaves the reply untouched. A selector that has no row answers
// result 0 and is not touched at all (400 is the presence probe).
#pragma once

#include <cstdint>
#include <span>

#include "bus/MergeBusCall.h"

enum class SelectorFrame : uint8_t {
    kHandled,       // result -1, needs a reply record, status into it, result 0
    kDeferred,      // handled, and answered later with 402 to its sender
    kOldStyle,      // works on the reply record itself; result stays 0
    kRegistration,  // 302, 305: the reply pointer carries a driver registration
    kVersion,       // 401: the version into the argument record
};

enum class SelectorMode : uint8_t { kNone, kCorvane, kVendora };

struct SelectorRow {
    int32_t selector;
    SelectorFrame frame;
    SelectorMode mode;
    MergeBusHandler handler;  // null: not built yet
};

// Rows in ascending selector order.
std::span<const SelectorRow> MergeSelectorTable();

// A row without a handler and why: the work it waits for.
struct PendingSelector {
    int32_t selector;
    const char* reason;
};
std::span<const PendingSelector> PendingMergeSelectors();
// The reason of a pending row, null for any other selector.
const char* PendingSelectorReason(int32_t selector);
// The row of `selector`, null when the table has none.
const SelectorRow* FindSelectorRow(int32_t selector);
