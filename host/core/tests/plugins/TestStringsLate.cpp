// A test plug-in loaded after TestStrings: it gives a key TestStrings
// already gave, and a French table.
#include "PlugInRegistration.h"

DEFINE_PLUGIN("TestStringsLate", 0x7E0B00)
