// main() of every test executable: each test process gets a fresh, empty
// HOME and XDG_CONFIG_HOME, removed again at exit, so no test reads or
// writes the user's real settings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestHome.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    hosttest::TestHome home;
    return RUN_ALL_TESTS();
}
