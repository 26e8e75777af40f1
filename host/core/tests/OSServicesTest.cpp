// The operating-system services on the session and their headless
// behaviour: key bits, clipboard, beep, memory status, machine address,
// shell open and the pseudo-random generator.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "FileTestSupport.h"
#include "CreateObject.h"
#include "IClipboardController.h"
#include "IClipboardData.h"
#include "IHostClipboard.h"
#include "IKeyState.h"
#include "IMachineAddress.h"
#include "IMemoryStatus.h"
#include "IRandomGenerator.h"
#include "ISession.h"
#include "IShellOpen.h"
#include "ISystemBeep.h"
#include "InterfacePtr.h"
#include "SystemFacts.h"
#include "TestHost.h"

using hosttest::Only;
using hosttest::TestHost;
using hosttest::TestPlugInFolder;

namespace {

// Googletest builds a new fixture for each test, so the session and its services start afresh, and
// a test finds its service by interface type through Service. Settings made through free functions
// in the host namespace are not part of this object, so the tests that use them set them back
// themselves.
class OSServices : public ::testing::Test {
protected:
    TestHost host{Only(TestPlugInFolder("core"), {})};
    template <class I>
    InterfacePtr<I> Service() {
        // The interface type names its own default ID, so a caller gives the type alone. A missing
        // service shows as an empty pointer, which the tests check before use.
        return InterfacePtr<I>(GetExecutionContextSession(), I::kDefaultIID);
    }
};

TEST_F(OSServices, KeyStateGivesTheClassicModifierBits) {
    auto keys = Service<IKeyState>();
    ASSERT_TRUE(keys);
    using Key = IKeyState::Key;
    // Control gives 0x1100, Shift 0x0200 and Caps Lock 0x0400. F2 adds 0x0800 while Control is
    // held and nothing by itself, and Alt adds nothing, so all five keys give 0x1100 + 0x0200 +
    // 0x0400 + 0x0800 = 0x1F00.
    struct Case {
        std::vector<Key> held;
        int32_t bits;
    };
    const Case cases[] = {
        {{}, 0},
        {{Key::kControl}, 0x1100},
        {{Key::kControl, Key::kF2}, 0x1900},
        {{Key::kF2}, 0},
        {{Key::kShift}, 0x0200},
        {{Key::kCapsLock}, 0x0400},
        {{Key::kAlt}, 0},
        {{Key::kControl, Key::kShift, Key::kCapsLock, Key::kAlt, Key::kF2}, 0x1F00},
    };
    for (const Case& c : cases) {
        // Keys stay down until released, so without this the keys of one case would leak into the
        // next.
        keys->ReleaseAllKeys();
        for (Key k : c.held) keys->SetKeyDown(k, true);
        EXPECT_EQ(keys->GetModifierKeys(), c.bits) << "case with " << c.held.size() << " keys";
    }
    // Goes on from the last case with all five keys down. Letting Control go also takes away the
    // F2 bit, which leaves 0x0200 + 0x0400, although F2 itself is still held.
    keys->SetKeyDown(Key::kControl, false);
    EXPECT_EQ(keys->GetModifierKeys(), 0x0600);
    EXPECT_TRUE(keys->IsKeyDown(Key::kF2));
}

TEST_F(OSServices, ClipboardTextReadWithCapacity) {
    auto clipboard = Service<IHostClipboard>();
    ASSERT_TRUE(clipboard);
    // The length goes both ways: the caller puts in the room in the buffer and gets back the
    // number of bytes written.
    int32_t length = 255;
    char buffer[256] = {};
    EXPECT_EQ(clipboard->GetPlainText(&length, buffer), IHostClipboard::kClipboardUnavailable);

    const uint32_t before = clipboard->GetChangeCount();
    clipboard->SetUnicodeText("Record 42 \xE2\x80\x93 done");
    EXPECT_GT(clipboard->GetChangeCount(), before);
    length = 0;
    EXPECT_EQ(clipboard->GetPlainText(&length, nullptr), 0);
    // Ten characters before the dash, the dash and five after it make 16. The UTF-8 source has 18
    // bytes, so the length counts the converted text.
    EXPECT_EQ(length, 16) << "without a destination: the whole length";
    length = 255;
    EXPECT_EQ(clipboard->GetPlainText(&length, buffer), 0);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(length)), "Record 42 \x96 done")
        << "plain text is Windows-1252, where the en dash is 0x96";
    length = 6;
    // The filler makes stray writes visible: with a capacity of 6 the seventh byte must still be
    // '#', so no terminating zero is written either.
    std::fill(std::begin(buffer), std::end(buffer), '#');
    EXPECT_EQ(clipboard->GetPlainText(&length, buffer), 0);
    EXPECT_EQ(length, 6);
    EXPECT_EQ(std::string(buffer, 7), "Record#") << "cut to the capacity, nothing written past it";
    // A negative capacity is treated as no room at all: the call succeeds and reports 0.
    length = -5;
    EXPECT_EQ(clipboard->GetPlainText(&length, buffer), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(clipboard->GetPlainText(nullptr, buffer), 0);

    // Empty text is still text.
    clipboard->SetUnicodeText("");
    // Success with length 0 sets an empty text apart from a clipboard without text, which answers
    // an error.
    length = 255;
    EXPECT_EQ(clipboard->GetPlainText(&length, buffer), 0);
    EXPECT_EQ(length, 0);
}

TEST_F(OSServices, ClipboardWithAnImageHoldsNoText) {
    auto clipboard = Service<IHostClipboard>();
    const unsigned char tiff[] = {'I', 'I', 42, 0, 8, 0, 0, 0};
    // Text goes in first so that the checks below can show SetTIFF replacing the whole contents,
    // not adding a flavour beside it.
    clipboard->SetUnicodeText("replaced");
    clipboard->SetTIFF(tiff, sizeof tiff);
    int32_t length = 255;
    char buffer[256];
    EXPECT_EQ(clipboard->GetPlainText(&length, buffer), -100);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(clipboard->GetFlavor(kTIFFExternalFlavor, &bytes));
    EXPECT_EQ(bytes, std::vector<uint8_t>(tiff, tiff + sizeof tiff));
    EXPECT_FALSE(clipboard->HasFlavor(kUnicodeTextExternalFlavor));

    // Typed flavours side by side in one item.
    clipboard->AddFlavor(kPlainTextExternalFlavor, "plain", 5);
    // AddFlavor, unlike SetTIFF, leaves the flavours already there in place.
    EXPECT_TRUE(clipboard->HasFlavor(kTIFFExternalFlavor));
    length = 255;
    EXPECT_EQ(clipboard->GetPlainText(&length, buffer), 0);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(length)), "plain");
    clipboard->Clear();
    EXPECT_FALSE(clipboard->GetFlavor(kTIFFExternalFlavor, &bytes));
}

TEST_F(OSServices, ClipboardControllerTakesTheChangedNotice) {
    auto controller = Service<IClipboardController>();
    ASSERT_TRUE(controller);
    EXPECT_EQ(IID_ICLIPBOARDCONTROLLER.Get(), 0x7514u);
    EXPECT_FALSE(controller->IsExternalClipboardPending());
    controller->ExternalClipboardChanged(1);
    EXPECT_TRUE(controller->IsExternalClipboardPending());
    EXPECT_EQ(controller->GetNoticeCount(), 1);
    controller->TakeExternalClipboard();
    EXPECT_FALSE(controller->IsExternalClipboardPending());
    controller->ExternalClipboardChanged(1);
    // A zero notice withdraws the pending mark and is not counted: after two more calls the count
    // has gone from 1 to 2.
    controller->ExternalClipboardChanged(0);
    EXPECT_FALSE(controller->IsExternalClipboardPending());
    EXPECT_EQ(controller->GetNoticeCount(), 2);
}

TEST_F(OSServices, TheClipboardControllerPastesOnlyPicturesAndNeverChangesTheClipboard) {
    auto controller = Service<IClipboardController>();
    auto clipboard = Service<IHostClipboard>();
    ASSERT_TRUE(controller && clipboard);
    clipboard->SetUnicodeText("text");
    EXPECT_FALSE(controller->CanPaste());
    EXPECT_NE(controller->BringInClipboard(), 0);
    // A TIFF flavour that is no picture offers a paste but brings nothing in.
    const uint8_t junk[] = {'I', 'I', 42, 0, 1, 2};
    clipboard->SetTIFF(junk, sizeof junk);
    // Read after the test's own writes, so the comparison at the end covers just what the
    // controller did.
    const uint32_t changes = clipboard->GetChangeCount();
    EXPECT_TRUE(controller->CanPaste());
    EXPECT_NE(controller->BringInClipboard(), 0);
    // Both a null pointer and an empty object are accepted as nothing brought in.
    InterfacePtr<IClipboardData> brought(controller->QueryCurrentClipboardData());
    EXPECT_TRUE(!brought || brought->IsEmpty());
    // An empty private scrap is current while set, and offers nothing.
    InterfacePtr<IClipboardData> scrap(CreateObject2<IClipboardData>(kClipboardDataBoss));
    ASSERT_TRUE(scrap);
    // While a private scrap is set it hides the system clipboard: CanPaste turns false although
    // the TIFF flavour is still there, and setting null brings the paste back.
    controller->SetPrivateScrap(scrap);
    EXPECT_FALSE(controller->CanPaste());
    EXPECT_NE(controller->BringInClipboard(), 0);
    InterfacePtr<IClipboardData> current(controller->QueryCurrentClipboardData());
    EXPECT_EQ(current.get(), scrap.get());
    controller->SetPrivateScrap(nullptr);
    EXPECT_TRUE(controller->CanPaste());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(clipboard->GetFlavor(kTIFFExternalFlavor, &bytes));
    EXPECT_EQ(bytes, std::vector<uint8_t>(std::begin(junk), std::end(junk)));
    EXPECT_EQ(clipboard->GetChangeCount(), changes);
    clipboard->Clear();
}

TEST_F(OSServices, HeadlessBeepsAreCounted) {
    auto beep = Service<ISystemBeep>();
    ASSERT_TRUE(beep);
    // Counting from the value found here keeps the test independent of beeps made during start-up.
    const int32_t before = beep->GetBeepCount();
    beep->Beep();
    beep->Beep();
    EXPECT_EQ(beep->GetBeepCount(), before + 2);
}

TEST(MemoryStatusParts, MemAvailableIsReadAndClamped) {
    // The MemAvailable line is the one used, not the total or free lines before it, and kB is
    // multiplied by 1024: 2048 kB gives 2,097,152 bytes.
    EXPECT_EQ(host::ParseMemAvailable("MemTotal:  16000000 kB\nMemFree: 100 kB\nMemAvailable:    2048 kB\n"),
              2048 * 1024);
    // A number without a unit is taken as bytes; below, a unit other than kB is refused rather
    // than misread.
    EXPECT_EQ(host::ParseMemAvailable("MemAvailable: 12"), 12);
    EXPECT_FALSE(host::ParseMemAvailable("MemFree: 100 kB\n"));
    EXPECT_FALSE(host::ParseMemAvailable("MemAvailable: lots kB\n"));
    EXPECT_FALSE(host::ParseMemAvailable("MemAvailable: 5 MB\n"));
    // The int64_t matters: 64 << 30 is 68,719,476,736 and does not fit an int. The result is cut
    // to the largest int32_t, and negative amounts become 0.
    EXPECT_EQ(host::ClampMemory(int64_t{64} << 30), 2'147'483'647);
    EXPECT_EQ(host::ClampMemory(-1), 0);
    EXPECT_EQ(host::ClampMemory(1234), 1234);
}

TEST_F(OSServices, MemoryStatusAnswersTheMachineOrTheOverride) {
    auto memory = Service<IMemoryStatus>();
    ASSERT_TRUE(memory);
    EXPECT_GT(memory->GetAvailablePhysicalMemory(), 0);
    // The override passes through the same clamp as a real reading, so 8 GiB answers the int32_t
    // maximum, while 1 MiB comes back unchanged.
    host::SetAvailableMemoryOverride(int64_t{8} << 30);
    EXPECT_EQ(memory->GetAvailablePhysicalMemory(), 2'147'483'647);
    host::SetAvailableMemoryOverride(1 << 20);
    EXPECT_EQ(memory->GetAvailablePhysicalMemory(), 1 << 20);
    host::SetAvailableMemoryOverride(-1);
}

TEST(MachineAddressParts, LowestIndexNonLoopbackNonZeroAdapterWins) {
    using host::NetworkAdapter;
    // The fields are index, loopback flag and address bytes. Loopback, all-zero and two-byte
    // entries drop out, which leaves indexes 4 and 5; 4 wins although 5 stands earlier in the
    // list.
    const std::vector<NetworkAdapter> adapters = {
        {1, true, {0, 0, 0, 0, 0, 0}},
        {5, false, {0x02, 0x42, 0xAC, 0x11, 0x00, 0x05}},
        {2, false, {0, 0, 0, 0, 0, 0}},             // no address
        {3, false, {0xDE, 0xAD}},                   // not an Ethernet address
        {4, false, {0x52, 0x54, 0x00, 0x12, 0x34, 0x56}},
        {7, true, {0x11, 0x11, 0x11, 0x11, 0x11, 0x11}},
    };
    const auto address = host::PickAdapterAddress(adapters);
    ASSERT_TRUE(address);
    EXPECT_EQ(host::FormatHardwareAddress(*address), "52:54:00:12:34:56");
    // A loopback adapter is passed over even with a usable address and no rival, so the answer is
    // empty.
    EXPECT_FALSE(host::PickAdapterAddress({{1, true, {1, 2, 3, 4, 5, 6}}}));

    // Without an adapter: a stable digest of the machine ID.
    const auto fromId = host::AddressFromMachineId("0123456789abcdef0123456789abcdef\n");
    // White space around the ID does not count: the trailing newline leaves the address unchanged,
    // and an ID of nothing but white space gives no address.
    ASSERT_TRUE(fromId);
    EXPECT_EQ(fromId, host::AddressFromMachineId("0123456789abcdef0123456789abcdef"));
    EXPECT_NE(fromId, host::AddressFromMachineId("fedcba9876543210fedcba9876543210"));
    EXPECT_FALSE(host::AddressFromMachineId(" \n"));
}

TEST_F(OSServices, MachineAddressHasTheClassicFormat) {
    auto machine = Service<IMachineAddress>();
    ASSERT_TRUE(machine);
    // The pattern must match the whole string: six pairs of lower-case digits with colons between
    // them.
    EXPECT_TRUE(std::regex_match(machine->GetMachineAddress(), std::regex("([0-9a-f]{2}:){5}[0-9a-f]{2}")))
        << machine->GetMachineAddress();
    host::SetMachineAddressOverride("00:11:22:33:44:55");
    EXPECT_EQ(machine->GetMachineAddress(), "00:11:22:33:44:55");
    host::SetMachineAddressOverride("");
}

TEST_F(OSServices, ShellOpenIsRecordedWhenHeadless) {
    auto shell = Service<IShellOpen>();
    ASSERT_TRUE(shell);
    EXPECT_FALSE(shell->IsLaunching());
    EXPECT_EQ(shell->Open("\"https://example.com/help?productid=Corvane&prefix=a%20b\""), 0);
    EXPECT_EQ(shell->Open("/home/user/.config/Brenmoor"), 0);
    // Refused are empty targets, also once their quotes are gone, those that start with a dash and
    // could be read as options, and those with control characters. The list checked next shows
    // that refused targets are not recorded.
    for (const char* bad : {"", "\"\"", "--help", "-x", "a\nb", "tab\there"}) EXPECT_EQ(shell->Open(bad), EINVAL) << bad;
    EXPECT_EQ(shell->GetOpenedTargets(),
              (std::vector<std::string>{"https://example.com/help?productid=Corvane&prefix=a%20b",
                                        "/home/user/.config/Brenmoor"}));
    shell->ClearOpenedTargets();
    EXPECT_TRUE(shell->GetOpenedTargets().empty());
}

// Puts a stand-in "xdg-open" first on PATH that writes its arguments, one per
// line, into a file; restores PATH afterwards.
class FakeLauncher {
public:
    FakeLauncher() {
        const char* path = std::getenv("PATH");
        oldPath_ = path ? path : "";
        output_ = folder_ / "arguments.txt";
        // The script writes to a ".part" file and renames it at the end, so the waiting test does
        // not see a half-written result. Its first line is the number of arguments, which reveals
        // whether a target was split.
        filetest::WriteText(folder_ / "xdg-open",
                            "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"" + output_ +
                                ".part\" && mv \"" + output_ + ".part\" \"" + output_ + "\"\n");
        // The file must be executable or the search along PATH would pass it over.
        chmod((folder_ / "xdg-open").c_str(), 0700);
        setenv("PATH", (folder_.Path() + ":" + oldPath_).c_str(), 1);
    }
    ~FakeLauncher() { setenv("PATH", oldPath_.c_str(), 1); }
    std::string WaitForArguments() const {
        // The launched program runs as a process of its own, so its output is polled for: 1000
        // tries of 10 ms, about ten seconds at most.
        for (int i = 0; i < 1000 && !filetest::Exists(output_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return filetest::ReadText(output_);
    }
    std::string Folder() const { return folder_.Path(); }

private:
    filetest::Scratch folder_;
    std::string oldPath_;
    std::string output_;
};

TEST_F(OSServices, ShellOpenLaunchesXdgOpenWithTheTargetAsOneArgument) {
    auto shell = Service<IShellOpen>();
    FakeLauncher launcher;
    const std::string marker = launcher.Folder() + "/injected";
    // Spaces, a semicolon, $( ) and backticks all mean something to a shell: a command line built
    // from this text would split it or create the marker file.
    const std::string target = "/tmp/My Folder; touch " + marker + " $(touch " + marker + ") `touch " + marker + "`";
    shell->SetLaunching(true);
    EXPECT_EQ(shell->Open(target), 0);
    shell->SetLaunching(false);
    // Waiting here also orders the next check: the script has finished with its arguments before
    // the marker is looked for.
    EXPECT_EQ(launcher.WaitForArguments(), "1\n" + target + "\n");
    EXPECT_FALSE(filetest::Exists(marker)) << "no shell ever read the target";
}

std::vector<int32_t> DrawFromANewSession(int count) {
    // The host lives as long as this call, so two calls draw from two separate sessions.
    TestHost host{Only(TestPlugInFolder("core"), {})};
    InterfacePtr<IRandomGenerator> random(GetExecutionContextSession(), IID_IRANDOMGENERATOR);
    std::vector<int32_t> values;
    // Without the service the loop does not start and the result stays empty, which the caller's
    // size check reports.
    for (int i = 0; random && i < count; ++i) values.push_back(random->NextRandom());
    return values;
}

TEST(RandomGenerator, IsUnseededAndInRange) {
    const std::vector<int32_t> first = DrawFromANewSession(200);
    ASSERT_EQ(first.size(), 200u);
    for (int32_t value : first) {
        EXPECT_GE(value, 0);
        EXPECT_LE(value, IRandomGenerator::kRandomMax);
    }
    // Repeats are allowed, but more than 150 different values in 200 draws rule out a constant or
    // a short cycle.
    EXPECT_GT(std::set<int32_t>(first.begin(), first.end()).size(), 150u);
    EXPECT_EQ(DrawFromANewSession(200), first) << "every session draws the same sequence";
}

}  // namespace
