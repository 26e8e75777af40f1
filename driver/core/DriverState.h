// DriverState: the driver-wide state kept while the plug-in is loaded, and
// the bus sender every request of the driver goes through.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "bus/wire/DriverJobRecord.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleCode.h"

// The client's status channels of a job: the driver's own copies, taken
// from the job record when it accepts the job (the record's pointers are
// the merge plug-in's and are not kept).
struct DriverJobChannels {
    std::string statusFile;
    std::string responseFile;
    std::string statusUrl;  // UTF-8; empty: none
};

struct DriverJob {
    DriverJobRecord record{};
    DriverJobChannels channels;
    int32_t percentComplete = 0;
    int32_t recordsWithProblems = 0;
    int32_t recordsWithoutProblems = 0;
    int32_t omittedPages = 0;
    int32_t pageTotal = 0;
    // The records left out, as the poll hands them to a client: a line
    // each, LF-ended, in the order met.
    std::string leftOut;
    // The lines of the job report's warnings, however many the report keeps.
    int32_t warnings = 0;
    // The job's whole report (UTF-8, CR LF) once it is shown or logged.
    std::string report;
    uint8_t cancel = 0;
    uint8_t beginResults[4]{};
    // The PPML set-up dialog's answer to its layer-rule question: the job
    // runs without pre-rendering its static content.
    bool withoutPrerender = false;
};

struct DriverGlobals {
    ModuleCode ownCode = 0;
    bool startupFinished = false;
    bool registrationDone = false;
    bool inIdleTask = false;
    bool settingsUnderPlugIns = false;
    bool englishUI = false;
    int16_t jobState = 0;      // DriverJobState; 0 = no job
    int16_t savedNextState = 0;
    uint8_t runNow = 0;        // the merge plug-in's poll asks the task to run at once
    DriverJob job;
    // The last job's result as the poll (307) answers it: 0, or the status
    // of the step that failed it; cleared when a job is accepted.
    int32_t jobResult = 0;
    int32_t pageRangePosition = 0;
    bool firstBatch = true;
    bool rawPrinting = true;
    // Outside-client texts (PStr255) and output folder; cleared by every job's end.
    unsigned char clientBaseName[256]{};    // part of every output file's name
    unsigned char clientPresetName[256]{};  // the export preset of a PDF job
    unsigned char clientExtraText[256]{};   // third text of the PostScript settings; nothing reads it
    std::string clientOutputFolder;
    // The output folder a client asked for and was refused (why, in words):
    // the next automated job fails on it rather than writing elsewhere.
    std::string refusedOutputFolder;
};

DriverGlobals& Driver();
void ResetDriverGlobals();

// The running job's record, as the merge plug-in sent it with the start.
inline const DriverJobRecord& Job() { return Driver().job.record; }

// Sends one bus call; the default is the driver's router (CallModule).
using DriverSender = std::function<int32_t(ModuleCode code, ModuleCallBlock* block)>;
DriverSender& GetDriverSender();
void ResetDriverSender();

// The job engine's entry points (the output job state machine); they do
// nothing until the job engine provides them.
struct DriverJobEngine {
    std::function<void()> runStateMachine;
    // The 402 answer's result (0, or -1 for a selector nobody waits for).
    std::function<int32_t(const void* completion)> onMergeRequestCompleted;
    // 306 accepted: asks the merge plug-in to begin the job (570); a non-zero
    // answer drops the job, since no completion will come.
    std::function<int16_t()> beginJob;
};
DriverJobEngine& GetDriverJobEngine();
