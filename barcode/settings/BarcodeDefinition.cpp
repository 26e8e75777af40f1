/*
 * Resets a bar-code definition to its defaults.
 */
#include "settings/BarcodeDefinition.h"

#include <cstring>

void SetDefaultBarcodeDefinition(BarcodeDefinition& definition) {
    std::memset(&definition, 0, sizeof definition);
    definition.symbology = kSymbologyQRCode;
    definition.sizeMode = 4;
    // 8 << 16 is 524288, or 8.0 in 16.16.
    definition.customSize = 8 << 16;
    definition.alignment = 4;
}
