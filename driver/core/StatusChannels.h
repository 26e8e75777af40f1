// StatusChannels: the three channels through which an automation client
// follows a job and cancels it: the session-state status file, the response
// file and the status URL (the job-status receiver 'ZvqH').
//
// Each channel works only when the job set it up and percent complete grew
// by at least the channel's step since the channel last worked (its marker;
// a percent below the marker first resets it to 0). The markers belong to
// the driver, not to the job. A cancel sets bit 0 of the caller's byte and
// never clears it.
#pragma once

#include <cstdint>
#include <string>

struct StatusMarkers {
    int32_t statusFile = 0;
    int32_t responseFile = 0;
    int32_t statusUrl = 0;
};
StatusMarkers& GetStatusMarkers();

// Job counters the texts report beside the merge plug-in's figures.
struct StatusCounters {
    int32_t pageSetsOmitted = 0;
    int32_t pageSetsPrinted = 0;
    int32_t pagesOmittedByRule = 0;
};
// The running job's: the page sets left out for their records' problems,
// those written, and the pages a page rule left out (the same counts the
// poll hands the merge plug-in).
StatusCounters JobStatusCounters();

// Response files above this size are not read.
inline constexpr std::size_t kMaxResponseFileSize = 1024 * 1024;

// The texts, as written.
std::string SessionStateXml(int16_t error, int32_t percent, int32_t missingFonts, int32_t oversetBoxes,
                            int32_t missingPictures, const StatusCounters& counters);
std::string JobStatusJson(int32_t percent, int32_t missingFonts, int32_t oversetBoxes, int32_t missingPictures,
                          const StatusCounters& counters);

// A job's `failure` (non-zero) is written at once, whatever the step, as
// the file's error.
void WriteSessionStateFile(int16_t failure = 0);
// The job's last state, written whatever the step: a client's file never
// ends short of where the job ended.
void WriteFinalSessionState(int16_t failure);
void ReadSessionCommandFile(uint8_t* cancel);
void KVTUpdateStatusUrl(uint8_t* cancel);
// The three in their order, as a job calls them after a piece of work.
void ReportJobStatus(uint8_t* cancel);
