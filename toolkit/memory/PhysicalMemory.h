// The machine's available physical memory.
#pragma once

#include <cstdint>

// Available physical memory in bytes; 2 GiB or more gives 2,147,483,647.
int32_t GetFreePhysicalMemory();
