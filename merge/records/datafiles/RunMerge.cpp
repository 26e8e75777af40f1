/*
 * Merges sorted runs of entries, held in one file, until a list file of 8-byte start and length
 * records names at most one run. A pass reads the list in groups, merges each group through a heap
 * of read cursors into an output file, rewrites the list in place and renames the output over the
 * runs. A merged group that continues in order from the previous one is joined to it, which can
 * save passes. The first nonzero status stops the merging, but files are still closed and memory
 * given back.
 */
#include "records/datafiles/RunMerge.h"

#include <cstring>
#include <utility>

#include "files/FileCalls.h"
#include "files/FileNames.h"
#include "files/FileStatus.h"
#include "files/HeapPaths.h"
#include "memory/Pools.h"
#include "records/datafiles/BufferedFile.h"
#include "records/datafiles/DataFileParser.h"
#include "records/datafiles/IndexFile.h"
#include "records/sources/RecordEngine.h"

namespace {

// A read position inside one run.
struct RunCursor {
    BufferedFile* file;
    int32_t remaining;
    // Points at bytes lent by the buffered file, so it holds only until the next peek or seek on
    // this cursor.
    const uint8_t* entry;  // the current entry, null when the run is done
    int32_t length;
};

// Steps past the current entry and peeks at the next. A run that ends exactly gives status 0 with
// a null entry, while an entry that cannot be read whole gives the runRead status.
int16_t NextEntry(RunCursor& cursor, const RunMergeRules& rules, int16_t status) {
    if (status != 0) return status;
    if (cursor.length > 0) {
        cursor.file->index += cursor.length;
        cursor.remaining -= cursor.length;
    }
    cursor.entry = nullptr;
    cursor.length = 0;
    if (cursor.remaining <= 0) return 0;
    const uint8_t* bytes = nullptr;
    int32_t length = rules.fixedLength;
    // With no fixed length, an entry begins with its own 4-byte length, which counts those 4 bytes
    // too: the peek does not move the index, so the entry handed out still includes them.
    if (length == 0) {
        status = PeekBufferedBytes(cursor.file, 4, &bytes, rules.runRead, status);
        if (status != 0) return status;
        if (!bytes) return rules.runRead;
        length = LoadInt32(bytes);
        // The upper bound also keeps such an entry within the maxLength bytes set aside for the
        // copy of the last one.
        if (length < rules.minLength || length > rules.maxLength) return rules.runRead;
    }
    if (length > cursor.remaining) return rules.runRead;
    // The first peek asked for 4 bytes only, so the whole entry is asked for again and the pointer
    // replaced.
    status = PeekBufferedBytes(cursor.file, length, &bytes, rules.runRead, status);
    if (status != 0) return status;
    if (!bytes) return rules.runRead;
    cursor.entry = bytes;
    cursor.length = length;
    return 0;
}

int16_t StartRun(RunCursor& cursor, const uint8_t* listEntry, const RunMergeRules& rules, int16_t status) {
    if (status != 0) return status;
    const int32_t start = LoadInt32(listEntry);
    const int32_t length = LoadInt32(listEntry + 4);
    if (start < 0 || length < 0) return rules.runListRead;
    status = SeekBufferedFile(cursor.file, start, rules.runRead, status);
    cursor.remaining = length;
    cursor.entry = nullptr;
    // A zero length tells NextEntry that there is nothing to step over, so it reads the entry at
    // the position just sought.
    cursor.length = 0;
    return NextEntry(cursor, rules, status);
}

// State carried across the groups of one pass. A "pair" is a whole group, up to fanIn runs. The
// pending run is finished in the output but not yet listed, because the next group may still
// lengthen it.
struct PassState {
    BufferedFile* output;
    BufferedFile* listOut;
    uint8_t* last;        // copy of the last entry of the pending output run
    int32_t lastLength;
    bool pending;
    int32_t pendingStart;
    int32_t pendingLength;
    bool extend;          // the pair being written extends the pending run
    int32_t pairStart;
    int32_t pairWritten;
    const uint8_t* lastWritten;
    int32_t lastWrittenLength;
};

int16_t WriteEntry(PassState& pass, const RunCursor& from, const RunMergeRules& rules, int16_t status) {
    if (status != 0) return status;
    // Decided once, on the group's first and smallest entry. If the pending run is bytes 0 to 1000
    // ending in key 40 and the group starts with key 45, its 600 bytes simply make the run 0 to
    // 1600.
    if (pass.pairWritten == 0)
        pass.extend = pass.pending && rules.compare(from.entry, pass.last, rules.compareFlag) >= 0;
    status = WriteBufferedBytes(pass.output, from.entry, from.length, rules.mergedWrite, status);
    pass.pairWritten += from.length;
    pass.lastWritten = from.entry;
    pass.lastWrittenLength = from.length;
    return status;
}

int16_t WriteListEntry(BufferedFile* list, int32_t start, int32_t length, int16_t failure, int16_t status) {
    uint8_t entry[8];
    StoreInt32(entry, start);
    StoreInt32(entry + 4, length);
    return WriteBufferedBytes(list, entry, 8, failure, status);
}

int16_t FinishPair(PassState& pass, const RunMergeRules& rules, int16_t status) {
    // A group made only of empty runs wrote nothing and leaves no list entry.
    if (status != 0 || pass.pairWritten == 0) return status;
    if (pass.extend) {
        pass.pendingLength += pass.pairWritten;
    } else {
        if (pass.pending)
            status = WriteListEntry(pass.listOut, pass.pendingStart, pass.pendingLength, rules.runListWrite, status);
        pass.pending = true;
        pass.pendingStart = pass.pairStart;
        pass.pendingLength = pass.pairWritten;
    }
    // The pointer is still good here: the group's last entry exhausted its run, and NextEntry then
    // returns without peeking again. The copy is needed because the next group moves the cursors.
    std::memcpy(pass.last, pass.lastWritten, pass.lastWrittenLength);
    pass.lastLength = pass.lastWrittenLength;
    return status;
}

// Orders the current entries of two cursors; on equal entries the earlier
// run comes first unless the rules say the later one does.
bool Before(const RunCursor& a, int32_t aRun, const RunCursor& b, int32_t bRun, const RunMergeRules& rules) {
    const int c = rules.compare(a.entry, b.entry, rules.compareFlag);
    if (c != 0) return c < 0;
    // Run numbers within a group differ, so equal entries always have a definite order: of runs 2
    // and 5, run 2 goes first, or run 5 under secondWinsTies.
    return rules.secondWinsTies ? aRun > bRun : aRun < bRun;
}

// A binary heap of the cursors that still have entries, smallest on top.
void SiftDown(int32_t* heap, int32_t count, int32_t at, const RunCursor* cursors, const RunMergeRules& rules) {
    for (;;) {
        int32_t smallest = at;
        for (int32_t child : {2 * at + 1, 2 * at + 2}) {
            if (child < count &&
                Before(cursors[heap[child]], heap[child], cursors[heap[smallest]], heap[smallest], rules))
                smallest = child;
        }
        if (smallest == at) return;
        std::swap(heap[at], heap[smallest]);
        at = smallest;
    }
}

int16_t OnePass(MemPoolPage** pool, const char* runListPath, const char* runsPath, const char* outputPath,
                const RunMergeRules& rules, int16_t status) {
    const IndexBuildBuffers sizes = UsableBufferSizes();
    const int32_t fanIn = sizes.mergeFanIn;
    BufferedFile* listIn = nullptr;
    BufferedFile* listOut = nullptr;
    BufferedFile* output = nullptr;
    status = OpenBufferedFile(pool, runListPath, 1, 0, sizes.runList, 0, &listIn, status);
    // The list is read and overwritten in the same file. A group takes at least one record and
    // yields at most one, so writing never overtakes reading.
    status = OpenBufferedFile(pool, runListPath, 2, 0, sizes.runList, 0, &listOut, status);
    status = OpenBufferedFile(pool, outputPath, 2, 0, sizes.mergeOutput, 0, &output, status);
    auto* cursors = status == 0 ? static_cast<RunCursor*>(NewPoolPtr(sizeof(RunCursor) * fanIn, pool)) : nullptr;
    auto* heap = cursors ? static_cast<int32_t*>(NewPoolPtr(sizeof(int32_t) * fanIn, pool)) : nullptr;
    auto* runs = heap ? static_cast<uint8_t*>(NewPoolPtr(8 * fanIn, pool)) : nullptr;
    auto* last = runs ? static_cast<uint8_t*>(NewPoolPtr(rules.maxLength, pool)) : nullptr;
    // Each allocation is tried only if the one before succeeded, so this one test covers all four.
    if (status == 0 && !last) status = kEngineWorkFileMemory;
    int32_t opened = 0;
    if (cursors) {
        // A cursor whose open fails is counted as well, so the closing loop below visits it too.
        for (; opened < fanIn && status == 0; ++opened) {
            cursors[opened] = RunCursor{nullptr, 0, nullptr, 0};
            status = OpenBufferedFile(pool, runsPath, 1, 0, sizes.mergeCursor, 0, &cursors[opened].file, status);
        }
    }

    PassState pass{output, listOut, last, 0, false, 0, 0, false, 0, 0, nullptr, 0};
    while (status == 0) {
        // The next group of runs from the list.
        int32_t count = 0;
        while (count < fanIn && status == 0) {
            const uint8_t* entry = nullptr;
            status = PeekBufferedBytes(listIn, 8, &entry, rules.runListRead, status);
            if (status != 0 || !entry) break;
            std::memcpy(runs + 8 * count++, entry, 8);
            listIn->index += 8;
        }
        if (status != 0 || count == 0) break;
        pass.pairStart = BufferedWritePosition(output);
        pass.pairWritten = 0;
        int32_t active = 0;
        for (int32_t i = 0; i < count && status == 0; ++i) {
            status = StartRun(cursors[i], runs + 8 * i, rules, status);
            // Empty runs stay out of the heap, whose comparisons need a current entry.
            if (status == 0 && cursors[i].entry) heap[active++] = i;
        }
        for (int32_t i = active / 2 - 1; i >= 0 && status == 0; --i) SiftDown(heap, active, i, cursors, rules);
        while (status == 0 && active > 0) {
            RunCursor& top = cursors[heap[0]];
            status = WriteEntry(pass, top, rules, status);
            // The entry must be written first, since advancing may replace the bytes it points to.
            status = NextEntry(top, rules, status);
            if (status != 0) break;
            // A finished run gives its place to the heap's last cursor; otherwise the same cursor
            // sinks to where its new entry belongs.
            if (!top.entry) heap[0] = heap[--active];
            SiftDown(heap, active, 0, cursors, rules);
        }
        status = FinishPair(pass, rules, status);
    }
    if (status == 0 && pass.pending)
        status = WriteListEntry(listOut, pass.pendingStart, pass.pendingLength, rules.runListWrite, status);
    status = FlushBufferedFile(listOut, rules.runListWrite, status);
    // The new list is usually shorter than the old one, and records left beyond its end would be
    // read as runs by the next pass.
    if (status == 0 && SetFileEOF(listOut->descriptor, BufferedWritePosition(listOut), nullptr, 0) != 0)
        status = rules.runListWrite;
    status = FlushBufferedFile(output, rules.mergedWrite, status);
    if (status == 0 && SetFileEOF(output->descriptor, BufferedWritePosition(output), nullptr, 0) != 0)
        status = rules.mergedWrite;
    for (int32_t i = 0; i < opened; ++i) CloseBufferedFile(pool, cursors[i].file);
    CloseBufferedFile(pool, output);
    CloseBufferedFile(pool, listOut);
    CloseBufferedFile(pool, listIn);
    DisposePoolPtr(last, pool);
    DisposePoolPtr(runs, pool);
    DisposePoolPtr(heap, pool);
    DisposePoolPtr(cursors, pool);
    // The rewritten list already holds offsets into the output, so the two agree only once the
    // output has taken the place of the runs.
    if (status == 0 && RenameFile(outputPath, runsPath, 0) != 0) status = kEngineTempReplace;
    return status;
}

}  // namespace

// Leaves an empty file called name in the folder of besidePath. When the delete or create fails,
// the path stays allocated and the caller must dispose of it.
int16_t CreateWorkFile(const char* besidePath, const char* name, char** path, int16_t status) {
    if (status != 0) return status;
    if (SetHeapPathToFolder(path, besidePath) != 0 || AppendPathComponent(path, name) != 0) {
        DisposeHeapCStr(path);
        return kEngineTempPath;
    }
    int16_t error = 0;
    if (DeleteFile(*path, &error, 0) != 0 && error != kFileErrNotFound) return kEngineTempDelete;
    if (CreateFileWithType(*path, kIndexCreator, kIndexFileType, nullptr, 0) != 0) return kEngineTempCreate;
    return 0;
}

int16_t MergeRunPasses(const char* runListPath, const char* runsPath, const RunMergeRules& rules, int16_t status) {
    if (status != 0) return status;
    if (!runListPath || !runsPath) return 0;
    char* outputPath = nullptr;
    status = CreateWorkFile(runsPath, rules.outputName, &outputPath, status);
    MemPoolPage* pool = nullptr;
    for (int passes = 0; status == 0; ++passes) {
        int32_t length = 0;
        status = WorkFileSize(runListPath, &length, rules.runListRead);
        if (status != 0) break;
        // Eight bytes are one record, a single run. With a fan-in of 16, 100 runs become at most 7
        // and then 1, so two passes do; atLeastOnePass sends even a lone run through once.
        if (length <= 8 && (passes > 0 || !rules.atLeastOnePass)) break;
        status = OnePass(&pool, runListPath, runsPath, outputPath, rules, status);
    }
    DisposePool(&pool);
    // After a completed pass the rename has already taken this file away, so the result of the
    // delete is ignored; it matters when a pass stopped early or none ran.
    if (outputPath) DeleteFile(outputPath, nullptr, 0);
    DisposeHeapCStr(&outputPath);
    return status;
}
