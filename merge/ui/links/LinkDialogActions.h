// The menu actions of the link dialogs: assigning a placeholder to the
// selection, the search and replace of placeholders over the front
// document, and the attribute records of the selected variable table and
// of the selected action frames (edited or created, or removed). Main
// thread only.
#pragma once

#include <cstdint>

class IActiveContext;

// True when `id` is one of these actions (then it has run).
bool RunLinkDialogAction(uint32_t id, IActiveContext* context);

// Whether the selected table carries a variable-table attribute record,
// which the items' texts and states follow.
bool SelectedTableHasAttrRecord(IActiveContext* context);
// The same for the selected page items' action-frame record.
bool SelectedFramesHaveAttrRecord(IActiveContext* context);
