/*
 * Answers driver queries from the merge tables in MergeState, where a copy entry points to its
 * page set by index and the page set holds the record range, the figures and the omitted mark. A
 * query that starts from a unit and needs its page set therefore passes two range checks, first
 * the unit and then the set. SetRecordFlag, MarkRecord and EndRecordBatch change state instead of
 * only reading it.
 */
#include "engine/bus/in/queries/tables/JobTableQueries.h"

#include <cstring>
#include <string>
#include <vector>

#include "IDocument.h"
#include "ITextModel.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "ISession.h"
#include "UIDRef.h"
#include "WideString.h"
#include "engine/state/job/BusJobState.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "engine/run/output/WorkingCopy.h"
#include "engine/state/records/MergeRecordTables.h"
#include "engine/state/VNCVMergeState.h"
#include "engine/state/ProblemLists.h"
#include "memory/Pointers.h"
#include "records/sources/RecordEngine.h"

namespace {

bool WorkingDocumentValid() { return MergeState.workingDocument.ExistsInDB(); }

// Counts from recordIndexBase: with base 10, index 12 gives 12 - 10 + 1 = 3.
int32_t RecordNumber(int32_t index) { return index - MergeState.recordIndexBase + 1; }

// The pointer leads into the table's own storage, so it must not be kept across a rebuild or
// restore of the table.
const VNCVPageSet* PageSet(int32_t index) {
    const MergeTable<VNCVPageSet>& sets = MergeState.pageSets;
    return sets.InRange(index) ? &sets.entries[index] : nullptr;
}

// The page counts are a separate list from the page sets, so the index is checked against this
// list too; a set without an entry has 0 pages.
int32_t PagesOf(int32_t pageSet) {
    const std::vector<int32_t>& counts = MergeState.pageCounts;
    return pageSet >= 0 && static_cast<std::size_t>(pageSet) < counts.size()
               ? counts[static_cast<std::size_t>(pageSet)]
               : 0;
}

// A new NUL-ended text in pointer memory for the caller to free.
char* NewTextBuffer(const std::string& bytes) {
    // The extra byte holds the NUL, so even an empty text gets a block and a null result means
    // only that memory failed.
    char* block = static_cast<char*>(NewPtr(static_cast<uint32_t>(bytes.size() + 1)));
    if (!block) return nullptr;
    std::memcpy(block, bytes.data(), bytes.size());
    block[bytes.size()] = 0;
    return block;
}

// The whole text of the story `frame` shows, the end-of-story mark left out;
// false when `frame` is no text frame.
bool ReadStoryText(const UIDRef& frame, std::string* utf8) {
    InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
    if (!utils) return false;
    const UIDRef story = utils->GetStoryOfFrame(frame);
    if (!story.ExistsInDB()) return false;
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
    if (!model) return false;
    WideString text;
    // The last character of the model is the end-of-story mark, hence the length less one.
    model->CopyRange(0, model->TotalLength() - 1, &text);
    *utf8 = text.GetUTF8String();
    return true;
}

}  // namespace

int16_t GetPageSetInfo(const MergeBusCall& call) {
    const VNCVMergeState& s = MergeState;
    const int32_t first = call.Num(0);
    const int32_t wanted = call.Num(1);
    if (!WorkingDocumentValid() || !s.pageSets.Present() || first >= s.pageSets.count) return 1;
    const VNCVAppPrefsRec& prefs = AppPrefs();
    // The first total covers the whole table, the other two only sets from `first` on, until
    // `wanted` printable ones are found. With first 1, wanted 2, kinds 0, 0, 1, 0, 0, omitted sets
    // skipped and no data filter, the answer is 5 counted, 3 looked at (sets 1 to 3) and 2
    // printable.
    int32_t counted = 0, looked = 0, printable = 0;
    for (int32_t i = 0; i < s.pageSets.count; ++i) {
        const VNCVPageSet& set = s.pageSets.entries[i];
        // A set dropped here is missing from all three figures, so the looked-at figure is not
        // always a distance in table indexes.
        if (prefs.pageSetTotalsDataOnly && !(set.receivedData & 1)) continue;
        ++counted;
        if (i >= first && printable < wanted) {
            ++looked;
            if (set.kind == 0 || !prefs.pageSetTotalsSkipOmitted) ++printable;
        }
    }
    call.Put<int32_t>(2, counted);
    call.Put<int32_t>(3, looked);
    call.Put<int32_t>(4, printable);
    return 0;
}

int16_t GetOmittedPages(const MergeBusCall& call) {
    auto* units = call.ArgAs<int32_t*>(2);
    auto* flags = call.ArgAs<int32_t*>(3);
    if (!WorkingDocumentValid() || !units || !flags) return 1;
    const VNCVMergeState& s = MergeState;
    const int32_t total = s.spreadCopies.Present() ? s.spreadCopies.count : 0;
    // Room for every unit, and for one entry when there are none, so that zero bytes are never
    // asked for.
    const uint32_t room = static_cast<uint32_t>(total > 0 ? total : 1) * 4;
    *units = static_cast<int32_t*>(NewPtr(room));
    *flags = *units ? static_cast<int32_t*>(NewPtr(room)) : nullptr;
    if (!*units || !*flags) {
        // Nothing is left half-made for the caller to free.
        DisposePtr(*units);
        DisposePtr(*flags);
        *units = nullptr;
        *flags = nullptr;
        return 1;
    }
    // 64-bit, because the sum can pass the 32-bit range: first 1 with a count of 2147483647 would
    // overflow.
    const int64_t first = call.Num(0);
    const int64_t end = first + call.Num(1);
    int32_t found = 0;
    for (int32_t i = 0; i < total; ++i) {
        const VNCVSpreadCopy& unit = s.spreadCopies.entries[i];
        const VNCVPageSet* set = PageSet(unit.pageSetIndex);
        if (!set || unit.pageSetIndex < first || unit.pageSetIndex >= end || !(set->receivedData & 1)) continue;
        // The bits add up: a linked unit in an omitted page set gets 4 + 2 = 6.
        int32_t bits = 0;
        if (unit.linkCount != 0) bits |= 4;
        if (set->kind != 0) bits |= 2;
        if (unit.omitFlags != 0) bits |= 1;
        (*units)[found] = i;
        (*flags)[found] = bits;
        ++found;
    }
    // The number of units is not among the outputs, so the block size is what carries it: 3 units
    // found leave 12 bytes in each array.
    SetPtrSize(*units, static_cast<uint32_t>(found) * 4);
    SetPtrSize(*flags, static_cast<uint32_t>(found) * 4);
    call.Put<UIDRef>(1, s.workingDocument);
    return 0;
}

int16_t SetRecordFlag(const MergeBusCall& call) {
    const UIDRef* document = call.ArgAs<const UIDRef>(1);
    // This calls the four-argument overload, which does the work; a missing document is passed on
    // as a nil reference.
    return SetRecordFlag(document ? *document : UIDRef(), call.Num(0), call.Flag(0, 1), call.Flag(1, 0));
}

int16_t GetRecordResult(const MergeBusCall& call) {
    const int32_t index = call.Num(0);
    const VNCVPageSet* set = PageSet(index);
    if (!WorkingDocumentValid() || !set) return 1;
    call.Put<uint8_t>(2, static_cast<uint8_t>(set->kind));
    call.Put<int32_t>(3, RecordNumber(set->firstRecordIndex));
    call.Put<int32_t>(4, RecordNumber(set->lastRecordIndex));
    call.Put<int32_t>(5, set->figures[0]);
    call.Put<int32_t>(6, set->figures[1]);
    call.Put<int32_t>(7, PagesOf(index));
    call.Put<int32_t>(8, set->figures[2]);
    // a9 (a host string, may be none): the problems behind the figures, by name.
    if (PMString* names = call.ArgAs<PMString>(9)) {
        *names = PMString::FromUTF8(
            DescribeRecordProblems(RecordNumber(set->firstRecordIndex), RecordNumber(set->lastRecordIndex)));
        // The text is finished wording, so the host must not look it up as a translation key.
        names->SetTranslatable(false);
    }
    return 0;
}

int16_t GetRecordItemResult(const MergeBusCall& call) {
    const MergeTable<VNCVSpreadCopy>& copies = MergeState.spreadCopies;
    const int32_t index = call.Num(0);
    if (!WorkingDocumentValid() || !copies.InRange(index)) return 1;
    const VNCVSpreadCopy& unit = copies.entries[index];
    const VNCVPageSet* set = PageSet(unit.pageSetIndex);
    if (!set) return 1;
    call.Put<int32_t>(2, unit.pageSetIndex);
    call.Put<int32_t>(3, unit.spreadInSet);
    call.Put<int32_t>(4, RecordNumber(set->firstRecordIndex));
    call.Put<int32_t>(5, RecordNumber(set->lastRecordIndex));
    return 0;
}

int16_t GetPageOmitInfo(const MergeBusCall& call) {
    char** text = call.ArgAs<char*>(2);
    int16_t* duplicated = call.ArgAs<int16_t>(3);
    // Both outputs are cleared before the first check, so the text is null after every failure.
    if (text) *text = nullptr;
    if (duplicated) *duplicated = 0;
    if (!WorkingDocumentValid()) return 1;
    const VNCVMergeState& s = MergeState;
    call.Put<UIDRef>(1, s.workingDocument);
    const int32_t which = call.Num(1);
    std::string bytes;
    // This case is settled before the run and unit checks, so it answers even for a unit out of
    // range. The text stays empty but still takes a one-byte block that the caller frees.
    if (which == 1 && BusJob().duplicationByField) {
        // The second text names the copy, which a field-duplicated run
        // does not keep apart.
        if (duplicated) *duplicated = 1;
    } else {
        const bool running = s.mergeRunning || s.outputState != 0;
        const int32_t unit = call.Num(0);
        // `which` must be 0 or 1 here because it indexes itemRefs below.
        if (!running || !s.spreadCopies.InRange(unit) || (which != 0 && which != 1)) return 1;
        const VNCVPageSet* set = PageSet(s.spreadCopies.entries[unit].pageSetIndex);
        if (!set) return 1;
        UIDRef item;
        // The bytes are copied into a real UIDRef instead of being read through a cast pointer.
        std::memcpy(&item, set->itemRefs[which], sizeof item);
        if (!ReadStoryText(item, &bytes)) return 1;
    }
    // Without a2 the call still serves as a test: status 0 means the text could be read.
    if (!text) return 0;
    *text = NewTextBuffer(bytes);
    return *text ? 0 : 1;
}

int16_t MarkRecord(const MergeBusCall& call) {
    MergeTable<VNCVSpreadCopy>& copies = MergeState.spreadCopies;
    const int32_t* unit = call.ArgAs<const int32_t>(2);
    if (!copies.Present() || !unit || !copies.InRange(*unit)) return 1;
    // Sets bit 0 and keeps the other bits, so marking a unit twice changes nothing more.
    copies.entries[*unit].deleteFlag = static_cast<int16_t>(copies.entries[*unit].deleteFlag | 1);
    return 0;
}

int16_t EndRecordBatch(const MergeBusCall& call) {
    const UIDRef* document = call.ArgAs<const UIDRef>(1);
    // The document only decides whether anything is restored; if it is null or gone, the tables
    // stay as they are.
    if (!document || !document->ExistsInDB()) return 0;
    // A failure goes into the engine status, not the reply, and a success leaves an earlier engine
    // status standing.
    if (const int16_t status = RestoreMergeTables()) EngineStatus = status;
    return 0;
}
