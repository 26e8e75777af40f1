// The output driver's preferences file: the input is the file's contents,
// checked as a stored block and then loaded from disk the way start-up does.
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "DriverPrefs.h"
#include "FuzzHost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size > sizeof(DriverPrefsBlock) + 16) return 0;
    auto block = std::make_unique<DriverPrefsBlock>();
    ReadDriverPrefsBytes(data, size, *block);
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("fuzz-driver-prefs-" + std::to_string(::getpid()))).string();
    fuzzing::WriteBytes(path, data, size);
    LoadDriverPrefs(path);
    return 0;
}
