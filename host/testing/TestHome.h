// A temporary home folder for one test process: HOME and XDG_CONFIG_HOME
// point into it while it lives.
#pragma once

#include <filesystem>

namespace hosttest {

class TestHome {
public:
    TestHome();
    ~TestHome();
    const std::filesystem::path& Path() const { return path_; }
    static const std::filesystem::path& Current();

private:
    std::filesystem::path path_;
};

}  // namespace hosttest
