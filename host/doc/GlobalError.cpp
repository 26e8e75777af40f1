/*
 * Holds the error code in one variable shared by all callers, initially kSuccess.
 */
#include "GlobalError.h"

namespace host {
namespace {
ErrorCode gErrorCode = kSuccess;
}

ErrorCode GetGlobalErrorCode() { return gErrorCode; }
void SetGlobalErrorCode(ErrorCode code) { gErrorCode = code; }

}  // namespace host
