// The PDF driver's format definition: linked only into CorvanePDF.
#include "DriverBuild.h"

// Supplies the table of codes and texts that sets this build up as the PDF driver; constinit makes
// the compiler reject any run-time initialiser, so start-up code elsewhere can read it.
constinit const DriverBuild kDriverBuild{
    .format = DriverFormat::PDF,
    .prefix = 0x178C00,
    .secondPrefix = 0x178D00,
    .moduleCode = MakeModuleCode("ZvqF"),
    .moduleInterface = 0x178C06,
    .idleTaskInterface = 0x178C01,
    .drawHandlerClass = 0x178C11,
    .driverType = 11007,
    .productWord = "Corvane PDF Driver",
    .versionText = "19.016",
    .driverNameWord = "PDF",
    .outputKindText = "PDF",
    .fileExtension = "",
    .answersStamping = true,
    .jobStartResults = 5,
    .routeAfterState16 = 18,
    .progressSlotShift = {0, 200},
};
