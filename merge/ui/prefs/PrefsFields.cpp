/*
 * Moves values between dialog widgets and the raw bytes of a preferences block, driven by a table
 * that gives each widget's offset and storage kind. Filling and storing mirror each other, so a
 * change to how a kind is stored must be made in both, and in SizeOf, which sets how much is
 * copied between blocks. The table's offsets must lie within the block.
 */
#include "ui/prefs/PrefsFields.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "dialogs/DropDowns.h"
#include "dialogs/WidgetValues.h"
#include "strings/PMStringConversions.h"

namespace {

std::size_t SizeOf(PrefsFieldKind kind) {
    switch (kind) {
    case PrefsFieldKind::kBox:
        return 1;
    case PrefsFieldKind::kPopup16:
        return 2;
    case PrefsFieldKind::kText255:
        return 256;
    case PrefsFieldKind::kText3:
        return 4;
    case PrefsFieldKind::kInt32Text:
        return 4;
    }
    return 0;
}

uint8_t* At(VNCVAppPrefsRec* prefs, uint32_t offset) { return reinterpret_cast<uint8_t*>(prefs) + offset; }
const uint8_t* At(const VNCVAppPrefsRec& prefs, uint32_t offset) {
    return reinterpret_cast<const uint8_t*>(&prefs) + offset;
}

}  // namespace

// Copies the bytes instead of casting the pointer, so the offset need not be a multiple of 4.
int32_t PrefsInt32At(const VNCVAppPrefsRec& prefs, uint32_t offset) {
    int32_t value = 0;
    std::memcpy(&value, At(prefs, offset), sizeof value);
    return value;
}

void FillPrefsFields(const IPanelControlData* panel, const VNCVAppPrefsRec& prefs, const PrefsField* fields,
                     int count) {
    for (const PrefsField* f = fields; f != fields + count; ++f) {
        const uint8_t* p = At(prefs, f->offset);
        switch (f->kind) {
        case PrefsFieldKind::kBox:
            SetWidgetOn(panel, f->widget, *p != 0);
            break;
        case PrefsFieldKind::kPopup16: {
            int16_t value = 0;
            std::memcpy(&value, p, sizeof value);
            // A stored 3 selects item 2; a stored 0 selects the first item, just as 1 does.
            SelectDropDownItem(panel, f->widget, std::max(0, value - 1));
            break;
        }
        case PrefsFieldKind::kText255:
        case PrefsFieldKind::kText3:
            SetWidgetText(panel, f->widget, UntranslatedPStr(p));
            break;
        case PrefsFieldKind::kInt32Text:
            SetWidgetText(panel, f->widget,
                          PMString(std::to_string(PrefsInt32At(prefs, f->offset)).c_str(), PMString::kNoTranslate));
            break;
        }
    }
}

void StorePrefsFields(const IPanelControlData* panel, VNCVAppPrefsRec* prefs, const PrefsField* fields, int count) {
    for (const PrefsField* f = fields; f != fields + count; ++f) {
        uint8_t* p = At(prefs, f->offset);
        switch (f->kind) {
        case PrefsFieldKind::kBox:
            *p = IsWidgetOn(panel, f->widget) ? 1 : 0;
            break;
        case PrefsFieldKind::kPopup16: {
            // A negative selection is stored as 1, the same as the first item.
            const auto value = static_cast<int16_t>(std::max(0, GetDropDownSelection(panel, f->widget)) + 1);
            std::memcpy(p, &value, sizeof value);
            break;
        }
        case PrefsFieldKind::kText255:
        case PrefsFieldKind::kText3: {
            PStr255 text{};
            const std::size_t size = SizeOf(f->kind);
            // One byte of the field is the length, which leaves 3 for kText3 and 255 for kText255.
            CopyPMStringToPStr(GetWidgetText(panel, f->widget), text, static_cast<int32_t>(size - 1));
            // Writes the whole field, so no end of a longer old text stays behind a shorter one.
            std::memcpy(p, text, size);
            break;
        }
        case PrefsFieldKind::kInt32Text: {
            const std::string text = GetWidgetText(panel, f->widget).GetUTF8String();
            char* end = nullptr;
            const long long parsed = std::strtoll(text.c_str(), &end, 10);
            // strtoll holds a number beyond its own range at the limit, which the int32 test then
            // refuses. "2147483648" and "12a" store 0, "-5" stores -5.
            const bool whole = !text.empty() && end && *end == 0 && parsed >= INT32_MIN && parsed <= INT32_MAX;
            const int32_t value = whole ? static_cast<int32_t>(parsed) : 0;
            std::memcpy(p, &value, sizeof value);
            break;
        }
        }
    }
}

// Bytes outside the listed fields keep their value in *to, so two blocks can differ elsewhere.
void CopyPrefsFields(VNCVAppPrefsRec* to, const VNCVAppPrefsRec& from, const PrefsField* fields, int count) {
    for (const PrefsField* f = fields; f != fields + count; ++f)
        std::memcpy(At(to, f->offset), At(from, f->offset), SizeOf(f->kind));
}
