/*
 * Runs the host's save dialog and turns the chosen file into the path string the driver keeps. The
 * output choosers differ in title, file type and extension and share ChooseOutput, which gives
 * back folder plus base name; the report chooser keeps the full file name and limits its length.
 * The caller's string is both the dialog's start and the result, and is written just before a true
 * return.
 */
#include "DriverChoosers.h"

#include <filesystem>

#include "DriverAlerts.h"
#include "DriverState.h"
#include "DriverTexts.h"
#include "FourCharCode.h"
#include "IDFile.h"
#include "files/KVTFileSaveChooser.h"
#include "strings/PStrCopy.h"

namespace {

// The dialog's start: the folder of `path` (or `path` itself when it is one).
void StartAt(KVTFileSaveChooser& chooser, const std::string& path) {
    if (path.empty()) return;
    std::error_code ec;
    const std::filesystem::path p(path);
    // The error_code overloads make a failed lookup count as "not a folder" instead of throwing.
    // "/out/book.pdf" starts in "/out" with "book.pdf" filled in; a bare "book.pdf" has no parent,
    // so the dialog's folder is left alone.
    const std::filesystem::path folder = std::filesystem::is_directory(p, ec) ? p : p.parent_path();
    if (!folder.empty()) chooser.SetStartingFolder(IDFile(folder.string()));
    if (!std::filesystem::is_directory(p, ec) && p.has_filename())
        chooser.SetFilename(PMString::FromUTF8(p.filename().string(), nullptr, PMString::kNoTranslate));
}

}  // namespace

namespace {

bool ChooseOutput(std::string& path, const char* titleWord, uint32_t creator, uint32_t type, const char* typeName,
                  const char* extension) {
    if (!AlertJob().Interactive()) return true;
    KVTFileSaveChooser chooser;
    chooser.SetTitle(PMString(DriverKey(titleWord).c_str()));
    chooser.AddFilter(creator, type, PMString(extension, PMString::kNoTranslate),
                      PMString(typeName, PMString::kNoTranslate));
    StartAt(chooser, path);
    if (!ShowSaveDialog(chooser)) return false;
    const std::filesystem::path chosen(chooser.GetPath().GetUTF8String());
    std::string folder = chosen.parent_path().string();
    // The root already ends in a slash and gets no second one. stem() drops the last extension
    // alone, so "/book.v2.pdf" becomes "/book.v2".
    if (folder.empty() || folder.back() != '/') folder += '/';
    path = folder + chosen.stem().string();
    return true;
}

}  // namespace

bool ChooseOutputPDFFile(std::string& path) {
    return ChooseOutput(path, "SavePDFFileDialogTitle", MakeFourCharCode("CARO"), MakeFourCharCode("PDF "), "PDF", "pdf");
}

bool ChooseOutputFileOfType(std::string& path, const char* titleWord, const char* typeName, const char* extension) {
    return ChooseOutput(path, titleWord, MakeFourCharCode("ttxt"), MakeFourCharCode("TEXT"), typeName, extension);
}

bool ChooseReportFile(std::string& path) {
    KVTFileSaveChooser chooser;
    chooser.SetTitle(PMString(DriverKey("SaveReportFileDialogTitle").c_str()));
    chooser.AddFilter(MakeFourCharCode("ttxt"), MakeFourCharCode("TEXT"), PMString("txt", PMString::kNoTranslate),
                      PMString("Text Filter", PMString::kNoTranslate));
    StartAt(chooser, path);
    if (!ShowSaveDialog(chooser)) return false;
    const std::string chosen = chooser.GetPath().GetUTF8String();
    const std::string name = std::filesystem::path(chosen).filename().string();
    // The limit includes the extension and is applied to the decoded text, not to UTF-8 bytes: 27
    // characters plus ".txt" make 31 and pass, 28 do not.
    if (PMString::FromUTF8(name, nullptr, PMString::kNoTranslate).CharCount() <= 31) {
        path = chosen;
        return true;
    }
    PStr255 templ, nameText, message;
    GetDriverMessageString(templ, 41);
    CopyCStrToPStr(nameText, PMString::FromUTF8(name, nullptr, PMString::kNoTranslate).GetPlatformString().c_str());
    const unsigned char* params[1] = {nameText};
    ReplacePStrPlaceholders(templ, message, params, 1);
    ShowDriverAlert(message, kDriverAlertOK, AlertJob());
    return false;
}
