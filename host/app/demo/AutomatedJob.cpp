#include "AutomatedJob.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "BusClient.h"
#include "BusStatusText.h"
#include "IDFile.h"
#include "OutputDriver.h"
#include "PMString.h"
#include "bus/ModuleCodes.h"

namespace {

bool Check(const char* what, const BusAnswer& answer, bool resultOnly, AutomatedJobFailure* failure) {
    if (answer.delivered && answer.result == 0 && (resultOnly || answer.status == 0)) return true;
    failure->what = what;
    failure->answer = answer;
    return false;
}

}  // namespace

bool SetJobLog(const ResolvedJob& paths, std::string* failure) {
    const std::string logPath = paths.jobLog.string();
    const BusAnswer answer = SendBus(IID_IVNCVCORVANEMODULE, 1204, {{1, const_cast<char*>(logPath.c_str())}});
    if (answer.Ok()) return true;
    *failure = "the job log " + logPath + " cannot be set: " + BusAnswerText(answer);
    return false;
}

bool SendAutomatedJob(const JobDescription& job, const ResolvedJob& paths, UIDRef document, int32_t first,
                      int32_t last, AutomatedJobFailure* failure) {
    IDFile statusFile(paths.statusFile.string()), responseFile(paths.responseFile.string());
    int32_t step = job.statusPercentStep, interval = job.responseInterval, links = 0, copies = 0;
    if (!Check("the merge session",
               SendBus(IID_IVNCVCORVANEMODULE, 508,
                       {{1, &document}, {2, &statusFile}, {3, &step}, {4, &responseFile}, {5, &interval},
                        {6, &links}, {7, &copies}}),
               false, failure))
        return false;
    std::printf("Merge session open: %d variable links\n", links);
    if (!Check("the record range", SendBus(IID_IVNCVCORVANEMODULE, 506, {{1, &first}, {2, &last}}), false,
               failure))
        return false;
    // A length-prefixed name on the bus is platform text; the description's
    // is UTF-8.
    const std::string platformName = PMString::FromUTF8(job.outputName).GetPlatformString();
    unsigned char baseName[256] = {0};
    baseName[0] = static_cast<unsigned char>(std::min<std::size_t>(platformName.size(), 255));
    std::memcpy(baseName + 1, platformName.data(), baseName[0]);
    const std::string folder = paths.outputFolder.string();
    char* folderText = const_cast<char*>(folder.c_str());
    // A file for so many records; without, the driver's saved choice.
    int32_t perFileCount = job.recordsPerFile;
    int32_t* perFile = job.recordsPerFile > 0 ? &perFileCount : nullptr;
    const OutputDriver& driver = DriverOfKind(job.outputKind);
    const std::string settingsCall = std::string("the ") + driver.word + " driver's output settings";
    BusAnswer settings;
    if (job.outputKind == "ppml") {
        // "Enable Pruvo" and the pre-render choice: 1 "Off", 2 "Document
        // Pages Only". Without the container the PPML files and their
        // objects lie loose in the output folder, as a client reads them.
        uint8_t enablePrerender = job.prerender ? 1 : 0, container = job.container ? 1 : 0;
        int32_t prerenderChoice = job.prerender ? 2 : 1;
        settings = SendBus(driver.module, driver.settingsSelector,
                           {{1, baseName}, {2, perFile}, {11, folderText}, {13, &container}, {20, &enablePrerender},
                            {21, &prerenderChoice}});
    } else if (job.outputKind == "ops") {
        uint8_t toFile = 1, imageCache = job.imageCache ? 1 : 0;
        int32_t prerenderChoice = job.prerender ? 2 : 1;  // "Document Pages Only" or "Off"
        settings = SendBus(driver.module, driver.settingsSelector,
                           {{1, baseName}, {2, perFile}, {4, &toFile}, {7, folderText}, {8, &imageCache},
                            {10, &prerenderChoice}});
    } else {
        // 2 pre-renders the static content, 1 does not.
        int32_t optimize = job.prerender ? 2 : 1;
        // The standard goes as the set-up dialog stores it: PDF/VT output
        // (the print-ready file) and its document parts; without one the
        // driver's saved choice stands.
        uint8_t pdfVT = job.standard == "pdf/x-4" || job.standard == "pdf/vt-1" ? 1 : 0;
        uint8_t parts = job.standard == "pdf/vt-1" ? 1 : 0;
        settings = job.standard.empty()
                       ? SendBus(driver.module, driver.settingsSelector,
                                 {{1, baseName}, {2, perFile}, {5, &optimize}, {9, folderText}})
                       : SendBus(driver.module, driver.settingsSelector,
                                 {{1, baseName}, {2, perFile}, {4, &pdfVT}, {5, &optimize}, {9, folderText},
                                  {10, &parts}});
    }
    if (!Check(settingsCall.c_str(), settings, true, failure)) return false;
    // The driver refuses a folder it cannot write into, and the job log
    // says why; no job starts to put its output anywhere else.
    if (settings.status != 0) {
        failure->what = settingsCall;
        failure->answer = settings;
        failure->words = "the output folder " + folder + " cannot be written (the job log says why)";
        return false;
    }
    const std::string startCall = std::string("the start of the ") + driver.word + " job";
    if (!Check(startCall.c_str(), SendBus(IID_IVNCVCORVANEMODULE, driver.startSelector, {}), false, failure))
        return false;
    return true;
}
