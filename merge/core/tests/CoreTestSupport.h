// What the plug-in core's tests share: a fresh settings folder per test, a
// host over the linked Corvane (optionally with a fake batch processor and
// the outside copy-fit stand-in), the recording stand-ins of the later steps
// (CoreTestSeams.cpp), and the preferences file.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "IIdleTask.h"
#include "TestHost.h"
#include "core/prefs/VNCVAppPrefsRec.h"

namespace coretest {

// The fakes (a batch processor and two commands) come as one linked plug-in.
// What the fake batch processor (interface 0x1B9D02 on the session) saw.
struct BatchCall {
    std::string call;  // "register" or "remove"
    uint32_t prefix = 0;
    std::string name;
    bool idleTaskInstalled = false;  // at the time of the call
    bool prefsFileExisted = false;
};
std::vector<BatchCall>& BatchCalls();

// The later steps, in the order they were called, each with what held then.
struct SeamCall {
    std::string step;
    bool prefsFileExisted = false;
    int32_t prefsVersion = 0;  // of the block in memory
    int16_t languageIsEnglish = 0;
};
std::vector<SeamCall>& SeamCalls();
int& RedrawCount();
// Runs of the fake commands of classes 0xAF0D and kOtherFakeCmdBoss.
int& FakeCommandRuns();
inline constexpr ClassID kInterceptedFakeCmdBoss{0xAF0D};
inline constexpr ClassID kOtherFakeCmdBoss{0x7D0A03};
// What the next RunPendingMergeJob answers.
int16_t& PendingMergeStatus();
void ClearRecords();

std::filesystem::path PrefsFile();
std::vector<uint8_t> ReadPrefsFile();
void WritePrefsFile(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> BlockBytes();

struct HostSetup {
    bool batchProcessor = true;
    bool copyFit = false;
    bool startup = true;
    bool rules = false;      // the outside rules stand-in
    // Stand-ins of the variable-link panel's resource (the palette 0x1B9B00)
    // and of a modeless data preview window (view 9001 of plug-in 0x7D0B00,
    // its refresh button 0x1B9DC5 and a check box 0x7D0B03).
    bool linkPanel = false;
};

// Whether the session's menu manager holds the item of `action` at `path`.
bool HasMenuItem(const char* path, uint32_t action);

// The idle task on the session (interface 0x1B9B04), or null.
IIdleTask* CorvaneIdleTask();

// Each test gets its own settings base (XDG_CONFIG_HOME), an all-zero
// preferences block and empty records; the host is started by StartHost.
class CoreTest : public ::testing::Test {
protected:
    CoreTest();
    ~CoreTest() override;
    void StartHost(HostSetup setup = {});
    void StopHost() { host_.reset(); }
    host::HostSession& Session() { return **host_; }
    // Runs the passes of the idle tasks that are due now.
    int RunIdlePass();

    std::filesystem::path config_;
    std::string savedConfigHome_;
    std::unique_ptr<hosttest::TestHost> host_;
};

}  // namespace coretest
