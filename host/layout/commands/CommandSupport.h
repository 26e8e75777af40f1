// What the layout commands share: failing, telling observers, the checks
// that keep a command from changing what it must not.
#pragma once

#include <vector>

#include "Command.h"
#include "GlobalErrorCode.h"
#include "HostExport.h"
#include "LayoutModel.h"
#include "UIDList.h"

namespace host::layout {

// Sets the global error code: the command processor then restores whatever
// the command changed.
inline void Fail() { SetGlobalErrorCode(kFailure); }

// Tells the observers of each object (that still exists) and of the
// document what `cmd` changed; the protocol is the interface it changed.
void NotifyChanged(ICommand* cmd, IDataBase* db, const std::vector<UID>& objects, PMIID changed);
// The same for the objects of the command's item list, in its target.
void NotifyItemList(ICommand* cmd, PMIID changed);
// Tells the document's hierarchy observers (kDocHierarchyProtocol) that
// `cmd` added, moved into a parent or removed the items of its item list.
HOST_API void NotifyHierarchy(ICommand* cmd, IDataBase* db, MessageID change);

// Locked: its position is locked, or it lies (or its top-level item lies)
// on a locked layer.
bool IsItemLocked(const IDataBase* db, UID item);
// Hidden itself, or on a hidden layer.
bool IsItemHidden(const IDataBase* db, UID item);

// The page items of `list` that exist, the nested ones dropped (an item
// whose ancestor is in the list goes with the ancestor). Empty when an entry
// is not a page item of the list's database.
std::vector<UID> OutermostItems(const UIDList& list, bool* ok);
// Whether the group command takes the items (IPageItemListUtils::CanGroup);
// `members` gets them.
bool CanGroup(const UIDList& list, std::vector<UID>* members);
// Sorted back to front.
std::vector<UID> BackToFront(const IDataBase* db, std::vector<UID> items);

// Applies `master` (kInvalidUID: none) to document pages; false when a page
// is no document page or `master` is no master spread of `db`.
bool ApplyMasterToPages(IDataBase* db, const std::vector<UID>& pages, UID master, int32_t policy);

// A spread of `count` pages at `index` of the spread list, the pages
// `width` by `height`, each showing the master of the page before the
// spread (or of the first page). kInvalidUID when it cannot be made.
UID NewSpreadWithPages(IDataBase* db, int32_t count, int32_t index, PMReal width, PMReal height);

// Keeps the sections on document pages after pages went away: a section
// whose start page is gone starts at the next page that is left (`oldOrder`
// is the page order before), and goes when another section starts there or
// no page is left after it. The first section starts at the first page.
void RepairSections(IDataBase* db, const std::vector<UID>& oldOrder);

}  // namespace host::layout
