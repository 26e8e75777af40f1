/*
 * Hands out one static buffer, zero at start and shared by its callers.
 */
#include "reports/assets/RecordLabelPathSeam.h"

char* RecordLabelPath() {
    static char buffer[kRecordLabelPathSize];
    return buffer;
}
