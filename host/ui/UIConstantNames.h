// The names of the menu, panel and selection constants, for resource files.
#pragma once

#include <span>

#include "LayoutConstantNames.h"

namespace host {

std::span<const NamedHostConstant> UIConstantNames();

}  // namespace host
