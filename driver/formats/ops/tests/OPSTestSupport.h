// The optimised-PostScript build linked into its tests' host beside the
// merge plug-in.
#pragma once

#include "TestHost.h"

PLUGIN_ENTRY IPlugIn* GetPlugIn();

inline host::HostOptions LinkedOPSDriverAndMerge() {
    host::HostOptions options = hosttest::Only(hosttest::PlugInFolder(), {"Corvane"});
    options.linkedPlugIns.emplace_back("CorvaneOPS", GetPlugIn());
    return options;
}
