// ResourceLocator: names one resource of one plug-in: (locale, plug-in, type, ID,
// index), as the system's code builds it to ask for a dialog or a list
// element.
//
// Only 'VIEW' resources at index 1 exist in this host; any other type or
// index names nothing. An empty locale means the user-interface locale.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "IDs.h"

inline constexpr uint32_t kViewRsrcType = 0x56494557;  // 'VIEW'

struct ResourceLocator {
    std::string locale;
    PluginID plugIn;
    uint32_t type = kViewRsrcType;
    RsrcID id;
    int32_t index = 1;

    ResourceLocator() = default;
    ResourceLocator(std::string localeName, PluginID plugInID, uint32_t rsrcType, RsrcID rsrcID, int32_t rsrcIndex = 1)
        : locale(std::move(localeName)), plugIn(plugInID), type(rsrcType), id(rsrcID), index(rsrcIndex) {}
};
