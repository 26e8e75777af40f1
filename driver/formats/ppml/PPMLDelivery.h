// PPMLDelivery: what becomes of a written PPML file: packed with its fonts
// and object files into a ZIP container, then left where it was written,
// copied to a folder or sent raw to a printer; object files may also go to
// an image-objects folder of their own. The produced files are reported to
// the merge plug-in (1252) whether or not the copy or print worked.
//
// A container that cannot be made, or a file that cannot be added to it,
// is an error: the loose PPML and object files stay, and the file counts as
// failed. A file of the same name already in the image-objects folder is
// left alone: an equal one is not copied again, a different one is an error
// and is never overwritten.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PPMLPageModel.h"

struct PPMLDeliverySettings {
    int32_t destination = 1;          // 1 "Prompt for Folder", 2 "Place in Specified Folder", 3 printer
    std::string folder;               // "Folder"
    std::string printer;              // "Printer"
    bool zip = false;                 // "Create Zip File Container"
    int32_t elementType = 1;          // 1 external data, 2 internal data
    bool includePassThru = false;     // "Include Pass-Thru Images"
    int32_t imageObjectsDestination = 1;  // 1 "Keep with PPML", 2 "Place in Specified Folder"
    std::string imageObjectsFolder;
    bool saveBackupCopy = false;      // "Save A Backup Copy"
    std::string outputFolder;         // the folder chosen for the job's output
    std::vector<std::string> fontPaths;  // the job's font files
};

struct PPMLDelivered {
    int16_t status = 0;
    bool containerMade = false;
    std::string deliveredPath;        // the container or the PPML file
    std::string copyPath;             // the copy in the destination folder
    std::string printerName;          // where it was printed
};

// The container's path: the output folder + the PPML file's name with ".zip".
std::string PPMLContainerPath(const std::string& ppmlPath, const std::string& outputFolder);
// 0, or -1 when the container cannot be made, a file cannot be added or the
// container cannot be closed (each reported into `errors`).
int16_t BuildPPMLContainer(const std::string& containerPath, const std::string& ppmlPath,
                           const PPMLPageModel& model, const PPMLDeliverySettings& settings, std::string& errors);
// 0 or -1 (message 60 or 61 into `errors`).
int16_t CopyToImageObjectsFolder(const std::string& path, const PPMLDeliverySettings& settings, std::string& errors);
// The container and destination part for a written file.
PPMLDelivered DeliverPPMLFile(const std::string& ppmlPath, const PPMLPageModel& model,
                              const PPMLDeliverySettings& settings, std::string& errors);
// After delivery: with a container the loose PPML file goes; object files of
// marks without an entry go when a container was made or the data is inside
// the PPML file. Nothing goes when the container could not be made.
void RemoveDeliveredFiles(const std::string& ppmlPath, const PPMLPageModel& model,
                          const PPMLDeliverySettings& settings, const PPMLDelivered& delivered);
