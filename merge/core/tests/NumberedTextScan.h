// Reads the plug-ins' sources and collects what they can show by number:
// - the numbers handed to the numbered-text functions (ShowErrorAlert,
//   GetMessagePStr, ... and every function that forwards one of its
//   parameters to them), with the "^n" placeholders each call fills;
// - the statuses, which end up in the error alerts: what a function declared
//   int16_t returns or stores in a status word ("status", "...Status",
//   "error", "result"), what goes into EngineStatus anywhere, and what
//   callers pass to an int16_t function that hands that parameter back;
// - the constants named as statuses (the record engine's "kEngine...");
// - the message keys written out as literals.
//
// It works on the text, not on a compiler's view: comments and literals are
// blanked first, then calls and definitions are found by their brackets. A
// number is read from an integer literal, a named constant ("kName = 12"
// anywhere in the sources), an element of a braced array of them, or either
// branch of a conditional. A variable handed over as a number is followed to
// the constants its function assigns to it, and is otherwise a status
// collected where it is made; any other form is listed as unread.
// Definitions in one source file are seen from another only when a header
// declares them, so two files' helpers of one name do not mix.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace numbered_text_scan {

// A function that shows or fetches a numbered text of a family ("error",
// "message", ...): which argument is the number, and which arguments fill
// "^1".."^3" (caret -> argument index).
struct NumberedFunction {
    std::string family;
    size_t numberArgument = 0;
    std::map<int, size_t> caretArguments;
};

// What to look for in one plug-in's sources.
struct ScanRules {
    std::map<std::string, NumberedFunction> functions;  // the known ones; their wrappers are found
    std::map<std::string, int> limits;                  // family -> its highest number (from 1)
    std::string statusFamily;                           // the family statuses are shown in; empty: none
    std::string statusConstantPrefix;                   // constants named so are all statuses ("kEngine")
};

// Where a number was seen, for the test's message.
struct Use {
    std::string where;     // file:line
    std::set<int> carets;  // "^n" placeholders the call fills (1..3)
};

struct Findings {
    std::map<std::string, std::map<int, std::vector<Use>>> numbers;  // family -> number -> where
    std::map<std::string, std::string> keys;                         // literal message key -> file:line
    std::vector<std::string> unread;                                 // number arguments of a form the scan cannot read
};

// Scans every .cpp and .h below the folders (skipping "tests" and "fuzz"
// folders). Paths in the findings are relative to `root`.
Findings ScanSources(const std::filesystem::path& root, const std::vector<std::string>& folders,
                     const ScanRules& rules);

// The text with comments, string and character literals blanked (newlines
// kept); the string literals' contents with their offsets go to `literals`.
std::string StripSource(const std::string& text, std::vector<std::pair<size_t, std::string>>* literals);

}  // namespace numbered_text_scan
