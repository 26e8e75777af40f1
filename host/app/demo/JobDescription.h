// The job description of a bundled example (job.json): which document,
// record definition and data file make the job, which records it covers,
// what it writes and where the automation client's status, response and
// log files lie.
//
// FORMAT (version 1), one JSON object:
// {
//   "format": "corvane-job", "version": 1,     required, as they stand
//   "document": "document.json",               layout description   } in the
//   "definition": "Price List.ddf",            record definition    } example
//   "dataFile": "data.csv",                    delimited data       } folder
//   "pictures": "pictures",                    picture search folder}
//   "records": {"first": 1, "last": 10},       1-based; 0/0: all records
//   "output": {"kind": "pdf", "folder": "output", "name": "price-list",
//              "standard": "pdf/vt-1",       kind "pdf" only, optional:
//                                            "none" (plain PDF), "pdf/x-4",
//                                            or "pdf/vt-1" (with a document
//                                            part per record); absent: the
//                                            driver's saved choice
//              "recordsPerFile": 4,          optional: a file for each so
//                                            many records; absent: one file
//                                            for the job
//              "prerender": false,           optional: pre-render the static
//                                            content of the document's pages
//                                            first (default false)
//              "imageCache": true,           kind "ops" only: each placed
//                                            picture sent once (default true)
//              "container": false},          kind "ppml" only: the PPML file
//                                            and its objects packed into one
//                                            ZIP container (default false)
//     kind: "pdf" (the PDF driver), "ppml" (PPML 2.20 through the PPML
//     driver) or "ops" (optimised PostScript through the OPS driver)
//   "statusFile": {"path": "status.xml", "percentStep": 10},   } in the
//   "responseFile": {"path": "response.xml", "interval": 1},   } run
//   "jobLog": "job.log",                                       } folder
//   "controlBoxes": [                          optional: frames of the
//     {"item": "name-box", "type": "File Name"}   document the user makes
//   ]                                             control boxes, by the "id"
//                                                 the layout description
//                                                 gives them and the type's
//                                                 text in the type picker
// }
//
// The description is outside input. Every path in it is a relative path
// text without "." or ".." parts; it is resolved inside its root folder (the
// example's for inputs, the run folder for what the job writes) and refused
// when it leaves that root once symbolic links are followed. Inputs must be
// existing regular files (the pictures an existing folder); outputs must not
// be symbolic links, and their folders are made inside the run folder once
// every path has been checked (a refused description makes no folder).
// Unknown keys, wrong types and values out of range refuse the description
// with a message that names the key.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// One frame made a control box while the job is prepared.
struct ControlBoxRequest {
    std::string item;  // the frame's id in the layout description
    std::string type;  // an entry of the control-box type picker
};

struct JobDescription {
    std::string document, definition, dataFile, pictures;
    int32_t firstRecord = 0, lastRecord = 0;
    std::string outputKind, outputFolder, outputName;
    std::string standard;  // "", "none", "pdf/x-4" or "pdf/vt-1"
    int32_t recordsPerFile = 0;  // 0: one file for the job
    bool prerender = false, imageCache = true, container = false;
    std::string statusFile, responseFile, jobLog;
    int32_t statusPercentStep = 10, responseInterval = 1;
    std::vector<ControlBoxRequest> controlBoxes;
};

// The entries of the merge plug-in's control-box type picker, in its order.
const std::vector<std::string>& ControlBoxTypes();

struct ResolvedJob {
    std::filesystem::path document, definition, dataFile, pictures;
    std::filesystem::path outputFolder, statusFile, responseFile, jobLog;
};

// Reads the text of a description; false with `error` when it is none.
bool ParseJobDescription(const std::string& json, JobDescription* job, std::string* error);

// Resolves the description's inputs only (document, definition, data file,
// pictures), touching nothing: what a run checks before it empties its run
// folder. False with `error` for the first input that is refused.
bool ResolveJobInputs(const JobDescription& job, const std::filesystem::path& exampleFolder, ResolvedJob* resolved,
                      std::string* error);

// Resolves the description's paths (see above); when all are accepted,
// makes the output folder and the folders of the run-folder files. False
// with `error` for the first path that is refused.
bool ResolveJobPaths(const JobDescription& job, const std::filesystem::path& exampleFolder,
                     const std::filesystem::path& runFolder, ResolvedJob* resolved, std::string* error);

// A relative path text that stays below its root: not empty, not absolute,
// no "." or ".." parts, no empty parts, no NUL, at most 255 bytes.
bool IsPlainRelativePath(const std::string& text);
