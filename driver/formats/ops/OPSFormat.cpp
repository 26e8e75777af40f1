// The optimised PostScript driver's format definition: linked only into
// CorvaneOPS.
#include "DriverBuild.h"

// constinit has the values in place before any dynamic initialiser runs, such as the one in
// OPSJobStart.cpp that installs this build's job steps, so link order does not matter.
constinit const DriverBuild kDriverBuild{
    .format = DriverFormat::OPS,
    .prefix = 0x183700,
    .secondPrefix = 0x183800,
    .moduleCode = MakeModuleCode("ZvqD"),
    .moduleInterface = 0x183706,
    .idleTaskInterface = 0x183701,
    .drawHandlerClass = 0x183711,
    .driverType = 11011,
    .productWord = "Corvane OPS Driver",
    .versionText = "19.018",
    .driverNameWord = "OptPS",
    .outputKindText = "PostScript",
    .fileExtension = "",
    .answersStamping = false,
    .jobStartResults = 5,
    .routeAfterState16 = 23,
    .progressSlotShift = {0, 200},
};
