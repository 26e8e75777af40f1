/*
 * Closes one PPML file out of the pages gathered in the page model and cleans up when the job
 * ends. GiveFilesDistinctNames settles the objects' file names first; FinishPPMLFile then names,
 * writes and delivers the file and resets the per-file counts. PPMLFileStep carries the job's
 * state from file to file, so its error text, counts and name table grow until EndPPMLJob clears
 * them.
 */
#include "PPMLFileStep.h"

#include <filesystem>

#include "DriverFileNames.h"
#include "DriverFiles.h"
#include "PPMLExportPrefs.h"

bool GiveFilesDistinctNames(PPMLFileStep& step, PPMLPageModel& model) {
    auto& objects = model.Objects();
    for (PPMLObjectEntry& entry : objects) {
        if (entry.useCount <= 0 || !entry.dataPath.empty() || entry.filePath.empty()) continue;
        const std::string name = std::filesystem::path(entry.filePath).filename().string();
        // The table outlives one file: with /a/logo.eps entered, /b/logo.eps finds the name taken
        // and needs a copy, while /a/logo.eps met again passes.
        const auto [it, fresh] = step.referenced.emplace(name, entry.filePath);
        if (fresh || it->second == entry.filePath) continue;
        // Another file has the name: this one goes out as a copy under a
        // fresh object name, keeping its extension.
        const std::string extension = std::filesystem::path(entry.filePath).extension().string();
        const std::string copy = MakeObjectFilePath(step.objectNames, 2, extension.empty() ? "" : extension.substr(1));
        bool same = false;
        if (copy.empty() || CopyFileWithCheck(entry.filePath, copy, &same, nullptr, 0) != 0 || same) {
            step.job.errorText += "\tCannot copy " + name + " for the PPML file\r";
            return false;
        }
        // The original path stays in filePath; a filled dataPath also makes the next call skip
        // this entry, so it is copied once.
        entry.dataPath = copy;
        step.referenced.emplace(std::filesystem::path(copy).filename().string(), copy);
    }
    return true;
}

int16_t FinishPPMLFile(PPMLFileStep& step, PPMLPageModel& model) {
    int16_t status = GiveFilesDistinctNames(step, model) ? 0 : -1;
    step.name.zip = step.delivery.zip;
    const std::string path = MakePPMLFileName(step.name);
    if (status != 0) {
        // Why is in the error text already.
    } else if (path.empty()) {
        step.job.errorText += "\tNo PPML file name can be made in " + step.name.folder + "\r";
        status = -1;
    } else if (model.GetMarkCount() > 0) {
        // Failed files use up a number too: after two made and one failed, this is file 4.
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
    // Reached on success and failure alike, so a failed file's pages and records do not run into
    // the next one.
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
        // The entries must be read before Clear drops them; the error_code overload keeps a file
        // already gone from throwing.
        for (const PPMLObjectEntry& entry : model.Objects())
            if (!entry.IsPassThru() && !entry.filePath.empty()) std::filesystem::remove(entry.filePath, ec);
    // The copies made for same-named files are the job's own.
    for (const PPMLObjectEntry& entry : model.Objects())
        if (!entry.dataPath.empty() && dataInside) std::filesystem::remove(entry.dataPath, ec);
        for (const std::string& font : step.delivery.fontPaths) std::filesystem::remove(font, ec);
    }
    model.Clear();
    step.delivery.fontPaths.clear();
    step.job.fonts.clear();
    step.job.errorText.clear();
    step.job.warningText.clear();
    step.producedFiles.clear();
    step.filesMade = step.filesFailed = 0;
    step.referenced.clear();
}
