/*
 * Turns a written PPML file into its final deliverable and clears up afterwards. DeliverPPMLFile
 * optionally builds the container, makes it the file to deliver, and then copies or prints that
 * one file. Its PPMLDelivered result must then go to RemoveDeliveredFiles, which reads
 * containerMade to decide what may be deleted. Failures are appended to the caller's error string
 * and shown as an alert at the same time, while the returned status tells the caller whether to go
 * on.
 */
#include "PPMLDelivery.h"

#include <filesystem>
#include <fstream>
#include <cstring>
#include <map>

#include "DriverAlerts.h"
#include "DriverFiles.h"
#include "DriverTexts.h"
#include "JobRequests.h"
#include "PMString.h"
#include "PrinterPopup.h"
#include "ZipArchiveWriter.h"
#include "strings/PStrCopy.h"

namespace fs = std::filesystem;

namespace {

// The message arrives as a Pascal string: text[0] is the length and the characters start at text +
// 1. They are platform-encoded, so they pass through PMString to become UTF-8 like the other texts
// here.
std::string MessageText(int32_t n) {
    PStr255 text;
    GetDriverMessageString(text, n);
    PMString s;
    s.SetPlatformString(std::string(reinterpret_cast<const char*>(text + 1), text[0]));
    return s.GetUTF8String();
}

// Shown for interactive jobs and kept in the job's error text.
void ReportDeliveryError(std::string& errors, const std::string& utf8) {
    errors += "\t" + utf8 + "\r";
    const PMString text = PMString::FromUTF8(utf8, nullptr, PMString::kNoTranslate);
    PStr255 bytes;
    // A Pascal string counts its characters in one byte, so the alert is cut to 255 bytes; the
    // error text above keeps the whole message.
    CopyCStrToPStr(bytes, text.GetPlatformString().substr(0, 255).c_str());
    ShowDriverAlert(bytes, kDriverAlertOK, AlertJob());
}

bool SameFileContent(const std::string& a, const std::string& b) {
    std::error_code ec1, ec2;
    // A failed file_size returns the same huge value for either file, so two unreadable files
    // would compare equal; the error codes rule that out.
    if (fs::file_size(a, ec1) != fs::file_size(b, ec2) || ec1 || ec2) return false;
    std::ifstream x(a, std::ios::binary), y(b, std::ios::binary);
    char bx[65536], by[65536];
    while (x && y) {
        x.read(bx, sizeof bx);
        y.read(by, sizeof by);
        if (x.gcount() != y.gcount() || std::memcmp(bx, by, static_cast<size_t>(x.gcount())) != 0) return false;
    }
    // Only reaching the end of both files counts as equal, so a read error gives false. A file of
    // exactly 65536 bytes needs a second pass that reads 0 bytes and sets eof.
    return x.eof() && y.eof();
}

// Copies `path` into `folder` unless an equal file is there; a different
// file of that name stays and is an error.
bool CopyIntoFolder(const std::string& path, const std::string& folder) {
    const fs::path target = fs::path(folder) / fs::path(path).filename();
    std::error_code ec;
    if (fs::exists(target, ec)) return SameFileContent(path, target.string());
    bool same = false;
    // A copy that reports `same` counts as a failure even when its status is 0.
    return CopyFileWithCheck(path, target.string(), &same, nullptr, 0) == 0 && !same;
}

bool PassThruCondition(const PPMLObjectEntry& entry, const PPMLDeliverySettings& settings) {
    return !entry.IsPassThru() || settings.includePassThru;
}

// Fields that delivery never filled stay empty, so the receiver gets an empty printer or copy name
// when that step was not chosen or failed.
void ReportProducedFiles(const std::string& ppmlPath, const PPMLDelivered& delivered) {
    PStr255 name, printer, copy, none;
    CopyCStrToPStr(name, fs::path(ppmlPath).filename().string().c_str());
    CopyCStrToPStr(printer, delivered.printerName.c_str());
    CopyCStrToPStr(copy, delivered.copyPath.substr(0, 255).c_str());
    none[0] = 0;
    PMString path, file;
    path.SetUTF8String(ppmlPath);
    file.SetUTF8String(delivered.deliveredPath);
    SetDriverOutputInfo(name, printer, copy, path, file, none);
}

}  // namespace

std::string PPMLContainerPath(const std::string& ppmlPath, const std::string& outputFolder) {
    // Only the last extension is replaced: "job.v2.ppml" becomes "job.v2.zip".
    return (fs::path(outputFolder) / fs::path(ppmlPath).filename().replace_extension(".zip")).string();
}

int16_t CopyToImageObjectsFolder(const std::string& path, const PPMLDeliverySettings& settings,
                                 std::string& errors) {
    const std::string name = fs::path(path).filename().string();
    if (!CopyIntoFolder(path, settings.imageObjectsFolder)) {
        ReportDeliveryError(errors, MessageText(60) + name);
        return -1;
    }
    // The backup is a second copy under the output folder. If it fails, the first copy stays in
    // the image-objects folder although -1 is returned.
    if (settings.saveBackupCopy) {
        const fs::path backup = fs::path(settings.outputFolder) / "Image Objects";
        std::error_code ec;
        fs::create_directories(backup, ec);
        if (ec || !CopyIntoFolder(path, backup.string())) {
            ReportDeliveryError(errors, MessageText(61) + name);
            return -1;
        }
    }
    return 0;
}

int16_t BuildPPMLContainer(const std::string& containerPath, const std::string& ppmlPath,
                           const PPMLPageModel& model, const PPMLDeliverySettings& settings, std::string& errors) {
    // Create, add and Close all write their reason here, and the report for the failing step
    // appends it.
    std::string error;
    auto zip = ziparchive::ZipArchiveWriter::Create(containerPath, error);
    const std::string containerName = fs::path(containerPath).filename().string();
    if (!zip) {
        ReportDeliveryError(errors, "Cannot make the ZIP container " + containerName + ": " + error);
        return -1;
    }
    std::map<std::string, std::string> stored;  // name in the container -> its file
    // Entries are stored by bare file name, without folders. Adding the same path again succeeds
    // without a second entry, so an object used by several marks is harmless; two different paths
    // ending in "a.eps" stop the build.
    auto add = [&](const std::string& path) {
        const std::string name = fs::path(path).filename().string();
        if (const auto it = stored.find(name); it != stored.end()) {
            if (it->second == path) return true;
            error = "another file is stored as " + name;
            return false;
        }
        // The archive reads its files only when it is closed: a missing
        // one is named here.
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) {
            error = name + " cannot be read";
            return false;
        }
        stored.emplace(name, path);
        return zip->AddFile(path, name, error);
    };
    bool ok = add(ppmlPath);
    // With any other element type the PPML file is the only entry.
    if (ok && settings.elementType == 1) {
        for (const std::string& font : settings.fontPaths)
            if (!(ok = add(font))) break;
        const auto& objects = model.Objects();
        for (size_t i = 0; ok && i < objects.size(); ++i) {
            const PPMLObjectEntry& entry = objects[i];
            if (!PassThruCondition(entry, settings)) continue;
            // With destination 2 the object goes to the image-objects folder instead of the
            // container, whatever its use count. Otherwise this loop packs only objects used more
            // than once, and the mark loop below adds those used once.
            if (settings.imageObjectsDestination == 2) {
                if (CopyToImageObjectsFolder(entry.DataPath(), settings, errors) != 0) {
                    zip.reset();  // discarded: the loose files stay
                    return -1;
                }
            } else if (entry.useCount > 1) {
                ok = add(entry.DataPath());
            }
        }
        for (const PPMLMark& mark : model.Marks()) {
            if (!ok) break;
            // An index of -1, or one past the end of the object list, gives no entry; the mark's
            // own file is then packed, even when objects go to a separate folder.
            const PPMLObjectEntry* entry = mark.objectIndex >= 0 && mark.objectIndex < static_cast<int32_t>(objects.size())
                                               ? &objects[mark.objectIndex]
                                               : nullptr;
            if (!entry) {
                ok = add(mark.filePath);  // a run of static items exported for the page
            } else if (entry->useCount <= 1 && PassThruCondition(*entry, settings)) {
                if (settings.imageObjectsDestination == 2) {
                    if (CopyToImageObjectsFolder(entry->DataPath(), settings, errors) != 0) {
                        zip.reset();
                        return -1;
                    }
                } else {
                    ok = add(entry->DataPath());
                }
            }
        }
    }
    if (!ok) {
        zip.reset();
        ReportDeliveryError(errors, "Cannot add a file to the ZIP container " + containerName + ": " + error);
        return -1;
    }
    // The listed files are read during this call, so none of them may be moved or deleted before
    // it returns.
    if (!zip->Close(error)) {
        ReportDeliveryError(errors, "Cannot write the ZIP container " + containerName + ": " + error);
        return -1;
    }
    return 0;
}

PPMLDelivered DeliverPPMLFile(const std::string& ppmlPath, const PPMLPageModel& model,
                              const PPMLDeliverySettings& settings, std::string& errors) {
    PPMLDelivered delivered;
    delivered.deliveredPath = ppmlPath;
    if (settings.zip) {
        const std::string container = PPMLContainerPath(ppmlPath, settings.outputFolder);
        delivered.status = BuildPPMLContainer(container, ppmlPath, model, settings, errors);
        // Without the requested container nothing is copied or printed; deliveredPath still names
        // the loose PPML file, and that is what gets reported.
        if (delivered.status != 0) {
            ReportProducedFiles(ppmlPath, delivered);
            return delivered;
        }
        delivered.containerMade = true;
        delivered.deliveredPath = container;
    }
    // Any destination other than 2 or 3 leaves the file where it was written. A failure below
    // changes status but not containerMade, so a finished container still lets the loose files be
    // removed.
    if (settings.destination == 2) {
        const fs::path target = fs::path(settings.folder) / fs::path(delivered.deliveredPath).filename();
        bool same = false;
        const int32_t copied = CopyFileWithCheck(delivered.deliveredPath, target.string(), &same, nullptr, 0);
        if (copied != 0 || same) {
            ReportDeliveryError(errors, MessageText(settings.zip ? 33 : 46));
            // A status of 0 with `same` set would look like success, so it becomes -1.
            delivered.status = static_cast<int16_t>(copied != 0 ? copied : -1);
        } else {
            delivered.copyPath = target.string();
        }
    } else if (settings.destination == 3) {
        PStr255 printer;
        CopyCStrToPStr(printer, settings.printer.substr(0, 255).c_str());
        if (SendFileToPrinter(delivered.deliveredPath, nullptr, printer, true) != 0) {
            ReportDeliveryError(errors, MessageText(9));
            delivered.status = 1;
        } else {
            delivered.printerName = settings.printer;
        }
    }
    ReportProducedFiles(ppmlPath, delivered);
    return delivered;
}

void RemoveDeliveredFiles(const std::string& ppmlPath, const PPMLPageModel& model,
                          const PPMLDeliverySettings& settings, const PPMLDelivered& delivered) {
    if (settings.zip && !delivered.containerMade) return;  // the loose files are all there is
    std::error_code ec;
    if (delivered.containerMade) fs::remove(ppmlPath, ec);
    // Without a container, external data is still referred to by the PPML file and must stay. With
    // internal data (2) the marks' exported files can go, while the PPML file itself is kept.
    if (!delivered.containerMade && settings.elementType != 2) return;
    // Only files of marks with a negative index are removed; files belonging to object entries
    // stay on disk. Removal errors are ignored.
    for (const PPMLMark& mark : model.Marks())
        if (mark.objectIndex < 0 && !mark.filePath.empty()) fs::remove(mark.filePath, ec);
}
