// DriverChoosers: the save-file choosers for the PDF output and for reports,
// through the host's save-file dialog.
#pragma once

#include <string>

// Asks where the PDF output goes, starting at `path`. An automated job that
// did not ask for alerts is not asked: true, `path` unchanged. Otherwise
// true when a file was chosen; `path` is then its folder (with separator)
// followed by its base name without extension.
bool ChooseOutputPDFFile(std::string& path);
// The same for the build's own output: the dialog's title key word
// ("SavePPMLFileDialogTitle"), the file type's name and its extension.
bool ChooseOutputFileOfType(std::string& path, const char* titleWord, const char* typeName, const char* extension);
// Asks for a report file, starting at `path`. A chosen name of at most 31
// characters is stored in `path` (true); a longer one gives driver message
// 41 and false, `path` unchanged. False when cancelled.
bool ChooseReportFile(std::string& path);
