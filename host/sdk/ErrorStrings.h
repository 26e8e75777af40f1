// The host's error text for an error code, as shown in its error alerts.
//
// Codes in a plug-in's prefix block are explained by that plug-in's
// error-string service (its message key, marked translatable, so it is
// translated when shown); the host's own codes have host texts and a code
// nobody explains gets a generic text that names the number (both plain,
// never looked up). 0 (no error) gives an empty string.
#pragma once

#include "GlobalErrorCode.h"
#include "HostExport.h"
#include "PMString.h"

HOST_API PMString GetErrorString(ErrorCode code);
