// Shared set-up of the item-group tests: a host whose Tessary plug-in is the
// one linked into the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "PlugInRegistration.h"
#include "TestHost.h"
#include "UIRecord.h"

PLUGIN_ENTRY IPlugIn* GetPlugIn();

namespace itemgrouptest {

inline host::HostOptions LinkedTessary() {
    host::HostOptions options = hosttest::Only(hosttest::PlugInFolder(), {});
    options.linkedPlugIns.emplace_back("Tessary", GetPlugIn());
    return options;
}

inline std::vector<uint8_t> FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::size_t AlertCount() { return hosttest::UIEvents(host::ui::UIEvent::Kind::Alert).size(); }

}  // namespace itemgrouptest
