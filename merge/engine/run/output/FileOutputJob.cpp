/*
 * Keeps the hooks and settings of an automated preflight in two function-level statics and turns
 * them into files when the run ends. FinishFileOutputJob works in a fixed order, and a failed
 * report keeps the asset step from running.
 */
#include "engine/run/output/FileOutputJob.h"


#include "core/prefs/AppPrefs.h"
#include "docops/marks/DocumentDataBlocks.h"
#include "engine/run/output/OutputRun.h"
#include "engine/state/VNCVMergeState.h"
#include "reports/preflight/PreflightInfo.h"

namespace {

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


int16_t FinishFileOutputJob() {
    FileOutputJobSettings& settings = FileJobSettings();
    const FileOutputJobHooks& hooks = FileJobHooks();
    int16_t status = 0;
    if (!settings.reportPath.IsEmpty()) {
        if (hooks.writeReport) status = hooks.writeReport(settings.reportPath);
        settings.reportPath = PMString();
    }
    // With httpMode at -1 and verify at 0 no asset check was asked for, so the step is skipped
    // even when a path is set.
    if (!settings.assetLogPath.IsEmpty() && (settings.httpMode >= 0 || settings.verify != 0)) {
        if (hooks.collectAssets && status == 0)
            status = hooks.collectAssets(settings.assetLogPath, settings.httpMode, settings.verify);
        settings.assetLogPath = PMString();
    }
    if (settings.storeRecord != 0) {
        PMString text;
        // The text is stored only when its writer answers 0 and a target document is still set, so
        // this must run before the run's finish clears targetDocument.
        if ((hooks.preflightInfoText ? hooks.preflightInfoText : PreflightInfoText)(&text) == 0 &&
            !MergeState.targetDocument.IsNil())
            WriteItemInfoText(&MergeState.targetDocument, text);
    }
    return status;
}
