// The script facade's check of the script file a run names (IScriptFacade.h,
// ResolveScriptFile).
#pragma once

#include <cstdint>
#include <string>

#include "HostExport.h"
#include "IDFile.h"

namespace host::script {

HOST_API int32_t ResolveScriptFile(const std::string& name, const IDFile& folder, IDFile* file);

}  // namespace host::script
