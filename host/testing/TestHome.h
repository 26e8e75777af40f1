// A temporary home folder: HOME and XDG_CONFIG_HOME point into it while it
// lives. Homes nest: the innermost is Current(), and ending one gives back
// the environment (and Current()) of the one around it.
//
// main() keeps one for the whole process and a listener gives every test
// its own inside it, so what one test (or the plug-ins it starts) leaves in
// its home never meets the next, whether the tests run as one process or
// one process each.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace hosttest {

class TestHome {
public:
    TestHome();
    ~TestHome();
    TestHome(const TestHome&) = delete;
    TestHome& operator=(const TestHome&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    static const std::filesystem::path& Current();

private:
    std::filesystem::path path_;
    std::filesystem::path outer_;
    std::optional<std::string> outerHome_;
    std::optional<std::string> outerConfig_;
};

}  // namespace hosttest
