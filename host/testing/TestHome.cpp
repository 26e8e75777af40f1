/*
 * Creates a uniquely named folder and points two environment variables into it, then on
 * destruction removes it and restores the saved variables and current path, so nested homes must
 * end in reverse order.
 */
#include "TestHome.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>

namespace hosttest {
namespace {

std::filesystem::path gCurrent;

std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    if (!value) return std::nullopt;
    return std::string(value);
}

// No value means the variable was unset before, so it is removed rather than set to an empty
// string.
void Restore(const char* name, const std::optional<std::string>& value) {
    if (value) setenv(name, value->c_str(), 1);
    else unsetenv(name);
}

}  // namespace

TestHome::TestHome()
    : outer_(gCurrent), outerHome_(Variable("HOME")), outerConfig_(Variable("XDG_CONFIG_HOME")) {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary home");
    path_ = pattern;
    std::filesystem::create_directories(path_ / ".config");
    setenv("HOME", path_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (path_ / ".config").c_str(), 1);
    gCurrent = path_;
}

TestHome::~TestHome() {
    std::error_code ec;
    // The error code overload keeps a failed removal from throwing in the destructor.
    std::filesystem::remove_all(path_, ec);
    Restore("HOME", outerHome_);
    Restore("XDG_CONFIG_HOME", outerConfig_);
    gCurrent = outer_;
}

const std::filesystem::path& TestHome::Current() { return gCurrent; }

}  // namespace hosttest
