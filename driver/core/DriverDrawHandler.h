// DriverDrawHandler: the driver's draw-event handler, created at start-up.
// It draws everything; the record-range export gives it its filter. It is
// registered with the host's draw-event dispatcher when the host has one.
#pragma once

#include "DrawEventHook.h"

class DriverDrawHandler : public DrawEventHook {};
