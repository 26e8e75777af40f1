// The toolkit's system calls reach the host session's services.
#include <gtest/gtest.h>

#include "IHostClipboard.h"
#include "IKeyState.h"
#include "ISession.h"
#include "ISystemBeep.h"
#include "InterfacePtr.h"
#include "TestHost.h"
#include "dates/Clock.h"
#include "system/SystemServices.h"

namespace {

// The host has to stand before the three queries, because they start from
// GetExecutionContextSession() and would have no session to ask. The assertion ends the test on a
// missing service, so the calls through these pointers below never meet a null.
TEST(HostServices, KeysClipboardAndBeepComeFromTheSession) {
    hosttest::TestHost host(hosttest::Only(hosttest::TestPlugInFolder("core"), {}));
    InterfacePtr<IKeyState> keys(GetExecutionContextSession(), IID_IKEYSTATE);
    InterfacePtr<IHostClipboard> clipboard(GetExecutionContextSession(), IID_IHOSTCLIPBOARD);
    InterfacePtr<ISystemBeep> beep(GetExecutionContextSession(), IID_ISYSTEMBEEP);
    ASSERT_TRUE(keys && clipboard && beep);

    // With no key down the answer is 0. Control and F2 together answer two flags in one value, and
    // ReleaseAllKeys must come before Shift, or the control bits would still stand in the last
    // comparison.
    EXPECT_EQ(GetModifierKeys(), 0);
    keys->SetKeyDown(IKeyState::Key::kControl, true);
    keys->SetKeyDown(IKeyState::Key::kF2, true);
    EXPECT_EQ(GetModifierKeys(), kModifierControl | kModifierControlF2);
    keys->ReleaseAllKeys();
    keys->SetKeyDown(IKeyState::Key::kShift, true);
    EXPECT_EQ(GetModifierKeys(), kModifierShift);

    char text[255];
    // The length goes both ways: the buffer's capacity on the way in, the number of bytes written
    // on the way out. That is why it is set again before the second call. An empty clipboard
    // answers -100.
    int32_t length = sizeof text;
    EXPECT_EQ(GetClipboardText(nullptr, 0, &length, text), -100);
    // Five UTF-8 bytes go in and four come out, since the two bytes C3 A9 become the single byte
    // E9.
    clipboard->SetUnicodeText("caf\xC3\xA9");  // "café": Windows-1252 0xE9
    length = sizeof text;
    ASSERT_EQ(GetClipboardText(nullptr, 0, &length, text), 0);
    ASSERT_EQ(length, 4);
    EXPECT_EQ(std::string(text, 4), "caf\xE9");

    const int32_t before = beep->GetBeepCount();
    SysBeep(1);
    EXPECT_EQ(beep->GetBeepCount(), before + 1);
}

}  // namespace

namespace {

TEST(HostServices, DatesAndDelaysRunOnTheHostClock) {
    auto options = hosttest::Only(hosttest::TestPlugInFolder("core"), {});
    // The int64_t is needed, as 1700000000 * 1000 does not fit 32 bits. The 250 ms come back as
    // 250000 microseconds in values[1].
    options.virtualClockUtcMs = int64_t{1700000000} * 1000 + 250;  // 2023-11-14 22:13:20.250 UTC
    hosttest::TestHost host(options);
    int32_t values[2] = {0, 0};
    GetTimeOfDay(values);
    EXPECT_EQ(values[0], 1700000000);
    EXPECT_EQ(values[1], 250000);
    // On the virtual clock a delay moves the clock on instead of spinning.
    uint32_t final = 0;
    // Thirty ticks are half a second, so 250000 microseconds become at least 750000 within the
    // same second. The unsigned difference also holds if the tick count wraps.
    const uint32_t start = TickCount();
    EXPECT_GE(DelayTicks(30, &final), 30u);
    EXPECT_GE(final - start, 30u);
    GetTimeOfDay(values);
    EXPECT_EQ(values[0], 1700000000);
    EXPECT_GE(values[1], 750000);
}

}  // namespace
