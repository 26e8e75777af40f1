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

// Files and operating-system services (0x7F0300..0x7F03FF). The clipboard
// controller keeps the system's number.
inline constexpr PMIID IID_IKEYSTATE{0x7F0300};
inline constexpr PMIID IID_IHOSTCLIPBOARD{0x7F0301};
inline constexpr PMIID IID_ISYSTEMBEEP{0x7F0302};
inline constexpr PMIID IID_IMEMORYSTATUS{0x7F0303};
inline constexpr PMIID IID_IMACHINEADDRESS{0x7F0304};
inline constexpr PMIID IID_ISECRETPROTECTION{0x7F0305};
inline constexpr PMIID IID_ISHELLOPEN{0x7F0306};
inline constexpr PMIID IID_IRANDOMGENERATOR{0x7F0307};
inline constexpr PMIID IID_ICLIPBOARDCONTROLLER{29972};
inline constexpr ImplementationID kKeyStateImpl{0x7F0300};
inline constexpr ImplementationID kHostClipboardImpl{0x7F0301};
inline constexpr ImplementationID kSystemBeepImpl{0x7F0302};
inline constexpr ImplementationID kMemoryStatusImpl{0x7F0303};
inline constexpr ImplementationID kMachineAddressImpl{0x7F0304};
inline constexpr ImplementationID kSecretProtectionImpl{0x7F0305};
inline constexpr ImplementationID kShellOpenImpl{0x7F0306};
inline constexpr ImplementationID kRandomGeneratorImpl{0x7F0307};
inline constexpr ImplementationID kClipboardControllerImpl{0x7F0308};
