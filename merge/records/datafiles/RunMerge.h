// Merge passes over a work file of sorted runs, shared by the key
// sort of the index build and the record-number sort.
//
// The runs lie in one file and are listed in a run list of 8-byte entries
// {int32 start, int32 length in bytes}. One pass merges the runs a group at
// a time (two, or the fan-in of the build's buffer sizes) from the start of
// the list into an output file (a last run without partners is copied),
// always taking the smallest entry; it rewrites the run list from its start (an output run whose
// first entry is not smaller than the previous run's last extends that run)
// and cuts it to its new length; the output then exchanges places with the
// runs file. Passes repeat until the list holds one run.
#pragma once

#include <cstdint>

struct RunMergeRules {
    int32_t fixedLength;  // bytes of every entry; 0: each entry starts with its int32 length
    int32_t minLength;    // bounds of a variable entry's length
    int32_t maxLength;
    // Negative, 0 or positive, as the first entry sorts before, with or after the second.
    int (*compare)(const uint8_t* first, const uint8_t* second, uint8_t flag);
    uint8_t compareFlag;
    bool secondWinsTies;  // on equal entries take the second run's
    bool atLeastOnePass;  // merge once even when the list holds one run
    const char* outputName;
    int16_t runListRead;   // positioning or reading the run list
    int16_t runRead;       // reading run data
    int16_t mergedWrite;   // writing merged entries
    int16_t runListWrite;  // writing, positioning or cutting the run list
};

// Runs the passes; the output file is made beside the runs file and
// deleted at the end. 12, 202, 203 for the output file, 119 when it cannot
// take the runs file's place, else the rules' codes.
int16_t MergeRunPasses(const char* runListPath, const char* runsPath, const RunMergeRules& rules, int16_t status);

// Makes `name` new and empty in the folder of `besidePath` and stores its
// path (a heap C string): 12 when the path cannot be formed, 203 when an old
// file of that name cannot be deleted, 202 when the new one cannot be made.
int16_t CreateWorkFile(const char* besidePath, const char* name, char** path, int16_t status);
