// Shared set-up of the output tests: a host without plug-ins, documents from
// layout descriptions, and the outside tools that check every PDF written
// (qpdf, pdftotext, pdfinfo, pdffonts, pdfimages), run as separate
// processes with their arguments as a list and a time limit.
#pragma once

#include <gtest/gtest.h>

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

// Runs `argv` (no shell) and answers its exit code (-1 when it could not
// run or took longer than `seconds`); its standard output goes to `out`.
inline int RunTool(const std::vector<std::string>& argv, std::string* out = nullptr, int seconds = 60) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        const int devNull = ::open("/dev/null", O_WRONLY);
        if (devNull >= 0) ::dup2(devNull, 2);
        ::close(pipeFds[0]);
        ::alarm(unsigned(seconds));
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0) text.append(buffer, std::size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (out) *out = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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

}  // namespace outputtest
