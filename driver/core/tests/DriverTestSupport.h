// A host whose PDF driver is the one linked into the test itself.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "PlugInRegistration.h"
#include "TestHost.h"
#include "strings/PStr255.h"

PLUGIN_ENTRY IPlugIn* GetPlugIn();

namespace drivertest {

inline host::HostOptions LinkedPDFDriver() {
    host::HostOptions options = hosttest::Only(hosttest::PlugInFolder(), {});
    options.linkedPlugIns.emplace_back("CorvanePDF", GetPlugIn());
    return options;
}

inline std::string Str(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

inline void SetP(unsigned char* p, const std::string& text) {
    p[0] = static_cast<unsigned char>(text.size() > 255 ? 255 : text.size());
    for (int i = 0; i < p[0]; ++i) p[1 + i] = static_cast<unsigned char>(text[static_cast<size_t>(i)]);
}

}  // namespace drivertest
