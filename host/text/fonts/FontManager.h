// The session font manager's catalog, for the host's own text code.
#pragma once

#include "FontCatalog.h"
#include "HostExport.h"

namespace host {

// The FontCatalog behind the running session's IFontManager, or null when no
// session runs. It lives as long as the session.
HOST_API FontCatalog* SessionFontCatalog();

}  // namespace host
