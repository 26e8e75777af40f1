// Preparing a bundled job in its run folder, as a user would before an
// automation client takes over: the record definition goes into the merge
// plug-in's "Record Definitions" file (before the plug-ins start), the
// layout description is opened as a document, its text tags and tag frames
// are converted into variable links by the merge plug-in's own command, the
// frames the job names become control boxes through the merge plug-in's
// control-box menu action and its type picker, and the document is saved
// into the run folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "JobDescription.h"
#include "UIDRef.h"

// Writes the definition's text as the only definition of the "Record
// Definitions" file below `makerFolder`, with its data-file path and its
// picture search folder set to the given absolute paths (the example keeps
// them relative to its own folder). False with `error`.
bool InstallRecordDefinition(const std::filesystem::path& definition, const std::filesystem::path& dataFile,
                             const std::filesystem::path& pictures, const std::filesystem::path& makerFolder,
                             std::string* error);

// Opens the description, converts its tags (the merge plug-in's menu
// action), makes each of `boxes` a control box (the frame selected, the
// control-box action chosen and its type picked) and saves it as `saveAs`.
// False with `error`.
bool OpenAndConvertDocument(const std::filesystem::path& description, const std::filesystem::path& saveAs,
                            const std::vector<ControlBoxRequest>& boxes, UIDRef* document, std::string* error);

// The document written out as a layout description (empty when it cannot be).
std::string DescribeDocument(const UIDRef& document);
