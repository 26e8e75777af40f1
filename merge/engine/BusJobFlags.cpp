/*
 * Defines the one shared set of job flags, zeroed at start-up.
 */
#include "engine/BusJobFlags.h"

BusJobFlagBytes BusJobFlags{};
