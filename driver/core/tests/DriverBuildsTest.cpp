// The three driver builds as the host loads them: side by side, each on its
// own module interface with its own preferences file and product word.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "ISession.h"
#include "InterfacePtr.h"
#include "TestHost.h"
#include "bus/IModuleInterface.h"

namespace fs = std::filesystem;

TEST(DriverBuilds, LoadSideBySideWithTheirConstants) {
    struct Build {
        const char* plugIn;
        uint32_t moduleInterface;
        const char* productWord;
        bool answersStamping;
    } builds[] = {
        {"CorvanePDF", 0x178C06, "Corvane PDF Driver", true},
        {"CorvanePPML", 0x101E06, "Corvane PPML Driver", false},
        {"CorvaneOPS", 0x183706, "Corvane OPS Driver", false},
    };
    hosttest::TestHost host(hosttest::Only(hosttest::PlugInFolder(), {"CorvanePDF", "CorvanePPML", "CorvaneOPS"}));
    for (const Build& b : builds) {
        InterfacePtr<IModuleInterface> module(GetExecutionContextSession(), PMIID{b.moduleInterface});
        ASSERT_TRUE(module) << b.plugIn;
        ModuleCallBlock unknown{-1018, 999, nullptr, nullptr};
        module->ModuleProcess(&unknown);
        EXPECT_EQ(unknown.result, -1) << b.plugIn;
        // PDF stamping is not built yet: 1295 is unknown in every build.
        ModuleCallBlock stamping{-1018, 1295, nullptr, nullptr};
        module->ModuleProcess(&stamping);
        EXPECT_EQ(stamping.result, -1) << b.plugIn;
        ModuleCallBlock probe{-2, 401, nullptr, nullptr};
        module->ModuleProcess(&probe);
        EXPECT_EQ(probe.result, 0) << b.plugIn;

        // Start-up wrote each build's own preferences file.
        const char* home = std::getenv("HOME");
        ASSERT_NE(home, nullptr);
        bool found = false;
        for (const auto& entry : fs::recursive_directory_iterator(home)) {
            if (entry.path().filename() != std::string(b.productWord) + ".prf") continue;
            found = true;
            EXPECT_EQ(entry.path().parent_path().filename(), "Config");
            EXPECT_EQ(fs::file_size(entry.path()), 782472u);
            std::ifstream in(entry.path(), std::ios::binary);
            char head[36];
            in.read(head, sizeof head);
            EXPECT_EQ(std::string(head + 1, static_cast<size_t>(head[0])), b.productWord);
            int32_t version = 0;
            std::memcpy(&version, head + 32, 4);
            EXPECT_EQ(version, 177);
        }
        EXPECT_TRUE(found) << b.productWord;
    }
}
