/*
 * Keeps what a run needs to start each range from the same built document: the working copy on
 * disk and a snapshot of the merge tables that belong to it. The host's document utilities open,
 * save and close the files, while the tables are copied between the merge state and the
 * bookkeeping. That bookkeeping lives in the current job, or in a local fallback when there is
 * none. Page sets own their record lists, so copying, emptying and freeing the tables must handle
 * those lists too.
 */
#include "engine/run/output/WorkingCopy.h"

#include <cstring>
#include <vector>

#include "IDocument.h"
#include "IDocumentUtils.h"
#include "ISession.h"
#include "engine/bus/out/AwaitedSignal.h"
#include "engine/run/OutputJob.h"
#include "engine/state/records/MergeRecordTables.h"
#include "engine/state/VNCVMergeState.h"
#include "memory/Pointers.h"
#include "records/settings/SettingsFolders.h"
#include "records/sources/RecordEngine.h"

namespace {

InterfacePtr<IDocumentUtils> DocumentUtils() {
    return InterfacePtr<IDocumentUtils>(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
}


// Outside a job (a request that came without one) the bookkeeping is kept
// here; it never outlives the next job's start.
WorkingCopyState gOutsideJob;

// The pointers are cleared after the delete, so freeing the same table twice does no harm.
void FreeLists(MergeTable<VNCVPageSet>& table) {
    for (int32_t i = 0; table.entries && i < table.count; ++i) {
        delete table.entries[i].recordNumbers;
        table.entries[i].recordNumbers = nullptr;
    }
}

// Makes `to` a copy of `from`, keeping `to`'s block when it is large enough.
template <typename Entry>
bool CopyTable(const MergeTable<Entry>& from, MergeTable<Entry>& to) {
    // Sized for at least one entry, so even an empty source leaves `to` with a block. The new
    // block is obtained before the old one is released, so a failed allocation keeps the old one.
    const uint64_t bytes = static_cast<uint64_t>(from.count > 0 ? from.count : 1) * sizeof(Entry);
    if (bytes > UINT32_MAX) return false;
    if (!to.entries || static_cast<uint64_t>(GetPtrSize(to.entries)) < bytes) {
        void* block = NewPtrClear(static_cast<uint32_t>(bytes));
        if (!block) return false;
        if (to.entries) DisposePtr(to.entries);
        to.entries = static_cast<Entry*>(block);
    }
    if (from.entries && from.count > 0)
        std::memcpy(to.entries, from.entries, static_cast<std::size_t>(from.count) * sizeof(Entry));
    to.count = from.entries ? from.count : 0;
    return true;
}

// Page sets copied with their own record lists; `to`'s old lists freed.
bool CopyPageSets(const MergeTable<VNCVPageSet>& from, MergeTable<VNCVPageSet>& to) {
    FreeLists(to);
    // With the lists gone the count must be 0 too, so that a failed copy leaves an empty table.
    to.count = 0;
    if (!CopyTable(from, to)) return false;
    for (int32_t i = 0; i < to.count; ++i) {
        const std::vector<int32_t>* list = from.entries[i].recordNumbers;
        // After the raw copy both tables point to the same lists. Each entry gets a list of its
        // own here, or freeing one table would break the other.
        to.entries[i].recordNumbers = list ? new std::vector<int32_t>(*list) : nullptr;
    }
    return true;
}

}  // namespace

SavedMergeTables& SavedMergeTables::operator=(SavedMergeTables&& other) noexcept {
    if (this == &other) return *this;
    Free();
    pageSets = other.pageSets;
    spreadCopies = other.spreadCopies;
    // The source gives up its blocks, since otherwise both objects would free them.
    other.pageSets = {};
    other.spreadCopies = {};
    return *this;
}

// The lists go first, because they can only be reached through the page-set block.
void SavedMergeTables::Free() {
    FreeLists(pageSets);
    if (pageSets.entries) DisposePtr(pageSets.entries);
    if (spreadCopies.entries) DisposePtr(spreadCopies.entries);
    pageSets = {};
    spreadCopies = {};
}

WorkingCopyState& WorkingCopy() {
    if (OutputJob* job = CurrentOutputJob()) return job->workingCopy;
    return gOutsideJob;
}

void ResetWorkingCopy() { WorkingCopy() = WorkingCopyState{}; }

// Answers 306 when the page sets cannot be copied and 305 for the spread copies, as
// RestoreMergeTables does in the other direction.
int16_t SnapshotMergeTables() {
    VNCVMergeState& s = MergeState;
    WorkingCopyState& copy = WorkingCopy();
    if (!CopyPageSets(s.pageSets, copy.savedTables.pageSets)) return 306;
    if (!CopyTable(s.spreadCopies, copy.savedTables.spreadCopies)) return 305;
    copy.savedPagesPerRecord = s.spreadsPerRecord;
    copy.tablesSaved = true;
    return 0;
}

int16_t RestoreMergeTables() {
    VNCVMergeState& s = MergeState;
    const WorkingCopyState& copy = WorkingCopy();
    if (!CopyPageSets(copy.savedTables.pageSets, s.pageSets)) return 306;
    if (!CopyTable(copy.savedTables.spreadCopies, s.spreadCopies)) return 305;
    s.spreadsPerRecord = copy.savedPagesPerRecord;
    return 0;
}

// Empties both tables but keeps their blocks for reuse by the next range. The lists are freed
// while the count still covers their entries.
void ResetMergeTablesFor(int32_t pagesPerRecord) {
    VNCVMergeState& s = MergeState;
    FreeLists(s.pageSets);
    s.pageSets.count = 0;
    s.spreadCopies.count = 0;
    s.spreadsPerRecord = pagesPerRecord;
    WorkingCopy().nextTemplatePage = 0;
}

IDFile TempFilesFolder() {
    IDFile folder;
    GetPlugInDataFolder(&folder, "TempFiles");
    return folder;
}

InterfacePtr<IDocFileHandler> DocumentFileHandler(const UIDRef& document) {
    InterfacePtr<IDocumentUtils> utils = DocumentUtils();
    return InterfacePtr<IDocFileHandler>(utils ? utils->QueryDocFileHandler(document) : nullptr);
}

// A failed host operation: the completion carries -1, the code waits in
// the engine's error word.
int16_t FailRequest(int16_t code) {
    CompleteRequest(0, -1);
    EngineStatus = code;
    return 0;
}

// Saves the document under its own file name in the temporary folder, so it needs a file already;
// without one the save fails. The bookkeeping changes only after the save succeeds.
int16_t SaveWorkingCopy(const UIDRef& ref) {
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(ref));
    const IDFile own = document ? document->GetDocumentFile() : IDFile();
    if (own.IsEmpty()) {
        FailRequest(kSaveWorkingCopyFailed);
        return kSaveWorkingCopyFailed;
    }
    const IDFile target(TempFilesFolder().GetPath() + "/" + own.GetName());
    InterfacePtr<IDocFileHandler> handler = DocumentFileHandler(ref);
    // The signal is awaited before the save begins, so one sent during the save finds it
    // registered.
    AwaitDocumentSignal(ref, target);
    // A missing handler or a refused save counts as a failure, like an error from the save itself.
    const int32_t result = handler && handler->CanSaveAs(ref) ? handler->SaveAs(ref, target, 0) : 1;
    if (result != 0) {
        FailRequest(kSaveWorkingCopyFailed);
        return kSaveWorkingCopyFailed;
    }
    WorkingCopyState& copy = WorkingCopy();
    copy.workingCopyFile = target;
    copy.workingCopyWritten = true;
    MergeState.workingDocument = ref;
    return 0;
}

int32_t OpenDocumentFile(const IDFile& file, bool show, UIDRef* opened) {
    InterfacePtr<IDocumentUtils> utils = DocumentUtils();
    if (!utils || file.IsEmpty()) return 1;
    UIDRef document;
    const int32_t result = utils->OpenDocument(file, 0, show, &document);
    // A host answer of 0 without a document is turned into 1, so on 0 the caller can rely on
    // `opened`.
    if (result != 0 || document.IsNil()) return result != 0 ? result : 1;
    *opened = document;
    return 0;
}

int32_t CloseDocument(const UIDRef& document) {
    InterfacePtr<IDocFileHandler> handler = DocumentFileHandler(document);
    if (!handler) return 1;
    // Closes without saving, so the range's merged content is not written back and the file can
    // serve the next range.
    return handler->Close(document, 0, false, IDocFileHandler::kCloseWithoutSaving);
}
