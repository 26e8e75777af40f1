// The nine deliverables load together, each under its prefix ID, and the
// host executable reports them.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "TestCommand.h"
#include "TestHost.h"

namespace {

// Keyed by file name, not by the display name that the executable prints. The whole map is
// compared, so a missing plug-in, an extra one or a changed prefix each fails the test.
const std::map<std::string, uint32_t> kDeliverables = {
    {"Corvane", 0x1B9B00},     {"CorvanePDF", 0x178C00}, {"CorvanePPML", 0x101E00},
    {"CorvaneOPS", 0x183700},  {"Pruvo", 0x11B800},      {"Quadrix", 0x169B00},
    {"Tabulon", 0x13C700},     {"Tessary", 0x129A00},    {"Administrator", 0xFA400},
};

TEST(Deliverables, AllNineLoadWithTheirPrefixIDsAndStart) {
    host::HostOptions options;
    options.plugInFolder = hosttest::PlugInFolder();
    hosttest::TestHost host(options);
    // The text after << is evaluated only when the check fails, so front() is never called on an
    // empty list.
    EXPECT_TRUE(host->Failures().empty()) << host->Failures().front().plugIn << ": " << host->Failures().front().reason;
    EXPECT_TRUE(host->Warnings().empty()) << host->Warnings().front();
    std::map<std::string, uint32_t> loaded;
    // The host lists itself among the plug-ins and is left out, as it is not a deliverable.
    for (const auto& p : host->PlugIns())
        if (p.fileName != "layouthost") loaded[p.fileName] = p.prefix.Get();
    EXPECT_EQ(loaded, kDeliverables);
}

TEST(Deliverables, LayouthostPrintsWhatItLoadedAndExitsZero) {
    const auto [status, out] = hosttest::RunCommand(std::string(CORVANE_BIN_DIR) + "/layouthost");
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("Loaded 9 plug-ins"), std::string::npos) << out;
    // The spacing is part of the check: names are padded to 21 columns before the word prefix, so
    // a change to the printed layout has to be made here too.
    for (const char* line : {"Corvane              prefix 0x1B9B00", "Corvane PDF Driver   prefix 0x178C00",
                             "Corvane PPML Driver  prefix 0x101E00", "Corvane OPS Driver   prefix 0x183700",
                             "Administrator        prefix 0xFA400", "implementation 0x1B9B0D  VNCVStartupShutdown"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
    EXPECT_EQ(out.find("Not loaded"), std::string::npos) << out;
}

}  // namespace
