// The host's error text for an error code, as shown in its error alerts.
//
// Codes in a plug-in's prefix block are explained by that plug-in's
// error-string service (its message key, translated when shown); the
// host's own codes have host texts; a code nobody explains gets a generic
// text that names the number. 0 (no error) gives an empty text. The text
// is UTF-8.
#pragma once

#include <string>

#include "GlobalErrorCode.h"
#include "HostExport.h"

HOST_API std::string GetErrorString(ErrorCode code);
