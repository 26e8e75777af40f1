// A scratch home for one benchmark run: a fresh folder under /tmp that HOME
// and XDG_CONFIG_HOME point into, with the empty "plugins" and "config"
// folders a host session needs, and the options of a session that loads no
// plug-in from disk. The caller removes the folder when it is done.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "HostSession.h"

namespace bench {

inline std::optional<std::filesystem::path> MakeBenchHome(const char* prefix) {
    std::string folderTemplate = std::string("/tmp/") + prefix + "-XXXXXX";
    if (!mkdtemp(folderTemplate.data())) return std::nullopt;
    const std::filesystem::path folder = folderTemplate;
    setenv("HOME", folder.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    std::filesystem::create_directories(folder / "plugins");
    std::filesystem::create_directories(folder / "config");
    return folder;
}

inline host::HostOptions BenchHostOptions(const std::filesystem::path& folder) {
    host::HostOptions options;
    options.plugInFolder = folder / "plugins";
    options.only = std::vector<std::string>{};
    return options;
}

}  // namespace bench
