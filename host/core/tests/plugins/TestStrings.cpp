// A test plug-in that brings only string tables: English and German, and a
// table file of the wrong form.
#include "PlugInRegistration.h"

DEFINE_PLUGIN("TestStrings", 0x7E0A00)
