#include "engine/bus/in/settings/JobSettings.h"

#include <cstring>

#include "PMString.h"
#include "UIDRef.h"
#include "core/prefs/AppPrefs.h"
#include "docops/marks/DocumentDataBlocks.h"
#include "engine/run/prepare/CutAndStack.h"
#include "engine/state/job/BusJobState.h"

namespace {

// The notes block: the label layout followed by the duplication switch and
// the two bytes after it, as the preferences keep them from `labelSort` on.
static_assert(sizeof(CutAndStackSettings) + 4 == kItemNotesSize);
static_assert(offsetof(VNCVAppPrefsRec, recordDuplicationOn) - offsetof(VNCVAppPrefsRec, labelSort) ==
              sizeof(CutAndStackSettings));

uint8_t* NotesInPrefs() { return AppPrefs().labelSort; }

CutAndStackSettings LabelLayout() {
    CutAndStackSettings settings{};
    std::memcpy(&settings, NotesInPrefs(), sizeof settings);
    return settings;
}

void StoreLabelLayout(const CutAndStackSettings& settings) { std::memcpy(NotesInPrefs(), &settings, sizeof settings); }

template <class T>
void TakeInput(const MergeBusCall& call, int k, T& field, T offset = 0) {
    if (const T* value = call.ArgAs<const T>(k)) field = static_cast<T>(*value - offset);
}

}  // namespace

int16_t SetRecordDuplication(const MergeBusCall& call) {
    call.Put<int32_t>(4, 0);
    BusJobState& job = BusJob();
    const PMString* field = call.ArgAs<const PMString>(3);
    if (!field || field->IsEmpty()) {
        job.duplicationFieldNumber = call.ValueOf<int32_t>(2, 1);
        job.duplicationFieldName.Clear();
    } else {
        job.duplicationFieldNumber = 0;
        job.duplicationFieldName = *field;
    }
    if (call.ValueOf<int16_t>(1, 0) != 0) call.Put<int32_t>(4, 1);
    call.Put<int32_t>(5, job.duplicationFieldNumber);
    if (field)
        if (PMString* out = call.ArgAs<PMString>(6)) *out = job.duplicationFieldName;
    return 0;
}

int16_t EditDocumentMergeSettings(const MergeBusCall& call) {
    call.Put<int32_t>(8, 0);
    if (call.ValueOf<int16_t>(2, 0) != 0) {
        call.Put<int32_t>(8, 1);
    } else {
        const UIDRef* document = call.ArgAs<const UIDRef>(1);
        uint8_t notes[kItemNotesSize];
        if (ReadItemNotes(document, notes) == 0) std::memcpy(NotesInPrefs(), notes, sizeof notes);
        CutAndStackSettings settings = LabelLayout();
        TakeInput<int32_t>(call, 3, settings.across);
        TakeInput<int32_t>(call, 4, settings.down);
        TakeInput<int32_t>(call, 5, settings.order, 1);
        TakeInput<int16_t>(call, 6, settings.fillLastPileFirst);
        TakeInput<int16_t>(call, 7, settings.reverseSheets);
        StoreLabelLayout(settings);
        WriteItemNotes(document, NotesInPrefs());
        WriteAppPrefs();
    }
    const CutAndStackSettings settings = LabelLayout();
    call.Put<int32_t>(9, settings.across);
    call.Put<int32_t>(10, settings.down);
    call.Put<int32_t>(11, settings.order + 1);
    call.Put<int16_t>(12, settings.fillLastPileFirst);
    call.Put<int16_t>(13, settings.reverseSheets);
    return 0;
}
