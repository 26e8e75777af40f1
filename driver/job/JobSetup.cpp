// Setting a job up (states 2 and 5), its end (44) and the engine's hooks.
#include "ExportMergeSteps.h"
#include "ExportState.h"
#include "ExportedPages.h"
#include "PostScriptInsertion.h"
#include "PDFExportSettingsSetup.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>

#include "DriverAlerts.h"
#include "DriverBuild.h"
#include "DriverChoosers.h"
#include "DriverDocumentFiles.h"
#include "DriverFileNames.h"
#include "DriverFiles.h"
#include "DriverPrefs.h"
#include "DriverRangeNames.h"
#include "DriverState.h"
#include "DriverTexts.h"
#include "JobEngine.h"
#include "JobHostHelpers.h"
#include "JobRequests.h"
#include "JobSteps.h"
#include "JobWork.h"
#include "ProgressDialogs.h"
#include "StatusChannels.h"
#include "TempFilesFolder.h"
#include "files/FileStatus.h"
#include "strings/PStrCopy.h"

namespace {

bool IsPDFBuild() { return kDriverBuild.driverType == 11007; }

// The folder of an interactive job's output, kept from one job to the next.
std::string& KeptJobFolder() {
    static std::string folder;
    return folder;
}

void Alert(const std::string& text) {
    PStr255 message;
    CopyCStrToPStr(message, text.c_str());
    ShowDriverAlert(message, kDriverAlertOK, AlertJob());
}

std::string Message(int32_t n) {
    PStr255 text;
    GetDriverMessageString(text, n);
    return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

std::string WithParams(int32_t n, const std::string& p1, const std::string& p2 = {}) {
    return FormatDriverMessage(n, {"", p1, p2});
}

std::string WithSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

void SetJobName(const std::string& name) {
    CopyCStrToPStr(Work().jobName, name.c_str());
    SanitizeFileName(Work().jobName);
}

std::string JobNameText() {
    const JobWork& w = Work();
    return std::string(reinterpret_cast<const char*>(w.jobName + 1), w.jobName[0]);
}

// False when the job cannot have the folder its client asked for: it fails
// then, rather than putting its output anywhere else.
bool JobFolder() {
    JobWork& w = Work();
    const DriverGlobals& d = Driver();
    std::string folder;
    if (Job().automated && !d.refusedOutputFolder.empty()) {
        FailJob(d.refusedOutputFolder, kFileCreateFailed);
        return false;
    }
    if (Job().automated) {
        folder = !d.clientOutputFolder.empty() ? d.clientOutputFolder : w.tempFilesPath;
    } else if (!KeptJobFolder().empty()) {
        folder = KeptJobFolder();
    } else {
        GetJobDocumentFolderPath(folder);
    }
    w.jobFolder = WithSeparator(folder);
    if (w.secondJobPath.empty()) w.secondJobPath = w.jobFolder;
    return true;
}

// The PDF build's options of the job; a refusal sets the cancel flag.
void SetPDFJobOptions() {
    JobWork& w = Work();
    uint8_t& cancel = Driver().job.cancel;
    const uint8_t* s = DriverPrefs().pdf.current;
    if (s[4165]) {
        RequestReadPreflightInfo(w.firstRecord, w.endRecord - 1, Job().duplicationCount, Job().duplicationMode,
                                 &cancel, &w.preflightRead);
        if (cancel) return;
    }
    const uint8_t* preset = DriverPrefs().pdf.currentName;
    w.presetName.assign(reinterpret_cast<const char*>(preset + 1), preset[0]);
    GetJobDocumentBounds(&w.boundsWidth, &w.boundsHeight);
    int32_t optimizeMode = 0;
    std::memcpy(&optimizeMode, s + 2348, sizeof optimizeMode);
    w.prerenderMode = (s[2344] == 1 && optimizeMode > 1) ? 4 : 0;
    w.pageSetList = true;
    w.pageSetListPerBatch = false;
    Driver().firstBatch = false;
    w.showProgress = s[4158] ? 0 : 1;
    w.keepOutputFile = (s[2614] || s[4159]) ? 0 : 1;
    w.printerName.assign(reinterpret_cast<const char*>(s + 2877), s[2876]);  // pdfPrinterName

    std::string path = w.jobFolder + JobNameText();
    if (!ChooseOutputPDFFile(path)) {
        cancel = 1;
        return;
    }
    // The export settings of the job, from the client's preset (shown to a
    // user); their bleeds and marks go to the pre-rendering.
    const unsigned char* clientPreset = Driver().clientPresetName;
    const PDFJobExportSettings settings = SetPDFExportSettingsFromPrefs(
        Job().targetDocument, !Job().automated,
        PMString(std::string(reinterpret_cast<const char*>(clientPreset + 1), clientPreset[0]).c_str()));
    if (settings.cancelled) {
        cancel = 1;
        return;
    }
    std::copy(std::begin(settings.distances), std::end(settings.distances), w.prerenderDistances);
    w.prerenderSetting = settings.setting;
    const std::filesystem::path chosen(path);
    w.jobFolder = WithSeparator(chosen.parent_path().string());
    SetJobName(chosen.filename().string());
    if (!Job().automated) KeptJobFolder() = w.jobFolder;

    unsigned char fits[256] = {0};
    if (!CheckPStrNameChars(w.jobName, nullptr)) {
        Alert(Message(35));
        cancel = 1;
    } else if (!MakeRecordPDFName(w.jobName, w.endRecord - 1, 128, fits)) {
        Alert(WithParams(20, JobNameText()));
        cancel = 1;
    } else if (int32_t error = 0; !TestFolderWritable(w.jobFolder, &error)) {
        Alert(WithParams(62, w.jobFolder, std::to_string(error)));
        // Not the user's cancel: the job fails, and says so to its client.
        FailJob("cannot write " + w.jobFolder + ": " + std::strerror(error != 0 ? error : EACCES), kFileCreateFailed);
        cancel = 1;
    }
}

// The page-range list of output kind 3: `perFile` records of the job per
// pair, each record `copies` times.
void BuildPageRanges(int32_t first, int32_t end, int32_t perFile, int32_t copies) {
    JobWork& w = Work();
    w.pageRanges.clear();
    if (perFile <= 0 || copies <= 0 || end <= first) return;
    int64_t r = int64_t(end - first) * copies;
    for (int64_t k = 0; r > 0; ++k) {
        const int64_t d = first + k * copies * perFile;
        const int64_t e = perFile < r / copies ? d + perFile : d + r / copies;
        w.pageRanges.emplace_back(static_cast<int32_t>(d), static_cast<int32_t>(e));
        r -= (e - d) * copies;
    }
}

void RefuseJob(const std::string& why) {
    Alert(why);
    Driver().job.cancel = 1;
    Driver().jobState = 43;
}

}  // namespace

void StartOutputFromDialogOrJob() {
    DriverGlobals& d = Driver();
    PMString base;
    GetDocumentBaseName(base);
    SetJobName(base.GetPlatformString());
    if (!Job().automated || Job().showAlerts) {
        GetJobSteps().setupDialog();
        return;
    }
    DriverPrefsBlock& p = DriverPrefs();
    if (p.outputKind == 3 && (Job().duplicationMode == 1 || Job().duplicationMode == 4)) p.outputKind = 1;
    GetJobDocumentBounds(&Work().boundsWidth, &Work().boundsHeight);
    if (GetJobSteps().automatedSetup) GetJobSteps().automatedSetup();
    SaveDriverPrefs(DriverPrefsPath());
    d.jobState = 5;
}

void SetupOutputJob() {
    DriverGlobals& d = Driver();
    JobWork& w = Work();
    CleanTempFilesFolder();
    // The named boxes are kept while the document stays unchanged; a new job
    // asks again, since the merge plug-in's box settings may have changed.
    ForgetNameBoxItems();

    w.versionText = kDriverBuild.versionText;
    const unsigned char* name = GetJobDocumentName();
    w.documentName.assign(reinterpret_cast<const char*>(name + 1), name[0]);
    d.job.cancel = 0;
    w.cancelHandled = w.workingDocumentOpen = 0;
    w.resourcesPending = 1;
    w.fileCount = 0;
    d.job.omittedPages = 0;
    d.job.pageTotal = 0;
    d.firstBatch = true;
    w.tempFilesPath = GetTempFilesPath();
    if (!JobFolder()) {
        d.jobState = 44;
        return;
    }
    w.filesWritten.clear();
    w.recordProblems.clear();
    w.omittedPagesText.clear();
    w.firstRecord = Job().firstRecord;
    w.endRecord = Job().endRecord;
    if (IsPDFBuild()) SetPDFJobOptions();
    else if (GetJobSteps().formatJobStart) GetJobSteps().formatJobStart();
    w.startTime = static_cast<int64_t>(std::time(nullptr));
    if (d.job.cancel) {
        d.jobState = 44;
        return;
    }

    w.recordsInJob = w.endRecord - w.firstRecord;
    w.recordsDone = 0;
    w.position = w.firstRecord;
    w.pageSetsDone = w.pageSetsInFile = w.batchPosition = w.stepCount = w.totalPageSets = 0;
    UpdatePercentComplete();

    w.pagesPerPageSet = GetJobDocumentCount();
    if (w.pagesPerPageSet == 0) {
        d.jobState = 44;
        return;
    }

    const DriverPrefsBlock& p = DriverPrefs();
    int32_t kind = p.outputKind;
    if (kind < 1 || kind > 5) kind = 1;  // anything else means one file
    if (kind == 1 || kind == 4) {
        w.pageSetsPerFile = Job().pageSetCount > 0 ? Job().pageSetCount : 1;
    } else {
        if (p.pagesPerJob <= 0) {
            RefuseJob("The number of page sets per output file must be 1 or more.");
            return;
        }
        w.pageSetsPerFile = p.pagesPerJob;
        if (kind == 3) {
            BuildPageRanges(w.firstRecord, w.endRecord, p.pagesPerJob, Job().duplicationCount);
            w.firstRecord = w.endRecord = 0;  // state 28 takes the first pair
            d.pageRangePosition = 0;
        }
    }
    w.fileCount = 1;
    const int32_t pageSets = Job().pageSetCount > 0 ? Job().pageSetCount : 0;
    w.numberOfFiles = (pageSets + w.pageSetsPerFile - 1) / w.pageSetsPerFile;
    d.jobState = 3;
}

void DeleteJobTempFiles() {
    JobWork& w = Work();
    if (!w.tempOutputPath.empty()) std::remove(w.tempOutputPath.c_str());
    w.tempOutputPath.clear();
    w.finalOutputPath.clear();
    w.lastFileTime = static_cast<int64_t>(std::time(nullptr));
}

void EndOutputJob() {
    DriverGlobals& d = Driver();
    if (GetJobSteps().endJob) GetJobSteps().endJob();
    // The client's status file ends with the job's last state, whatever the
    // step: the records done by now (all of them for a job that ran to its
    // end).
    UpdatePercentComplete();
    // A failed job says so to its client: the status file's error and the
    // poll's result word, which the merge plug-in takes as the job's result.
    d.jobResult = Work().failure;
    WriteFinalSessionState(Work().failure);
    CloseProgressDialogs();
    ForgetProgressCancelByte();
    ResetJobWork();
    ResetExportMerge();
    ReleaseExportJobObjects();
    ResetExportedPages();
    d.clientBaseName[0] = d.clientPresetName[0] = d.clientExtraText[0] = 0;
    d.clientOutputFolder.clear();
    d.refusedOutputFolder.clear();
    d.pageRangePosition = 0;
    d.job.cancel = 0;
    d.runNow = 0;
    d.jobState = 0;
}

namespace {

// 306 accepted: the merge plug-in is asked to begin the job.
int16_t BeginJob() {
    ResetJobWork();
    JobWork& w = Work();
    w.showStepProgress = Job().showStepProgress;
    return BeginOutputJob(Job().automated ? 0 : 1, &w.showStepProgress, w.findings, w.beginBuffers);
}

}  // namespace

void InstallDriverJobEngine() {
    DriverJobEngine& engine = GetDriverJobEngine();
    engine.runStateMachine = RunOutputStateMachine;
    engine.onMergeRequestCompleted = OnMergeRequestCompleted;
    engine.beginJob = BeginJob;
}
