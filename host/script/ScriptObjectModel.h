// The script object model: a request on a target goes to the script
// providers of the target's boss (IScriptProvider.h), or to the base.
#pragma once

#include <cstdint>

#include "HostExport.h"
#include "ScriptTarget.h"

namespace host::script {

// kScriptResultNoTarget when the target's object is gone or is not what the
// target says (a page item of a document, a document); else the answer of
// the first provider that claims the ID, or kScriptResultUnknownProperty.
HOST_API int32_t HandleScriptRequest(ScriptRequest* request);

}  // namespace host::script
