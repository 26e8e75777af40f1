// PPMLWriter: one PPML 2.20 file from the job's page model: the head with
// the job's comments, the fonts as supplied resources, every object the
// file uses more than once as a reusable object, then the documents, pages
// and marks.
//
// Every value is escaped for XML where it is put into its line (the line
// templates are the writer's own), texts are UTF-8, and lines are built
// whole however long they are. Skipped documents and pages are written
// inside a comment: no "--" is written inside it, and a skipped page of a
// skipped document opens no second comment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PPMLPageModel.h"

struct PPMLFont {
    std::string name;      // UTF-8
    std::string fileName;  // relative to the fonts folder
};

// The set-up choices the comment block repeats (texts UTF-8).
struct PPMLSettingsDump {
    int32_t pageSetMode = 1;
    int32_t pageSetCount = 0;
    std::string paperName, paperWidthText, paperHeightText, bleedText;
    bool createBooklets = false, downloadFonts = false, downloadPPD = false, includePassThru = false;
    std::string elementTypeText, elementFormatText, elementOPIText, lineFeedText;
    bool printOptimization = false, enablePruvo = false, createZip = false;
    int32_t destination = 1;
    std::string destinationText, folder, printer;
    int32_t imageObjectsDestination = 1;
    std::string imageObjectsDestinationText, imageObjectsFolder;
    bool saveBackupCopy = false;
};

// The job values the writer reads. Lengths are 16.16 fixed points.
struct PPMLJobValues {
    std::string lineEnd = "\r";
    int32_t elementType = 1;          // 1 external data, 2 internal data
    bool elementIsPDF = false;
    bool doctype = true, report = true, base64 = true;
    bool booklets = false, xeikon = false, clipReusable = false;
    int32_t paperWidth = 0, paperHeight = 0;
    int32_t bleedTop = 0, bleedLeft = 0, bleedBottom = 0, bleedRight = 0;
    int32_t pageWidth = 0, pageHeight = 0;
    std::string baseJobName;          // UTF-8
    std::string sourceDocument;       // the document's file path
    std::string versionText;
    int32_t firstRecord = 0, nextRecord = 0;
    int32_t fileNumber = 1, fileCount = 1;
    int32_t pagesProcessed = 0, pagesSkipped = 0;
    int32_t recordCount = 0;
    std::string errorText, warningText;  // TAB, message, CR per entry
    std::string presetName;
    std::vector<PPMLFont> fonts;
    std::string fontsFolder;
    PPMLSettingsDump settings;
    int64_t startTime = 0;            // of this file: the job's start or the previous file's end
    std::string dtdAddress = "http://www.podi.org/ppml/ppml220.dtd";
    std::string creatorAddress = "http://www.brenmoor.com";
    // The creation date and time texts; empty: the host clock's now.
    std::string creationDate, creationTime;
    // Available physical memory; null: the machine's.
    int64_t (*freeMemory)() = nullptr;
};

// The line end of a "PPML Line Feed Type" choice (1 CR, 2 CR LF, 3 LF; else CR).
std::string PPMLLineEnd(int32_t choice);
// The shortest decimal text of fixed / 65,536 ("." separator, no trailing zeros).
std::string FormatFixedAsPoints(int32_t fixed);
std::string FormatRealAsPoints(double points);
// Standard Base64 of `bytes`, a CR after every 64 characters and after a
// last shorter line (continuing `lineGroups`, the groups on the current line).
std::string EncodeBase64Chunk(const unsigned char* bytes, size_t count, int32_t& lineGroups, bool isLast,
                              size_t* consumed);
// Attribute and text escaping, with invalid UTF-8 and characters XML cannot
// hold replaced by U+FFFD.
std::string EscapePPMLText(const std::string& text);

struct PPMLWriteResult {
    int16_t status = 0;        // 0 written; else the failing write's status (-108: no memory)
    std::string outputPath;    // empty when no file was made
    int64_t endTime = 0;
};

// Writes the file at `path` for `model` (empty mark list: no file). Failures
// are shown through the driver's alert and the file is removed.
PPMLWriteResult WritePPMLFile(const std::string& path, const PPMLJobValues& job, const PPMLPageModel& model);

// The copy buffer for a file of `wanted` bytes: its size, or 0 when refused
// (less than 100,000 bytes could be had without starving the machine).
int64_t AllocateCopyBufferSize(int64_t wanted, bool base64, int64_t freeMemory, int64_t* requested);
