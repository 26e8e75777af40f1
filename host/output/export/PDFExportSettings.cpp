/*
 * Derives the bleeds, the mark setting and the page boxes from a set of export settings, and
 * registers the object that stores such a set. The fixed-point distances and the boxes both start
 * from the same effective bleeds.
 */
#include "PDFExportSettings.h"

#include <algorithm>

#include "CPMUnknown.h"
#include "IPDFExportPrefs.h"
#include "PlugInRegistration.h"

void PDFExportSettings::EffectiveBleeds(PMReal out[4]) const {
    const PMReal given[4] = {bleedTop, bleedBottom, bleedInside, bleedOutside};
    const bool none = useDocumentBleed || bleedMode == 2;
    // The order is top, bottom, inside, outside, and callers index by it. A negative bleed counts
    // as 0.
    for (int i = 0; i < 4; ++i) out[i] = none ? 0 : std::max<PMReal>(0, given[i]);
}

void PDFExportSettings::PreRenderSettings(int32_t distances[4], int16_t* setting) const {
    PMReal bleeds[4];
    EffectiveBleeds(bleeds);
    for (int i = 0; i < 4; ++i) distances[i] = PMRealToFixed16(bleeds[i]);
    const bool marks = cropMarks || bleedMarks || registrationMarks || colorBars || pageInformation;
    *setting = marks ? 1 : 0;
}

PDFExportSettings::Boxes PDFExportSettings::PageBoxes(PMReal width, PMReal height) const {
    PMReal b[4];
    EffectiveBleeds(b);
    Boxes boxes;
    boxes.media = PMRect(0, 0, b[2] + width + b[3], b[1] + height + b[0]);
    boxes.bleed = boxes.media;
    // The bottom bleed lies at the low end of y: a 100 by 200 page with inside 3 and bottom 5 has
    // its trim at 3, 5, 103, 205.
    boxes.trim = PMRect(b[2], b[1], b[2] + width, b[1] + height);
    boxes.crop = boxes.trim;
    return boxes;
}

namespace {

class PDFExportPrefs : public CPMUnknown<IPDFExportPrefs> {
public:
    using CPMUnknown::CPMUnknown;
    const PDFExportSettings& Get() const override { return settings_; }
    // The document binding is dropped here, so a reader has to bind its copy again.
    void Set(const PDFExportSettings& settings) override { settings_ = settings.BoundTo(UIDRef::gNull); }

private:
    PDFExportSettings settings_;
};

REGISTER_IMPLEMENTATION(PDFExportPrefs, kPDFExportPrefsImpl.Get());

}  // namespace
