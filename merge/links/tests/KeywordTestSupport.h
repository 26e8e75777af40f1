// Shared set-up of the keyword and postal tests: a host whose Corvane plug-in
// is the one linked into the test (its string tables give the keyword
// texts), on a virtual clock at 7 March 2026 9:05 AM, optionally with outside
// stand-ins loaded beside it; value blocks made and read.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "BusTestSupport.h"
#include "TestHost.h"
#include "UIDriver.h"
#include "UIRecord.h"
#include "core/tests/LinkedCorvane.h"
#include "memory/Pointers.h"

namespace keywordtest {

inline constexpr int64_t kSevenMarch2026At0905 = 1772874300000;

inline host::HostOptions Options(std::initializer_list<std::string> standIns = {},
                                 const std::filesystem::path& folder = bustest::OutsidePlugInFolder()) {
    host::HostOptions options = hosttest::Only(folder, standIns);
    options.linkedPlugIns = mergetest::LinkedCorvane().linkedPlugIns;
    options.virtualClockUtcMs = kSevenMarch2026At0905;
    return options;
}

// A counted value block as the link callbacks hand it on.
struct Value {
    uint8_t* block = nullptr;
    int32_t length = 0;
    Value() = default;
    explicit Value(const std::string& text) { Set(text); }
    ~Value() { Free(); }
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;
    void Free() {
        if (block) DisposePtr(block);
        block = nullptr;
        length = 0;
    }
    void Set(const std::string& text) {
        Free();
        block = static_cast<uint8_t*>(NewPtr(static_cast<uint32_t>(text.size() ? text.size() : 1)));
        std::memcpy(block, text.data(), text.size());
        length = static_cast<int32_t>(text.size());
    }
    std::string Text() const {
        return block ? std::string(reinterpret_cast<const char*>(block), static_cast<std::size_t>(length)) : "";
    }
};

class KeywordHost : public ::testing::Test {
protected:
    explicit KeywordHost(host::HostOptions options = Options()) : host_(std::move(options)) {
        host::ui::Driver()->SetReportStream(nullptr);
        host::ui::Driver()->ClearEvents();
    }
    static std::vector<host::ui::UIEvent> Alerts() { return hosttest::UIEvents(host::ui::UIEvent::Kind::Alert); }

    hosttest::TestHost host_;
};

}  // namespace keywordtest
