// The named colours the variable-link panel's colour options offer: 25
// names, each a message key "0x1B9C00kKVTRGBColorName" and a word, with its
// 16-bit RGB value (65,535 full). "Default" is the active product mode's
// own colour. Main thread only.
#pragma once

#include <cstdint>

#include "IDs.h"
#include "PMString.h"

class IPanelControlData;

// The key of the first colour whose components all equal r, g, b (Default,
// tested first, only against the active mode's value); `key` is left empty
// when none does.
void GetRGBColorNameKey(uint16_t r, uint16_t g, uint16_t b, PMString* key);
// The colour whose key translates to `name` exactly (case-sensitive), in
// table order; 0, 0, 0 for a name no key gives.
void GetRGBColorFromNameKey(const PMString& name, uint16_t* r, uint16_t* g, uint16_t* b);
// The keys in the order colour lists show them, Default first: `index` 0
// to GetRGBColorNameCount() - 1; null outside.
int32_t GetRGBColorNameCount();
const char* GetRGBColorNameKeyAt(int32_t index);
// Hands a colour to a swatch: its text becomes "r,g,b" as fractions (red
// and green over 65,535, blue over 65,536, as the panels have always
// written it), its real-number data the border width (2.0 framed, 0 none).
void SetColorComponentsText(const IPanelControlData* panel, WidgetID swatch, uint16_t r, uint16_t g, uint16_t b,
                            float borderWidth);
