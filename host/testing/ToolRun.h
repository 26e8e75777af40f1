// Outside tools the tests check their output with (qpdf, pdftotext,
// Ghostscript, ...), each run as a separate process with its arguments as a
// list (no shell) and a time limit.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace hosttest {

// Runs `argv` and answers its exit code (-1 when it could not run or took
// longer than `seconds`); its standard output goes to `out`, and with
// `withErrors` its standard error too (else it is discarded).
inline int RunTool(const std::vector<std::string>& argv, std::string* out = nullptr, int seconds = 60,
                   bool withErrors = false) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        if (withErrors) {
            ::dup2(pipeFds[1], 2);
        } else if (const int devNull = ::open("/dev/null", O_WRONLY); devNull >= 0) {
            ::dup2(devNull, 2);
        }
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

// Ghostscript's run of `path` with `device` and -dSAFER -dBATCH -dNOPAUSE
// (txtwrite writes to standard output unless `more` names an output file;
// bbox reports on standard error: both into `out`), `more` before the file;
// true when it ran without error.
inline ::testing::AssertionResult Ghostscript(const std::string& path, const std::string& device,
                                              std::string* out = nullptr, const std::vector<std::string>& more = {}) {
    std::vector<std::string> argv = {"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=" + device};
    argv.insert(argv.end(), more.begin(), more.end());
    bool outputFile = false;
    for (const std::string& m : more) outputFile = outputFile || m.rfind("-sOutputFile=", 0) == 0;
    if (device == "txtwrite" && !outputFile) argv.push_back("-sOutputFile=-");
    argv.push_back(path);
    std::string text;
    const int code = RunTool(argv, &text, 60, true);
    if (out) *out = text;
    if (code == 0 && text.find("Error:") == std::string::npos && text.find("Unrecoverable") == std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "gs " << device << " " << path << " failed:\n" << text.substr(0, 2000);
}

}  // namespace hosttest
