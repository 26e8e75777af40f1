// The plug-in's command interceptor: a boss of class 0x1B9E10 whose
// ICommandInterceptor (under interface 0x1B9E10) flags the host command
// class 0xAF0D with kCmdCancelled (2) at every interception point and lets
// every other command pass (0). Nothing installs it on its own; InstallSelf
// registers it with the session's command processor once.
#pragma once

#include "IDs.h"

inline constexpr ClassID kVNCVCommandInterceptorBoss{0x1B9E10};
inline constexpr PMIID IID_IVNCVCOMMANDINTERCEPTOR{0x1B9E10};
