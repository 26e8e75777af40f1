// JobWork: what the output job engine keeps of the running job beyond the
// job record and the poll counters (DriverGlobals::job). Set up in state 5,
// released in state 44; the flags below are cleared by every job's set-up.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "K2Vector.h"
#include "PMString.h"

struct JobWork {
    uint8_t cancelHandled = 0;
    uint8_t workingDocumentOpen = 0;
    uint8_t resourcesPending = 0;
    uint8_t exportRunning = 0;
    uint8_t printRunning = 0;
    uint8_t preflightRead = 0;
    // The first failed step's status (0: none failed); a failed job ends
    // through the finishing route and is reported as failed.
    int16_t failure = 0;

    // Record range.
    int32_t firstRecord = 0;
    int32_t endRecord = 0;
    int32_t recordsDone = 0;
    int32_t recordsInJob = 0;
    int32_t position = 0;

    // Page sets.
    int32_t pagesPerPageSet = 0;
    int32_t pageSetsDone = 0;
    int32_t pageSetsPerFile = 0;
    int32_t pageSetsInFile = 0;
    int32_t batchPosition = 0;
    int32_t batchPageSets = 0;  // page sets of the current batch (539)
    int32_t batchSize = 0;      // the batch's size figure (539)
    int32_t batchRecords = 0;   // records of the current batch (504)
    int32_t batchPages = 0;
    int32_t stepCount = 0;
    int32_t pagesWalked = 0;   // pages of the omitted-page lists seen
    int32_t warningsTaken = 0; // the merge plug-in's job warnings read so far
    int32_t totalPageSets = 0;

    // (first record, end record) pairs for output kind 3, consumed in state 28.
    std::vector<std::pair<int32_t, int32_t>> pageRanges;

    int32_t pagesPrinted = 0;  // pages of the last PostScript print that are not omitted
    int32_t fileCount = 0;     // the output file being written (1-based)
    int32_t numberOfFiles = 0;
    std::string jobFolder;
    std::string secondJobPath;
    std::string tempOutputPath;
    std::string finalOutputPath;
    std::string tempFilesPath;  // the merge plug-in's "TempFiles" folder of this job
    unsigned char jobName[256] = {0};  // the job's output base name (PStr255)

    // Report texts: TAB, text, CR per line (files written, record problems,
    // omitted pages).
    std::string filesWritten;
    int32_t filesWrittenCount = 0;  // output files finished and listed
    int32_t fileRangeStart = -1;    // the first record of the file being written; -1: the job's first
    std::string recordProblems;
    std::string omittedPagesText;
    std::string versionText;
    std::string documentName;
    std::string presetName;
    int64_t startTime = 0;
    int64_t lastFileTime = 0;

    // Job options of the build.
    int32_t prerenderMode = 0;
    int32_t prerenderDistances[4] = {0, 0, 0, 0};  // 16.16, from the job's PDF export settings
    int16_t prerenderSetting = 0;
    bool pageSetList = false;
    bool pageSetListPerBatch = false;
    uint8_t showProgress = 1;
    uint8_t showStepProgress = 0;
    uint8_t keepOutputFile = 1;
    std::string printerName;  // where finished files are delivered; empty: none
    int32_t boundsWidth = 0, boundsHeight = 0;  // 16.16

    // What 570 handed back (freed at job end), and the font files 572
    // wrote into `tempFilesPath`.
    void* beginBuffers[3] = {nullptr, nullptr, nullptr};
    uint8_t findings[5] = {0};
    K2Vector<PMString> fontFiles;

    bool batchSequenceOpen = false;
};

JobWork& Work();
void ResetJobWork();

// records done x 100 / records in the job; 100 for a job without records
// (nothing is left to do), stored as the poll's percent complete.
int32_t UpdatePercentComplete();

// A line of the job report's warnings (an omitted page, a warning of the
// merge plug-in or of the export), counted for the poll.
void AddReportWarning(const std::string& text);

// The job fails with `status` (non-zero) because of `why` ("cannot write
// FILE: REASON"): the job log and the report's errors say so, and the job
// ends as failed, never as cancelled. The first failure is the one the job
// reports; a later one (often its consequence) is dropped.
void FailJob(const std::string& why, int16_t status);

// A merge of records first..end - 1 that the merge plug-in refused (it has
// logged why): the job fails, which is not the end of its data.
void FailRecordMerge(int32_t first, int32_t end);
