/*
 * Converts between 16-bit RGB values and named colours, and writes a colour to a swatch widget.
 * Default is kept out of the constant table because its value depends on ActiveModeWord and is
 * worked out at each look-up. Both look-ups try Default first and then walk the table, taking the
 * first match, so the order of the entries matters. SetColorComponentsText does not use the names;
 * it writes the comma-separated form that KVTRGBColorSample parses when it draws.
 */
#include "ui/widgets/RGBColorNames.h"

#include <iterator>

#include "HostConstants.h"
#include "IRealNumberData.h"
#include "ITextControlData.h"
#include "core/ActiveModeWord.h"
#include "dialogs/WidgetLookup.h"

namespace {

struct NamedColor {
    const char* key;
    uint16_t r, g, b;
};

constexpr const char* kDefaultKey = "0x1B9C00kKVTRGBColorNameDefault";

// After Default, in the order the look-up by value tests them.
constexpr NamedColor kColors[] = {
    {"0x1B9C00kKVTRGBColorNameRed", 65535, 0, 0},
    {"0x1B9C00kKVTRGBColorNameGreen", 0, 39321, 0},
    {"0x1B9C00kKVTRGBColorNameBlue", 0, 0, 65535},
    {"0x1B9C00kKVTRGBColorNameLightRed", 56026, 17733, 27499},
    {"0x1B9C00kKVTRGBColorNameDarkBlue", 6168, 8738, 52685},
    {"0x1B9C00kKVTRGBColorNameDarkPurple", 27756, 6168, 45232},
    {"0x1B9C00kKVTRGBColorNameLightGreen", 5898, 65535, 13107},
    {"0x1B9C00kKVTRGBColorNameDarkGreen", 12079, 35723, 8224},
    {"0x1B9C00kKVTRGBColorNameLimeGreen", 47802, 54484, 6682},
    {"0x1B9C00kKVTRGBColorNameOrange", 65535, 30069, 6168},
    {"0x1B9C00kKVTRGBColorNameLightOrange", 65535, 47840, 0},
    {"0x1B9C00kKVTRGBColorNameGrayBlue", 29491, 29491, 36045},
    {"0x1B9C00kKVTRGBColorNameAqua", 0, 65535, 65535},
    {"0x1B9C00kKVTRGBColorNameBlack", 0, 0, 0},
    {"0x1B9C00kKVTRGBColorNameLightGrayKey", 39321, 39321, 39321},
    {"0x1B9C00kKVTRGBColorNameDarkGray", 13107, 13107, 13107},
    {"0x1B9C00kKVTRGBColorNameSalmon", 65535, 26214, 26214},
    {"0x1B9C00kKVTRGBColorNameHarvestRed", 52428, 0, 0},
    {"0x1B9C00kKVTRGBColorNameSmokeRed", 39321, 0, 0},
    {"0x1B9C00kKVTRGBColorNameDarkBrown", 26214, 13107, 0},
    {"0x1B9C00kKVTRGBColorNameMustard", 52428, 39321, 0},
    {"0x1B9C00kKVTRGBColorNameSeaFoam", 0, 52428, 39321},
    {"0x1B9C00kKVTRGBColorNameLightPurple", 65535, 39321, 65535},
    {"0x1B9C00kKVTRGBColorNamePink", 65535, 39321, 52428},
};

// Both modes share one key but not one value. RGB numbers saved as Default in one mode are
// therefore not recognised as Default in the other, whereas the name follows the active mode.
NamedColor ModeDefault() {
    return ActiveModeWord == 0 ? NamedColor{kDefaultKey, 3932, 65535, 3932} : NamedColor{kDefaultKey, 576, 43896, 60161};
}

bool Same(const NamedColor& c, uint16_t r, uint16_t g, uint16_t b) { return c.r == r && c.g == g && c.b == b; }

// The key becomes text in the current user interface language, which is what the look-up by name
// compares with.
PMString Translated(const char* key) {
    PMString text(key);
    text.Translate();
    return text;
}

}  // namespace

int32_t GetRGBColorNameCount() { return 1 + static_cast<int32_t>(std::size(kColors)); }

const char* GetRGBColorNameKeyAt(int32_t index) {
    if (index == 0) return kDefaultKey;
    // Default takes index 0, so table entries are shifted by one: index 1 is kColors[0] and 24,
    // the last valid index, is kColors[23]. The range test comes first and keeps negative and too
    // large indexes away from the array.
    return index > 0 && index < GetRGBColorNameCount() ? kColors[index - 1].key : nullptr;
}

void GetRGBColorNameKey(uint16_t r, uint16_t g, uint16_t b, PMString* key) {
    if (!key) return;
    if (Same(ModeDefault(), r, g, b)) {
        *key = PMString(kDefaultKey);
        return;
    }
    // When no entry matches, `key` is not written at all, so the caller should pass an empty
    // string to be able to tell.
    for (const NamedColor& c : kColors) {
        if (Same(c, r, g, b)) {
            *key = PMString(c.key);
            return;
        }
    }
}

void GetRGBColorFromNameKey(const PMString& name, uint16_t* r, uint16_t* g, uint16_t* b) {
    // Black zeros are the result for an unknown name, which the caller cannot tell from the
    // table's own black entry, also 0, 0, 0.
    NamedColor found{nullptr, 0, 0, 0};
    if (name == Translated(kDefaultKey)) {
        found = ModeDefault();
    } else {
        for (const NamedColor& c : kColors) {
            if (name == Translated(c.key)) {
                found = c;
                break;
            }
        }
    }
    // Each output is optional; a null pointer skips just that component.
    if (r) *r = found.r;
    if (g) *g = found.g;
    if (b) *b = found.b;
}

void SetColorComponentsText(const IPanelControlData* panel, WidgetID swatch, uint16_t r, uint16_t g, uint16_t b,
                            float borderWidth) {
    // Seven decimals carry a 16-bit component exactly enough to read back.
    PMString text = PMString::AsNumber(PMReal(r / 65535.0), 7, false, true);
    // The comma is the separator the swatch searches for between components. For example, a red of
    // 39321 is written as the fraction 39321 / 65535 = 0.6 ahead of it.
    text.Append(U',');
    text.Append(PMString::AsNumber(PMReal(g / 65535.0), 7, false, true));
    text.Append(U',');
    text.Append(PMString::AsNumber(PMReal(b / 65536.0), 7, false, true));
    // The text is data, not a message key, so it must not be sent through translation.
    text.SetTranslatable(false);
    // Text and width are set independently, so a widget that offers only one of the two interfaces
    // still receives that part.
    if (auto data = QueryWidgetData<ITextControlData>(panel, swatch)) data->SetString(text);
    if (auto width = QueryWidgetData<IRealNumberData>(panel, swatch)) width->Set(borderWidth);
}
