// Names of the host constants that resource files may use in place of numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace host {

enum class ConstantKind { Class, Interface, Implementation, Service, Widget };

std::optional<uint32_t> FindHostConstant(ConstantKind kind, std::string_view name);

}  // namespace host
