// The host session every fuzz target runs in: started once per process, in
// a temporary home of its own (removed at exit), optionally with the merge
// plug-in's code linked into the target registered as the Corvane plug-in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace fuzzing {

// Starts the session the first time; later calls forget what the host
// showed for the last input. Every input begins with it.
void StartHost(bool withCorvane);
// The process's scratch folder (inside the temporary home).
const std::filesystem::path& Scratch();
// Writes bytes to a file, replacing it.
bool WriteBytes(const std::filesystem::path& file, const uint8_t* data, std::size_t size);

}  // namespace fuzzing

// Each target defines it; libFuzzer or the corpus driver calls it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);
