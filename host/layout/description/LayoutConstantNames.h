// The names of the layout's host constants, for the resource files.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "HostConstantNames.h"

namespace host {

struct NamedHostConstant {
    ConstantKind kind;
    std::string_view name;
    uint32_t value;
};

std::span<const NamedHostConstant> LayoutConstantNames();

}  // namespace host
