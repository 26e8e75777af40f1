// A host with Quadrix's code registered as the Quadrix plug-in.
#pragma once

#include "PlugInRegistration.h"
#include "TestHost.h"

extern "C" IPlugIn* GetPlugIn();

namespace quadrixtest {

inline host::HostOptions LinkedQuadrix() {
    host::HostOptions options = hosttest::Only(hosttest::PlugInFolder(), {});
    options.linkedPlugIns.emplace_back("Quadrix", GetPlugIn());
    return options;
}

}  // namespace quadrixtest
