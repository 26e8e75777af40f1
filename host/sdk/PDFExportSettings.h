// PDFExportSettings: the settings a PDF export renders with, as one value.
//
// The session keeps the current settings (IPDFExportPrefs.h); an export
// takes a copy bound to its document (BoundTo), so later changes of the
// session's settings do not reach an export under way.
//
// - Bleeds are points, outward from the page on each side. With
//   `useDocumentBleed` the document's own bleed counts instead; documents
//   carry no bleed of their own yet, so that is none.
// - Printer marks are kept as settings only: nothing draws them.
// - `compress` switches Flate compression of content streams (on/off only).
// - `compatibility` is kept as a value; it has no effect on the writer (the
//   driver asks a question for the value 13).
// - Page boxes: the MediaBox and BleedBox are the page grown by the bleeds,
//   the TrimBox and CropBox the page itself, all in PDF user space with the
//   MediaBox's lower left corner at 0, 0. With no bleed all are equal.
//   Under a print standard the CropBox is the MediaBox.
// - `standard`: the print standard the file claims (kPDFStandardNone plain
//   PDF, or PDF/X-4, or PDF/VT-1, which also needs the export's document
//   parts); under one, `outputProfile` names the CMYK output profile of the
//   output intent (empty: Ghostscript's CMYK profile).
#pragma once

#include <cstdint>
#include <string>

#include "Fixed16.h"
#include "HostExport.h"
#include "PMRect.h"
#include "PMReal.h"
#include "UIDRef.h"

inline constexpr int32_t kPDFStandardNone = 0;
inline constexpr int32_t kPDFStandardX4 = 1;
inline constexpr int32_t kPDFStandardVT1 = 2;

struct PDFExportSettings {
    PMReal bleedTop = 0;
    PMReal bleedBottom = 0;
    PMReal bleedInside = 0;   // left, on a single-sided page
    PMReal bleedOutside = 0;  // right
    bool useDocumentBleed = false;

    bool cropMarks = false;
    bool bleedMarks = false;
    bool registrationMarks = false;
    bool colorBars = false;
    bool pageInformation = false;

    bool compress = true;
    int32_t compatibility = 0;
    int32_t standard = kPDFStandardNone;
    std::string outputProfile;

    // Set through the PDF export preference command (PDFExportPrefsCmd.h):
    // the export range mode (1 or 2), the bleed mode (1 with bleeds, 2
    // none: the bleeds then count as 0), its fixed value, and leaving
    // placed EPS or bitmap data out (the frames are still drawn), with the
    // image mode (1 when either is left out).
    int32_t rangeMode = 2;
    int32_t bleedMode = 1;
    int32_t prefValue = 2;
    bool omitEPS = false;
    bool omitTIFF = false;
    int32_t imageMode = 2;

    // The document a copy is bound to (the null reference when none).
    UIDRef document = UIDRef::gNull;

    PDFExportSettings BoundTo(const UIDRef& doc) const {
        PDFExportSettings copy = *this;
        copy.document = doc;
        return copy;
    }

    // The four bleeds that count (top, bottom, inside, outside).
    HOST_API void EffectiveBleeds(PMReal out[4]) const;

    // The distances a driver passes on as pre-render settings: the four
    // bleeds (top, bottom, inside, outside) as 16.16 values, and one 16-bit
    // setting: 1 when printer marks are asked for, else 0.
    HOST_API void PreRenderSettings(int32_t distances[4], int16_t* setting) const;

    struct Boxes {
        PMRect media, bleed, trim, crop;
    };
    // The boxes of a page of `width` by `height` points.
    HOST_API Boxes PageBoxes(PMReal width, PMReal height) const;
};
