#include "docops/suites/SuiteSupport.h"

#include "IDataBase.h"
#include "ISession.h"
#include "ITextSelection.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "engine/state/VNCVMergeState.h"
#include "engine/walk/FirstOnLinkTracker.h"
#include "links/datatags/DataTagAttrFactory.h"
#include "links/datatags/IVNCVDataTagManager.h"
#include "records/settings/MergeModuleMode.h"

namespace suites {

PMString KeyChangeSequenceName() {
    return PMString(MergeModuleMode == 1 ? "0x1B9B00kVNCVChangeKeysStringKey" : "0x1B9B00kVNCVChangeSeqNumStringKey");
}

TagKeys::TagKeys() { FillTagDataKeyNames(keys, MergeModuleMode); }

bool TagKeys::OfActiveMode() const { return keys[0] == PMString(GetModeProductName()); }

void SelectStoryRange(const IPMUnknown* textTarget, int16_t select, ITextModel* story, int32_t start, int32_t length,
                      int32_t scroll) {
    if (select == 0 || !textTarget || !story) return;
    InterfacePtr<ITextSelection> selection(textTarget, IID_ITEXTSELECTION);
    if (!selection) return;
    selection->SelectText(::GetUIDRef(story), start, start + (length > 0 ? length : 0), scroll, nullptr);
}

void PullRangeInTwoPasses(ITextModel* story, StoryWalkCallback* callback, const PMString& sequenceName, int32_t start,
                          int32_t length) {
    InterfacePtr<IVNCVDataTagManager> manager(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
    if (!manager || !story) return;
    IDataBase* db = ::GetDataBase(story);
    delete MergeState.firstOnTracker;
    MergeState.firstOnTracker = new FirstOnLinkTracker(db ? UIDRef(db, db->GetRootUID()) : UIDRef::gNull);
    for (uint8_t pass = 0; pass < 2; ++pass) {
        MergeState.firstOnLinkCount = 0;
        MergeState.firstOnPass = pass;
        int32_t passStart = start, passLength = length;
        manager->MergeDataTag(story, callback, &sequenceName, &passStart, &passLength);
        if (MergeState.firstOnLinkCount == 0) break;
    }
    MergeState.firstOnPass = 0;
    delete MergeState.firstOnTracker;
    MergeState.firstOnTracker = nullptr;
}

}  // namespace suites
