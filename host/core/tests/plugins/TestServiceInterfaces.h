// IDs shared by the service tests and their test plug-ins (TestIdle,
// TestServices).
#pragma once

#include "IDs.h"

// TestIdle (prefix 0x7E0500): a log and two idle tasks on the session.
inline constexpr PMIID IID_ITESTIDLELOG{0x7E0501};
inline constexpr PMIID IID_ITESTFASTTASK{0x7E0502};  // runs every 50 ms
inline constexpr PMIID IID_ITESTSLOWTASK{0x7E0503};  // runs every 500 ms

// TestServices (prefix 0x7E0600).
inline constexpr PMIID IID_ITESTSERVICESLOG{0x7E0601};
inline constexpr ClassID kTestDocWatchBoss{0x7E0601};     // provider of 3594..3610 with a responder
inline constexpr ClassID kTestDeclaredBoss{0x7E0602};     // declares kTestService in its resources
inline constexpr ClassID kTestPerQueryBoss{0x7E0603};     // per-query default provider of kTestService
inline constexpr ClassID kTestErrorStringBoss{0x7E0604};  // error-string service for 0x7E0600
inline constexpr ClassID kTestStrayStartupBoss{0x7E0605}; // a start-up interface without the service
inline constexpr ClassID kTestObserverBoss{0x7E0606};     // follows the application for kTestProtocol
inline constexpr ClassID kTestSelfDetachBoss{0x7E0607};   // detaches itself on its first update
inline constexpr ClassID kTestSubjectBoss{0x7E0608};      // a plain subject
inline constexpr ServiceID kTestService{0x7E0610};
inline constexpr ProtocolID kTestProtocol{0x7E0620};
inline constexpr PMIID IID_ITESTSELFDETACH{0x7E0607};     // the self-detaching observer's own ID
inline constexpr uint32_t kFirstDocSignal = 3594;
inline constexpr uint32_t kLastDocSignal = 3610;
