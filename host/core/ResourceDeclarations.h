// Reads the boss classes and add-ins a plug-in declares in its resource
// files (JSON, compiled into the plug-in).
//
//   { "classes": [ { "id": "+0x01", "name": "kFooBoss", "parent": "kInvalidClass",
//                    "interfaces": [ { "iid": "IID_ISTARTUPSHUTDOWN", "impl": "+0x0D",
//                                      "name": "FooStartupShutdown" } ],
//                    "services": [ "kStartupShutdownService" ],
//                    "adorns": [ "0xC3906" ] } ],
//     "addins":  [ { "class": "kSessionBoss", "interfaces": [ ... ] } ] }
//
// A number is a JSON number or a string: "0x1B9B07", "1793", "+0x0D" (an
// offset from the plug-in's prefix ID, so one resource set serves every build
// of a plug-in), or the name of a host constant. Other top-level keys belong
// to other resource kinds and are left alone here. "services" (optional)
// lists the service IDs a class provides; subclasses inherit them.
// "adorns" (optional) binds a text adornment class to the text attribute
// classes whose runs it draws with (ITextAdornment.h). "dropTargetHelpers"
// (optional, top level) lists the interface IDs under which the plug-in's
// drop-target flavour helpers sit on their targets' bosses (DragDrop.h).
#pragma once

#include <string>

#include "HostExport.h"
#include "IDs.h"
#include "ObjectModel.h"
#include "ResourceFile.h"

namespace host {

// Adds what `file` declares to `out`; false with `error` naming the file and
// the fault when the file is not valid JSON or a declaration is malformed.
HOST_API bool ReadResourceDeclarations(const HostResourceFile& file, PluginID prefix, PlugInDeclarations& out,
                              std::string* error);

}  // namespace host
