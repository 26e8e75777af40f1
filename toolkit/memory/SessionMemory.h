// The session's memory service, asked for on every call (toolkit-internal).
#pragma once

#include "IMemoryAllocator.h"
#include "ISession.h"
#include "InterfacePtr.h"

namespace toolkit {

// Null when no host session runs or it has no memory service.
inline InterfacePtr<IMemoryAllocator> SessionMemory() {
    return InterfacePtr<IMemoryAllocator>(GetExecutionContextSession(), IID_IMEMORYALLOCATOR);
}

}  // namespace toolkit
