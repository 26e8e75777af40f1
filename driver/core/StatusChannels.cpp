/*
 * Tells an automation client how far a job has come and picks up its wish to cancel.
 * ReportJobStatus runs the state file, the response file and the URL post in turn. Each of them
 * takes percent complete from the driver's job, holds it against that channel's marker and step,
 * and moves the marker on once it has worked. The markers are one process-wide set, so a drop in
 * percent is what makes a channel count from 0 again. Replies are judged by the parsers, and only
 * a cancel answer touches the caller's byte.
 */
#include "StatusChannels.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "DriverAlerts.h"
#include "DriverState.h"
#include "JobRequests.h"
#include "PMString.h"
#include "StatusReplies.h"
#include "strings/PStrCopy.h"

namespace {

// The step rule; true when the channel works now.
bool Due(int32_t& marker, int32_t percent, int32_t step) {
    // With step 10 and marker 40, 49 is not due and 50 is. A percent of 5 after that sets the
    // marker to 0 and is not due either, as 5 - 0 < 10. The reset stays even when the answer is
    // false, because marker refers to the stored value.
    if (percent < marker) marker = 0;
    return percent - marker >= step;
}

const DriverJobRecord& Record() { return Driver().job.record; }

const DriverJobChannels& Channels() { return Driver().job.channels; }

// Logged always, shown only where the job shows alerts.
void Report(const std::string& text) {
    PStr255 message;
    CopyCStrToPStr(message, text.c_str());
    ShowDriverAlert(message, kDriverAlertOK, AlertJob());
}

// Takes numbers only, so nothing has to be escaped for XML. The leading blank parts it from the
// element name or the attribute before it.
void Attribute(std::string& xml, const char* name, int64_t value) {
    xml += ' ';
    xml += name;
    xml += "=\"" + std::to_string(value) + '"';
}

}  // namespace

StatusMarkers& GetStatusMarkers() {
    // Built at the first call and shared from then on; callers assign through the reference, and
    // the next call sees it.
    static StatusMarkers markers;
    return markers;
}

StatusCounters JobStatusCounters() {
    const DriverJob& job = Driver().job;
    // The order must follow the fields of StatusCounters: records with problems are the omitted
    // page sets, those without are the printed ones.
    return {job.recordsWithProblems, job.recordsWithoutProblems, job.omittedPages};
}

std::string SessionStateXml(int16_t error, int32_t percent, int32_t missingFonts, int32_t oversetBoxes,
                            int32_t missingPictures, const StatusCounters& c) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<sessionstate";
    Attribute(xml, "error", error);
    Attribute(xml, "status", 2);
    Attribute(xml, "percentcomplete", percent);
    Attribute(xml, "missingfonts", missingFonts);
    Attribute(xml, "oversetboxes", oversetBoxes);
    Attribute(xml, "missingpictures", missingPictures);
    Attribute(xml, "pagesetsomitted", c.pageSetsOmitted);
    Attribute(xml, "pagesetsprinted", c.pageSetsPrinted);
    Attribute(xml, "pagesomittedbyrule", c.pagesOmittedByRule);
    xml += " />\n";
    return xml;
}

std::string JobStatusJson(int32_t percent, int32_t missingFonts, int32_t oversetBoxes, int32_t missingPictures,
                          const StatusCounters& c) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // Numbers go out as JSON strings too, so percent 40 becomes "percentComplete":"40". The writer
    // does the quoting and escaping.
    auto member = [&](const char* name, const std::string& value) {
        writer.Key(name);
        writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    };
    writer.StartObject();
    member("errorCode", "0");
    member("errorDescription", "");
    member("statusCode", "2");
    member("percentComplete", std::to_string(percent));
    member("missingFonts", std::to_string(missingFonts));
    member("oversetBoxes", std::to_string(oversetBoxes));
    member("missingPictures", std::to_string(missingPictures));
    member("pagesetsOmitted", std::to_string(c.pageSetsOmitted));
    member("pagesetsPrinted", std::to_string(c.pageSetsPrinted));
    member("pagesOmittedByRule", std::to_string(c.pagesOmittedByRule));
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

namespace {

void WriteSessionState(int16_t failure, bool whateverTheStep) {
    const std::string& path = Channels().statusFile;
    const int32_t percent = Driver().job.percentComplete;
    int32_t& marker = GetStatusMarkers().statusFile;
    // A forced write never asks Due, so a higher marker is not reset first; the assignment below
    // brings it to percent in either case.
    if (path.empty() || (!whateverTheStep && !Due(marker, percent, Record().statusPercentStep))) return;
    const JobStatusFigures figures = GetJobStatusFigures();
    // The job's own failure wins; the result among the merge figures is written only when failure
    // is 0.
    const std::string text = SessionStateXml(failure != 0 ? failure : figures.result, percent, figures.missingFonts,
                                             figures.oversetBoxes, figures.missingPictures, JobStatusCounters());
    // Set before the write: a failed write waits for the next step.
    marker = percent;
    // Truncating keeps one XML document in the file, the latest, where appending would leave a row
    // of them that no parser takes.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
}

}  // namespace

void WriteSessionStateFile(int16_t failure) { WriteSessionState(failure, failure != 0); }

void WriteFinalSessionState(int16_t failure) { WriteSessionState(failure, true); }

void ReadSessionCommandFile(uint8_t* cancel) {
    const std::string& path = Channels().responseFile;
    const int32_t percent = Driver().job.percentComplete;
    int32_t& marker = GetStatusMarkers().responseFile;
    if (path.empty() || !Due(marker, percent, Record().responsePercentStep)) return;
    // A missing, empty or over-large file is tried again at the next call.
    std::error_code error;
    // With the error_code overload a file that is not there yet comes back as an error value, not
    // as an exception.
    const auto size = std::filesystem::file_size(path, error);
    if (error || size == 0 || size > kMaxResponseFileSize) return;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1, '\0');
    in.read(buffer.data(), static_cast<std::streamsize>(size));
    // Cut to the bytes really read, as the file may have shrunk since its size was taken. For 40
    // bytes read the buffer holds 41, and the parser is told 40, without the terminator.
    buffer.resize(static_cast<std::size_t>(in.gcount()) + 1);
    buffer.back() = '\0';

    std::string why;
    switch (ParseSessionCommand(buffer.data(), buffer.size() - 1, &why)) {
        case SessionCommand::kParseError:
            Report("An error occurred while parsing the response file: LoadBuffer failed." + why);
            break;
        case SessionCommand::kNoCommandElement:
            Report("An error occurred while parsing the response file: sessioncommand element not found.");
            break;
        case SessionCommand::kCancel:
            if (cancel) *cancel |= 1;
            break;
        case SessionCommand::kNone: break;
    }
    // Reached after a parse error as well, so a broken file is reported at most once per step. The
    // file stays in place and is read again when the next step is due.
    marker = percent;
}

void KVTUpdateStatusUrl(uint8_t* cancel) {
    const std::string& address = Channels().statusUrl;
    const int32_t percent = Driver().job.percentComplete;
    int32_t& marker = GetStatusMarkers().statusUrl;
    if (address.empty() || !Due(marker, percent, Record().statusUrlPercentStep)) return;
    const PMString url = PMString::FromUTF8(address);
    const JobStatusFigures figures = GetJobStatusFigures();
    const std::string json = JobStatusJson(percent, figures.missingFonts, figures.oversetBoxes,
                                           figures.missingPictures, JobStatusCounters());
    // Set before the post, so a receiver that does not answer is asked again after the next step
    // and not at each call.
    marker = percent;
    PMString reply;
    // A failed call is no reply: nothing to read, nothing to show.
    if (PostStatusJson(json, reply, url) == kRequestFailed) {
        // Goes to the log alone, not through Report, and leaves cancel as it was: the job goes on
        // without the receiver.
        LogErrorMessage("KVTUpdateStatusUrl: no reply from the job-status receiver");
        return;
    }
    const std::string text = reply.GetUTF8String();
    switch (ParseStatusReply(text)) {
        case StatusReply::kParseError: Report("KVTUpdateStatusUrl: json parse error - " + text); break;
        case StatusReply::kCanceling:
            if (cancel) *cancel |= 1;
            break;
        case StatusReply::kNone: break;
    }
}

void ReportJobStatus(uint8_t* cancel) {
    // No failure is passed, so the state file keeps to its step here. A cancel found in the
    // response file does not hold back the post that follows.
    WriteSessionStateFile();
    ReadSessionCommandFile(cancel);
    KVTUpdateStatusUrl(cancel);
}
