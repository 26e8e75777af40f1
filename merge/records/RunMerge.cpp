/*
 * Merges the sorted runs of a file two by two until its run list holds at most one entry. The list
 * is a file of 8-byte entries, each the start and length of a run in the runs file. MergeRunPasses
 * repeats OnePass, which reads each pair through two cursors, writes the merged entries to a work
 * file, rewrites the list in place and renames the work file over the runs file. Errors travel as
 * a status handed from step to step, and the first one ends the work.
 */
#include "records/RunMerge.h"

#include <cstring>

#include "files/FileCalls.h"
#include "files/FileNames.h"
#include "files/FileStatus.h"
#include "files/HeapPaths.h"
#include "memory/Pools.h"
#include "records/BufferedFile.h"
#include "records/DataFileParser.h"
#include "records/IndexFile.h"
#include "records/RecordEngine.h"

namespace {

// A read position inside one run.
struct RunCursor {
    BufferedFile* file;
    int32_t remaining;
    const uint8_t* entry;  // the current entry, null when the run is done
    int32_t length;
};

// Moves past the current entry and peeks at the next. The entry pointer lies in the file's buffer,
// so it is to be used before the cursor moves on.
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
    if (length == 0) {
        status = PeekBufferedBytes(cursor.file, 4, &bytes, rules.runRead, status);
        if (status != 0) return status;
        if (!bytes) return rules.runRead;
        // The stored length counts its own four bytes, since the entry is peeked again from the
        // same position.
        length = LoadInt32(bytes);
        if (length < rules.minLength || length > rules.maxLength) return rules.runRead;
    }
    // Keeps an entry from running into the bytes of the next run.
    if (length > cursor.remaining) return rules.runRead;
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
    cursor.length = 0;
    return NextEntry(cursor, rules, status);
}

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
    // Points into a cursor's buffer. It still holds in FinishPair because the last entry written
    // ends its run, so NextEntry peeks at nothing after it.
    const uint8_t* lastWritten;
    int32_t lastWrittenLength;
};

int16_t WriteEntry(PassState& pass, const RunCursor& from, const RunMergeRules& rules, int16_t status) {
    if (status != 0) return status;
    // Judged once, on the pair's first and so smallest entry: if it does not sort before the last
    // entry of the pending run, the two lie back to back in order and can count as one run.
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

// With a pending run at 0 of length 100 and a pair of 60 bytes, extending makes it one run of 160;
// otherwise (0, 100) goes to the list and (100, 60) becomes pending. A pair without entries
// changes nothing.
int16_t FinishPair(PassState& pass, const RunMergeRules& rules, int16_t status) {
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
    std::memcpy(pass.last, pass.lastWritten, pass.lastWrittenLength);
    pass.lastLength = pass.lastWrittenLength;
    return status;
}

int16_t OnePass(MemPoolPage** pool, const char* runListPath, const char* runsPath, const char* outputPath,
                const RunMergeRules& rules, int16_t status) {
    BufferedFile* listIn = nullptr;
    BufferedFile* listOut = nullptr;
    BufferedFile* output = nullptr;
    BufferedFile* first = nullptr;
    BufferedFile* second = nullptr;
    status = OpenBufferedFile(pool, runListPath, 1, 0, kRunListBufferSize, 0, &listIn, status);
    // The list is read and rewritten as one file. Writing cannot overtake reading, because each
    // round reads one or two entries and adds at most one.
    status = OpenBufferedFile(pool, runListPath, 2, 0, kRunListBufferSize, 0, &listOut, status);
    status = OpenBufferedFile(pool, outputPath, 2, 0, kMergeOutputSize, 0, &output, status);
    // The runs file is opened twice so that each cursor keeps its own position and buffer.
    status = OpenBufferedFile(pool, runsPath, 1, 0, kMergeCursorSize, 0, &first, status);
    status = OpenBufferedFile(pool, runsPath, 1, 0, kMergeCursorSize, 0, &second, status);
    auto* last = status == 0 ? static_cast<uint8_t*>(NewPoolPtr(rules.maxLength, pool)) : nullptr;
    if (status == 0 && !last) status = kEngineWorkFileMemory;

    PassState pass{output, listOut, last, 0, false, 0, 0, false, 0, 0, nullptr, 0};
    RunCursor a{first, 0, nullptr, 0};
    RunCursor b{second, 0, nullptr, 0};
    while (status == 0) {
        const uint8_t* pair = nullptr;
        status = PeekBufferedBytes(listIn, 8, &pair, rules.runListRead, status);
        if (status != 0 || !pair) break;
        uint8_t runA[8];
        std::memcpy(runA, pair, 8);
        listIn->index += 8;
        status = PeekBufferedBytes(listIn, 8, &pair, rules.runListRead, status);
        if (status != 0) break;
        pass.pairStart = BufferedWritePosition(output);
        pass.pairWritten = 0;
        status = StartRun(a, runA, rules, status);
        // An odd last run has no partner and passes through alone.
        if (pair) {
            status = StartRun(b, pair, rules, status);
            listIn->index += 8;
        } else {
            b.remaining = 0;
            b.entry = nullptr;
            b.length = 0;
        }
        while (status == 0 && (a.entry || b.entry)) {
            RunCursor* take;
            if (!b.entry) {
                take = &a;
            } else if (!a.entry) {
                take = &b;
            } else {
                const int c = rules.compare(b.entry, a.entry, rules.compareFlag);
                // b is the later run of the pair, so letting a win ties keeps equal entries in
                // their old order; secondWinsTies puts those of the later run first.
                take = (c < 0 || (c == 0 && rules.secondWinsTies)) ? &b : &a;
            }
            status = WriteEntry(pass, *take, rules, status);
            status = NextEntry(*take, rules, status);
        }
        status = FinishPair(pass, rules, status);
    }
    // The last pending run is not in the list yet, as FinishPair writes a run only when the next
    // one begins.
    if (status == 0 && pass.pending)
        status = WriteListEntry(listOut, pass.pendingStart, pass.pendingLength, rules.runListWrite, status);
    status = FlushBufferedFile(listOut, rules.runListWrite, status);
    // The rewritten list can be shorter than the old one; without this cut, stale entries would be
    // taken for runs in the next pass.
    if (status == 0 && SetFileEOF(listOut->descriptor, BufferedWritePosition(listOut), nullptr, 0) != 0)
        status = rules.runListWrite;
    status = FlushBufferedFile(output, rules.mergedWrite, status);
    if (status == 0 && SetFileEOF(output->descriptor, BufferedWritePosition(output), nullptr, 0) != 0)
        status = rules.mergedWrite;
    CloseBufferedFile(pool, second);
    CloseBufferedFile(pool, first);
    CloseBufferedFile(pool, output);
    CloseBufferedFile(pool, listOut);
    CloseBufferedFile(pool, listIn);
    DisposePoolPtr(last, pool);
    // Comes after the closes, so that neither file is still open here when one replaces the other.
    if (status == 0 && RenameFile(outputPath, runsPath, 0) != 0) status = kEngineTempReplace;
    return status;
}

int16_t RunListLength(const char* runListPath, int32_t* length, int16_t failure) {
    int16_t descriptor = -1;
    if (OpenFile(runListPath, 1, &descriptor, nullptr, 0) != 0 || descriptor < 0) return failure;
    const int16_t result = GetFileEOF(descriptor, length, nullptr, 0);
    CloseFile(descriptor);
    return result == 0 ? 0 : failure;
}

}  // namespace

// Leaves a new file called name in the folder of besidePath, replacing a leftover one. The path is
// the caller's to free, except when it cannot be built: then it is freed here.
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
        status = RunListLength(runListPath, &length, rules.runListRead);
        if (status != 0) break;
        // 8 bytes are a single run, so nothing is left to merge, unless the rules ask for one pass
        // anyway. Each pass at least halves the list, rounding up: 5 runs, 40 bytes, shrink to at
        // most 24, then 16, then 8.
        if (length <= 8 && (passes > 0 || !rules.atLeastOnePass)) break;
        status = OnePass(&pool, runListPath, runsPath, outputPath, rules, status);
    }
    DisposePool(&pool);
    // After a completed pass the rename has already taken this file away; the delete is for one
    // left by a failure or when no pass ran.
    if (outputPath) DeleteFile(outputPath, nullptr, 0);
    DisposeHeapCStr(&outputPath);
    return status;
}
