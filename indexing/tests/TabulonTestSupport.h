// A host with Tabulon's code registered as the Tabulon plug-in.
#pragma once

#include "PlugInRegistration.h"
#include "TestHost.h"

extern "C" IPlugIn* GetPlugIn();

namespace tabulontest {

inline host::HostOptions LinkedTabulon() {
    host::HostOptions options = hosttest::Only(hosttest::PlugInFolder(), {});
    options.linkedPlugIns.emplace_back("Tabulon", GetPlugIn());
    return options;
}

}  // namespace tabulontest
