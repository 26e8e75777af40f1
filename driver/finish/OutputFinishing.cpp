#include "OutputFinishing.h"

#include "DriverBuild.h"
#include "DriverFiles.h"
#include "DriverRangeNames.h"
#include "DriverState.h"
#include "DriverTexts.h"
#include "ExportedPages.h"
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
#include "files/FileStatus.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

void SecondaryProgress(const PMString& text, int32_t percent) {
    UpdateProgressDialog(1, text, percent, 1, Work().showProgress, 0, nullptr, 0);
}

// Driver message 12 followed by the file's name.
PMString FinishingProgressText(const std::string& finalPath) {
    PMString progress;
    SetDriverMessageKey(progress, 12);
    progress.Translate();
    PMString name;
    name.SetUTF8String(fs::path(finalPath).filename().string());
    progress.Append(name);
    return progress;
}

// Renames `from` to `to`; across file systems the file is copied beside
// `to` first and renamed over it, and `from` goes only after that. False
// with `why` in words.
bool MoveFile(const fs::path& from, const fs::path& to, std::string* why) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec) return true;
    const fs::path part = to.string() + ".part";
    bool same = false;
    if (const int32_t error = CopyFileWithCheck(from.string(), part.string(), &same, nullptr, 0); error != 0 || same) {
        *why = same ? "it is the file itself" : std::strerror(error > 0 ? error : EIO);
        fs::remove(part, ec);
        return false;
    }
    fs::rename(part, to, ec);
    if (ec) {
        *why = ec.message();
        fs::remove(part, ec);
        return false;
    }
    fs::remove(from, ec);
    return true;
}

bool ExportStep(const std::string& temp, const std::string& finalPath, const PdfOutputSettings& settings,
                std::string* why) {
    const auto& pages = GetExportedPages().pages;
    if (settings.outputKind == 5) {
        *why = "its page sets could not be written to files of their own";
        return ExtractPagesToFiles(temp, pages) == 0;
    }
    if (settings.postProcess && !pages.empty()) {
        // The removal writes beside its source; the result then takes its
        // final place by a rename.
        const fs::path final(finalPath);
        const fs::path beside = fs::path(temp).parent_path() / (final.filename().string() + ".part");
        if (RemoveOmittedPages(temp, pages, Work().pagesPerPageSet, false, 0, beside.filename().string()) != 0) {
            *why = "the file without its omitted pages could not be written";
            std::error_code ec;
            fs::remove(beside, ec);
            return false;
        }
        if (MoveFile(beside, final, why)) return true;
        std::error_code ec;
        fs::remove(beside, ec);
        return false;
    }
    return MoveFile(temp, finalPath, why);
}

}  // namespace

void FinishPDFOutputFile(std::string& finalPath) {
    JobWork& w = Work();
    const PdfOutputSettings settings = PdfOutputSettings::Current();
    const PMString progress = FinishingProgressText(finalPath);
    SecondaryProgress(progress, 0);

    // An old file of this name is left alone here: the rename below replaces
    // it only once there is new output.
    if (!GetExportedPages().producedOutput || finalPath.empty()) {
        finalPath.clear();
        SecondaryProgress(progress, -1);
        return;
    }
    if (std::string why; !ExportStep(w.tempOutputPath, finalPath, settings, &why)) {
        // The job fails with it: a file that cannot be finished is a write
        // that failed, never a job that went well.
        FailJob("cannot write " + finalPath + ": " + why, kFileWriteFailed);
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

void FinishOptPSRange(std::string& finalPath) {
    JobWork& w = Work();
    const PMString progress = FinishingProgressText(finalPath);
    SecondaryProgress(progress, 0);
    std::error_code ec;
    if (w.pagesPrinted <= 0 || finalPath.empty() || w.tempOutputPath.empty() || !fs::exists(w.tempOutputPath, ec) ||
        !w.keepOutputFile) {
        // Nothing of the range is visible, or no name: no file for it.
        finalPath.clear();
    } else if (std::string why; !MoveFile(w.tempOutputPath, finalPath, &why)) {
        // The printed file stays where it is and the job's error says where:
        // a range that cannot be named is never lost.
        FailJob("cannot write " + finalPath + ": " + why + "; the printed file is kept as " + w.tempOutputPath,
                kFileWriteFailed);
        w.tempOutputPath.clear();
        finalPath.clear();
        FinishAlert(FinishMessage(5));
    } else {
        w.tempOutputPath.clear();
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

    if (kDriverBuild.format == DriverFormat::PDF) FinishPDFOutputFile(w.finalOutputPath);
    if (kDriverBuild.format == DriverFormat::OPS) FinishOptPSRange(w.finalOutputPath);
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
