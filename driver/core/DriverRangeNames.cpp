/*
 * Builds the paths of output files and measures the names made for single records. Range and
 * record names come from the merge plug-in through AskOutputFileName, unless the batch brings its
 * own name text; PPML names are put together here. Both path makers then clean the name, keep it
 * within 255 bytes, resolve the folder with realpath and check that the joined path still lies
 * directly in it. An empty string tells the caller that no path could be made.
 */
#include "DriverRangeNames.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "DriverBuild.h"
#include "DriverFileNames.h"
#include "DriverState.h"
#include "PMString.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleReplyRecord.h"
#include "bus/wire/DocumentPageInfoArgs.h"
#include "strings/PStrCopy.h"

namespace {

// A non-zero result of the sender wins over the status in the reply, so 0 means that the call went
// through and was answered with success. The block points at locals, which live just for this
// call.
int32_t Send(int32_t selector, ModuleArgsRecord& args) {
    ModuleReplyRecord reply{};
    reply.senderCode = kDriverBuild.moduleCode;
    ModuleCallBlock block{kModulePresetNotHandled, selector, &reply, &args};
    const int32_t sent = GetDriverSender()(kCodeCorvane, &block);
    return sent != 0 ? sent : reply.status;
}

// GetDocumentPageInfo: a1, a2 the first and last record (in/out); a3..a6
// out values this call does not use.
void AdjustRecords(int32_t& first, int32_t& last) {
    ModuleArgsRecord args{};
    int32_t runFirst = 0, runLast = 0, duplication = 0;
    int16_t duplicationOn = 0;
    DocumentPageInfoArgs{&first, &last, &runFirst, &runLast, &duplication, &duplicationOn}.Put(args);
    // The result is ignored: the numbers are corrections for display, and a request nobody answers
    // does not stop the naming.
    Send(1293, args);
}

// MakeOutputFileName: a1 the output kind, a2 and a3 the name parts, a4 the
// base name in and the file name out.
bool AskOutputFileName(const std::string& partA, const std::string& partB, const unsigned char* baseName,
                       PStr255 name) {
    PStr255 a, b;
    CopyCStrToPStr(a, partA.c_str());
    CopyCStrToPStr(b, partB.c_str());
    // `name` carries the base name in and the answer out, so it must start as a valid, possibly
    // empty, length-prefixed text even when `baseName` is null.
    name[0] = 0;
    if (baseName) CopyPStr(name, baseName);
    // Every text of the request is length-prefixed, the kind too.
    PStr255 kind;
    CopyCStrToPStr(kind, kDriverBuild.outputKindText);
    ModuleArgsRecord args{};
    args.param[0] = kind;
    args.param[1] = a;
    args.param[2] = b;
    args.param[3] = name;
    return Send(538, args) == 0;
}

// At most 255 bytes, never cutting a UTF-8 sequence, the extension kept.
std::string CutName(const std::string& name) {
    constexpr size_t kMax = 255;
    if (name.size() <= kMax) return name;
    const size_t dot = name.rfind('.');
    // A dot counts as the start of an extension just within the last 16 bytes; an earlier one is
    // treated as part of the name.
    const std::string extension = dot != std::string::npos && name.size() - dot <= 16 ? name.substr(dot) : "";
    // For a 300-byte name ending in ".pdf", 251 bytes stay before the extension. If byte 251 lies
    // inside a character that began at 250, the cut moves back to 250 and the result has 254
    // bytes.
    size_t keep = kMax - extension.size();
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    return name.substr(0, keep) + extension;
}

// Only `text` is lowered, so `end` must already be in lower case to match.
bool EndsWithNoCase(const std::string& text, std::string_view end) {
    if (text.size() < end.size()) return false;
    for (size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) != end[i]) return false;
    return true;
}

}  // namespace

std::string MakeRangeOutputPath(const RangeNameParts& parts) {
    if (parts.folder.empty()) return {};
    std::string name;
    if (!parts.nameText.empty()) {
        name = parts.nameText;
        const std::string_view extension = kDriverBuild.fileExtension;
        if (!extension.empty() && !EndsWithNoCase(name, extension)) name += extension;
    } else {
        int32_t first = parts.firstRecord, last = parts.lastRecord;
        AdjustRecords(first, last);
        PStr255 made;
        if (!AskOutputFileName(std::to_string(first), std::to_string(last), parts.baseName, made)) return {};
        PMString text;  // platform bytes to UTF-8
        text.SetPlatformString(std::string(reinterpret_cast<const char*>(made + 1), made[0]));
        name = text.GetUTF8String();
    }
    // Record data and the merge plug-in's answer alike: one clean component.
    CleanNameText(name);
    // "." and ".." would mean the folder itself or its parent, not a file in it.
    if (name.empty() || name == "." || name == "..") return {};
    name = CutName(name);

    char resolved[PATH_MAX];
    // realpath needs an existing folder and resolves its links, so the parent comparison below
    // works on one canonical form.
    if (!::realpath(parts.folder.c_str(), resolved)) return {};
    const std::filesystem::path folder(resolved);
    const std::filesystem::path path = (folder / name).lexically_normal();
    if (path.parent_path() != folder) return {};

    // Another output file of that name stays: the new one gets a suffix.
    const std::string stem = path.stem().string(), extension = path.extension().string();
    std::filesystem::path unique = path;
    std::error_code ec;
    // symlink_status does not follow links, so a link whose target is gone still counts as a taken
    // name.
    for (int n = 2; std::filesystem::symlink_status(unique, ec).type() != std::filesystem::file_type::not_found; ++n) {
        const std::string suffix = "_" + std::to_string(n);
        // The stem gives way to the suffix: with ".pdf" and "_2" it keeps at most 249 bytes, which
        // makes 255 in all.
        unique = folder / CutName(stem.substr(0, 255 - std::min<size_t>(255, suffix.size() + extension.size())) +
                                  suffix + extension);
        if (n > 100000) return {};
    }
    return unique.string();
}

bool MakeRecordPDFName(const unsigned char* baseName, int32_t record, int32_t limit, unsigned char* fits) {
    const std::string number = std::to_string(record);
    PStr255 made;
    // A single record is a range of one, so its number is both name parts. A failed request counts
    // as an empty name of length 0.
    if (!AskOutputFileName(number, number, baseName, made)) made[0] = 0;
    const PMString text = PMString::FromUTF8(std::string_view(reinterpret_cast<const char*>(made + 1), made[0]), nullptr,
                                             PMString::kNoTranslate);
    const int32_t length = text.CharCount();
    if (length <= limit) return true;
    if (fits) {
        const int32_t baseLength = baseName ? baseName[0] : 0;
        // A base name of 20 that makes a name of 36 against a limit of 31 is 5 too long, so 15 is
        // reported.
        CopyCStrToPStr(fits, std::to_string(baseLength + limit - length).c_str());
    }
    return false;
}

std::string MakePPMLFileName(const PPMLNameParts& parts) {
    if (parts.folder.empty()) return {};
    int32_t first = parts.firstRecord, last = parts.lastRecord;
    AdjustRecords(first, last);
    std::string stem = parts.pageFileName.empty() ? parts.baseName : parts.pageFileName;
    if (!parts.pageFileName.empty()) {
        const size_t dot = stem.rfind('.');
        // A leading dot is no extension: ".card" stays whole, while "card.pdf" becomes "card".
        if (dot != std::string::npos && dot > 0) stem.resize(dot);
    }
    // Works on bytes, so a two-byte UTF-8 character turns into two underscores.
    if (parts.zip)
        for (char& c : stem)
            if (static_cast<unsigned char>(c) >= 128) c = '_';
    CleanNameText(stem);
    const std::string suffix = "_PPML_" + std::to_string(first) + "-" + std::to_string(last) + ".ppml";
    // The records and extension stay whole; the name gives way, never
    // inside a UTF-8 sequence.
    const size_t room = 255 - std::min<size_t>(255, suffix.size());
    if (stem.size() > room) {
        size_t keep = room;
        while (keep > 0 && (static_cast<unsigned char>(stem[keep]) & 0xC0) == 0x80) --keep;
        stem.resize(keep);
    }
    // "Job" with records 1 to 50 gives "Job_PPML_1-50.ppml"; an empty stem drops the leading
    // underscore and gives "PPML_1-50.ppml".
    const std::string name = stem.empty() ? suffix.substr(1) : stem + suffix;
    char resolved[PATH_MAX];
    if (!::realpath(parts.folder.c_str(), resolved)) return {};
    const std::filesystem::path folder(resolved);
    const std::filesystem::path path = (folder / name).lexically_normal();
    if (path.parent_path() != folder) return {};
    // No search for a free name here, unlike MakeRangeOutputPath: the same parts give the same
    // path again.
    return path.string();
}
