// Shell open: "xdg-open" started directly with the target as its single
// argument, or, headless, only recorded.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>

#include "CPMUnknown.h"
#include "IShellOpen.h"
#include "PlugInRegistration.h"

extern char** environ;

namespace host {
namespace {

// A leading "-" would be read by the launcher as an option. The unsigned cast lets UTF-8 bytes
// from 0x80 up pass, where a signed char would count as below 0x20.
bool Acceptable(const std::string& target) {
    if (target.empty() || target.front() == '-') return false;
    return std::none_of(target.begin(), target.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

// Keeps a list of accepted targets and, when launching is on, starts one child process for each.
// The process ids stay in children_ until Reap collects them, at the next launch or on
// destruction.
class ShellOpen : public CPMUnknown<IShellOpen> {
public:
    using CPMUnknown::CPMUnknown;
    ~ShellOpen() override { Reap(); }

    int32_t Open(const std::string& given) override {
        std::string target = given;
        // One pair of enclosing quotes is dropped before the check, so a quoted "-x" is refused as
        // well, and a bare pair of quotes becomes empty and gives EINVAL.
        if (target.size() >= 2 && target.front() == '"' && target.back() == '"')
            target = target.substr(1, target.size() - 2);
        if (!Acceptable(target)) return EINVAL;
        // Recorded before any launch, so the list also holds targets whose launch failed.
        opened_.push_back(target);
        if (!launching_) return 0;
        Reap();
        return Launch(target);
    }

    void SetLaunching(bool launch) override { launching_ = launch; }
    bool IsLaunching() const override { return launching_; }
    const std::vector<std::string>& GetOpenedTargets() const override { return opened_; }
    void ClearOpenedTargets() override { opened_.clear(); }

private:
    // Taken by value because argv needs writable characters. A return of 0 means the process was
    // started, not that the target opened.
    int32_t Launch(std::string target) {
        posix_spawn_file_actions_t actions;
        if (int error = posix_spawn_file_actions_init(&actions)) return error;
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        char program[] = "xdg-open";
        char* argv[] = {program, target.data(), nullptr};
        pid_t pid = 0;
        // Searches PATH for the program and returns the error code directly instead of through
        // errno.
        const int error = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (error) return error;
        children_.push_back(pid);
        return 0;
    }

    // Collects launchers that have finished; none is waited for.
    void Reap() {
        std::erase_if(children_, [](pid_t pid) {
            int status = 0;
            const pid_t done = ::waitpid(pid, &status, WNOHANG);
            // waitpid gives 0 while the child still runs, which keeps it listed; ECHILD means
            // there is no such child left to collect, so the id is dropped.
            return done == pid || (done < 0 && errno == ECHILD);
        });
    }

    // Off until SetLaunching turns it on; until then Open only records.
    bool launching_ = false;
    std::vector<std::string> opened_;
    std::vector<pid_t> children_;
};

REGISTER_IMPLEMENTATION(ShellOpen, kShellOpenImpl.Get());

}  // namespace
}  // namespace host
