// The host's own object-model numbers.
//
// The host's classes and interfaces that plug-ins name live in one private
// block (0x7F0000..0x7FFFFF) that no plug-in prefix uses. Numbers the system
// relies on by value (the memory service 0xFA500, ...) keep those values.
// Resource files may name the constants listed in HostConstantNames.cpp.
#pragma once

#include "IDs.h"

// Classes
inline constexpr ClassID kInvalidClass{0};
inline constexpr ClassID kSessionBoss{0x7F0001};
inline constexpr ClassID kStartupShutdownBoss{0x7F0002};  // a parent for start-up services

// Interfaces
inline constexpr PMIID IID_IUNKNOWN{0x7F0000};
inline constexpr PMIID IID_ISESSION{0x7F0001};
inline constexpr PMIID IID_ISTARTUPSHUTDOWN{0x7F0002};
inline constexpr PMIID IID_IMEMORYALLOCATORCONTROL{0x7F0003};
inline constexpr PMIID IID_IMEMORYALLOCATOR{0xFA500};
inline constexpr PMIID IID_ISTRINGTABLESERVICE{0x7F0A01};

// Implementations
inline constexpr ImplementationID kInvalidImpl{0};
inline constexpr ImplementationID kSessionImpl{0x7F0001};
inline constexpr ImplementationID kMemoryAllocatorImpl{0x7F0002};
inline constexpr ImplementationID kMemoryAllocatorControlImpl{0x7F0003};
inline constexpr ImplementationID kStringTableServiceImpl{0x7F0A01};

// Fonts and composition (0x7F1600..0x7F16FF). The session font manager keeps
// the system's interface number.
inline constexpr PMIID IID_IFONTMANAGER{0x3E01};
inline constexpr ImplementationID kFontManagerImpl{0x7F1600};
