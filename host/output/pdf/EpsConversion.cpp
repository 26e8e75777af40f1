// Ghostscript as a separate process: arguments as a list, no shell, its
// output discarded, killed when it runs past its time.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "PlacedPdfSet.h"

extern char** environ;

namespace host::pdf {

bool ConvertEpsToPdf(const std::string& ghostscript, const std::string& eps, const std::string& pdf, int seconds,
                     std::string* error) {
    // -dEPSCrop sizes the page to the bounding box; -dSAFER keeps the file
    // from reaching outside what it converts; the page keeps the way it
    // stands however its text runs (no turn by the text's direction), and
    // every font the EPS uses goes into the PDF, the base fonts too (which
    // pdfwrite otherwise leaves to the reader).
    return RunGhostscript(ghostscript,
                          {"-dEPSCrop", "-dAutoRotatePages=/None", "-dEmbedAllFonts=true", "-sDEVICE=pdfwrite",
                           "-sOutputFile=" + pdf, "-c", "<< /NeverEmbed [ ] >> setdistillerparams", "-f", eps},
                          seconds, error);
}

bool RunGhostscript(const std::string& ghostscript, const std::vector<std::string>& options, int seconds,
                    std::string* error) {
    std::vector<std::string> args = {ghostscript, "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        if (error) *error = "Ghostscript (\"" + ghostscript + "\") is not available";
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0) {
            if (error) *error = "Ghostscript could not be waited for";
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            if (error) *error = "Ghostscript took longer than " + std::to_string(seconds) + " seconds";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        // posix_spawnp of a missing program shows as exit code 127 here.
        if (error)
            *error = WIFEXITED(status) && WEXITSTATUS(status) == 127
                         ? "Ghostscript (\"" + ghostscript + "\") is not available"
                         : "Ghostscript failed";
        return false;
    }
    return true;
}

}  // namespace host::pdf
