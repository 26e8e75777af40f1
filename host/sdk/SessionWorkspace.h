// The session workspace: the root object of the session's own database,
// where application-wide persistent settings live (plug-ins add their
// interfaces to its class, kWorkspaceBoss). UIDRef::gNull without a session.
#pragma once

#include "HostExport.h"
#include "UIDRef.h"

HOST_API UIDRef GetSessionWorkspace();
