#include "JobWork.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "DriverState.h"
#include "JobReportTexts.h"
#include "JobRequests.h"
#include "memory/Pointers.h"

JobWork& Work() {
    static JobWork work;
    return work;
}

void ResetJobWork() {
    JobWork& w = Work();
    for (void*& buffer : w.beginBuffers)
        if (buffer) DisposePtr(buffer);
    // The font files the job's font-list request wrote into its temporary
    // folder are the job's own: plain names, removed with it.
    for (const PMString& font : w.fontFiles) {
        const std::string name = font.GetUTF8String();
        if (w.tempFilesPath.empty() || name.empty() || name == ".." || name.find('/') != std::string::npos) continue;
        std::error_code ignored;
        std::filesystem::remove(std::filesystem::path(w.tempFilesPath) / name, ignored);
    }
    w = JobWork{};
}

int32_t UpdatePercentComplete() {
    const JobWork& w = Work();
    int32_t percent = 100;
    if (w.recordsInJob > 0) percent = static_cast<int32_t>(static_cast<int64_t>(w.recordsDone) * 100 / w.recordsInJob);
    Driver().job.percentComplete = percent;
    return percent;
}

void AddReportWarning(const std::string& text) {
    if (text.empty()) return;
    AppendReportTextLines(Work().omittedPagesText, text);
    ++Driver().job.warnings;
}

void FailJob(const std::string& why, int16_t status) {
    JobWork& w = Work();
    if (w.failure != 0) return;
    const std::string text = "The output job failed: " + why;
    LogErrorMessage(text);
    w.failure = status != 0 ? status : -1;
    // The report's errors list it too: a failed job never reads "No errors".
    AppendReportTextLine(w.recordProblems, text);
}

void FailRecordMerge(int32_t first, int32_t end) {
    if (Work().failure != 0) return;
    FailJob("records " + std::to_string(first) + " to " + std::to_string(end - 1) + " could not be merged.", -1);
}
