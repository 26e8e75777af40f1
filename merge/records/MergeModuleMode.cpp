/*
 * Holds the process-wide mode number, 0 until something assigns it.
 */
#include "records/MergeModuleMode.h"

int16_t MergeModuleMode = 0;
