// OutputJob: the one output job of the merge plug-in, from the start that
// creates it (a bus job start or the menu's output preparation) to the end
// of its run, which releases it.
//
// It owns what lives only as long as the job: the record order it runs by
// (taken over from the session's pending order at its start), the run
// range its preparation settled, the copies list the drivers read, the
// working copy of the document with its snapshot of the record tables, the
// placed-picture entries (the list's storage outlives it), the output
// passes' progress (their item counts and the held progress window), the status,
// response file and status-URL settings the session handed over (the
// driver job reads them for the job's whole length), what the driver sends with each range (504), and
// how it ended. The parts that stages below this one read (the record
// order, the placed-picture options) are types of theirs, handed down for
// the job's life. While it lives every other start, and the session calls
// that would change the job (508, 506, 610, 1205), is refused with the
// busy status and changes nothing.
//
// The session's own settings (what 508 to 1205 store before a start) stay
// with the session until the start takes them over. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "docops/documents/MasterLinkTable.h"
#include "engine/run/OutputPassProgress.h"
#include "engine/run/output/DriverJobSettings.h"
#include "engine/run/prepare/RunCopiesList.h"
#include "engine/run/output/WorkingCopy.h"
#include "engine/state/pictures/PlacedPictureCache.h"
#include "engine/state/records/RecordOrder.h"

class IDocument;

inline constexpr int16_t kOutputJobBusy = -6022;

enum class OutputJobEnd : uint8_t { kFinished, kFailed, kCancelled };

// The run range a preparation settled (record numbers from 1).
struct PreparedRunRange {
    int32_t first = 0;
    int32_t last = 0;
};

// The three keyword start values the driver sends with each range (504).
struct KeywordStartValues {
    int32_t values[3] = {};
};

class OutputJob {
public:
    OutputJob(int32_t outputType, bool fromBus);
    ~OutputJob();
    OutputJob(const OutputJob&) = delete;
    OutputJob& operator=(const OutputJob&) = delete;

    const int32_t outputType;
    const bool fromBus;  // started by an automation client
    RecordOrder recordOrder;  // in force while the job lives
    PreparedRunRange preparedRange;
    DriverJobSettings statusSettings;  // owned copies
    WorkingCopyState workingCopy;
    VNCVCopiesList copiesList{};  // published view of copies
    std::vector<int32_t> copies;
    // What the driver sends with each record range (504); in force while
    // the job lives.
    PlacedPictureJobOptions placedPictureOptions;
    KeywordStartValues keywordStarts;
    OutputPassProgress passProgress;  // the passes' counts and held window
    MasterLinkTable masterLinks;  // for this run's document only
};

// The job that lives, or null.
OutputJob* CurrentOutputJob();
inline bool OutputJobLives() { return CurrentOutputJob() != nullptr; }

// A start: null while a job lives (the caller answers kOutputJobBusy and
// changes nothing), else the new job, which takes the session's status
// settings over and holds the data files its run reads: one that changes
// under the job is damaged data from then on (the record engine's data
// read error), and the job ends as failed.
OutputJob* BeginOutputJob(int32_t outputType, bool fromBus);

// The one end of a job, however it ended: frees what it owns, closes the
// data sources its run opened, closes a bus session (the client opens a new
// one) and clears the automation flag. Nothing happens without a job.
void EndOutputJob(OutputJobEnd how);
// How the last job ended (kFinished before the first).
OutputJobEnd LastOutputJobEnd();

// What every job start clears of the job before it (the menu's preparation
// and the bus session's opening): the job figures and problem lists, the
// drivers' output information, the record order, the keyword value cache,
// the printed-page counters and any asset-use list; the target document
// becomes `document` and its rule pages are counted (nothing for null).
void ResetJobRun(IDocument* document);
