// Host-internal: where the per-user protection key lives, for tests that
// swap key files.
#pragma once

#include <string>

#include "HostExport.h"

namespace host {

// <roaming data folder>/layouthost/protection.key; empty when no home
// folder is known.
HOST_API std::string SecretKeyFilePath();

}  // namespace host
