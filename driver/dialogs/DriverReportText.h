// DriverReportText: the text of a job's report (output time, a cancelled
// notice, errors, warnings and files) built from the running job, and the
// saving of it to a text file the user chooses.
#pragma once

#include <cstdint>
#include <string>

// A format's keys (full key texts).
struct ReportKeys {
    const char* outputTimeTitle;
    const char* cancelled;
    const char* errorsTitle;
    const char* noErrors;
    const char* moreErrors;
    const char* warningsTitle;
    const char* noWarnings;
    const char* moreWarnings;
    const char* filesDiskTitle;
    const char* filesPrinterTitle;
    const char* noFiles;
    const char* fileCancelled;
    const char* defaultName;
};

struct ReportInputs {
    int64_t startTime = 0, endTime = 0;
    bool cancelled = false;
    const std::string* errors = nullptr;    // lines ended by CR
    const std::string* warnings = nullptr;
    const std::string* files = nullptr;     // null: the job keeps no file list
    int32_t filesWritten = 0;
    int32_t firstRecord = 0, lastRecord = 0;  // as shown in the files title
    bool toPrinter = false;
};

// The report as UTF-8 with CRLF line ends; lineLimit 0 shows every line.
std::string BuildReportText(const ReportKeys& keys, const ReportInputs& in, int32_t lineLimit);
// The running job's inputs (end time: now).
ReportInputs CurrentJobReportInputs(bool toPrinter);

// The folder the next save starts in (shared by every report dialog): the
// folder last chosen, else the job document's folder.
std::string& ReportFolder();
// Save: chooser, then the file written whole (a temporary file renamed over
// the chosen path). A file that cannot be written gets an error alert and
// leaves no partial file. `saved` receives the text written. False when
// nothing was written.
bool SaveReportText(const ReportKeys& keys, const ReportInputs& in, std::string* saved);
