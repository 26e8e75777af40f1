/*
 * Starts an optimised PostScript job and later asks for its pre-rendering. StartOptPSJob runs the
 * print set-up without dialogs, keeps the margins in the shared OptPSJobValues and settles folder
 * and name; a cancelled dialog or a refused name or folder raises the job's cancel flag.
 * PrerenderOptPSDocument reads those margins, so it has to come after the job start, and it leaves
 * the next state in the driver globals. A static initialiser hooks both into the job steps.
 */
#include "OPSJobStart.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "DriverAlerts.h"
#include "DriverChoosers.h"
#include "DriverFileNames.h"
#include "DriverFiles.h"
#include "DriverPrefs.h"
#include "DriverRangeNames.h"
#include "DriverState.h"
#include "DriverTexts.h"
#include "JobEngine.h"
#include "JobRequests.h"
#include "JobSteps.h"
#include "JobWork.h"
#include "PrintSetupProvider.h"
#include "strings/PStrCopy.h"

namespace {

std::string JobNameText() {
    const JobWork& w = Work();
    return std::string(reinterpret_cast<const char*>(w.jobName + 1), w.jobName[0]);
}

void MessageAlert(int32_t n, const std::string& p1, const std::string& p2 = {}) {
    PStr255 text;
    // The empty first element fills index 0, so p1 and p2 stand at 1 and 2.
    CopyCStrToPStr(text, FormatDriverMessage(n, {"", p1, p2}).c_str());
    ShowDriverAlert(text, kDriverAlertOK, AlertJob());
}

// Rounds to the nearest 1/65536: 10 points give 655360. The result fits only below 32768 points.
int32_t ToFixed(double points) { return static_cast<int32_t>(std::floor(points * 65536.0 + 0.5)); }

}  // namespace

OptPSJobValues& GetOptPSJobValues() {
    static OptPSJobValues values;
    return values;
}

bool ChooseOptPSFile(std::string& path) {
    return ChooseOutputFileOfType(path, "SavePostScriptFileDialogTitle", "PostScript", "ps");
}

void StartOptPSJob() {
    JobWork& w = Work();
    uint8_t& cancel = Driver().job.cancel;
    const DriverPrefsBlock& p = DriverPrefs();
    // The probe: the host's print set-up without its dialogs records the
    // output file and the print data whose four values are the margins.
    const ExportSettingsResult probe = RunExportSettingsPass(false, nullptr);
    OptPSJobValues& values = GetOptPSJobValues();
    for (int i = 0; i < 4; ++i) values.margins[i] = ToFixed(probe.paper[i]);
    const bool toFile = p.opsOutputToDisk != 0;
    // The dialog is needed only when the probe recorded no output file; otherwise the folder and
    // name already in Work go on to the checks.
    if (toFile && GetPrintSetupState().outputFile.empty()) {
        std::string path = w.jobFolder + JobNameText();
        if (!ChooseOptPSFile(path)) {
            cancel = 1;  // before any merge, without a message
            return;
        }
        const std::filesystem::path chosen(path);
        std::string folder = chosen.parent_path().string();
        // The folder is joined to the name by plain concatenation, so it must end in a slash.
        if (!folder.empty() && folder.back() != '/') folder += '/';
        w.jobFolder = folder;
        CopyCStrToPStr(w.jobName, chosen.filename().string().c_str());
    }
    unsigned char bad = 0;
    unsigned char fits[256] = {0};
    // The checks form one chain, so a job shows at most one of these messages, the name's before
    // the folder's.
    if (!CheckPStrNameChars(w.jobName, &bad)) {
        MessageAlert(20, std::string(1, static_cast<char>(bad)));
        cancel = 1;
    } else if (!MakeRecordPDFName(w.jobName, Job().endRecord - 1, 128, fits)) {
        MessageAlert(35, std::string(reinterpret_cast<const char*>(fits + 1), fits[0]));
        cancel = 1;
    } else if (int32_t error = 0; toFile && !TestFolderWritable(w.jobFolder, &error)) {
        MessageAlert(62, w.jobFolder, std::to_string(error));
        FailJob("cannot write " + w.jobFolder, -1);
        cancel = 1;
    }
}

void PrerenderOptPSDocument() {
    DriverGlobals& d = Driver();
    const DriverPrefsBlock& p = DriverPrefs();
    ShowJobProgressMessage(17);
    OptimizeRequest request;
    // Choice 3 gives mode 2 and choice 2 gives mode 1. Choice 1 or a zero byte77 gives 0, for
    // which nothing is sent and the job still goes on to state 14.
    request.mode = p.byte77 != 0 && p.opsOptimizeMode > 1 ? p.opsOptimizeMode - 1 : 0;
    std::copy(std::begin(GetOptPSJobValues().margins), std::end(GetOptPSJobValues().margins), request.margins);
    // A and B: the pre-rendered EPS files are placed into the frames.
    const uint8_t flags[5] = {1, 1, Job().automated, Job().showAlerts, Work().showStepProgress};
    std::copy(std::begin(flags), std::end(flags), request.flags);
    request.option1 = Work().prerenderSetting;
    PStr255 preset;
    if (p.opsFlattenerPreset[0] != 0) std::memcpy(preset, p.opsFlattenerPreset, 256);
    else CopyCStrToPStr(preset, "[Medium Resolution]");
    request.presetName = preset;
    // Returns without touching jobState, so the state set on the failure, 43, is not overwritten
    // by 14.
    if (!RequestPrerendering(request)) return;
    if (Job().mergeWholeJobFirst) {
        // A merge result other than 0 leads to 43. The first batch has been merged here, so
        // firstBatch is cleared either way.
        d.jobState = MergeRecordBatch(Job().pageSetCount, Work().showStepProgress, 1, 1) != 0 ? 43 : 14;
        d.firstBatch = false;
        return;
    }
    d.jobState = 14;
}

namespace {

void InstallOptPSSteps(JobSteps& steps) {
    steps.formatJobStart = StartOptPSJob;
    steps.prepareWholeJob = PrerenderOptPSDocument;
}

// Installed as the plug-in loads, before any job runs.
[[maybe_unused]] const bool kInstalled = (SetFormatJobSteps(InstallOptPSSteps), true);

}  // namespace
