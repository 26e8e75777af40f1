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
inline constexpr ClassID kApplicationBoss{0x7F0201};
inline constexpr ClassID kErrorStringServiceBoss{0x7F0202};  // a parent for error-string services

// Interfaces
inline constexpr PMIID IID_IUNKNOWN{0x7F0000};
inline constexpr PMIID IID_ISESSION{0x7F0001};
inline constexpr PMIID IID_ISTARTUPSHUTDOWN{0x7F0002};
inline constexpr PMIID IID_IMEMORYALLOCATORCONTROL{0x7F0003};
inline constexpr PMIID IID_IMEMORYALLOCATOR{0xFA500};
inline constexpr PMIID IID_IHOSTCLOCK{0x7F0201};
inline constexpr PMIID IID_IIDLETASKMGR{0x7F0202};
inline constexpr PMIID IID_IIDLETASK{0x7F0203};
inline constexpr PMIID IID_ISERVICEPROVIDER{0x7F0204};
inline constexpr PMIID IID_ISERVICEREGISTRY{0x7F0205};
inline constexpr PMIID IID_IRESPONDER{0x7F0206};
inline constexpr PMIID IID_ISIGNALMGR{0x7F0207};
inline constexpr PMIID IID_ISUBJECT{0x7F0208};
inline constexpr PMIID IID_IOBSERVER{0x7F0209};
inline constexpr PMIID IID_IAPPLICATION{0x7F020A};
inline constexpr PMIID IID_IERRORSTRINGSERVICE{0x7F020B};
inline constexpr PMIID IID_ISTRINGTABLESERVICE{0x7F0A01};

// Implementations
inline constexpr ImplementationID kInvalidImpl{0};
inline constexpr ImplementationID kSessionImpl{0x7F0001};
inline constexpr ImplementationID kMemoryAllocatorImpl{0x7F0002};
inline constexpr ImplementationID kMemoryAllocatorControlImpl{0x7F0003};
inline constexpr ImplementationID kHostClockImpl{0x7F0201};
inline constexpr ImplementationID kIdleTaskMgrImpl{0x7F0202};
inline constexpr ImplementationID kServiceRegistryImpl{0x7F0203};
inline constexpr ImplementationID kSubjectImpl{0x7F0204};
inline constexpr ImplementationID kApplicationImpl{0x7F0205};

// Services
inline constexpr ServiceID kInvalidService{0};
inline constexpr ServiceID kStartupShutdownService{0x7F0201};  // start-up and shutdown services
inline constexpr ServiceID kErrorStringService{0x7F0202};      // error-string services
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
