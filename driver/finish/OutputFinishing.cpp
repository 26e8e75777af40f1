#include "OutputFinishing.h"

#include "DriverRangeNames.h"
#include "DriverState.h"
#include "DriverTexts.h"
#include "ExportedPagesSeam.h"
#include "FinishAlerts.h"
#include "JobReportTexts.h"
#include "JobRequests.h"
#include "JobWork.h"
#include "OutputDelivery.h"
#include "PMString.h"
#include "PageSetSteps.h"
#include "PdfOutputSettings.h"
#include "PdfPostProcessing.h"
#include "ProgressDialogs.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

void SecondaryProgress(const PMString& text, int32_t percent) {
    UpdateProgressDialog(1, text, percent, 1, Work().showProgress, 0, nullptr, 0);
}

bool ExportStep(const std::string& temp, const std::string& finalPath, const PdfOutputSettings& settings) {
    const auto& pages = GetExportedPages().pages;
    if (settings.outputKind == 5) return ExtractPagesToFiles(temp, pages) == 0;
    if (settings.postProcess && !pages.empty()) {
        // The removal writes beside its source; the result then takes its
        // final place by a rename.
        const fs::path final(finalPath);
        const fs::path beside = fs::path(temp).parent_path() / (final.filename().string() + ".part");
        if (RemoveOmittedPages(temp, pages, Work().pagesPerPageSet, false, 0, beside.filename().string()) != 0)
            return false;
        std::error_code ec;
        fs::rename(beside, final, ec);
        if (ec) fs::remove(beside, ec);
        return !ec;
    }
    std::error_code ec;
    fs::rename(temp, finalPath, ec);
    return !ec;
}

}  // namespace

void FinishPDFOutputFile(std::string& finalPath) {
    JobWork& w = Work();
    const PdfOutputSettings settings = PdfOutputSettings::Current();
    PMString progress;
    SetDriverMessageKey(progress, 12);
    progress.Translate();
    PMString name;
    name.SetUTF8String(fs::path(finalPath).filename().string());
    progress.Append(name);
    SecondaryProgress(progress, 0);

    // An old file of this name is left alone here: the rename below replaces
    // it only once there is new output.
    if (!GetExportedPages().producedOutput || finalPath.empty()) {
        finalPath.clear();
        SecondaryProgress(progress, -1);
        return;
    }
    if (!ExportStep(w.tempOutputPath, finalPath, settings)) {
        finalPath.clear();
        FinishAlert(FinishMessage(5));
        SecondaryProgress(progress, -1);
        return;
    }
    w.lastFileTime = static_cast<int64_t>(std::time(nullptr));
    if (settings.outputKind == 5) {
        // The page sets went into files of their own, listed as written.
        finalPath.clear();
        SecondaryProgress(progress, -1);
        return;
    }
    bool packed = false;
    DeliverOutputFile(finalPath, &packed);
    if (packed) {
        std::error_code ec;
        fs::remove(finalPath, ec);
    }
    SecondaryProgress(progress, -1);
}

void FinishJobOutput() {
    JobWork& w = Work();
    const DriverJobRecord& job = Driver().job.record;
    const PdfOutputSettings settings = PdfOutputSettings::Current();

    RangeNameParts parts;
    parts.folder = w.keepOutputFile ? w.jobFolder : GetTempFilesPath();
    parts.baseName = w.jobName;
    parts.firstRecord = w.fileRangeStart >= 0 ? w.fileRangeStart : job.firstRecord;
    parts.lastRecord = std::max(parts.firstRecord, w.position - 1);
    parts.nameText = GetPageWalk().nameText;
    w.finalOutputPath = MakeRangeOutputPath(parts);

#if defined(CVPD_FORMAT_PDF)
    FinishPDFOutputFile(w.finalOutputPath);
#endif
    w.fileRangeStart = w.position;
    FinishOutputJob();
    if (settings.outputKind != 5) {
        if (!w.finalOutputPath.empty()) {
            AppendReportTextLines(w.filesWritten, fs::path(w.finalOutputPath).filename().string());
            ++w.filesWrittenCount;
        }
    }
    w.finalOutputPath.clear();
}
