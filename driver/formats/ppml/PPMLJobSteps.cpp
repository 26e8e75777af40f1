/*
 * Runs a PPML job as a set of callbacks that the job engine calls by stage. StartPPMLJob turns the
 * preferences into job, delivery and naming values; PrerenderPPMLDocument asks Pruvo for its pass;
 * ProcessPPMLPages walks each batch and fills the page model with records, marks and objects;
 * FinishPPMLJobFile writes what has gathered, and the cancel and end steps clean up. They share
 * one PPMLJob and one page model, so the start must run before the rest and the end after it.
 * Failure is reported through the driver's cancel flag, the job state or the error text.
 */
#include "PPMLJobSteps.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <cstdio>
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
#include "PDFSettingsFields.h"
#include "PPMLExportPrefs.h"
#include "PPMLItemTests.h"
#include "PPMLPageItems.h"
#include "PPMLSetupDialog.h"
#include "PageSetSteps.h"
#include "ProgressDialogs.h"
#include "SetupFields.h"
#include "TempFilesFolder.h"
#include "memory/Pointers.h"
#include "strings/PStrCopy.h"

namespace {

namespace pf = ppmlfield;

const DriverPrefsBlock& Prefs() { return DriverPrefs(); }
bool Byte(std::size_t at) { return GetPrefsByte(Prefs(), at) != 0; }
int32_t Int(std::size_t at) { return GetPrefsInt(Prefs(), at); }
// Preference texts are Pascal strings: the first byte is the length, and that length, not a
// closing zero, ends the text.
std::string PText(std::size_t at) {
    const uint8_t* p = PrefsBytes(Prefs()) + at;
    return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

// The PPML check boxes: 1 at 3,220, the Xeikon box (6) at 3,221, 2-5 at
// 3,222-3,225.
bool CheckBox(int n) { return Byte(n == 1 ? 3220 : n == 6 ? 3221 : 3220 + n); }

constexpr std::size_t kDownloadFonts = 1649, kDownloadPPD = 1651;
constexpr std::size_t kExportSetting1 = 2692, kExportSetting2 = 2696;

// The bytes are in the platform's encoding; PMString converts them, and kNoTranslate keeps a name
// from being looked up as a string key.
std::string PlatformToUTF8(const std::string& bytes) {
    return PMString(bytes.c_str(), PMString::kNoTranslate).GetUTF8String();
}

std::string JobNameText() {
    const JobWork& w = Work();
    return std::string(reinterpret_cast<const char*>(w.jobName + 1), w.jobName[0]);
}

std::string WithSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

void MessageAlert(int32_t n, const std::string& p0, const std::string& p1 = {}, const std::string& p2 = {}) {
    PStr255 text;
    CopyCStrToPStr(text, FormatDriverMessage(n, {p0, p1, p2}).c_str());
    ShowDriverAlert(text, kDriverAlertOK, AlertJob());
}

// The key is the build's prefix in hexadecimal followed by the name, so it starts with 0x101E00
// here; PMString looks the pair up and gives the translated text.
void KeyAlert(const char* name) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "0x%06X", kDriverBuild.prefix);
    const PMString text((std::string(prefix) + name).c_str(), PMString::kTranslateDuringCall);
    PStr255 shown;
    CopyCStrToPStr(shown, text.GetPlatformString().c_str());
    ShowDriverAlert(shown, kDriverAlertOK, AlertJob());
}

// The set-up choices the file's comments repeat, as the job runs them.
void FillSettingsDump(PPMLSettingsDump& s) {
    const DriverPrefsBlock& p = Prefs();
    s.pageSetMode = p.outputKind;
    s.pageSetCount = p.pagesPerJob;
    s.paperName = PlatformToUTF8(PText(pf::kPageSizeName));
    // Such a field holds a 32-bit number and, four bytes on, the text shown for it; the dump takes
    // the text, the job values the number.
    s.paperWidthText = PlatformToUTF8(PText(pf::kPageWidth + 4));
    s.paperHeightText = PlatformToUTF8(PText(pf::kPageHeight + 4));
    s.bleedText = PlatformToUTF8(PText(pf::kBleed + 4));
    s.createBooklets = Byte(pf::kSetupBox);
    s.downloadFonts = Byte(kDownloadFonts);
    s.downloadPPD = Byte(kDownloadPPD);
    s.includePassThru = Byte(pf::kPassThruImages);
    s.elementTypeText = PlatformToUTF8(PText(pf::kDataMode + 4));
    s.elementFormatText = PlatformToUTF8(PText(pf::kElementFormat + 4));
    s.elementOPIText = PlatformToUTF8(PText(pf::kImageMode + 4));
    s.lineFeedText = PlatformToUTF8(PText(pf::kLineFeed + 4));
    s.printOptimization = Byte(pf::kAdvancedOptions);
    s.enablePruvo = Byte(pf::kPrerender);
    s.createZip = Byte(pf::kContainer);
    s.destination = Int(pf::kDelivery);
    s.destinationText = PlatformToUTF8(PText(pf::kDeliveryName));
    s.folder = GetFolderField(p, pf::kDeliveryFolder);
    s.printer = PlatformToUTF8(PText(pf::kPrinterName));
    s.imageObjectsDestination = Int(pf::kReusableDelivery);
    s.imageObjectsDestinationText = PlatformToUTF8(PText(pf::kReusableDelivery + 4));
    s.imageObjectsFolder = GetFolderField(p, pf::kReusableFolder);
    s.saveBackupCopy = Byte(pf::kBackupCopy);
}

void SetJobValues(PPMLJob& j) {
    JobWork& w = Work();
    PPMLJobValues& v = j.step.job;
    v = PPMLJobValues{};
    v.lineEnd = PPMLLineEnd(Int(pf::kLineFeed));
    v.elementType = Int(pf::kDataMode) == 2 ? 2 : 1;
    v.elementIsPDF = Int(pf::kElementFormat) == 2;
    v.booklets = Byte(pf::kSetupBox);
    v.xeikon = CheckBox(6);
    v.clipReusable = Byte(pf::kAdvancedOption6);
    v.paperWidth = Int(pf::kPageWidth);
    v.paperHeight = Int(pf::kPageHeight);
    v.bleedTop = v.bleedLeft = v.bleedBottom = v.bleedRight = Int(pf::kBleed);
    GetJobDocumentBounds(&v.pageWidth, &v.pageHeight);
    v.versionText = kDriverBuild.versionText;
    v.presetName = PlatformToUTF8(PText(6056));
    v.sourceDocument = PlatformToUTF8(w.documentName);
    v.startTime = w.startTime;
    v.firstRecord = v.nextRecord = Job().firstRecord;
    // endRecord is one past the last record: 1 to 101 gives 100 records.
    v.recordCount = Job().endRecord - Job().firstRecord;
    v.fileCount = w.numberOfFiles > 0 ? w.numberOfFiles : 1;
    FillSettingsDump(v.settings);

    PPMLDeliverySettings& d = j.step.delivery;
    d = PPMLDeliverySettings{};
    const PPMLSettingsDump& s = v.settings;
    d.destination = s.destination;
    d.folder = s.folder;
    d.printer = s.printer;
    d.zip = s.createZip;
    d.elementType = v.elementType;
    d.includePassThru = s.includePassThru;
    d.imageObjectsDestination = s.imageObjectsDestination;
    d.imageObjectsFolder = s.imageObjectsFolder;
    d.saveBackupCopy = s.saveBackupCopy;

    const bool forbidden = Driver().job.withoutPrerender || !Byte(pf::kPrerender);
    const int32_t popup = Int(pf::kOptimizeMode);
    // The popup counts from 1 and its first entry gives mode 0: 3 gives mode 2, 1 gives 0. A job
    // that forbids pre-rendering, or has it switched off, gets 0 too.
    j.prerenderMode = forbidden || popup < 1 ? 0 : popup - 1;
    j.printOptimization = Byte(pf::kAdvancedOptions);
    // Boxes 3 to 5 count only while print optimization is on; boxes 1 and 2 are taken as they
    // stand.
    j.flagA = j.printOptimization && CheckBox(4);
    j.flagB = j.printOptimization && CheckBox(5);
    j.flagC = j.printOptimization && CheckBox(3);
    j.prerenderOption = CheckBox(1);
    j.staticRun = CheckBox(2);
    j.downloadFonts = Byte(kDownloadFonts);
    j.fontOption = Byte(pf::kFontOption);
    const int32_t opi = Int(pf::kImageMode);
    j.omitTIFF = opi == 2 || opi == 3;
    j.omitEPS = opi == 3;
    j.exportSetting1 = static_cast<int16_t>(Int(kExportSetting1));
    j.exportSetting2 = static_cast<int16_t>(Int(kExportSetting2));
    std::memcpy(j.flattenerPreset, PrefsBytes(Prefs()) + pf::kFlattener, 256);
    // Objects that end up inside the container or the PPML data are needed only until then, so
    // they are made in the temporary folder.
    j.useTemporaryFolder = d.zip || v.elementType == 2;

    // The fonts: once before the first batch (states 8, 9), or after every
    // batch (32) with the font option.
    w.pageSetList = j.downloadFonts;
    w.pageSetListPerBatch = j.downloadFonts && j.fontOption;
    w.prerenderMode = j.prerenderMode;
}

// The output path: the save dialog, or the temporary-files folder. False
// when the user cancelled the dialog.
bool ChoosePPMLOutputFile(std::string& path, const PPMLDeliverySettings& d) {
    const bool interactive = AlertJob().Interactive();
    if (interactive && (d.destination == 1 || d.saveBackupCopy))
        return ChooseOutputFileOfType(path, "SavePPMLFileDialogTitle", "PPML", "ppml");
    // An automated job keeps the folder its client gave.
    if (!interactive && d.destination == 1) return true;
    path = WithSeparator(GetTempFilesPath()) + JobNameText();
    return true;
}

bool NameChecksPass(const PPMLDeliverySettings& d) {
    JobWork& w = Work();
    unsigned char bad = 0;
    if (!CheckPStrNameChars(w.jobName, &bad)) {
        MessageAlert(20, "", std::string(1, static_cast<char>(bad)));
        return false;
    }
    unsigned char fits[256] = {0};
    // The last record is tried because it has the longest number: with an end of 1001 that is
    // record 1000.
    if (!MakeRecordPDFName(w.jobName, Job().endRecord - 1, 128, fits)) {
        MessageAlert(35, "", std::string(reinterpret_cast<const char*>(fits + 1), fits[0]));
        return false;
    }
    const std::string folder = d.destination == 2 ? d.folder : d.destination == 1 ? w.jobFolder : std::string();
    if (int32_t error = 0; !folder.empty() && !TestFolderWritable(folder, &error)) {
        MessageAlert(62, folder, std::to_string(error));
        return false;
    }
    return true;
}

}  // namespace

// One job object for the driver's lifetime, made on first use. It keeps its values between jobs,
// so a start has to overwrite what the last job left.
PPMLJob& GetPPMLJob() {
    static PPMLJob job;
    return job;
}

void StartPPMLJob() {
    JobWork& w = Work();
    PPMLJob& j = GetPPMLJob();
    uint8_t& cancel = Driver().job.cancel;
    // Must come before any page sets its own export preferences, or the end of the job would
    // restore those as the user's.
    SaveExportPrefs();
    // Runs before the path is chosen, since the destination and the backup choice decide how it is
    // chosen.
    SetJobValues(j);
    std::string path = w.jobFolder + JobNameText();
    if (!ChoosePPMLOutputFile(path, j.step.delivery)) {
        cancel = 1;  // the user's cancel: no message
        return;
    }
    // The chosen path is split again: the folder may have changed in the dialog, and the name is
    // cleaned before it is checked and copied into the naming parts below.
    const std::filesystem::path chosen(path);
    w.jobFolder = WithSeparator(chosen.parent_path().string());
    CopyCStrToPStr(w.jobName, chosen.filename().string().c_str());
    SanitizeFileName(w.jobName);
    j.step.delivery.outputFolder = w.jobFolder;
    if (!NameChecksPass(j.step.delivery)) {
        cancel = 1;
        return;
    }
    j.step.job.baseJobName = PlatformToUTF8(JobNameText());
    // Fonts and object files go to the same folder: the temporary one when they are packed or
    // embedded, else beside the output.
    j.step.job.fontsFolder = j.useTemporaryFolder ? WithSeparator(GetTempFilesPath()) : w.jobFolder;
    j.step.name = PPMLNameParts{};
    j.step.name.folder = w.jobFolder;
    j.step.name.baseName = j.step.job.baseJobName;
    j.step.objectNames.folder = j.useTemporaryFolder ? WithSeparator(GetTempFilesPath()) : w.jobFolder;
    j.step.objectNames.baseName = JobNameText();
    j.step.objectNames.startTime = static_cast<uint32_t>(w.startTime);
    j.step.objectNames.asPDF = j.step.job.elementIsPDF;
    j.step.objectNames.zip = j.step.delivery.zip;
    j.fileFirstRecord = Job().firstRecord;
    // The page model starts empty; no file of an earlier job is deleted.
    TempNameCounter() = 1;
    GetPPMLPageModel().Clear();
    j.busy = false;
}

void SetUpPPMLJob() {
    DriverPrefsBlock& p = DriverPrefs();
    const int32_t paper = GetPrefsInt(p, pf::kPageSize);
    if (paper != 1 && paper != 2) return;
    const JobWork& w = Work();
    // "Document Size + Bleed" adds the bleed once to each side's length.
    const int32_t bleed = paper == 2 ? GetPrefsInt(p, pf::kBleed) : 0;
    // With a width of 612 points and a bleed of 9, paper choice 2 gives 621 and choice 1 gives
    // 612.
    const int32_t width = w.boundsWidth + bleed, height = w.boundsHeight + bleed;
    SetPrefsInt(p, pf::kPageWidth, width);
    SetPrefsInt(p, pf::kPageHeight, height);
    CopyCStrToPStr(PrefsPStr(p, pf::kPageWidth + 4), (FormatFixedAsPoints(width) + " pts").c_str());
    CopyCStrToPStr(PrefsPStr(p, pf::kPageHeight + 4), (FormatFixedAsPoints(height) + " pts").c_str());
}

// Asks Pruvo for its pass and picks the next state: 14 to go on, 43 when the whole-job merge
// fails. It must run after StartPPMLJob, whose values make up the request.
void PrerenderPPMLDocument() {
    PPMLJob& j = GetPPMLJob();
    DriverGlobals& d = Driver();
    ShowJobProgressMessage(17);
    OptimizeRequest request;
    request.mode = j.prerenderMode;
    const int32_t bleed = j.step.job.bleedTop;
    for (int32_t& margin : request.margins) margin = bleed;
    const uint8_t flags[5] = {j.downloadFonts, j.prerenderOption, Job().automated, Job().showAlerts,
                              Work().showStepProgress};
    std::copy(std::begin(flags), std::end(flags), request.flags);
    request.option1 = j.exportSetting1;
    request.option2 = j.exportSetting2;
    request.presetName = j.flattenerPreset;
    // Pruvo tells an automated job without alerts why its pass failed in
    // its reply text: the job does not go on without the pass it asked for.
    if (!RequestPrerendering(request, true)) return;
    if (Job().mergeWholeJobFirst && RunWorkflowPreprocessing(Work().recordsInJob, j.flagB, 1) != 0) {
        d.jobState = 43;
        return;
    }
    d.jobState = 14;
}

namespace {

// One page of the batch; false when the job must cancel.
bool ProcessPage(PPMLJob& j, const UIDRef& document, int32_t page, int32_t flags) {
    PPMLPageModel& model = GetPPMLPageModel();
    PPMLPageRecord record;
    if (GetPageRecordInfo(page, &record.documentNumber, &record.pageNumber, &record.firstRecord,
                          &record.lastRecord) != 0)
        return false;
    std::string copies;
    int16_t status = 0;
    if (GetPageOmitInfo(page, 1, copies, status) == 0 && status == 0 && !copies.empty()) {
        int32_t number = 0;
        // The whole text must be one integer: 12 passes, while 12x leaves a character over and is
        // refused. The number itself is not used; the text goes into the record.
        const auto [end, error] = std::from_chars(copies.data(), copies.data() + copies.size(), number);
        if (error != std::errc() || end != copies.data() + copies.size()) {
            KeyAlert("kCVPDCopiesControlBoxContentsNotNumberError");
            return false;
        }
        record.copiesText = copies;
    }
    // The merge plug-in numbers the page sets of the batch it holds; the
    // file's documents count on through the job's batches.
    record.documentNumber += Work().pageSetsDone;
    record.outputPageIndex = page;
    // A skipped page, and every page of a skipped document, keeps its
    // objects: the writer puts them inside the comment that tells why.
    record.pageSkipped = (flags & 1) != 0 ? 1 : 0;
    // The flags are bits: 1 skips the page, 2 its document, and 3 sets both.
    record.documentSkipped = (flags & 2) != 0 ? 1 : 0;
    const int32_t recordIndex = model.AddPageRecord(record);
    j.busy = true;

    PPMLExportChoice choice;
    choice.asPDF = j.step.job.elementIsPDF;
    // Stored as 16.16 fixed point, so dividing by 65536 gives points: 589824 becomes 9.0.
    choice.bleedTop = choice.bleedLeft = choice.bleedBottom = choice.bleedRight =
        j.step.job.bleedTop / 65536.0;
    choice.omitTIFF = j.omitTIFF;
    choice.omitEPS = j.omitEPS;
    choice.setting1 = j.exportSetting1;
    choice.setting2 = j.exportSetting2;
    choice.presetName = std::string(reinterpret_cast<const char*>(j.flattenerPreset + 1), j.flattenerPreset[0]);
    // Set anew for each page, since the EPS values carry the page; the user's own were saved at
    // the job's start.
    ApplyExportPrefs({page}, choice);

    PPMLItemPlace place;
    place.pageIndex = page;
    // At least 1, because the page position is a remainder by this number.
    place.pagesPerDocument = Work().pagesPerPageSet > 0 ? Work().pagesPerPageSet : 1;
    place.bleeds = PPMLBleeds{choice.bleedTop, choice.bleedLeft, choice.bleedBottom, choice.bleedRight};
    place.paperWidth = j.step.job.paperWidth / 65536.0;
    place.paperHeight = j.step.job.paperHeight / 65536.0;

    UIDList items(document.GetDataBase());
    CollectPageItems(document, page, &items);
    // Static items wait here to go out together as one object. exportPending writes them and
    // empties the list; an empty list counts as success, so it can be called at any point.
    UIDList pending(document.GetDataBase());
    const auto exportPending = [&] {
        if (pending.Length() == 0) return true;
        const PPMLExportResult r = ExportItemsToObjectFile(document, page, pending, 0, pending.Length() - 1, 1,
                                                           recordIndex, j.step.objectNames, model);
        // Emptied before the result is looked at, so no item is exported twice.
        pending = UIDList(document.GetDataBase());
        if (r.cancel) j.step.job.errorText += "\t" + r.error + "\r";
        return r.cancel == 0;
    };
    // Statics keep collecting under a variable item they do not meet only
    // with the static-run option and "Print Optimization".
    const bool keepRuns = j.staticRun && j.printOptimization;
    // Items are taken in the order collected. With statics A and B, variable V, then static C, the
    // default gives three objects: A with B, V, and C. Kept runs with no overlap give two: V, then
    // A, B and C together.
    for (int32_t i = 0; i < items.Length(); ++i) {
        const UIDRef item(document.GetDataBase(), items[i]);
        if (!IsVariableItem(item)) {
            pending.Append(items[i]);
            continue;
        }
        // A Pruvo frame covers its page: the items it stands for decide.
        OptimizerRectList standsFor;
        if (keepRuns && pending.Length() > 0) GetPrerenderedRects(item, &standsFor);
        // Statics lying under this item must get their mark before it, or they would come out on
        // top. Without kept runs the first test is true and the overlap is not looked at.
        if ((!keepRuns || OverlapsPendingStatics(item, pending, &standsFor)) && !exportPending()) return false;
        if (Driver().job.cancel) return false;
        // Tried first because a hit costs only a mark; flagC lets the search go across page
        // positions.
        if (RegisterReusedItem(model, item, place, j.flagC, recordIndex)) continue;
        PPMLItemSignature signature;
        PPMLItemSource source;
        const bool described = DescribeItem(item, place, &signature, &source);
        int32_t mark = -1;
        // The item is remembered by its index in items, the same list ResolvePendingPassThrus gets
        // at the page's end.
        if (described && source.passThru) {
            // Its object is found once the page's objects are all known.
            model.AddPendingPassThru(i, recordIndex);
            continue;
        }
        if (described && source.prerendered) {
            // Pruvo's file for the frame is the object, as it stands.
            const PPMLExportResult r = CopyToObjectFile(signature.sourcePath, recordIndex, j.step.objectNames, model);
            if (r.cancel) {
                j.step.job.errorText += "\t" + r.error + "\r";
                return false;
            }
            mark = r.markIndex;
        } else if (described && source.asOwnFile) {
            // The user's own picture is the object.
            mark = model.AddMark(recordIndex, signature.sourcePath, -1);
        } else {
            UIDList one(document.GetDataBase());
            one.Append(items[i]);
            const PPMLExportResult r =
                ExportItemsToObjectFile(document, page, one, 0, 0, 2, recordIndex, j.step.objectNames, model);
            if (r.cancel) {
                j.step.job.errorText += "\t" + r.error + "\r";
                return false;
            }
            // The mark number lets the signature be entered below; a negative one means there is
            // no mark to tie an entry to, so the item is not offered for reuse.
            mark = r.markIndex;
        }
        // The user's own picture goes out under a name of the job's: two
        // pictures of one file name stay two objects.
        if (mark >= 0 && described)
            AddItemObjectEntry(model, item, place, mark,
                               source.asOwnFile ? MakeObjectFilePath(j.step.objectNames, 2) : std::string());
    }
    if (!exportPending()) return false;
    // Comes last, once the page's own objects are entered and can be matched.
    ResolvePendingPassThrus(model, items, place, j.flagC, j.step.objectNames);
    return true;
}

}  // namespace

void ProcessPPMLPages() {
    PPMLJob& j = GetPPMLJob();
    JobWork& w = Work();
    DriverGlobals& d = Driver();
    ShowJobProgressMessage(34);
    const PageWalk& walk = GetPageWalk();
    const UIDRef document = d.job.record.targetDocument;
    // GetPtrSize gives bytes and an entry takes 4: blocks of 40 and 36 bytes give 9 pages, so
    // neither list is read past its end. A missing list gives 0 pages.
    const int32_t listed =
        walk.omittedPages && walk.omittedFlags
            ? std::min(GetPtrSize(walk.omittedPages), GetPtrSize(walk.omittedFlags)) / 4
            : 0;
    for (int32_t i = 0; i < listed && !d.job.cancel; ++i) {
        if (!ProcessPage(j, document, walk.omittedPages[i], walk.omittedFlags[i])) d.job.cancel = 1;
        ++j.step.job.pagesProcessed;
        if ((walk.omittedFlags[i] & 3) != 0) ++j.step.job.pagesSkipped;
        // Percent done, rounded down: the third of eight pages gives 37, the last 100.
        ShowProgress(1, nullptr, (i + 1) * 100 / listed, 0, w.showProgress, 0, &d.job.cancel, 0);
    }
    ShowProgress(1, nullptr, -1, 0, 1, 0, &d.job.cancel, 0);
    // The page sets of the batch are in the model now.
    w.stepCount = w.batchPageSets;
}

void FinishPPMLJobFile() {
    PPMLJob& j = GetPPMLJob();
    JobWork& w = Work();
    PPMLFileStep& step = j.step;
    step.name.firstRecord = j.fileFirstRecord;
    // w.firstRecord already points to the next file's first record: from 11 with 21 next, the last
    // is 20. The maximum keeps the range from running backwards when the job has not moved past
    // 11.
    step.name.lastRecord = std::max(j.fileFirstRecord, w.firstRecord - 1);
    step.name.pageFileName = GetPageWalk().nameText;
    step.job.nextRecord = w.firstRecord;
    // The planned number can prove too small: with 3 planned and 3 finished, this one makes it 4.
    step.job.fileCount = std::max(w.numberOfFiles, step.filesMade + step.filesFailed + 1);
    step.job.warningText = w.omittedPagesText;
    step.delivery.fontPaths.clear();
    for (int32_t n = 0;; ++n) {
        unsigned char name[256];
        std::string path;
        if (!GetPageSetListEntry(n, name, &path)) break;
        step.delivery.fontPaths.push_back(path);
    }
    // Remembers where the list of names ends, so that only what this file adds is passed on.
    const std::size_t listed = step.producedFiles.size();
    const int16_t status = FinishPPMLFile(step, GetPPMLPageModel());
    j.busy = false;
    // The merge plug-in hears of every file's end, written or not.
    FinishOutputJob();
    if (step.producedFiles.size() > listed) {
        w.filesWritten += step.producedFiles.substr(listed);
        ++w.filesWrittenCount;
    }
    // The error text must be read now, since the job's end clears it.
    if (status != 0) FailJob("the PPML file could not be finished:" + step.job.errorText, status);
    j.fileFirstRecord = w.firstRecord;
    w.pageSetsInFile = 0;
}

// Drops the marks of a file that was begun but not finished; with busy false there is nothing to
// drop.
void CancelPPMLJob() {
    PPMLJob& j = GetPPMLJob();
    // The marks go, their files stay: the job's end decides about them.
    if (j.busy) GetPPMLPageModel().EndFile();
    j.busy = false;
    j.endTime = static_cast<int64_t>(std::time(nullptr));
}

// Hands over to EndPPMLJob, which restores the preferences and clears the lists, then lifts the
// ban on pre-rendering so it does not carry over to the next job.
void EndPPMLJobSteps() {
    PPMLJob& j = GetPPMLJob();
    EndPPMLJob(j.step, GetPPMLPageModel());
    j.busy = false;
    Driver().job.withoutPrerender = false;
}

namespace {

// Ties each function to its stage in the engine's table. The installer is registered by the
// initialiser of kInstalled below, so linking this source in is what turns the PPML steps on.
void InstallPPMLSteps(JobSteps& steps) {
    steps.formatJobStart = StartPPMLJob;
    steps.automatedSetup = SetUpPPMLJob;
    steps.prepareWholeJob = PrerenderPPMLDocument;
    steps.ppmlPageSetStep = ProcessPPMLPages;
    steps.finishFile = FinishPPMLJobFile;
    steps.cancelJob = CancelPPMLJob;
    steps.endJob = EndPPMLJobSteps;
}

// Installed as the plug-in loads, before any job runs.
[[maybe_unused]] const bool kInstalled = (SetFormatJobSteps(InstallPPMLSteps), true);

}  // namespace
