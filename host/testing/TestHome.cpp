#include "TestHome.h"

#include <stdlib.h>

#include <stdexcept>
#include <string>

namespace hosttest {
namespace {
std::filesystem::path gCurrent;
}

TestHome::TestHome() {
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
    std::filesystem::remove_all(path_, ec);
    gCurrent.clear();
}

const std::filesystem::path& TestHome::Current() { return gCurrent; }

}  // namespace hosttest
