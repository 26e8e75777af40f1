// Formatting of IDs for messages: "0x1B9B07".
#pragma once

#include <cstdint>
#include <string>

#include "HostExport.h"

namespace host {
HOST_API std::string Hex(uint32_t value);
}
