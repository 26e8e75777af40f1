// DriverBuild: the constants that tell the three driver builds apart.
//
// One source set is built once per output format; the build defines exactly
// one of CVPD_FORMAT_PDF, CVPD_FORMAT_PPML and CVPD_FORMAT_OPS and the
// prefix CVPD_PREFIX. Everything else that differs between the builds is
// taken from kDriverBuild.
#pragma once

#include <cstdint>

#include "bus/ModuleCode.h"

struct DriverBuild {
    uint32_t prefix;              // implementation and key prefix
    uint32_t secondPrefix;        // the second ID block (report and time words)
    ModuleCode moduleCode;        // own code on the bus
    uint32_t moduleInterface;     // ICVPDModule on the session
    uint32_t idleTaskInterface;   // the session's idle-task interface
    uint32_t drawHandlerClass;    // created at start-up
    int32_t driverType;           // sent with the registration
    const char* productWord;      // head of the preferences block, and the file's name
    const char* versionText;      // job reports
    const char* driverNameWord;   // "<prefix>kCVPD<word>DriverNameStringKey"
    bool answersStamping;         // selector 1295
    int16_t routeAfterState16;    // the job state after state 16
};

#if defined(CVPD_FORMAT_PDF)
inline constexpr DriverBuild kDriverBuild{0x178C00, 0x178D00, MakeModuleCode("ZvqF"), 0x178C06, 0x178C01, 0x178C11,
                                          11007, "Corvane PDF Driver", "19.016", "PDF", true, 18};
#elif defined(CVPD_FORMAT_PPML)
inline constexpr DriverBuild kDriverBuild{0x101E00, 0x101F00, MakeModuleCode("ZVQf"), 0x101E06, 0x101E01, 0x101E11,
                                          11001, "Corvane PPML Driver", "19.113", "PPML", false, 28};
#elif defined(CVPD_FORMAT_OPS)
inline constexpr DriverBuild kDriverBuild{0x183700, 0x183800, MakeModuleCode("ZvqD"), 0x183706, 0x183701, 0x183711,
                                          11011, "Corvane OPS Driver", "19.018", "OptPS", false, 23};
#else
#error "a driver build defines CVPD_FORMAT_PDF, CVPD_FORMAT_PPML or CVPD_FORMAT_OPS"
#endif

static_assert(kDriverBuild.prefix == CVPD_PREFIX, "the build's prefix and its format disagree");
