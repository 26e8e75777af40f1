#include "PPMLFileStep.h"

#include <filesystem>

#include "DriverFileNames.h"
#include "PPMLExportPrefs.h"

int16_t FinishPPMLFile(PPMLFileStep& step, PPMLPageModel& model) {
    int16_t status = 0;
    step.name.zip = step.delivery.zip;
    const std::string path = MakePPMLFileName(step.name);
    if (path.empty()) {
        step.job.errorText += "\tNo PPML file name can be made in " + step.name.folder + "\r";
        status = -1;
    } else if (model.GetMarkCount() > 0) {
        step.job.fileNumber = step.filesMade + step.filesFailed + 1;
        const PPMLWriteResult written = WritePPMLFile(path, step.job, model);
        status = written.status;
        if (status == 0 && !written.outputPath.empty()) {
            const PPMLDelivered delivered = DeliverPPMLFile(written.outputPath, model, step.delivery, step.job.errorText);
            RemoveDeliveredFiles(written.outputPath, model, step.delivery, delivered);
            status = delivered.status;
            step.producedFiles += "\t" + std::filesystem::path(delivered.deliveredPath).filename().string() + "\r";
        }
        step.job.startTime = written.endTime;
    }
    if (status == 0) ++step.filesMade;
    else ++step.filesFailed;
    step.job.firstRecord = step.job.nextRecord;
    step.job.pagesProcessed = step.job.pagesSkipped = 0;
    model.EndFile();
    return status;
}

void EndPPMLJob(PPMLFileStep& step, PPMLPageModel& model) {
    RestoreExportPrefs();
    TempNameCounter() = 1;
    const bool dataInside = step.delivery.zip || step.delivery.elementType == 2;
    std::error_code ec;
    if (dataInside) {
        for (const PPMLObjectEntry& entry : model.Objects())
            if (!entry.IsPassThru() && !entry.filePath.empty()) std::filesystem::remove(entry.filePath, ec);
        for (const std::string& font : step.delivery.fontPaths) std::filesystem::remove(font, ec);
    }
    model.Clear();
    step.delivery.fontPaths.clear();
    step.job.fonts.clear();
    step.job.errorText.clear();
    step.job.warningText.clear();
    step.producedFiles.clear();
    step.filesMade = step.filesFailed = 0;
}
