// Shared set-up of the output tests: a host without plug-ins, documents from
// layout descriptions, and the outside tools that check every PDF written
// (qpdf, pdftotext, pdfinfo, pdffonts, pdfimages), run as separate
// processes with their arguments as a list and a time limit.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "SessionHelpers.h"
#include "DocumentFixture.h"
#include "ToolRun.h"
#include "GlobalErrorCode.h"
#include "ILayoutDescription.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "LayoutModel.h"
#include "TestHome.h"
#include "TestHost.h"

namespace outputtest {

inline host::HostOptions NoPlugIns() { return hosttest::Only(hosttest::TestPlugInFolder("output"), {}); }

using hosttest::Session;

inline std::string Fixture(const std::string& name) { return std::string(OUTPUT_FIXTURES) + "/" + name; }

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string TempPath(const std::string& name) {
    const auto folder = hosttest::TestHome::Current() / "output";
    std::filesystem::create_directories(folder);
    return (folder / name).string();
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

using hosttest::RunTool;

// qpdf --check passes without errors or warnings.
inline ::testing::AssertionResult QpdfChecks(const std::string& path) {
    std::string out;
    const int code = RunTool({"qpdf", "--check", path}, &out);
    if (code == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "qpdf --check " << path << " answered " << code << ":\n" << out;
}

// The text pdftotext gives of pages [first, last] (0: all).
inline std::string PdfText(const std::string& path, int first = 0, int last = 0) {
    std::vector<std::string> argv = {"pdftotext", "-enc", "UTF-8"};
    if (first > 0) argv.insert(argv.end(), {"-f", std::to_string(first), "-l", std::to_string(last)});
    argv.insert(argv.end(), {path, "-"});
    std::string out;
    RunTool(argv, &out);
    return out;
}

// The text mutool (MuPDF) extracts from all pages.
inline std::string MuPdfText(const std::string& path) {
    std::string out;
    RunTool({"mutool", "draw", "-q", "-F", "txt", "-o", "-", path}, &out);
    return out;
}

inline std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

inline std::string Tool(const std::vector<std::string>& argv) {
    std::string out;
    RunTool(argv, &out);
    return out;
}

inline int Count(const std::string& haystack, const std::string& needle) {
    int n = 0;
    for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++n;
    return n;
}

// Opens a layout description (with "@FIXTURES@" standing for the fixtures
// folder) as a new document.
inline UIDRef OpenDescription(std::string json) {
    for (std::size_t at; (at = json.find("@FIXTURES@")) != std::string::npos;)
        json.replace(at, 10, OUTPUT_FIXTURES);
    UIDRef doc;
    InterfacePtr<ILayoutDescription> descriptions = Session<ILayoutDescription>();
    const int32_t error = descriptions->OpenDescriptionText(json, &doc);
    EXPECT_EQ(error, 0) << descriptions->GetLastErrorMessage().GetUTF8String();
    ClearGlobalErrorCode();
    return doc;
}

using hosttest::Ghostscript;

inline std::string Joined(const std::string& text) {
    std::string joined;
    for (const std::string& w : Words(text)) joined += (joined.empty() ? "" : " ") + w;
    return joined;
}

// The words of each page of the PostScript file `path`, joined by blanks,
// from one Ghostscript run that writes a text file per page.
inline ::testing::AssertionResult PostScriptPageTexts(const std::string& path, std::vector<std::string>* pages) {
    const std::filesystem::path folder = path + ".text";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    auto ran = Ghostscript(path, "txtwrite", nullptr, {"-sOutputFile=" + (folder / "%d.txt").string()});
    if (!ran) return ran;
    pages->clear();
    for (int p = 1; std::filesystem::exists(folder / (std::to_string(p) + ".txt")); ++p) {
        std::ifstream in(folder / (std::to_string(p) + ".txt"), std::ios::binary);
        pages->push_back(Joined(std::string(std::istreambuf_iterator<char>(in), {})));
    }
    return ::testing::AssertionSuccess();
}

// The extent Ghostscript's bbox device finds of what `path` draws (left,
// bottom, right, top in points).
inline ::testing::AssertionResult DrawnBox(const std::string& path, double box[4],
                                           const std::vector<std::string>& more = {}) {
    std::string out;
    auto ran = Ghostscript(path, "bbox", &out, more);
    if (!ran) return ran;
    const std::size_t at = out.find("%%HiResBoundingBox:");
    if (at == std::string::npos ||
        std::sscanf(out.c_str() + at + 19, " %lf %lf %lf %lf", &box[0], &box[1], &box[2], &box[3]) != 4)
        return ::testing::AssertionFailure() << "no extent for " << path << ":\n" << out;
    return ::testing::AssertionSuccess();
}

// The font resource `name` of a PostScript file, cut out between its
// markers, defines that font when Ghostscript runs it alone.
inline ::testing::AssertionResult FontResourceLoads(const std::string& ps, const std::string& name) {
    const std::string begin = "%%BeginResource: font " + name + "\n";
    const std::size_t from = ps.find(begin);
    const std::size_t to = from == std::string::npos ? from : ps.find("%%EndResource", from);
    if (to == std::string::npos) return ::testing::AssertionFailure() << "no resource for " << name;
    const std::string path = TempPath(name + ".pfa");
    WriteFile(path, ps.substr(from, to - from));
    const std::string check = TempPath(name + "-check.ps");
    WriteFile(check, "FontDirectory /" + name + " known {(FONT-DEFINED) print} if\n");
    std::string out;
    // The resource first, then the check, in one interpreter.
    auto ran = Ghostscript(check, "nullpage", &out, {path});
    if (!ran) return ran;
    if (out.find("FONT-DEFINED") == std::string::npos)
        return ::testing::AssertionFailure() << name << " is not defined by its resource: " << out;
    return ::testing::AssertionSuccess();
}

}  // namespace outputtest
