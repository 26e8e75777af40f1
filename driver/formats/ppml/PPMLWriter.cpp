/*
 * Writes a PPML file from the job's values and the page model. WritePPMLFile runs three sections
 * over one PPMLLineWriter: the head, the objects used more than once, and the documents with their
 * pages and marks. The writer indents, escapes template values and keeps a running status that the
 * sections hand back. An object's use count ties the last two sections together: above 1 it is
 * written once and referred to by name, otherwise it is written at its mark. With a report, the
 * closed file is reopened to fill in the output time. A failed run removes the file.
 */
#include "PPMLWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <new>

#include "DriverAlerts.h"
#include "DriverFileNames.h"
#include "DriverTexts.h"
#include "IHostClock.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "memory/PhysicalMemory.h"
#include "strings/PStrCopy.h"

namespace {

constexpr int16_t kPPMLNoMemory = -108;
constexpr int16_t kPPMLWriteError = -36;
constexpr int64_t kPPMLMinimumBlock = 100000;
// PatchOutputTime looks for exactly these bytes and writes over them in place, so their number is
// also the most that the output time can take.
constexpr const char* kPPMLTimePlaceholder = "%%                                                     ";  // "%%" + 53 blanks

// The angle is compared as it stands, not reduced modulo 360, so -90 does not match 270.
bool IsPPMLAngle(double angle, double wanted) { return std::fabs(angle - wanted) <= 1e-8; }

// The file name alone.
std::string FileNameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// A final ".eps" or ".pdf" (exact case) or ".ps" goes.
std::string OccurrenceNameOf(const std::string& path) {
    // The occurrence and the references to it both take their names from here, which keeps them
    // equal. At most one ending goes: "a.ps.pdf" gives "a.ps", and "a.EPS" stays whole.
    std::string name = FileNameOf(path);
    auto endsWith = [&](const char* end) {
        const size_t n = std::char_traits<char>::length(end);
        return name.size() >= n && name.compare(name.size() - n, n, end) == 0;
    };
    if (endsWith(".eps") || endsWith(".pdf")) name.resize(name.size() - 4);
    else if (endsWith(".ps")) name.resize(name.size() - 3);
    return name;
}

std::string SourceFormatOf(const std::string& name, bool elementIsPDF) {
    if (elementIsPDF) return "application/pdf";
    struct Kind { std::initializer_list<const char*> ends; const char* format; };
    static const Kind kinds[] = {{{".eps", ".EPS"}, "application/postscript"},
                                 {{".pdf", ".PDF"}, "application/pdf"},
                                 {{".jpg", ".JPG", ".jpeg", ".JPEG"}, "image/jpeg"},
                                 {{".tif", ".TIF", ".tiff", ".TIFF"}, "image/tif"},
                                 {{".png", ".PNG"}, "image/png"}};
    // Anywhere in the name; the earliest match in the name wins.
    size_t best = std::string::npos;
    // Stands when no known ending is found in the name.
    const char* format = "application/postscript";
    for (const Kind& kind : kinds)
        for (const char* end : kind.ends) {
            const size_t at = name.find(end);
            // For "a.pdf.jpg" the ".pdf" at 1 beats the ".jpg" at 5, so the format is
            // application/pdf.
            if (at != std::string::npos && (best == std::string::npos || at < best)) {
                best = at;
                format = kind.format;
            }
        }
    return format;
}

std::string PPMLNumber(int64_t n) { return std::to_string(n); }

// Platform bytes to UTF-8.
std::string PlatformToUTF8(const std::string& bytes) {
    PMString text;
    text.SetPlatformString(bytes);
    return text.GetUTF8String();
}

void ShowWriterAlert(const std::string& utf8) {
    PMString text = PMString::FromUTF8(utf8, nullptr, PMString::kNoTranslate);
    PStr255 bytes;
    // 255 bytes are the most that the length byte of a Pascal string can count.
    CopyCStrToPStr(bytes, text.GetPlatformString().substr(0, 255).c_str());
    ShowDriverAlert(bytes, kDriverAlertOK, AlertJob());
}

void ShowMessageAlert(int32_t n, const std::string& extra = {}) {
    PStr255 message;
    GetDriverMessageString(message, n);
    // Byte 0 of the message is its length and the text starts at byte 1. The extra text is UTF-8
    // already, so it is added after the conversion.
    ShowWriterAlert(PlatformToUTF8(std::string(reinterpret_cast<const char*>(message + 1), message[0])) + extra);
}

// Writes lines with the depth's indentation; statuses are ORed, as each
// section is tested once it is done.
class PPMLLineWriter {
public:
    // The file stays the caller's to close, and the job is held by reference, so it must outlive
    // the writer.
    PPMLLineWriter(std::FILE* file, const PPMLJobValues& job) : file_(file), job_(job) {}

    int16_t Line(const std::string& text) {
        std::string line(depth_ > 0 ? depth_ : 0, '\t');
        if (inComment_) {
            // Nothing inside the comment may read "--".
            for (char c : text) {
                // XML forbids "--" within a comment, so "a--b" goes out as "a- -b". The test looks
                // at what has been put in the line, so a longer run of dashes is split at each
                // one.
                if (c == '-' && !line.empty() && line.back() == '-') line += ' ';
                line += c;
            }
            if (!line.empty() && line.back() == '-') line += ' ';
        } else {
            line += text;
        }
        line += job_.lineEnd;
        return Raw(line);
    }
    // "^0".."^9" of the template become the escaped values.
    int16_t Fill(const char* templ, std::initializer_list<std::string> values) {
        const std::vector<std::string> args(values);
        std::string out;
        for (const char* p = templ; *p; ++p) {
            // Only the values are escaped; the template's own markup goes out as it is. A number
            // with no value is dropped, and an inserted value is not scanned again, so a "^1"
            // within a job name stays text.
            if (p[0] == '^' && p[1] >= '0' && p[1] <= '9') {
                const size_t n = static_cast<size_t>(p[1] - '0');
                if (n < args.size()) out += EscapePPMLText(args[n]);
                ++p;
            } else {
                out += *p;
            }
        }
        return Line(out);
    }
    int16_t Raw(const std::string& bytes) {
        if (bytes.empty()) return 0;
        // A short write counts as a failure. The running status keeps it, so callers may ignore
        // the result of a single line and ask for Status() after a section.
        const int16_t s = std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size() ? 0 : kPPMLWriteError;
        status_ |= s;
        return s;
    }
    void Indent() { ++depth_; }
    void Outdent() { --depth_; }
    int16_t Status() const { return status_; }
    // Takes in failures that did not come from a write, such as a data file that cannot be opened.
    // Statuses are merged bit by bit: -108 with -36 gives -36.
    void Fail(int16_t status) { status_ |= status; }
    void OpenComment(const std::string& text) {
        // The opening text holds "--" itself, so it must go out before the dash filter is on.
        // CloseComment turns the filter off first for the same reason.
        Line(text);
        inComment_ = true;
    }
    void CloseComment() {
        inComment_ = false;
        Line("-->");
    }
    bool InComment() const { return inComment_; }

private:
    std::FILE* file_;
    const PPMLJobValues& job_;
    int32_t depth_ = 0;
    bool inComment_ = false;
    int16_t status_ = 0;
};

int64_t FreeMemory(const PPMLJobValues& job) {
    // A function supplied with the job takes the place of the machine's own figure.
    return job.freeMemory ? job.freeMemory() : static_cast<int64_t>(GetFreePhysicalMemory());
}

// The file's bytes, Base64-encoded when asked, streamed block by block.
int16_t WriteFileAsData(PPMLLineWriter& out, const std::string& path, const PPMLJobValues& job, bool base64) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return kPPMLWriteError;
    std::FILE* in = std::fopen(path.c_str(), "rb");
    if (!in) return kPPMLWriteError;
    const int64_t available = FreeMemory(job);
    int64_t requested = 0;
    // The size returned is 0 when memory is too short, and requested then still tells the alert
    // how much was wanted.
    const int64_t block = AllocateCopyBufferSize(static_cast<int64_t>(size), base64, available, &requested);
    std::vector<unsigned char> buffer;
    if (block > 0) {
        try {
            buffer.resize(static_cast<size_t>(block));
        } catch (const std::bad_alloc&) {
            buffer.clear();
        }
    }
    // An empty file also gives an empty buffer, but that is no error: the loop below does not run
    // and nothing is written.
    if (buffer.empty() && size > 0) {
        std::fclose(in);
        ShowWriterAlert("Error: There is not enough memory available to process the PPML job. Bytes requested:" +
                        PPMLNumber(requested) + " MaxBlock:" + PPMLNumber(available) + "Bytes to Write:" + PPMLNumber(size));
        return kPPMLNoMemory;
    }
    int16_t status = 0;
    int32_t lineGroups = 0;
    size_t carried = 0;  // bytes of the last block not yet encoded
    uint64_t left = size;
    // With enough memory, a Base64 file of 100 bytes gets a buffer of 99. The first round encodes
    // 99 bytes as 33 groups, the second encodes the byte left over as the last chunk. The group
    // count lives outside the loop, so output lines run on across blocks.
    while (status == 0 && (left > 0 || carried > 0)) {
        // New bytes go behind those carried over, so the room for reading is smaller by that many.
        const size_t want = static_cast<size_t>(std::min<uint64_t>(left, buffer.size() - carried));
        const size_t got = want ? std::fread(buffer.data() + carried, 1, want, in) : 0;
        if (got < want && std::ferror(in)) {
            status = kPPMLWriteError;
            break;
        }
        left -= got;
        if (got < want) left = 0;  // the file got shorter: what was read is the file
        const size_t have = carried + got;
        if (!base64) {
            // Plain data goes out whole, bypassing Line, so neither indentation nor line ends get
            // into it.
            status = out.Raw(std::string(reinterpret_cast<const char*>(buffer.data()), have));
            carried = 0;
            continue;
        }
        size_t consumed = 0;
        std::string encoded;
        try {
            // Only the chunk that ends the file may be padded; "=" in the middle would end the
            // data early for a decoder.
            encoded = EncodeBase64Chunk(buffer.data(), have, lineGroups, left == 0, &consumed);
        } catch (const std::bad_alloc&) {
            ShowWriterAlert(
                "Error: There is not enough memory available to process the PPML job. Please allocate more memory "
                "to layouthost and try again.");
            status = kPPMLNoMemory;
            break;
        }
        status = out.Raw(encoded);
        carried = have - consumed;
        // The one or two bytes that did not fill a group move to the front and open the next
        // group.
        if (carried) std::copy(buffer.begin() + consumed, buffer.begin() + have, buffer.begin());
        if (left == 0 && carried) break;  // cannot happen: the last chunk encodes everything
    }
    std::fclose(in);
    return status;
}

// The data element of a file, named by its file name alone.
void WriteDataElement(PPMLLineWriter& out, const std::string& path, const PPMLJobValues& job, bool passThru) {
    const std::string name = FileNameOf(path);
    // Type 2 puts the file's bytes into the PPML; the other types only refer to it by name,
    // without a folder, so a reader has to find it by that name alone.
    if (job.elementType != 2) {
        if (passThru && name == "SP") {
            // A PostScript stub that draws nothing visible.
            out.Fill("<INTERNAL_DATA Label=\"^0\">", {"SP"});
            out.Line("0 setlinewidth 10 10 moveto stroke");
            out.Line("</INTERNAL_DATA>");
            return;
        }
        out.Fill("<EXTERNAL_DATA Src=\"^0\"/>", {name});
        return;
    }
    out.Fill(job.base64 ? "<INTERNAL_DATA Label=\"^0\" Encoding=\"Base64\">" : "<INTERNAL_DATA Label=\"^0\">", {name});
    const int16_t s = WriteFileAsData(out, path, job, job.base64);
    // A file that could not be opened or buffered has written nothing through the writer, so its
    // status must be handed over here. The closing tag is written in either case.
    out.Fail(s);
    out.Line("</INTERNAL_DATA>");
}

void ObjectDimensions(const PPMLObjectEntry* entry, const PPMLJobValues& job, int32_t& width, int32_t& height) {
    if (entry && entry->IsPassThru()) {
        // A pass-thru picture is measured by itself, anything else by the page with its bleeds.
        // The bounds are those of the turned picture: one of 100 by 50 points turned by 90 covers
        // 50 by 100, and the swap gives 100 by 50 again.
        width = PointsToFixed(entry->pageBounds.Width());
        height = PointsToFixed(entry->pageBounds.Height());
        if (IsPPMLAngle(entry->Rotation(), 90) || IsPPMLAngle(entry->Rotation(), 270)) std::swap(width, height);
        return;
    }
    width = job.pageWidth + job.bleedLeft + job.bleedRight;
    height = job.pageHeight + job.bleedTop + job.bleedBottom;
}

// The view of a rotated pass-thru picture; false when it needs none.
bool WriteRotationView(PPMLLineWriter& out, const PPMLObjectEntry* entry) {
    if (!entry || !entry->IsPassThru()) return false;
    // Only quarter turns get a transform. At other angles the caller writes its plain VIEW, which
    // is why the result must be tested.
    const double r = entry->Rotation();
    const double w = entry->pageBounds.Width(), h = entry->pageBounds.Height();
    const char* templ = nullptr;
    std::vector<std::string> args;
    if (IsPPMLAngle(r, 270)) {
        // Read as a PostScript matrix, this takes a point x, y to w - y, x. The turn alone would
        // leave the picture at negative x, and w, the width of the turned picture, brings it back.
        // The other two matrices shift by the height, and by both, for the same reason.
        templ = "<TRANSFORM Matrix=\"0 1 -1 0 ^0 0\"/>";
        args = {FormatRealAsPoints(w)};
    } else if (IsPPMLAngle(r, 90)) {
        templ = "<TRANSFORM Matrix=\"0 -1 1 0 0 ^0\"/>";
        args = {FormatRealAsPoints(h)};
    } else if (IsPPMLAngle(r, 180)) {
        templ = "<TRANSFORM Matrix=\"-1 0 0 -1 ^0 ^1\"/>";
        args = {FormatRealAsPoints(w), FormatRealAsPoints(h)};
    } else {
        return false;
    }
    out.Line("<VIEW>");
    out.Indent();
    // Fill takes an initializer list, whose length is fixed where it is written, so one and two
    // values need separate calls.
    if (args.size() == 1) out.Fill(templ, {args[0]});
    else out.Fill(templ, {args[0], args[1]});
    out.Outdent();
    out.Line("</VIEW>");
    return true;
}

// Leaves the SOURCE element open and indented. The caller writes the data element, then outdents
// and writes the closing tag.
void WriteSource(PPMLLineWriter& out, const std::string& fileName, const PPMLObjectEntry* entry,
                 const PPMLJobValues& job) {
    int32_t width = 0, height = 0;
    ObjectDimensions(entry, job, width, height);
    out.Fill("<SOURCE Format=\"^0\" Dimensions=\"^1 ^2\">",
             {SourceFormatOf(FileNameOf(fileName), job.elementIsPDF), FormatFixedAsPoints(width),
              FormatFixedAsPoints(height)});
    out.Indent();
}

void WriteSuppliedResources(PPMLLineWriter& out, const PPMLJobValues& job) {
    // Without fonts both resource elements are left out, not written empty.
    if (job.fonts.empty()) return;
    out.Line("<SUPPLIED_RESOURCES>");
    out.Indent();
    for (const PPMLFont& font : job.fonts) {
        // The same font name serves as Name here and in the references below, and the two must
        // stay equal for a reference to find its font.
        out.Fill("<SUPPLIED_RESOURCE Name=\"^0\" ResourceName=\"^1\" Type=\"Font\" Format=\"application/postscript\">",
                 {font.name, font.name});
        out.Indent();
        WriteDataElement(out, (std::filesystem::path(job.fontsFolder) / font.fileName).string(), job, false);
        out.Outdent();
        out.Line("</SUPPLIED_RESOURCE>");
    }
    out.Outdent();
    out.Line("</SUPPLIED_RESOURCES>");
    out.Line("<REQUIRED_RESOURCES>");
    out.Indent();
    for (const PPMLFont& font : job.fonts) out.Fill("<SUPPLIED_RESOURCE_REF Name=\"^0\"/>", {font.name});
    out.Outdent();
    out.Line("</REQUIRED_RESOURCES>");
}

// The collected message lines, at most 50.
void WriteReportLines(PPMLLineWriter& out, const std::string& text, const char* none, const char* more) {
    if (text.empty()) {
        out.Line(none);
        return;
    }
    size_t start = 0;
    int32_t pieces = 0;
    // A message counts once its carriage return is found, so each one in the text must end with
    // it. The 51st writes the closing hint in its own place and ends the list.
    for (size_t cr; (cr = text.find('\r', start)) != std::string::npos; start = cr + 1) {
        if (++pieces > 50) {
            out.Line(more);
            return;
        }
        out.Fill("%% ^0", {text.substr(start, cr - start)});
    }
}

std::string PPMLYesNo(bool on) { return on ? "Yes" : "No"; }

void WriteDialogSettings(PPMLLineWriter& out, const PPMLJobValues& job) {
    const PPMLSettingsDump& s = job.settings;
    out.Line("%%Dialog Settings");
    out.Fill("%%\tBase Job Name: ^0", {job.baseJobName});
    std::string pageSets;
    // A mode outside 1 to 4 leaves the text empty, and the line is still written.
    switch (s.pageSetMode) {
        case 1: pageSets = "All"; break;
        case 2: pageSets = "Specify, " + PPMLNumber(s.pageSetCount); break;
        case 3: pageSets = "Subset, " + PPMLNumber(s.pageSetCount); break;
        case 4: pageSets = "Adjust Automatically"; break;
        default: break;
    }
    out.Fill("%%\tPage Sets per Job: ^0", {pageSets});
    out.Fill("%%\tPreset: ^0", {job.presetName});
    out.Fill("%%\tPaper Selection: ^0, ^1 X ^2", {s.paperName, s.paperWidthText, s.paperHeightText});
    out.Fill("%%\tBleed: ^0", {s.bleedText});
    out.Fill("%%\tCreate Booklets: ^0", {PPMLYesNo(s.createBooklets)});
    out.Fill("%%\tDownload Fonts: ^0", {PPMLYesNo(s.downloadFonts)});
    out.Fill("%%\tDownload PPD: ^0", {PPMLYesNo(s.downloadPPD)});
    out.Fill("%%\tInclude Pass-Thru Images: ^0", {PPMLYesNo(s.includePassThru)});
    out.Fill("%%\tPPML Element Type: ^0", {s.elementTypeText});
    out.Fill("%%\tPPML Element Format: ^0", {s.elementFormatText});
    out.Fill("%%\tPPML Element OPI: ^0", {s.elementOPIText});
    out.Fill("%%\tPPML Line Feed Type: ^0", {s.lineFeedText});
    out.Fill("%%\tPrint Optimization: ^0", {PPMLYesNo(s.printOptimization)});
    out.Fill("%%\tEnable Pruvo: ^0", {PPMLYesNo(s.enablePruvo)});
    out.Fill("%%\tCreate Zip File Container: ^0", {PPMLYesNo(s.createZip)});
    out.Fill("%%\tPPML Destination: ^0", {s.destinationText});
    if (s.destination == 2) out.Fill("%%\tFolder: ^0", {s.folder});
    if (s.destination == 3) out.Fill("%%\tPrinter: ^0", {s.printer});
    out.Fill("%%\tImage Objects Destination: ^0", {s.imageObjectsDestinationText});
    if (s.imageObjectsDestination == 2) out.Fill("%%\tImage Objects Folder: ^0", {s.imageObjectsFolder});
    out.Fill("%%\tSave A Backup Copy: ^0", {PPMLYesNo(s.saveBackupCopy)});
}

void CreationDate(const PPMLJobValues& job, std::string& date, std::string& time) {
    date = job.creationDate;
    time = job.creationTime;
    // One given value is enough to use both as they are, even if the other is empty. Otherwise the
    // host's clock is asked, then the C library.
    if (!date.empty() || !time.empty()) return;
    InterfacePtr<IHostClock> clock(GetExecutionContextSession(), IID_IHOSTCLOCK);
    if (clock) {
        IHostClock::LocalTime now;
        if (clock->GetLocalTime(&now)) {
            date = clock->FormatLongDate(now);
            time = clock->FormatTime12(now);
            return;
        }
    }
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, "%A, %B %d, %Y", &local);
    date = buffer;
    std::strftime(buffer, sizeof buffer, "%I:%M %p", &local);
    // "%I" pads the hour to two digits, so "09:05 AM" becomes "9:05 AM".
    time = buffer[0] == '0' ? buffer + 1 : buffer;
}

int32_t PagesOutput(const PPMLJobValues& job) { return job.pagesProcessed - job.pagesSkipped; }

// Leaves the PPML element open, and without booklets the JOB element too; WritePPMLPages closes
// both. The result is 0 in all cases, as failures are kept in the writer's status.
int16_t WritePPMLHead(PPMLLineWriter& out, const PPMLJobValues& job, const PPMLPageModel& model,
                      const std::string& path) {
    out.Line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    if (job.doctype)
        out.Fill("<!DOCTYPE PPML PUBLIC \"-//PODi//DTD PPML 2.20//EN\" \"^0\">", {job.dtdAddress});
    out.Line("<PPML Creator=\"Corvane\">");
    WriteSuppliedResources(out, job);
    out.Fill("<PAGE_DESIGN TrimBox=\"0 0 ^0 ^1\"/>",
             {FormatFixedAsPoints(job.paperWidth), FormatFixedAsPoints(job.paperHeight)});
    // The numbers in a template choose values by place in the list, not by order of appearance:
    // Identifier gets the first value and Creator the second.
    out.Fill("<PRIVATE_INFO Creator=\"^1\" Identifier=\"^0\">",
             {"Comments", "Corvane by Brenmoor Publishing Solutions (" + job.creatorAddress + ")"});
    const char* rule = "%%---------------------------------------------------------------------";
    out.Line(rule);
    const std::string title = FileNameOf(path);
    std::string date, time;
    CreationDate(job, date, time);
    out.Fill("%%Creator:\t\t\t\tCorvane PPML Driver v^0", {job.versionText});
    out.Fill("%%CreationDate:\t\t^0, ^1", {date, time});
    out.Fill("%%Optimization:\t\t^0", {job.presetName});
    out.Fill("%%Title:\t\t\t^0", {title});
    {
        // Only the stem goes through SanitizeFileName, cut to what a Pascal string holds; the
        // extension is put back as it was.
        const std::filesystem::path source(job.sourceDocument);
        const std::string stem = source.stem().string();
        PStr255 cleaned;
        CopyCStrToPStr(cleaned, stem.substr(0, 255).c_str());
        SanitizeFileName(cleaned);
        out.Fill("%%Source Document:\t\t^0",
                 {std::string(reinterpret_cast<const char*>(cleaned + 1), cleaned[0]) + source.extension().string()});
    }
    // nextRecord is one past the last record of this file: from 1 with a next record of 11 prints
    // "From 1 to 10".
    out.Fill("%%Records Processed:\tFrom ^0 to ^1", {PPMLNumber(job.firstRecord), PPMLNumber(job.nextRecord - 1)});
    out.Fill("%%Job Number:\t\t\t^0 of ^1", {PPMLNumber(job.fileNumber), PPMLNumber(job.fileCount)});
    out.Fill("%%Pages Processed:\t\t^0", {PPMLNumber(job.pagesProcessed)});
    out.Fill("%%Pages Output:\t\t^0", {PPMLNumber(PagesOutput(job))});
    out.Fill("%%Pages Skipped:\t\t^0", {PPMLNumber(job.pagesSkipped)});
    if (job.report) {
        out.Line("%%");
        out.Line("%% Output Time");
        // Must directly follow the "%% Output Time" line, because PatchOutputTime finds that line
        // and expects the placeholder on the next one.
        out.Line(kPPMLTimePlaceholder);
        out.Line("%%");
        out.Line("%% Error Report");
        WriteReportLines(out, job.errorText, "%%\tNo Errors",
                         "%% \tMore than 50 errors - Choose \"Save Report\" to view the full list");
        out.Line("%%");
        out.Line("%% Warning Report");
        WriteReportLines(out, job.warningText, "%%\tNo Warnings",
                         "%% \tMore than 50 warnings - Choose \"Save Report\" to view the full list");
        out.Line("%%");
        out.Line("%% PPML Job Name");
        out.Fill("%%\t^0, ^1 pages", {title, PPMLNumber(PagesOutput(job))});
        out.Line("%%");
        out.Fill("%%Fonts (Count: ^0)", {PPMLNumber(static_cast<int64_t>(job.fonts.size()))});
        for (const PPMLFont& font : job.fonts) out.Fill("%%\t^0", {font.name});
        out.Line("%%");
        // The object table outlives a file, and EndFile sets the counts to 0, so objects met only
        // in earlier files are left out of this number.
        int64_t used = 0;
        for (const PPMLObjectEntry& entry : model.Objects()) used += entry.useCount > 0;
        out.Fill("%%Picture Objects (Count: ^0)", {PPMLNumber(used)});
        out.Line("%%");
    }
    WriteDialogSettings(out, job);
    out.Line(rule);
    out.Line("</PRIVATE_INFO>");
    // Without booklets one JOB spans all documents. With them WritePPMLPages opens and closes a
    // JOB around each document.
    if (!job.booklets) out.Fill("<JOB Label=\"^0\">", {job.baseJobName});
    if (job.xeikon) out.Line("<PRIVATE_INFO Creator=\"Xeikon\"/>");
    return 0;
}

int16_t WriteReusableObjects(PPMLLineWriter& out, const PPMLJobValues& job, const PPMLPageModel& model) {
    for (const PPMLObjectEntry& entry : model.Objects()) {
        // This limit must agree with the one in WritePPMLPages: a mark whose object is used more
        // than once writes only a reference, which would lead nowhere if the object were skipped
        // here.
        if (entry.useCount <= 1) continue;
        out.Line("<REUSABLE_OBJECT>");
        out.Indent();
        out.Line("<OBJECT Position=\"0 0\">");
        out.Indent();
        WriteSource(out, entry.DataPath(), &entry, job);
        WriteDataElement(out, entry.DataPath(), job, entry.IsPassThru());
        out.Outdent();
        out.Line("</SOURCE>");
        if (job.clipReusable) {
            out.Line("<VIEW>");
            out.Indent();
            // A pass-thru picture gets no clip, so its VIEW stays empty.
            if (!entry.IsPassThru()) {
                const double grow = 6.0;
                const PPMLRect& b = entry.pageBounds;
                // The job's measures are 16.16 while the bounds are in points. The bounds also run
                // down from the page's top, and the rectangle runs up from the bottom: on a page
                // 792 points high without bleeds, an object from 100 to 200 is clipped from 586 to
                // 698, with 6 points added on each side.
                const double pageHeight = job.pageHeight / 65536.0;
                const double left = b.left - grow + job.bleedLeft / 65536.0;
                const double right = b.right + grow + job.bleedRight / 65536.0;
                const double bottom = pageHeight - (b.bottom + grow) + job.bleedBottom / 65536.0;
                const double top = pageHeight - (b.top - grow) + job.bleedTop / 65536.0;
                out.Fill("<CLIP_RECT Rectangle=\"^0 ^1 ^2 ^3\"/>",
                         {FormatRealAsPoints(left), FormatRealAsPoints(bottom), FormatRealAsPoints(right),
                          FormatRealAsPoints(top)});
            }
            out.Outdent();
            out.Line("</VIEW>");
        }
        out.Outdent();
        out.Line("</OBJECT>");
        out.Line("<VIEW/>");
        out.Line("<OCCURRENCE_LIST>");
        out.Indent();
        out.Fill("<OCCURRENCE Name=\"^0\" Scope=\"PPML\">", {OccurrenceNameOf(entry.occurrenceName)});
        out.Indent();
        // The turn belongs to the occurrence, so marks that refer to it need no transform of their
        // own.
        if (!WriteRotationView(out, &entry)) out.Line("<VIEW/>");
        out.Outdent();
        out.Line("</OCCURRENCE>");
        out.Outdent();
        out.Line("</OCCURRENCE_LIST>");
        out.Outdent();
        out.Line("</REUSABLE_OBJECT>");
    }
    return out.Status();
}

int16_t WritePPMLPages(PPMLLineWriter& out, const PPMLJobValues& job, const PPMLPageModel& model) {
    const auto& marks = model.Marks();
    const auto& pages = model.Pages();
    const auto& objects = model.Objects();
    bool documentOpen = false, pageOpen = false;
    bool documentComment = false, pageComment = false;
    int32_t openDocument = 0, openPage = 0;
    // Does nothing when no page is open, so closeDocument can call it in any state. The comment
    // around a skipped page ends after its closing tag, which keeps the whole element inside.
    auto closePage = [&] {
        if (!pageOpen) return;
        out.Outdent();
        out.Line("</PAGE>");
        if (pageComment) out.CloseComment();
        pageOpen = pageComment = false;
    };
    // Closes from the inside out: page, document, the comment around a skipped document, then the
    // booklet's JOB, which was opened before that comment.
    auto closeDocument = [&] {
        closePage();
        if (!documentOpen) return;
        out.Outdent();
        out.Line("</DOCUMENT>");
        if (documentComment) out.CloseComment();
        if (job.booklets) out.Line("</JOB>");
        documentOpen = documentComment = false;
    };
    // Elements open and close as the numbers change from one mark to the next, so the marks of a
    // page, and the pages of a document, must stand together. A page without marks gets no PAGE
    // element.
    for (const PPMLMark& mark : marks) {
        static const PPMLPageRecord kNoPage{};
        // A mark with an index outside the table falls back to a default record: document 0, page
        // 0, nothing skipped.
        const PPMLPageRecord& page =
            mark.pageRecordIndex >= 0 && mark.pageRecordIndex < static_cast<int32_t>(pages.size())
                ? pages[mark.pageRecordIndex]
                : kNoPage;
        // Closing the document also closes its page, so the first page of the next document opens
        // even when it has the same page number.
        if (documentOpen && page.documentNumber != openDocument) closeDocument();
        else if (pageOpen && page.pageNumber != openPage) closePage();
        if (!documentOpen) {
            if (job.booklets) out.Fill("<JOB Label=\"^0\">", {job.baseJobName});
            if (page.documentSkipped) {
                out.OpenComment("<!-- The following document was skipped by Corvane due to an error condition");
                documentComment = true;
            }
            const std::string label = job.baseJobName;
            // DocumentCopies is written only when there is a text for it. Document numbers count
            // from 0 in the record and from 1 in the label.
            if (page.copiesText.empty())
                out.Fill("<DOCUMENT Label=\"^0 (Document ^1 of ^2, Records ^3 to ^4)\">",
                         {label, PPMLNumber(page.documentNumber + 1), PPMLNumber(job.recordCount),
                          PPMLNumber(page.firstRecord), PPMLNumber(page.lastRecord)});
            else
                out.Fill("<DOCUMENT Label=\"^0 (Document ^1 of ^2, Records ^3 to ^4)\" DocumentCopies=\"^5\">",
                         {label, PPMLNumber(page.documentNumber + 1), PPMLNumber(job.recordCount),
                          PPMLNumber(page.firstRecord), PPMLNumber(page.lastRecord), page.copiesText});
            out.Indent();
            documentOpen = true;
            openDocument = page.documentNumber;
        }
        if (!pageOpen) {
            // Inside a skipped document the page is in its comment already.
            if (page.pageSkipped && !out.InComment()) {
                out.OpenComment("<!-- The following page was skipped by Corvane due to an error condition");
                pageComment = true;
            }
            out.Line("<PAGE>");
            out.Indent();
            pageOpen = true;
            openPage = page.pageNumber;
        }
        // Null for a mark without a table entry; such a mark's own file path is then used for the
        // data.
        const PPMLObjectEntry* entry =
            mark.objectIndex >= 0 && mark.objectIndex < static_cast<int32_t>(objects.size()) ? &objects[mark.objectIndex]
                                                                                              : nullptr;
        // Centres the page with its bleeds on the paper, in 16.16. Paper 612 points wide, a page
        // of 576 and bleeds of 9 on both sides leave 18, so x starts at 9. yOffset grows down the
        // page and PPML positions grow upwards, so it is subtracted where xOffset is added.
        int32_t x = (job.paperWidth - job.bleedRight - job.pageWidth - job.bleedLeft) / 2 + mark.xOffset;
        int32_t y = (job.paperHeight - job.bleedTop - job.bleedBottom - job.pageHeight) / 2 - mark.yOffset;
        if (entry && entry->IsPassThru()) {
            x += PointsToFixed(entry->pageBounds.left) + job.bleedLeft;
            y += PointsToFixed(entry->pageBounds.bottom) - job.bleedBottom - job.pageHeight;
        }
        out.Fill("<MARK Position=\"^0 ^1\">", {FormatFixedAsPoints(x), FormatFixedAsPoints(y)});
        out.Indent();
        // Repeats the name that WriteReusableObjects gave the occurrence, so the same function
        // must make it in both places.
        if (entry && entry->useCount > 1) {
            out.Fill("<OCCURRENCE_REF Ref=\"^0\"/>", {OccurrenceNameOf(entry->occurrenceName)});
        } else {
            if (!WriteRotationView(out, entry)) out.Line("<VIEW/>");
            out.Line("<OBJECT Position=\"0 0\">");
            out.Indent();
            const bool passThru = entry && entry->IsPassThru();
            const std::string& data = entry ? entry->DataPath() : mark.filePath;
            // Without an entry WriteSource gives the page with its bleeds as the dimensions, which
            // suits an object exported as a full page.
            WriteSource(out, data, passThru ? entry : nullptr, job);
            WriteDataElement(out, data, job, passThru);
            out.Outdent();
            out.Line("</SOURCE>");
            out.Line("<VIEW/>");
            out.Outdent();
            out.Line("</OBJECT>");
        }
        out.Outdent();
        out.Line("</MARK>");
    }
    // The loop closes a document only when the next one begins, so the last is closed here.
    closeDocument();
    if (!job.booklets) out.Line("</JOB>");
    out.Line("</PPML>");
    return out.Status();
}

// Overwrites the start of the output-time placeholder with the elapsed time,
// never past the placeholder's line.
int16_t PatchOutputTime(const std::string& path, const std::string& elapsed) {
    // Opened for reading and writing without truncation, so the bytes around the patch stay as
    // they are. Binary mode keeps offsets equal to byte counts.
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    if (!file) return kPPMLWriteError;
    // The head is read only as far as the placeholder: the file may hold
    // large internal data after it.
    const std::string marker = "%% Output Time";
    const size_t placeholderLength = std::char_traits<char>::length(kPPMLTimePlaceholder);
    // Holds the file from its first byte on, so a position found in it is also the file offset for
    // the write.
    std::string text;
    size_t at = 0, searchFrom = 0;
    bool found = false;
    char chunk[65536];
    while (!found) {
        file.read(chunk, sizeof chunk);
        const std::streamsize got = file.gcount();
        const bool atEnd = got < static_cast<std::streamsize>(sizeof chunk);
        text.append(chunk, static_cast<size_t>(got));
        for (size_t from = searchFrom;;) {
            from = text.find(marker, from);
            if (from == std::string::npos) {
                // Steps back by the marker's 14 bytes, so a marker cut in two by the end of a
                // chunk is found once the next chunk is in.
                searchFrom = text.size() > marker.size() ? text.size() - marker.size() : 0;
                break;
            }
            const size_t end = from + marker.size();
            // Read on until the line end, indentation and placeholder are in.
            if (!atEnd && end + 2 + 64 + placeholderLength > text.size()) {
                searchFrom = from;
                break;
            }
            // The marker must fill its line. The same words inside a longer line, such as a
            // message in the report, are passed over.
            const bool lineStart = from == 0 || text[from - 1] == '\r' || text[from - 1] == '\n';
            if (lineStart && end < text.size() && (text[end] == '\r' || text[end] == '\n')) {
                at = end;
                found = true;
                break;
            }
            from = end;
        }
        if (!found && atEnd) return kPPMLWriteError;
    }
    // Reading up to the end of a short file sets the fail state, and seekp would do nothing while
    // that is set.
    file.clear();
    // The line end as the file has it; then the placeholder's indentation.
    at += (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ? 2 : 1;
    while (at < text.size() && text[at] == '\t') ++at;
    // Anything but the untouched placeholder is refused, so no other content can be overwritten.
    if (text.compare(at, std::char_traits<char>::length(kPPMLTimePlaceholder), kPPMLTimePlaceholder) != 0)
        return kPPMLWriteError;
    // A shorter patch leaves the placeholder's remaining blanks behind it, and the file keeps its
    // length.
    std::string patch = "%%\t" + EscapePPMLText(elapsed);
    const size_t room = std::char_traits<char>::length(kPPMLTimePlaceholder);
    if (patch.size() > room) {
        // The cut can fall inside a UTF-8 character. Continuation bytes at the end go here and
        // their lead byte just below, so no part of a character remains; a complete one at the
        // very end goes too.
        patch.resize(room);
        while (!patch.empty() && (static_cast<unsigned char>(patch.back()) & 0xC0) == 0x80) patch.pop_back();
        if (!patch.empty() && static_cast<unsigned char>(patch.back()) >= 0xC0) patch.pop_back();
        // An escape cut short, such as "&am" from "&amp;", goes from its ampersand on, as it would
        // make the XML malformed.
        const size_t amp = patch.rfind('&');
        if (amp != std::string::npos && patch.find(';', amp) == std::string::npos) patch.resize(amp);
    }
    file.seekp(static_cast<std::streamoff>(at));
    file.write(patch.data(), static_cast<std::streamsize>(patch.size()));
    file.flush();
    // Flushing first lets a write that fails late still show in the stream's state.
    return file ? 0 : kPPMLWriteError;
}

}  // namespace

// Choices other than 2 and 3 give a lone carriage return.
std::string PPMLLineEnd(int32_t choice) {
    switch (choice) {
        case 2: return "\r\n";
        case 3: return "\n";
        default: return "\r";
    }
}

std::string FormatRealAsPoints(double points) {
    // Not a number and infinity have no form that PPML could read, so they become "0"; negative
    // zero lands here too and loses its sign.
    if (points == 0 || !std::isfinite(points)) return "0";
    char buffer[64];
    // Gives the shortest digits that read back as the same value, without an exponent and with a
    // point whatever the locale.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, points, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

// The division is exact in a double: 32,768 gives "0.5".
std::string FormatFixedAsPoints(int32_t fixed) { return FormatRealAsPoints(fixed / 65536.0); }

std::string EncodeBase64Chunk(const unsigned char* bytes, size_t count, int32_t& lineGroups, bool isLast,
                              size_t* consumed) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // Unless this is the last chunk, only whole groups of 3 bytes are encoded, and consumed tells
    // the caller what to carry over. Of 100 bytes 99 are taken, or all 100 when last.
    const size_t whole = count / 3 * 3;
    const size_t take = isLast ? count : whole;
    std::string out;
    out.reserve(take / 3 * 4 + take / 48 + 8);
    auto group = [&](uint32_t v, int chars) {
        // Takes 24 bits six at a time from the top and pads behind the real characters. A single
        // byte 0x4D, passed as 0x4D0000 with 2 characters, gives "TQ==".
        for (int i = 0; i < 4; ++i) out += i < chars ? kAlphabet[(v >> (18 - 6 * i)) & 63] : '=';
        // 16 groups make a line of 64 characters. The count belongs to the caller, so a line begun
        // in one chunk is finished in the next.
        if (++lineGroups == 16) {
            out += '\r';
            lineGroups = 0;
        }
    };
    size_t i = 0;
    for (; i < whole; i += 3) group((bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2], 4);
    if (isLast) {
        const size_t rest = count - whole;
        if (rest == 1) group(bytes[i] << 16, 2);
        if (rest == 2) group((bytes[i] << 16) | (bytes[i + 1] << 8), 3);
        // Ends a line that is not full. After an exact multiple of 48 bytes the count is 0
        // already, and no second line end is added.
        if (lineGroups > 0) {
            out += '\r';
            lineGroups = 0;
        }
    }
    if (consumed) *consumed = take;
    return out;
}

std::string EscapePPMLText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    static const char kReplacement[] = "\xEF\xBF\xBD";
    // The result is valid UTF-8 that can stand in XML text or in an attribute. Line ends are
    // replaced as well, so a value cannot break the line it is put into.
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            switch (c) {
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '"': out += "&quot;"; break;
                case '\'': out += "&apos;"; break;
                default:
                    if (c < 0x20 && c != '\t') out += kReplacement;  // XML holds no other control character
                    else out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        // A whole, shortest, in-range sequence is kept; anything else is replaced.
        size_t length = 0;
        uint32_t code = 0;
        // The lead byte gives the length and the top bits. 0xC0, 0xC1 and bytes above 0xF4 start
        // no valid sequence, and a stray continuation byte keeps length 0.
        if (c >= 0xC2 && c <= 0xDF) length = 2, code = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF) length = 3, code = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4) length = 4, code = c & 0x07;
        // The length is checked before any further byte is read, so a sequence cut off by the end
        // of the text is not read past.
        bool valid = length > 0 && i + length <= n;
        for (size_t k = 1; valid && k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) valid = false;
            else code = (code << 6) | (p[i + k] & 0x3F);
        }
        // Refuses longer forms of smaller codes, surrogates, U+FFFE and U+FFFF, and codes above
        // U+10FFFF; XML allows none of them.
        if (valid && ((length == 3 && (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF) || code >= 0xFFFE)) ||
                      (length == 4 && (code < 0x10000 || code > 0x10FFFF))))
            valid = false;
        if (valid) {
            out.append(text, i, length);
            i += length;
        } else {
            // Only one byte is passed, so a good character right after a bad lead byte is still
            // kept.
            out += kReplacement;
            ++i;
        }
    }
    return out;
}

int64_t AllocateCopyBufferSize(int64_t wanted, bool base64, int64_t freeMemory, int64_t* requested) {
    // Plain data may take three quarters of the free memory. Base64 gets one quarter, since the
    // encoded text, a third longer than the block, is held beside it.
    const int64_t cap = freeMemory / 4 * 3;
    const int64_t quarter = freeMemory / 4;
    int64_t size = std::min(wanted, base64 ? quarter : cap);
    // With 1,000,000 bytes free and 400,000 wanted for Base64, the quarter of 250,000 becomes
    // 249,999. Up to 3 bytes are left alone, as they fit one group.
    if (base64 && size > 3) size -= size % 3;  // whole groups per block
    // Set before the refusals below, so the caller can name the size in its alert.
    if (requested) *requested = size;
    // The quarter is tested for plain data too, so less than 400,000 free bytes give 0 however
    // small the file is.
    if (cap < kPPMLMinimumBlock || quarter < kPPMLMinimumBlock) return 0;
    if (size <= 0) return wanted <= 0 ? 0 : 0;
    // What stays available once the buffer is taken.
    if (freeMemory - size < kPPMLMinimumBlock) return 0;
    return size;
}

PPMLWriteResult WritePPMLFile(const std::string& path, const PPMLJobValues& job, const PPMLPageModel& model) {
    PPMLWriteResult result;
    // Without marks there is nothing to write. The default result goes back, and a file already at
    // the path is left alone.
    if (model.Marks().empty()) return result;
    std::error_code ec;
    std::filesystem::remove(path, ec);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        ShowMessageAlert(5, " " + FileNameOf(path));
        result.status = kPPMLWriteError;
        return result;
    }
    PPMLLineWriter out(file, job);
    int16_t status = WritePPMLHead(out, job, model, path) | out.Status();
    // A section starts only while the status is 0. The sections return the writer's running
    // status, so a failure from an earlier one comes back here as well.
    if (status == 0) status = WriteReusableObjects(out, job, model);
    if (status == 0) status = WritePPMLPages(out, job, model);
    // Buffered bytes may reach the disk only now, so a failing close counts as a failed write,
    // unless an earlier status is there to keep.
    if (std::fclose(file) != 0 && status == 0) status = kPPMLWriteError;
    // Taken before the patch, so the report and the caller get the same end time.
    result.endTime = static_cast<int64_t>(std::time(nullptr));
    if (status == 0 && job.report) {
        PStr255 elapsed;
        FormatElapsedTime(job.startTime, result.endTime, elapsed, false);
        // Needs the file closed, as it opens the path itself and searches what is on disk.
        status = PatchOutputTime(path, PlatformToUTF8(std::string(reinterpret_cast<const char*>(elapsed + 1), elapsed[0])));
    }
    if (status != 0) {
        // A partial file must not remain to be taken for a finished job.
        std::filesystem::remove(path, ec);
        // The memory alert has been shown already.
        if (status != kPPMLNoMemory) ShowMessageAlert(63, " " + FileNameOf(path));
        result.status = status;
        return result;
    }
    // Set only on success, so an empty output path means that no file was produced.
    result.outputPath = path;
    return result;
}
