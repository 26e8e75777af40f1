#include "engine/state/records/MergeTablesLifetime.h"

#include "engine/state/records/MergeRecordTables.h"

// Weak, so the start-up tests of the plug-in core can record the step in
// their place.
__attribute__((weak)) int16_t AllocMergeTables(int16_t status) {
    if (status != 0) return status;
    AllocateMergeTables();
    return 0;
}

__attribute__((weak)) int16_t FreeMergeTables(int16_t status) {
    ReleaseMergeTables();
    return status;
}
