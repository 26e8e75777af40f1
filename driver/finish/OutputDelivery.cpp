/*
 * Takes a finished file through packing, moving and delivery as the PDF settings ask. Packing ends
 * the path early; otherwise a move comes first, and the copy or print then works from the file's
 * new place. Problems go both to an alert and to the job's record-problems text, and the result is
 * -1. The job state supplies the target folder, and the settings are read once at the start of a
 * delivery.
 */
#include "OutputDelivery.h"

#include "DriverFiles.h"
#include "DriverTexts.h"
#include "FinishAlerts.h"
#include "JobReportTexts.h"
#include "JobRequests.h"
#include "JobWork.h"
#include "PMString.h"
#include "PdfOutputSettings.h"
#include "PrinterPopup.h"
#include "ProgressDialogs.h"
#include "ZipArchiveWriter.h"
#include "strings/PStrCopy.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

void SecondaryProgress(int32_t message, int32_t percent) {
    PMString text;
    SetDriverMessageKey(text, message);
    UpdateProgressDialog(1, text, percent, 1, Work().showProgress, 0, nullptr, 0);
}

// The moving error's key has no "Key" at its end.
std::string MovingErrorKey() {
    std::string key = DriverKey("ErrorMovingFile");
    key.resize(key.size() - 3);
    return key;
}

// Every failure in this part passes through here, so the alert and the report carry the same
// words.
void ReportProblem(const std::string& text) {
    FinishAlert(text);
    AppendReportTextLine(Work().recordProblems, text);
}

// An empty folder stays empty: adding "/" to it would turn a relative name into one at the file
// system's root.
std::string WithSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// Moves `path` into `folder`; across file systems it copies, checks the
// copy's size and only then removes the original.
bool MoveInto(const std::string& path, const std::string& folder, std::string& moved) {
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec)) return false;
    const fs::path target = fs::path(folder) / fs::path(path).filename();
    moved = target.string();
    // A file that is already in the folder counts as moved. Without this test the steps below
    // would treat the file as its own target.
    if (SamePath(fs::path(path).parent_path().string(), fs::path(folder).string())) return true;
    fs::rename(path, target, ec);
    if (!ec) return true;
    // The rename failed, for example because the folder is on another file system. The size is
    // read before the copy so that the copy can be compared with it.
    const auto size = fs::file_size(path, ec);
    if (ec) return false;
    bool same = false;
    if (CopyFileWithCheck(path, moved, &same, nullptr, 0) != 0 || same) return false;
    // A copy of the wrong size is deleted and the original stays as the only file.
    if (fs::file_size(moved, ec) != size || ec) {
        fs::remove(moved, ec);
        return false;
    }
    // The result of this removal is not checked: the copy is complete by now, so the move counts
    // as done even if the original remains.
    fs::remove(path, ec);
    return true;
}

// The printer is filled in only for delivery 3 and the folder only for delivery 2; for other
// values both are passed as empty strings.
void RecordDelivery(const std::string& file, const PdfOutputSettings& settings) {
    PStr255 name, printer, folderName, none;
    CopyCStrToPStr(name, fs::path(file).filename().string().c_str());
    CopyCStrToPStr(printer, settings.delivery == 3 ? settings.printerName.c_str() : "");
    CopyCStrToPStr(folderName, settings.delivery == 2 ? settings.deliveryFolder.c_str() : "");
    none[0] = 0;
    PMString path, delivered;
    path.SetUTF8String(file);
    if (settings.delivery == 2) delivered.SetUTF8String(settings.deliveryFolder);
    SetDriverOutputInfo(name, printer, folderName, path, delivered, none);
}

}  // namespace

int16_t ZipOutputFile(const std::string& path, const std::string& archivePath) {
    SecondaryProgress(30, 0);
    std::error_code ec;
    // Taken before packing, as the size the archive's entry must have. If it cannot be read, no
    // archive is started and the status stays -1.
    const auto size = fs::file_size(path, ec);
    const std::string stored = fs::path(path).filename().string();
    std::string error;
    int16_t status = -1;
    if (!ec) {
        // The archive is written beside its path and renamed over an old
        // one only when complete.
        auto zip = ziparchive::ZipArchiveWriter::Create(archivePath, error);
        // The order matters: the archive must be closed before it can be reopened for the check,
        // and the first step that fails skips the rest.
        if (zip && zip->AddFile(path, stored, error) && zip->Close(error) &&
            ziparchive::VerifyZipEntry(archivePath, stored, size))
            status = 0;
    }
    SecondaryProgress(30, 100);
    return status;
}

// A result of -1 covers both packing and failure, so a caller that wants to delete the source must
// look at packed, not at the result.
int16_t DeliverOutputFile(const std::string& path, bool* packed) {
    if (packed) *packed = false;
    const PdfOutputSettings settings = PdfOutputSettings::Current();
    JobWork& w = Work();
    std::string delivered = path;
    int16_t status = 0;
    if (settings.zipOutput) {
        // With the job folder "/out", "a.pdf" is packed into "/out/a.zip"; only the last extension
        // is replaced.
        const std::string archive =
            WithSeparator(w.jobFolder) + fs::path(path).filename().replace_extension(".zip").string();
        if (ZipOutputFile(path, archive) == 0) {
            if (packed) *packed = true;
        } else {
            ReportProblem(FinishKeyText(DriverKey("ErrorZippingFile"), fs::path(path).filename().string(),
                                        fs::path(archive).filename().string()));
        }
        // Packed files are not delivered further.
        return -1;
    }
    if (settings.moveToOutputFolder) {
        std::string moved;
        if (!MoveInto(path, w.jobFolder, moved)) {
            ReportProblem(FinishKeyText(MovingErrorKey(), fs::path(path).filename().string(),
                                        w.jobFolder));
            return -1;
        }
        // From here on the file is found only under its new path, so the later steps must use
        // delivered and not path.
        delivered = moved;
    }
    if (settings.delivery == 2) {
        SecondaryProgress(32, 100);
        const fs::path inFolder = fs::path(settings.deliveryFolder) / fs::path(delivered).filename();
        std::error_code ec;
        // When the delivery folder already holds this very file, for example because it is also
        // the job folder, copying would be a copy onto itself. The exists test comes first because
        // equivalent reports an error for a missing file.
        const bool already = fs::exists(inFolder, ec) && fs::equivalent(inFolder, delivered, ec);
        if (!already) {
            bool same = false;
            if (settings.deliveryFolder.empty() ||
                CopyFileWithCheck(delivered, inFolder.string(), &same, nullptr, 0) != 0) {
                ReportProblem(FinishMessage(46));
                status = -1;
            }
        }
    } else if (settings.delivery == 3) {
        SecondaryProgress(31, 0);
        PStr255 printer;
        CopyCStrToPStr(printer, settings.printerName.c_str());
        if (SendFileToPrinter(delivered, nullptr, printer, true) != 0) {
            ReportProblem(FinishMessage(9));
            status = -1;
        }
    }
    // Reached after a failed copy or print too, since the file itself still exists; packing and a
    // failed move return earlier.
    RecordDelivery(delivered, settings);
    return status;
}
