// The PPML driver's format definition: linked only into CorvanePPML.
#include "DriverBuild.h"

// The other PPML sources read these values: the module code signs their bus calls, the prefix
// begins their translation keys, and the version text goes into the job. constinit fixes them
// before any dynamic initialisation runs.
constinit const DriverBuild kDriverBuild{
    .format = DriverFormat::PPML,
    .prefix = 0x101E00,
    .secondPrefix = 0x101F00,
    .moduleCode = MakeModuleCode("ZVQf"),
    .moduleInterface = 0x101E06,
    .idleTaskInterface = 0x101E01,
    .drawHandlerClass = 0x101E11,
    .driverType = 11001,
    .productWord = "Corvane PPML Driver",
    .versionText = "19.113",
    .driverNameWord = "PPML",
    .outputKindText = "PPML",
    .fileExtension = ".ppml",
    .answersStamping = false,
    .jobStartResults = 1,
    .routeAfterState16 = 28,
    .progressSlotShift = {-200, 0},
};
