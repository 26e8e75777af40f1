// scripts/demo builds the "demo" target: the host, the plug-ins a product
// run loads and the runner, never a test, benchmark or fuzz target.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string DemoBuildOutput(const std::string& command) {
    std::string output;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    pclose(pipe);
    return output;
}

TEST(DemoBuild, BuildsTheHostThePlugInsAndTheRunnerAndNoTestBenchOrFuzzTarget) {
    const std::string tool = CORVANE_MAKE_PROGRAM;
    if (tool.find("ninja") == std::string::npos) GTEST_SKIP() << "the build is not a Ninja build";
    // Every command `ninja demo` would run, in the order it would run them.
    const std::string commands = DemoBuildOutput("'" + tool + "' -C '" CORVANE_BUILD_ROOT "' -t commands demo");
    ASSERT_NE(commands.find("corvane-demo"), std::string::npos) << commands.substr(0, 2000);
    for (const char* wanted : {"bin/layouthost", "Plug-Ins/Corvane.so", "Plug-Ins/CorvanePDF.so"})
        EXPECT_NE(commands.find(wanted), std::string::npos) << wanted;
    std::istringstream lines(commands);
    int count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
        for (const char* refused : {"gtest", "/tests/", "_tests", "/bench/", "bench_", "/fuzz/", "fuzz_",
                                    "test-plugins", "outside/Plug-Ins"})
            EXPECT_EQ(line.find(refused), std::string::npos) << refused << " in: " << line.substr(0, 400);
    }
    EXPECT_GT(count, 50);

    // And scripts/demo asks for exactly that target.
    std::ifstream script(fs::path(CORVANE_SOURCE_DIR) / "scripts" / "demo");
    std::stringstream text;
    text << script.rdbuf();
    EXPECT_NE(text.str().find("CORVANE_BUILD_TARGETS=demo "), std::string::npos) << text.str();
}

}  // namespace
