/*
 * Keeps the mode variable and derives a class and a product word from it; any nonzero mode counts
 * as Vendora.
 */
#include "records/settings/MergeModuleMode.h"

#include "HostConstants.h"

int16_t MergeModuleMode = 0;

ClassID GetModeOwnerClassID(ClassID* cls) {
    const ClassID owner = MergeModuleMode == 0 ? kCorvaneDataTagAttrBoss : kVendoraDataTagAttrBoss;
    if (cls) *cls = owner;
    return owner;
}

const char* GetModeProductName() { return MergeModuleMode == 0 ? "Corvane" : "Vendora"; }
