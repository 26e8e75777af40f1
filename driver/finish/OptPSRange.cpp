/*
 * Settles the temporary file of one printed range and tells the caller through finalPath whether
 * it now has its final name. A path that is still set on return means the rename worked; the other
 * branches clear it.
 */
#include "OptPSRange.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "DriverState.h"
#include "DriverTexts.h"
#include "FinishAlerts.h"
#include "JobWork.h"
#include "ProgressDialogs.h"
#include "strings/PStrCopy.h"

namespace fs = std::filesystem;

void FinishOptPSRange(std::string& finalPath) {
    JobWork& w = Work();
    const std::string text = FinishMessage(12) + fs::path(finalPath).filename().string();
    PStr255 shown;
    CopyCStrToPStr(shown, text.c_str());
    ShowProgress(0, shown, Driver().job.percentComplete, 0, w.showProgress, 1, &Driver().job.cancel, 0);
    std::error_code ec;
    // The page count is tested first, so a file with 0 printed pages is removed even though it
    // exists on disk.
    if (w.pagesPrinted <= 0 || w.tempOutputPath.empty() || !fs::exists(w.tempOutputPath, ec)) {
        // Nothing of the range is visible: no file for it.
        if (!w.tempOutputPath.empty()) fs::remove(w.tempOutputPath, ec);
        finalPath.clear();
    } else if (!w.keepOutputFile) {
        // Only the name is given up here; tempOutputPath still points to the file.
        finalPath.clear();
    } else if (fs::rename(w.tempOutputPath, finalPath, ec); ec) {
        FinishAlert(FinishMessage(5));
        FailJob("cannot name " + finalPath + " (" + ec.message() + "); the printed file is kept as " +
                    w.tempOutputPath,
                -1);
        // Kept: the job's clean-up must not delete it.
        w.tempOutputPath.clear();
        finalPath.clear();
    } else {
        // The rename has used up the temporary file, so its old path must not stay in the job's
        // state.
        w.tempOutputPath.clear();
    }
    ShowProgress(0, nullptr, -1, 0, 1, 0, &Driver().job.cancel, 0);
}
