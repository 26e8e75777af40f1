// The three driver builds as the host loads them: side by side, each on its
// own module interface with its own preferences file and product word.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "BusTestSupport.h"
#include "CreateObject.h"
#include "IActionComponent.h"
#include "IIdleTask.h"
#include "IPrintProgress.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "TestHost.h"
#include "UIRecord.h"
#include "bus/IModuleInterface.h"
#include "bus/ModuleCode.h"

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
        // The result goes in as -1018, which is neither answer the test looks for, so a -1
        // afterwards must have been written by the module. The stamping call below uses the same
        // preset, and the probe goes in as -2 for the same reason.
        ModuleCallBlock unknown{-1018, 999, nullptr, nullptr};
        module->ModuleProcess(&unknown);
        EXPECT_EQ(unknown.result, -1) << b.plugIn;
        // PDF stamping is answered by the PDF build alone.
        ModuleCallBlock stamping{-1018, 1295, nullptr, nullptr};
        module->ModuleProcess(&stamping);
        EXPECT_EQ(stamping.result, b.answersStamping ? 0 : -1) << b.plugIn;
        ModuleCallBlock probe{-2, 401, nullptr, nullptr};
        module->ModuleProcess(&probe);
        EXPECT_EQ(probe.result, 0) << b.plugIn;

        // The print-progress interface: its operations change nothing, its
        // queries answer 0 and false.
        InterfacePtr<IPrintProgress> progress(
            CreateObject2<IPrintProgress>(ClassID{b.moduleInterface - 0x06 + 0x43}, IID_IPRINTPROGRESS));
        // The class ID is worked out from the build's interface ID: 0x178C06 - 0x06 + 0x43 gives
        // 0x178C43 for the PDF build.
        ASSERT_TRUE(progress) << b.plugIn;
        progress->SetTitle(PMString("Printing", PMString::kNoTranslate));
        progress->SetRange(0, 10);
        progress->SetStep(5);
        EXPECT_EQ(progress->GetCurrentStep(), 0) << b.plugIn;
        EXPECT_FALSE(progress->WasCancelled()) << b.plugIn;

        // Start-up wrote each build's own preferences file.
        const char* home = std::getenv("HOME");
        ASSERT_NE(home, nullptr);
        bool found = false;
        // Searches everything below HOME by file name, so only the direct parent folder, "Config",
        // is pinned and not the path above it.
        for (const auto& entry : fs::recursive_directory_iterator(home)) {
            if (entry.path().filename() != std::string(b.productWord) + ".prf") continue;
            found = true;
            EXPECT_EQ(entry.path().parent_path().filename(), "Config");
            EXPECT_EQ(fs::file_size(entry.path()), 782472u);
            std::ifstream in(entry.path(), std::ios::binary);
            char head[36];
            // The first 36 bytes hold a Pascal string at 0 and a 32-bit version at 32. For
            // "Corvane PDF Driver" head[0] is 18 and the text is head[1] to head[18].
            in.read(head, sizeof head);
            EXPECT_EQ(std::string(head + 1, static_cast<size_t>(head[0])), b.productWord);
            int32_t version = 0;
            std::memcpy(&version, head + 32, 4);
            EXPECT_EQ(version, 177);
        }
        // The loop checks only files it finds, so without this a build that wrote none would pass.
        EXPECT_TRUE(found) << b.productWord;
    }
}

// Each build installs its idle task to run at once, registers under its own
// type and code on its first call, and names its version in its about box.
TEST(DriverBuilds, RegisterTheirTypesAndShowTheirVersions) {
    struct Build {
        uint32_t prefix;
        uint32_t idleInterface;
        int32_t type;
        ModuleCode code;
        const char* name;
        const char* about;
    } builds[] = {
        {0x178C00, 0x178C01, 11007, MakeModuleCode("ZvqF"), "Corvane PDF Driver", "Corvane PDF Driver 19.016"},
        {0x101E00, 0x101E01, 11001, MakeModuleCode("ZVQf"), "Corvane PPML Driver", "Corvane PPML Driver 19.113"},
        {0x183700, 0x183701, 11011, MakeModuleCode("ZvqD"), "Corvane OPS Driver", "Corvane OPS Driver 19.018"},
    };
    // FakeCorvane is loaded beside the three drivers as the merge side; the calls it records are
    // read back below.
    bustest::BusTestHost host({"CorvanePDF", "CorvanePPML", "CorvaneOPS", "FakeCorvane"});
    // Taken after the host has loaded the plug-ins, so a task installed to run at once has a due
    // time no later than this.
    const uint64_t now = host.Session().Clock().MonotonicMilliseconds();
    for (const Build& b : builds) {
        InterfacePtr<IIdleTask> task(GetExecutionContextSession(), PMIID{b.idleInterface});
        ASSERT_TRUE(task) << b.name;
        const auto due = host.Session().Idle().DueAt(task);
        ASSERT_TRUE(due.has_value()) << b.name;
        EXPECT_LE(*due, now) << b.name << ": the first call is due at once";
    }
    // One round runs the due tasks, and the registrations are sent from there; the recorded calls
    // can only be read after it.
    host.Session().Idle().RunDue();

    auto merge = bustest::BusTestHost::Control(PMIID{0x1B9B08});
    ASSERT_TRUE(merge);
    std::vector<standin::RecordedCall> registrations;
    for (const auto& call : merge->Calls())
        if (call.selector == 305) registrations.push_back(call);
    // Compares the total as well, because the search by code below would not notice a build that
    // registered twice.
    ASSERT_EQ(registrations.size(), std::size(builds));
    for (const Build& b : builds) {
        const ModuleCode code = b.code;
        // Found by the module code at offset 160 of the record, so the order in which the idle
        // tasks ran does not matter.
        const auto it = std::find_if(registrations.begin(), registrations.end(), [&](const auto& call) {
            return call.template RecordField<uint32_t>(160) == code;
        });
        ASSERT_NE(it, registrations.end()) << b.name;
        EXPECT_EQ(it->RecordField<int32_t>(12), b.type) << b.name;
        EXPECT_EQ(it->RecordField<int32_t>(16), 0) << b.name;
        // The name is a Pascal string: its length byte at offset 28, its characters from 29 on.
        const uint8_t length = it->RecordField<uint8_t>(28);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(it->record.data() + 29), length), b.name);

        InterfacePtr<IActionComponent> actions(
            CreateObject2<IActionComponent>(ClassID{b.prefix + 0x13}, IID_IACTIONCOMPONENT));
        ASSERT_TRUE(actions) << b.name;
        // Has to be loaded before DoAction: it tells the host's alert to expect a question and to
        // answer it with button 1.
        hosttest::LoadUIScript(R"([ { "alert": { "kind": "question" }, "press": 1 } ])");
        actions->DoAction(nullptr, ActionID{b.prefix + 0x20}, PMPoint(), nullptr);
        const auto shown = hosttest::UIEvents(host::ui::UIEvent::Kind::Alert);
        ASSERT_FALSE(shown.empty());
        // The newest alert is the one this turn of the loop raised, whatever earlier builds have
        // shown.
        EXPECT_EQ(shown.back().text, b.about);
    }
}
