#include "DriverDispatcher.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DriverAlerts.h"
#include "DriverBuild.h"
#include "DriverFileNames.h"
#include "DriverFiles.h"
#include "DriverPrefs.h"
#include "DriverState.h"
#include "DriverTexts.h"
#include "IDFile.h"
#include "PMString.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"
#include "bus/wire/DriverPollArgs.h"
#include "bus/wire/DriverRegistrationRecord.h"
#include "strings/PStrCopy.h"
#include "PdfTextStamping.h"
#include "files/FileStatus.h"

namespace {

void* Arg(const ModuleCallBlock* block, int k) {
    const auto* args = static_cast<const ModuleArgsRecord*>(block->args);
    return args ? args->param[k - 1] : nullptr;
}
template <class T>
bool ReadArg(const ModuleCallBlock* block, int k, T* value) {
    const void* p = Arg(block, k);
    if (!p) return false;
    std::memcpy(value, p, sizeof(T));
    return true;
}
template <class T>
void WriteArg(const ModuleCallBlock* block, int k, T value) {
    if (void* p = Arg(block, k)) std::memcpy(p, &value, sizeof(T));
}

void SetReplyStatus(ModuleCallBlock* block, int16_t status) {
    if (block->record) std::memcpy(block->record, &status, sizeof status);
}

// BeginOutputJob: the merge plug-in is asked to set the job up.
void SendBeginOutputJob() {
    ModuleReplyRecord reply{};
    reply.senderCode = kDriverBuild.moduleCode;
    ModuleArgsRecord args{};
    ModuleCallBlock call{kModulePresetNotHandled, 570, &reply, &args};
    GetDriverSender()(kCodeCorvane, &call);
}

// The channels are the driver's for the job's whole length, whatever the
// merge plug-in does with its own copies meanwhile.
void TakeJobChannels(DriverJob& job) {
    DriverJobRecord& record = job.record;
    job.channels = DriverJobChannels{};
    if (record.statusFile) job.channels.statusFile = static_cast<const IDFile*>(record.statusFile)->GetPath();
    if (record.responseFile) job.channels.responseFile = static_cast<const IDFile*>(record.responseFile)->GetPath();
    if (record.statusUrl) job.channels.statusUrl = static_cast<const PMString*>(record.statusUrl)->GetUTF8String();
    record.statusFile = nullptr;
    record.responseFile = nullptr;
    record.statusUrl = nullptr;
}

void StartDriverJob(ModuleCallBlock* block) {
    DriverGlobals& d = Driver();
    // A running job is never abandoned: the merge side takes any non-zero
    // answer as "no driver job".
    if (d.jobState != 0 || !block->record) {
        block->result = kDriverJobRefused;
        return;
    }
    std::memcpy(&d.job.record, block->record, sizeof(DriverJobRecord));
    TakeJobChannels(d.job);
    d.jobResult = 0;
    d.job.percentComplete = d.job.recordsWithProblems = d.job.recordsWithoutProblems = 0;
    d.job.omittedPages = d.job.pageTotal = 0;
    d.job.leftOut.clear();
    d.job.warnings = 0;
    d.job.report.clear();
    std::memset(d.job.beginResults, 0, sizeof d.job.beginResults);
    d.jobState = 1;
    d.savedNextState = 2;
    if (GetDriverJobEngine().beginJob) {
        if (GetDriverJobEngine().beginJob() != 0 && d.jobState == 1) d.jobState = 0;
    } else {
        SendBeginOutputJob();
    }
}

void Poll(ModuleCallBlock* block) {
    DriverGlobals& d = Driver();
    const DriverPollArgs poll = DriverPollArgs::From(static_cast<const ModuleArgsRecord*>(block->args));
    if (poll.cancel) d.job.cancel |= *poll.cancel;
    if (poll.runNow) d.runNow = *poll.runNow;
    if (d.runNow) RunDriverIdleTask();
    if (poll.busy) *poll.busy = d.jobState != 0 ? 1 : 0;
    if (poll.result) *poll.result = d.jobResult;
    if (poll.percent) *poll.percent = d.job.percentComplete;
    if (poll.recordsWithProblems) *poll.recordsWithProblems = d.job.recordsWithProblems;
    if (poll.recordsWithoutProblems) *poll.recordsWithoutProblems = d.job.recordsWithoutProblems;
    if (poll.omittedPages) *poll.omittedPages = d.job.omittedPages;
    if (poll.warnings) *poll.warnings = d.job.warnings;
    if (poll.report) {
        *poll.report = PMString::FromUTF8(d.job.report);
        poll.report->SetTranslatable(false);
    }
    if (poll.leftOut) {
        *poll.leftOut = PMString::FromUTF8(d.job.leftOut);
        poll.leftOut->SetTranslatable(false);
    }
}

// Copies a length-prefixed argument into a 256-byte field.
void CopyPStrArg(const ModuleCallBlock* block, int k, unsigned char* field) {
    if (const auto* text = static_cast<const unsigned char*>(Arg(block, k))) std::memcpy(field, text, 1u + text[0]);
}

// An output folder from an outside client: only an existing, canonical,
// writable folder is taken; it is kept with a trailing separator.
// True when `text` names such a folder; `folder` is then it without a
// trailing separator. False with `why` in words otherwise.
bool AcceptClientFolder(const char* text, std::string& folder, std::string* why) {
    if (!text || !*text) return false;
    folder.assign(text, strnlen(text, 1024));
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    char resolved[PATH_MAX];
    if (!::realpath(folder.c_str(), resolved)) {
        if (why) *why = std::strerror(errno);
        return false;
    }
    if (folder != resolved) {
        if (why) *why = "it is not the folder's own absolute path (it is relative, or holds a link)";
        return false;
    }
    int32_t error = 0;
    if (TestFolderWritable(folder, &error)) return true;
    if (why) *why = std::strerror(error != 0 ? error : EACCES);
    return false;
}

// The output folder of a1..: set, or refused with a status and a message in
// words naming it (the job log has it). A refused folder is never replaced
// by another: the next job fails on it (JobSetup.cpp).
int16_t SetClientFolder(const ModuleCallBlock* block, int k) {
    const char* text = static_cast<const char*>(Arg(block, k));
    if (!text || !*text) return 0;
    std::string folder, why;
    DriverGlobals& d = Driver();
    if (AcceptClientFolder(text, folder, &why)) {
        d.clientOutputFolder = folder == "/" ? folder : folder + "/";
        d.refusedOutputFolder.clear();
        return 0;
    }
    d.clientOutputFolder.clear();
    d.refusedOutputFolder =
        "the output folder \"" + std::string(text, strnlen(text, 1024)) + "\" cannot be used: " + why + ".";
    std::string message = d.refusedOutputFolder;
    message[0] = 'T';
    // An outside client's call: logged, never shown; whole and in UTF-8,
    // as a path is (an alert's text would be 8-bit and cut at 255 bytes).
    if (GetDriverAlertSinks().log) GetDriverAlertSinks().log(message);
    return kFileCreateFailed;
}

// a1..a3, shared by the four settings selectors.
void CommonSettings(const ModuleCallBlock* block, bool a3IsCString) {
    DriverPrefsBlock& p = DriverPrefs();
    if (auto* text = static_cast<const unsigned char*>(Arg(block, 1))) {
        std::memcpy(Driver().clientBaseName, text, 1u + text[0]);
        // The base name becomes part of every output file's name.
        SanitizeFileName(Driver().clientBaseName);
    }
    int32_t pages = 0;
    if (ReadArg(block, 2, &pages)) {
        if (pages > 0) {
            p.pagesPerJob = pages;
            p.outputKind = 2;
        } else if (pages == 0) {
            p.outputKind = 1;
        }  // a negative count changes nothing
    }
    uint8_t split = 0;
    const void* a3 = Arg(block, 3);
    if (a3) std::memcpy(&split, a3, 1);
    (void)a3IsCString;  // a C string's first byte is the flag as well
    if (split && p.outputKind == 2) p.outputKind = 3;
}

void SetFlattenerPreset(unsigned char* field, int32_t choice) {
    static const char* const kPresets[] = {"[Low Resolution]", "[Medium Resolution]", "[High Resolution]"};
    if (choice >= 1 && choice <= 3) CopyCStrToPStr(field, kPresets[choice - 1]);
}

int16_t SetPDFOptions(ModuleCallBlock* block) {
    CommonSettings(block, false);
    uint8_t* s = DriverPrefs().pdf.current;
    uint8_t byte = 0;
    if (ReadArg(block, 4, &byte)) s[4156] = byte;   // pdfVT
    if (ReadArg(block, 10, &byte)) s[4157] = byte;  // pdfVTDocumentParts
    if (ReadArg(block, 12, &byte)) s[4165] = byte;  // pdfUsePreflightInfo
    if (ReadArg(block, 7, &byte)) s[2614] = byte;   // pdfZipOutput
    if (ReadArg(block, 11, &byte)) s[4159] = byte;  // pdfMoveToOutputFolder
    int32_t mode = 0;
    if (ReadArg(block, 5, &mode)) std::memcpy(s + 2348, &mode, 4);  // pdfOptimizeMode
    CopyPStrArg(block, 6, Driver().clientPresetName);
    if (const auto* printer = static_cast<const unsigned char*>(Arg(block, 8))) {
        const int32_t delivery = printer[0] ? 3 : 1;
        if (printer[0]) std::memcpy(s + 2876, printer, 1u + printer[0]);  // pdfPrinterName
        std::memcpy(s + 2616, &delivery, 4);  // pdfDelivery
    }
    return SetClientFolder(block, 9);
}

int16_t SetFatPSOptions(ModuleCallBlock* block) {
    CommonSettings(block, false);
    ReadArg(block, 4, &DriverPrefs().fatpsOption1);
    CopyPStrArg(block, 5, Driver().clientPresetName);
    if (const auto* t3 = static_cast<const unsigned char*>(Arg(block, 6)); t3 && t3[0])
        CopyPStrArg(block, 6, Driver().clientExtraText);
    return SetClientFolder(block, 7);
}

int16_t SetOptimizedPSOptions(ModuleCallBlock* block) {
    DriverPrefsBlock& p = DriverPrefs();
    CommonSettings(block, false);
    ReadArg(block, 4, &p.opsOutputToDisk);
    ReadArg(block, 8, &p.opsImageCache);
    CopyPStrArg(block, 5, Driver().clientPresetName);
    if (const auto* t3 = static_cast<const unsigned char*>(Arg(block, 6)); t3 && t3[0])
        CopyPStrArg(block, 6, Driver().clientExtraText);
    const int16_t status = SetClientFolder(block, 7);
    int32_t value = 0;
    if (ReadArg(block, 9, &value)) SetFlattenerPreset(p.opsFlattenerPreset, value);
    if (ReadArg(block, 10, &value) && value >= 1 && value <= 3) p.opsOptimizeMode = value;
    return status;
}

// "<number> pts", the way the dialog shows a size; never locale-dependent.
void PutPoints(uint8_t* fixedField, uint8_t* textField, double points) {
    const int32_t fixed = static_cast<int32_t>(std::lround(points * 65536.0));
    std::memcpy(fixedField, &fixed, 4);
    char number[32];
    const auto end = std::to_chars(number, number + sizeof number, points, std::chars_format::general, 6).ptr;
    CopyCStrToPStr(textField, (std::string(number, end) + " pts").c_str());
}

// The paper choice and its translated name.
void SetPaperItem(uint8_t* prefs, int32_t item) {
    std::memcpy(prefs + 348, &item, 4);  // ppmlPageSize
    const std::string key = DriverKey(("PPMLDialogSetupPanelPaperSelectionSizePopupItem" + std::to_string(item)).c_str());
    CopyCStrToPStr(prefs + 352, PMString(key.c_str(), PMString::kTranslateDuringCall).GetPlatformString().c_str());
}

// A popup choice of 1..last and, when the field has one, the translated
// text of its item beside it; a value outside changes nothing.
void SetChoice(uint8_t* prefs, int choiceOffset, int nameOffset, int32_t value, int32_t last, const char* keyStem) {
    if (value < 1 || value > last) return;
    std::memcpy(prefs + choiceOffset, &value, 4);
    if (!keyStem) return;
    const std::string key = DriverKey((keyStem + std::to_string(value)).c_str());
    CopyCStrToPStr(prefs + nameOffset, PMString(key.c_str(), PMString::kTranslateDuringCall).GetPlatformString().c_str());
}

int16_t SetPPMLOptions(ModuleCallBlock* block) {
    CommonSettings(block, true);
    // Offsets below are of the whole block; the PPML settings start at 348.
    uint8_t* prefs = reinterpret_cast<uint8_t*>(&DriverPrefs());
    double width = 0, height = 0, bleed = 0;
    const bool sizes = ReadArg(block, 4, &width) && ReadArg(block, 5, &height) && ReadArg(block, 6, &bleed);
    if (sizes && std::isfinite(width) && std::isfinite(height) && std::isfinite(bleed)) {
        PutPoints(prefs + 1388, prefs + 1392, bleed);  // ppmlBleed
        if (std::fabs(width) < 1e-8 || std::fabs(height) < 1e-8) {
            PutPoints(prefs + 868, prefs + 872, 0);
            PutPoints(prefs + 608, prefs + 612, 0);
            SetPaperItem(prefs, std::fabs(bleed) < 1e-8 ? 1 : 2);
        } else {
            PutPoints(prefs + 868, prefs + 872, width);
            PutPoints(prefs + 608, prefs + 612, height);
            SetPaperItem(prefs, 18);
        }
    }
    // The six option bytes, in the order the client passes them.
    static constexpr struct {
        int arg;
        int offset;
    } kOptionBytes[] = {
        {7, 1648},   // ppmlSetupBox
        {8, 1649},   // ppmlOutputBox1
        {9, 6053},   // ppmlOutputBox3
        {13, 3226},  // ppmlOutputBox4
        {14, 6052},  // ppmlZipOutput
        {20, 2956},  // ppmlPrerender
    };
    for (const auto& option : kOptionBytes) ReadArg(block, option.arg, prefs + option.offset);
    if (const auto* printer = static_cast<const unsigned char*>(Arg(block, 10))) {
        const int32_t delivery = printer[0] ? 3 : 1;  // send to the printer, or prompt for a folder
        if (printer[0]) std::memcpy(prefs + 3488, printer, 1u + printer[0]);  // ppmlPrinterName
        std::memcpy(prefs + 3228, &delivery, 4);                                // ppmlDelivery
    }
    const int16_t status = SetClientFolder(block, 11);
    if (const auto* text = static_cast<const char*>(Arg(block, 12))) {
        // A folder path that does not fit its field is refused, never cut:
        // a shortened path names another folder.
        std::string folder;
        const bool empty = !*text;
        if (empty || (AcceptClientFolder(text, folder, nullptr) && folder.size() < 1024)) {
            const int32_t destination = empty ? 1 : 2;
            std::memset(prefs + 5028, 0, 1024);  // ppmlReusableFolder
            if (!empty) std::memcpy(prefs + 5028, folder.data(), folder.size());
            SetChoice(prefs, 4768, 4772, destination, 2, "PPMLDialogZipPanelReusableObjectsDestinationPopupItem");
        }
    }
    int32_t choice = 0;
    if (ReadArg(block, 15, &choice))  // ppmlOutputChoice1
        SetChoice(prefs, 2172, 2176, choice, 2, "PPMLDialogOutputPanelPPMLElementsFormatPopupItem");
    if (ReadArg(block, 16, &choice))  // ppmlOutputChoice2
        SetChoice(prefs, 2432, 2436, choice, 3, "PPMLDialogOutputPanelPPMLElementsOPIPopupItem");
    if (ReadArg(block, 17, &choice)) SetChoice(prefs, 2692, 0, choice, 2, nullptr);  // ppmlOutputChoice3
    if (ReadArg(block, 18, &choice)) SetChoice(prefs, 2696, 0, choice, 3, nullptr);  // ppmlOutputChoice4
    if (ReadArg(block, 19, &choice)) SetFlattenerPreset(prefs + 2700, choice);  // ppmlFlattenerPreset
    if (ReadArg(block, 21, &choice))  // ppmlOptimizeMode
        SetChoice(prefs, 2960, 2964, choice, 3, "PPMLDialogOptionsPanelPerformancePruvoPopupItem");
    return status;
}

// The settings are saved whatever was refused; the reply says what was.
void SaveAfterClient(ModuleCallBlock* block, int16_t status) {
    SaveDriverPrefs(DriverPrefsPath());
    SetReplyStatus(block, status);
}

void ShowOK(const std::string& text) {
    PStr255 message;
    CopyCStrToPStr(message, text.c_str());
    ShowDriverAlert(message, kDriverAlertOK, DriverAlertJob{});
}

}  // namespace

void DispatchDriverCommand(ModuleCallBlock* block) {
    if (!block) return;
    block->result = 0;
    switch (block->selector) {
        case 306: StartDriverJob(block); break;
        case 307: Poll(block); break;
        case 401: break;
        case 402:
            if (GetDriverJobEngine().onMergeRequestCompleted)
                block->result = GetDriverJobEngine().onMergeRequestCompleted(block->record);
            break;
        case 1215: SaveAfterClient(block, SetPPMLOptions(block)); break;
        case 1245: SaveAfterClient(block, SetPDFOptions(block)); break;
        case 1247: SaveAfterClient(block, SetFatPSOptions(block)); break;
        case 1249: SaveAfterClient(block, SetOptimizedPSOptions(block)); break;
        case 1295:
            // PDF text stamping: the PDF build only.
            if (!kDriverBuild.answersStamping) {
                block->result = -1;
                break;
            }
            SetReplyStatus(block, KVTModifyPDFFile(static_cast<const char*>(Arg(block, 1)),
                                                   static_cast<const char*>(Arg(block, 2)),
                                                   static_cast<const char*>(Arg(block, 3))));
            break;
        default: block->result = -1; break;
    }
}

int16_t RegisterDriverWithMerge(const char* name, int32_t driverType, int32_t extra) {
    const std::string driver = name ? name : "";
    const std::string tooOld =
        "This version of the " + driver + " driver works only with Corvane Pro 5.12 and above.";
    const std::string absent = "Error adding the " + driver + " driver. Corvane Pro may not be running.";

    ModuleArgsRecord args{};
    ModuleCallBlock probe{kModulePresetVersionProbe, 401, nullptr, &args};
    GetDriverSender()(kCodeCorvane, &probe);
    if (probe.result == kModulePresetVersionProbe) {
        ShowOK(absent);
        return -1708;
    }
    const bool accepted = args.versionMajor > 5 || (args.versionMajor == 5 && args.versionMinor >= 12);
    if (!accepted) {
        ShowOK(tooOld);
        return -1050;
    }
    DriverRegistrationRecord record{};
    record.driverType = driverType;
    record.driverOptions = extra;
    const std::size_t length = std::min(driver.size(), sizeof record.driverName - 1);
    record.driverName[0] = static_cast<uint8_t>(length);
    std::memcpy(record.driverName + 1, driver.data(), length);
    record.driverCode = Driver().ownCode;
    ModuleCallBlock registration{kModulePresetNoAnswer, 305, &record, nullptr};
    GetDriverSender()(kCodeCorvane, &registration);
    if (registration.result != 0) {
        ShowOK(absent);
        return -1708;
    }
    const int16_t status = record.status;
    if (status == 0) return 0;
    if (status == -1050) {
        ShowOK(tooOld);
        return -1050;
    }
    if (status == -1708) {
        ShowOK(absent);
        return -1708;
    }
    ShowOK("Error adding the " + driver + " driver. Corvane Pro reported error code: " + std::to_string(status));
    return status;
}

void EnsureDriverRegistered() {
    DriverGlobals& d = Driver();
    if (d.registrationDone || !d.startupFinished) return;
    d.registrationDone = true;  // never tried again, whatever the outcome
    char name[256];
    RegisterDriverWithMerge(GetDriverName(name), kDriverBuild.driverType, 0);
}

uint32_t RunDriverIdleTask() {
    DriverGlobals& d = Driver();
    if (d.inIdleTask) return 50;
    d.inIdleTask = true;
    EnsureDriverRegistered();
    if (GetDriverJobEngine().runStateMachine) GetDriverJobEngine().runStateMachine();
    d.inIdleTask = false;
    return d.jobState != 0 ? 50 : 500;
}
