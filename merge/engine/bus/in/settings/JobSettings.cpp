/*
 * Lets an automation client set record duplication and label-sort values, either directly or
 * through a dialog. Both functions clear their "not confirmed" output first, take the given values
 * or run the dialog, and then report what is now stored, so the outputs are filled after a
 * cancelled dialog too. Duplication lives in the bus job's state; the label-sort layout lives in
 * the preferences and in the document's notes block.
 */
#include "engine/bus/in/settings/JobSettings.h"

#include <cstring>

#include "PMString.h"
#include "UIDRef.h"
#include "core/prefs/AppPrefs.h"
#include "docops/marks/DocumentDataBlocks.h"
#include "engine/run/prepare/CutAndStack.h"
#include "engine/state/job/BusJobState.h"
#include "ui/tools/LabelSortDialog.h"
#include "ui/tools/RecordDuplicationDialog.h"

int16_t SetRecordDuplication(const MergeBusCall& call) {
    call.Put<int32_t>(4, 0);
    BusJobState& job = BusJob();
    const PMString* field = call.ArgAs<const PMString>(3);
    const bool byField = field && !field->IsEmpty();
    // Number and field name exclude each other: a3 "Qty" stores number 0 with the name "Qty",
    // while a2 = 3 without a3 stores 3 and an empty name.
    if (!byField) {
        job.duplicationFieldNumber = call.ValueOf<int32_t>(2, 1);
        job.duplicationFieldName.Clear();
    } else {
        job.duplicationFieldNumber = 0;
        job.duplicationFieldName = *field;
    }
    if (call.ValueOf<int16_t>(1, 0) != 0) {
        const RecordDuplicationChoice choice = RunRecordDuplicationDialog();
        // Cancelling leaves the values given in the call in force, since they were stored before
        // the dialog ran.
        if (choice.cancelled) {
            call.Put<int32_t>(4, 1);
        } else {
            job.duplicationFieldNumber = choice.copiesPerRecord;
            job.duplicationFieldName = choice.linkName;
        }
    }
    call.Put<int32_t>(5, job.duplicationFieldNumber);
    // Only a call that named a field hears the field back; a call by
    // number leaves a6 as it was.
    if (PMString* out = call.ArgAs<PMString>(6); out && byField) *out = job.duplicationFieldName;
    return 0;
}

int16_t EditDocumentMergeSettings(const MergeBusCall& call) {
    call.Put<int32_t>(8, 0);
    const UIDRef* document = call.ArgAs<const UIDRef>(1);
    // The bindings hold the caller's own pointers, so an argument that was not given stays null
    // here.
    LabelSortBindings bindings;
    bindings.columns = call.ArgAs<const int32_t>(3);
    bindings.rows = call.ArgAs<const int32_t>(4);
    bindings.order = call.ArgAs<const int32_t>(5);
    bindings.optionA = call.ArgAs<const int16_t>(6);
    bindings.optionB = call.ArgAs<const int16_t>(7);
    bindings.document = document;
    if (call.ValueOf<int16_t>(2, 0) != 0) {
        CountLabelSortRecordsPerPage(document);
        if (!RunLabelSortDialog(&bindings)) call.Put<int32_t>(8, 1);
    } else {
        // The document's layout with the given values over it, written back
        // to both; the bytes after the layout stay the preferences' own.
        LabelSortSettings settings = StoredLabelSortSettings();
        uint8_t notes[kItemNotesSize];
        // The notes block begins with the layout, and the write below starts at the beginning of
        // settings, so layout must remain the first member. If the read fails, the stored layout
        // stays as the base.
        if (ReadItemNotes(document, notes) == 0) std::memcpy(&settings.layout, notes, sizeof settings.layout);
        GetLabelSortSettings(bindings, &settings);
        StoreLabelSortSettings(settings);
        WriteItemNotes(document, reinterpret_cast<const uint8_t*>(&settings));
        WriteAppPrefs();
    }
    // Read again from the store, so that the dialog and the direct path report from the same
    // place.
    const CutAndStackSettings layout = StoredLabelSortSettings().layout;
    call.Put<int32_t>(9, layout.across);
    call.Put<int32_t>(10, layout.down);
    // The order is stored from 0 but exchanged from 1: a stored 0 goes out as 1.
    call.Put<int32_t>(11, layout.order + 1);
    call.Put<int16_t>(12, layout.fillLastPileFirst);
    call.Put<int16_t>(13, layout.reverseSheets);
    return 0;
}
