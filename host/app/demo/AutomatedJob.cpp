#include "AutomatedJob.h"

#include <cstdio>
#include <cstring>

#include "BusClient.h"
#include "IDFile.h"
#include "bus/ModuleCodes.h"

namespace {

bool Check(const char* what, const BusAnswer& answer, bool resultOnly, std::string* failure) {
    if (answer.delivered && answer.result == 0 && (resultOnly || answer.status == 0)) return true;
    *failure = std::string(what) + " failed (" + (answer.delivered ? "delivered" : "no receiver") + ", result " +
               std::to_string(answer.result) + ", status " + std::to_string(answer.status) + ")";
    return false;
}

}  // namespace

bool SendAutomatedJob(const JobDescription& job, const ResolvedJob& paths, UIDRef document, int32_t first,
                      int32_t last, std::string* failure) {
    const std::string logPath = paths.jobLog.string();
    if (!Check("the job log (1204)", SendBus(IID_IVNCVCORVANEMODULE, 1204, {{1, const_cast<char*>(logPath.c_str())}}),
               false, failure))
        return false;
    IDFile statusFile(paths.statusFile.string()), responseFile(paths.responseFile.string());
    int32_t step = job.statusPercentStep, interval = job.responseInterval, links = 0, copies = 0;
    if (!Check("the merge session (508)",
               SendBus(IID_IVNCVCORVANEMODULE, 508,
                       {{1, &document}, {2, &statusFile}, {3, &step}, {4, &responseFile}, {5, &interval},
                        {6, &links}, {7, &copies}}),
               false, failure))
        return false;
    std::printf("Merge session open: %d variable links\n", links);
    if (!Check("the record range (506)", SendBus(IID_IVNCVCORVANEMODULE, 506, {{1, &first}, {2, &last}}), false,
               failure))
        return false;
    unsigned char baseName[256] = {0};
    baseName[0] = static_cast<unsigned char>(job.outputName.size());
    std::memcpy(baseName + 1, job.outputName.data(), job.outputName.size());
    const std::string folder = paths.outputFolder.string();
    int32_t optimize = 1;  // no pre-rendering of static content
    if (!Check("the PDF driver's output settings (1245)",
               SendBus(IID_IPDFDRIVERMODULE, 1245,
                       {{1, baseName}, {5, &optimize}, {9, const_cast<char*>(folder.c_str())}}),
               true, failure))
        return false;
    if (!Check("the start of the PDF job (1246)", SendBus(IID_IVNCVCORVANEMODULE, 1246, {}), false, failure))
        return false;
    std::printf("PDF job started: records %d to %d\n", first, last);
    std::fflush(stdout);
    return true;
}
