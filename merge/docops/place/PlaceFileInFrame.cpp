/*
 * Hands a frame to the item-group plug-in, by name or by file, and then treats the group that
 * comes back. The plug-in answers through the target reference, which starts as the frame and is
 * read afterwards as the placed group. Link keys are changed next, and the group is then added to
 * the clone list.
 */
#include "docops/place/PlaceFileInFrame.h"

#include "IDataBase.h"
#include "IHierarchy.h"
#include "InterfacePtr.h"
#include "engine/bus/out/AddOnCalls.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "engine/state/VNCVMergeState.h"
#include "links/texttags/TextHelpers.h"
#include "strings/PMStringConversions.h"

int32_t PlaceFileInFrame(const UIDRef& frame, int32_t mode, IDFile file, PMString path, int32_t left, int32_t top,
                         const uint8_t* key, int32_t* addedCount, int16_t pictureBoxAction, uint8_t addFrameToGroup,
                         int16_t arrangement, UID* placedGroup) {
    if (addedCount) *addedCount = 0;
    IDataBase* db = frame.GetDataBase();
    if (!db || !IsLiveDataBase(db) || !db->IsValidUID(db->GetRootUID())) return 0;
    const UIDRef root(db, db->GetRootUID());
    // A copy, because the plug-in call gets its address and the const frame must not change.
    UIDRef target = frame;
    PMReal x = left, y = top;
    int16_t result;
    if (mode == 2) {
        PStr255 name = {};
        CopyPMStringToPStr(path, name, kPStrMaxLength);
        result = PlaceItemGroupMaster(&root, &target, &x, &y, name, pictureBoxAction, addFrameToGroup, arrangement, nullptr,
                               nullptr);
    } else {
        result = PlaceItemGroupFile(&root, &target, &x, &y, &file, pictureBoxAction, addFrameToGroup, arrangement, nullptr,
                               nullptr);
    }
    if (result != 0) return result;
    const UIDRef group(db, target.GetUID());
    // The job option a client sets with the merge job options (on by default).
    if (AppPrefs().groupLinksTakeLookupKey != 0) {
        InterfacePtr<IHierarchy> hierarchy(InstantiateAs<IHierarchy>(group));
        if (!hierarchy) return 0;
        // The hook is a function pointer that may be unset; the keys then stay as they are.
        if (ChangeKeysInPageItemHook) ChangeKeysInPageItemHook(group, key, 1);
    }
    // Without a clone list the count stays at the 0 set on entry, although the group was placed.
    if (UIDList* clones = MergeCloneItemList()) {
        clones->Append(group.GetUID());
        if (addedCount) *addedCount = 1;
    }
    // Written on this path alone. Earlier returns, including the 0 for a database that is not
    // live, leave the caller's value untouched, so it should be initialised beforehand.
    if (placedGroup) *placedGroup = group.GetUID();
    return 0;
}
