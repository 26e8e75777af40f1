// Host-internal hooks behind FileUtils' folder queries, for tests that need
// a fake application folder (with or without a "Plug-Ins" tree of their
// own) without touching the real one beside the build's layouthost.
#pragma once

#include <string>

#include "HostExport.h"

namespace host {

// Makes FileUtils::GetAppFolder answer `folder`; an empty text restores the
// real application folder.
HOST_API void SetAppFolderOverride(const std::string& folder);

// The host's private temporary folder (created on first use, mode 0700,
// removed at exit); empty when it cannot be made.
HOST_API std::string PrivateTemporaryFolder();

}  // namespace host
