// Numbers in resource files.
//
// A number is a JSON number or a string: "0x1B9B07", "1793", "+0x0D" (an
// offset from the plug-in's prefix ID, so one resource set serves every build
// of a plug-in), or the name of a host constant of the given kind. Every
// resource reader (classes, views, panel lists, file types) parses numbers
// here so that they all accept the same forms.
#pragma once

#include <cstdint>
#include <string>

#include <rapidjson/document.h>

#include "HostConstantNames.h"
#include "HostExport.h"
#include "IDs.h"

namespace host {

// Parses `v`; false with `error` naming `field` when it is not a number of
// one of the accepted forms or overflows 32 bits.
HOST_API bool ParseResourceNumber(const rapidjson::Value& v, PluginID prefix, ConstantKind kind, const char* field,
                                  uint32_t* out, std::string* error);

}  // namespace host
