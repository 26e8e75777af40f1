// Shared helpers of the toolkit tests: length-prefixed literals, a host
// session for the memory service, and settable host services.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "IMemoryAllocator.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "TestHost.h"
#include "system/HostServices.h"

namespace toolkittest {

using PBuffer = std::array<unsigned char, 256>;

// A PStr255 holding `text` (at most 255 bytes).
inline PBuffer P(const std::string& text) {
    PBuffer buffer{};
    const size_t length = text.size() < 255 ? text.size() : 255;
    buffer[0] = static_cast<unsigned char>(length);
    std::memcpy(buffer.data() + 1, text.data(), length);
    return buffer;
}

// The text of a PStr255.
inline std::string Text(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// A host session with nothing but the host's own services (the memory
// service among them); the failure switch is reset afterwards.
class WithSession : public ::testing::Test {
protected:
    hosttest::TestHost host{hosttest::Only(hosttest::PlugInFolder(), {})};
    InterfacePtr<IMemoryAllocatorControl> memoryControl{GetExecutionContextSession(), IID_IMEMORYALLOCATORCONTROL};
    void TearDown() override {
        memoryControl->SetFailing(false);
        memoryControl->FailAfter(-1);
    }
    int64_t LiveBlocks() const { return memoryControl->LiveBlocks(); }
};

// Host services whose clock, keys, clipboard, beep, memory status, separator,
// and folder chooser a test sets; installed for the life of
// the object.
class FakeHostServices : public toolkit::HostServices {
public:
    FakeHostServices() { toolkit::SetHostServices(this); }
    ~FakeHostServices() override { toolkit::SetHostServices(nullptr); }

    int64_t utcMilliseconds = 0;
    int64_t millisecondsPerReading = 0;  // the clock advances on every reading
    std::map<toolkit::HostKey, bool> keys;
    std::optional<std::string> clipboard;
    int beeps = 0;
    uint64_t freeMemory = 0;
    char separator = '/';
    std::optional<std::string> chosenFolder;
    std::string chooserTitle, chooserStart;

    // A fixed UTC clock time, read as local time in UTC.
    void SetTime(int hour, int minute) { utcMilliseconds = (int64_t{19000} * 86400 + hour * 3600 + minute * 60) * 1000; }

    int64_t UtcMilliseconds() override {
        const int64_t now = utcMilliseconds;
        utcMilliseconds += millisecondsPerReading;
        return now;
    }
    bool LocalTime(int64_t utcSeconds, std::tm& out) override {
        const std::time_t t = static_cast<std::time_t>(utcSeconds);
        return gmtime_r(&t, &out) != nullptr;
    }
    bool IsKeyDown(toolkit::HostKey key) override { return keys[key]; }
    bool ClipboardText(std::string& text) override {
        if (!clipboard) return false;
        text = *clipboard;
        return true;
    }
    void Beep() override { ++beeps; }
    uint64_t FreePhysicalMemory() override { return freeMemory; }
    char DirectorySeparator() override { return separator; }
    bool ChooseFolder(const std::string& title, const std::string& start, std::string& chosen) override {
        chooserTitle = title;
        chooserStart = start;
        if (!chosenFolder) return false;
        chosen = *chosenFolder;
        return true;
    }
};

}  // namespace toolkittest
