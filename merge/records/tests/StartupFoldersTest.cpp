// The plug-in's own start-up and shutdown: the settings base chosen at
// start-up and kept, the first start's folders and empty "Record
// Definitions" file, and the built-in definition written when the host
// quits.
#include "DataFolderSupport.h"

namespace fs = std::filesystem;

namespace {

using datatest::ReadText;

class Startup : public ::testing::TestWithParam<bool>, protected datatest::OwnFolders {
protected:
    static hosttest::TestHost* Start() {
        return new hosttest::TestHost(hosttest::Only(hosttest::PlugInFolder(), {"Corvane"}));
    }
};

TEST_P(Startup, TheBaseChosenAtStartUpHoldsAndTheFirstStartMakesAnEmptyDefinitionsFile) {
    const bool inPlugIns = GetParam();
    if (inPlugIns) fs::create_directories(app / "Plug-Ins/Brenmoor/Config");
    const fs::path chosen = inPlugIns ? app / "Plug-Ins/Brenmoor" : roaming / "Brenmoor";
    const fs::path other = inPlugIns ? roaming / "Brenmoor" : app / "Plug-Ins/Brenmoor/Corvane";
    const fs::path file = chosen / "Corvane" / "Record Definitions";

    auto* host = Start();
    ASSERT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(fs::file_size(file), 0u);  // the built-in definition waits for the next idle call
    EXPECT_FALSE(fs::exists(other));

    // Changing the plug-ins folder while running changes nothing.
    if (inPlugIns)
        fs::remove_all(app / "Plug-Ins/Brenmoor/Config");
    else
        fs::create_directories(app / "Plug-Ins/Brenmoor/Config");
    delete host;  // shutdown saves the built-in definition where the set came from

    const std::string written = ReadText(file);
    EXPECT_NE(written.find("\"Default Definition\" recordDefinition;"), std::string::npos) << written;
    EXPECT_NE(written.find("BRENMOORJNT signature;"), std::string::npos);
    EXPECT_FALSE(fs::exists(other));
    EXPECT_FALSE(fs::exists(chosen / "Corvane" / "rds.tmp"));

    // The next start with the base unchanged reads the file and leaves it be.
    if (inPlugIns) fs::create_directories(app / "Plug-Ins/Brenmoor/Config");
    if (!inPlugIns) fs::remove_all(app / "Plug-Ins/Brenmoor");
    delete Start();
    EXPECT_EQ(ReadText(file), written);
}

INSTANTIATE_TEST_SUITE_P(Base, Startup, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "PlugInsFolder" : "RoamingFolder"; });

}  // namespace
