// The global error code: one word per process, reset when a session starts.
#include "GlobalErrorCode.h"

#include "HostSession.h"

namespace {

ErrorCode gErrorCode = kSuccess;

}  // namespace

ErrorCode GetGlobalErrorCode() { return host::HostSession::Current() ? gErrorCode : kSuccess; }

void SetGlobalErrorCode(ErrorCode code) {
    if (host::HostSession::Current()) gErrorCode = code;
}

void ClearGlobalErrorCode() { gErrorCode = kSuccess; }
