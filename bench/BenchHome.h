// A scratch home for one benchmark run: a fresh folder under /tmp that HOME
// and XDG_CONFIG_HOME point into, with the empty "plugins" and "config"
// folders a host session needs, and the options of a session that loads no
// plug-in from disk. The caller removes the folder when it is done. Also the
// opening of a page description that names the test fixtures' pictures.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "GlobalErrorCode.h"
#include "HostSession.h"
#include "ILayoutDescription.h"
#include "ISession.h"
#include "InterfacePtr.h"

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

// Opens a page description in the running session, with "@FIXTURES@" standing
// for the folder `fixtures`; says why on stderr when it cannot.
inline bool OpenFixturePage(std::string json, const std::string& fixtures, UIDRef* doc) {
    for (std::size_t at; (at = json.find("@FIXTURES@")) != std::string::npos;) json.replace(at, 10, fixtures);
    InterfacePtr<ILayoutDescription> descriptions(GetExecutionContextSession(), IID_ILAYOUTDESCRIPTION);
    if (descriptions->OpenDescriptionText(json, doc) != 0) {
        std::fprintf(stderr, "cannot open the page: %s\n", descriptions->GetLastErrorMessage().GetUTF8String().c_str());
        return false;
    }
    ClearGlobalErrorCode();
    return true;
}

}  // namespace bench
