/*
 * Starts and finishes a job that runs as preflight output and writes up to two files, a report and
 * an asset log. StartFileOutputJob checks the paths, prepares the records and keeps the options in
 * the shared FileJobSettings; FinishFileOutputJob reads them back and does the writing through the
 * hooks. The start needs jobRunState 1 and sets it to 0 on each failure.
 */
#include "engine/outputrun/FileOutputJob.h"

#include <string>
#include <utility>

#include "core/prefs/AppPrefs.h"
#include "docops/marks/DocumentDataBlocks.h"
#include "engine/BusJobFlags.h"
#include "engine/jobs/BusOutputPreparation.h"
#include "engine/jobs/BusPaths.h"
#include "engine/outputrun/OutputRun.h"
#include "engine/state/VNCVMergeState.h"
#include "reports/preflight/PreflightInfo.h"

namespace {

constexpr int16_t kWrongJobState = -6022;
constexpr int16_t kBadPath = 1;

// A null or empty text gives an empty string, which FinishFileOutputJob takes as a file not asked
// for.
PMString FromUtf8(const char* text) { return text && *text ? PMString(text, PMString::kNoTranslate) : PMString(); }

int16_t PreflightInfoText(PMString* text) {
    WritePreflightInfo(text, 0, nullptr);
    return 0;
}

}  // namespace

FileOutputJobHooks& FileJobHooks() {
    static FileOutputJobHooks hooks;
    return hooks;
}

FileOutputJobSettings& FileJobSettings() {
    static FileOutputJobSettings settings;
    return settings;
}

int16_t StartFileOutputJob(const MergeBusCall& call) {
    VNCVMergeState& s = MergeState;
    if (s.jobRunState != 1) {
        s.jobRunState = 0;
        return kWrongJobState;
    }
    // Both files are written at the run's end: each given path must name a
    // file that may be written, and is kept in its canonical form.
    std::string report, assetLog;
    for (const auto& [k, kept] : {std::pair{1, &report}, std::pair{2, &assetLog}}) {
        const char* given = call.ArgAs<const char>(k);
        if (given && *given && !CanonicalBusOutputFile(given, kept)) {
            s.jobRunState = 0;
            return kBadPath;
        }
    }
    // The preparation duplicates records by the output type: it is the
    // job's before the preparation reads it.
    AppPrefs().outputTypeCode = kOutputPreflight;
    if (const int16_t prepared = PrepareBusOutput()) {
        s.jobRunState = 0;
        return prepared;
    }
    FileOutputJobSettings& settings = FileJobSettings();
    // Drops the previous job's options. It must precede the httpMode line, whose fallback is the
    // default just restored.
    settings = FileOutputJobSettings{};
    settings.reportPath = FromUtf8(report.c_str());
    settings.assetLogPath = FromUtf8(assetLog.c_str());
    settings.httpMode = call.ValueOf<int32_t>(3, settings.httpMode);
    settings.verify = call.ValueOf<uint8_t>(4, 0);
    settings.storeRecord = call.ValueOf<uint8_t>(5, 0);
    WriteAppPrefs();
    BusJobFlags.automation = 1;
    s.outputState = 1;
    return 0;
}

int16_t FinishFileOutputJob() {
    FileOutputJobSettings& settings = FileJobSettings();
    const FileOutputJobHooks& hooks = FileJobHooks();
    int16_t status = 0;
    if (!settings.reportPath.IsEmpty()) {
        if (hooks.writeReport) status = hooks.writeReport(settings.reportPath);
        // Cleared even without a hook or after a failure, so a second finish does not write the
        // report again.
        settings.reportPath = PMString();
    }
    // The log needs a path and either an httpMode of 0 or more or verify; a failed report skips
    // the collecting but still clears the path.
    if (!settings.assetLogPath.IsEmpty() && (settings.httpMode >= 0 || settings.verify != 0)) {
        if (hooks.collectAssets && status == 0)
            status = hooks.collectAssets(settings.assetLogPath, settings.httpMode, settings.verify);
        settings.assetLogPath = PMString();
    }
    // Runs even after a failed report or log, and its own failure does not change the returned
    // status.
    if (settings.storeRecord != 0) {
        PMString text;
        if ((hooks.preflightInfoText ? hooks.preflightInfoText : PreflightInfoText)(&text) == 0 &&
            !MergeState.targetDocument.IsNil())
            WriteItemInfoText(&MergeState.targetDocument, text);
    }
    return status;
}
