// main() of every test executable: the process gets a fresh, empty HOME and
// XDG_CONFIG_HOME, removed again at exit, so no test reads or writes the
// user's real settings; and each test gets a home of its own inside it, so
// no test sees what an earlier one (or the plug-ins it started) left there.
#include <gtest/gtest.h>

#include <memory>

#include "TestHome.h"

namespace {

class HomePerTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { home_ = std::make_unique<hosttest::TestHome>(); }
    void OnTestEnd(const ::testing::TestInfo&) override { home_.reset(); }

    std::unique_ptr<hosttest::TestHome> home_;
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    hosttest::TestHome home;
    ::testing::UnitTest::GetInstance()->listeners().Append(new HomePerTest);
    return RUN_ALL_TESTS();
}
