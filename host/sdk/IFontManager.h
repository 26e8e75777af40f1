// IFontManager: the session's font manager (on the session, interface
// 0x3E01): installed font families, their styles and metrics.
//
// Contract:
// - Fonts come from the system's fontconfig set, the host's own "Fonts"
//   folder beside the host library, and any folder added with AddFontFolder
//   (a document's "Document Fonts" folder); an added folder's faces win over
//   system faces of the same family and style. Only scalable OpenType and
//   TrueType faces count.
// - A family name is matched without regard to case or blanks. A family
//   that is not installed is unavailable: the manager never substitutes
//   another family, except for the metric-compatible families fontconfig
//   binds a name to ("Helvetica" is "Nimbus Sans", "Arial" is "Liberation
//   Sans").
// - An empty style asks for the family's default style (the upright face of
//   regular weight and width, normally "Regular").
// - Sizes are in points; widths, ascents and descents come back in points
//   (descent positive, below the baseline). Measures follow the composer:
//   unhinted advances with the font's kerning, no tracking.
// - Main thread only. Nothing throws; failures answer false, an empty
//   string, 0 or -1 as each operation says.
#pragma once

#include <cstdint>
#include <filesystem>

#include "FontFace.h"
#include "HostConstants.h"
#include "IPMUnknown.h"
#include "PMReal.h"
#include "PMString.h"
#include "WideString.h"

class IFontManager : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IFONTMANAGER;

    // The session's default family, "Nimbus Sans".
    virtual PMString GetDefaultFontFamily() const = 0;
    // True when the family has at least one usable face.
    virtual bool IsFamilyAvailable(const PMString& family) const = 0;
    // The family's default style name; empty when the family is unavailable.
    virtual PMString GetDefaultStyleName(const PMString& family) const = 0;
    // The face of `family` in `style` (empty: the default style). False, and
    // `face` unchanged, when the family is unavailable or lacks the style.
    virtual bool FindFont(const PMString& family, const PMString& style, FontFace* face) const = 0;
    // The face a font name stands for, tried in this order: a family name
    // (its default style); a face's full or PostScript name ("Nimbus Sans
    // Bold", "NimbusSans-Bold"); a family and a style joined by a blank or
    // a hyphen ("Helvetica Bold", "Helvetica-BoldItalic"). False, and
    // `face` unchanged, when the name stands for no installed face. `face`
    // may be null to ask only whether it does.
    virtual bool FindFontByName(const PMString& name, FontFace* face) const = 0;
    // The face's notice text (the font's copyright notice, name ID 0); empty
    // when the face has none or cannot be read.
    virtual PMString GetNoticeText(const FontFace& face) const = 0;

    // The face's ascent and descent at `pointSize`; false when the face
    // cannot be read (the out values are then unchanged).
    virtual bool GetFontMetrics(const FontFace& face, PMReal pointSize, PMReal* ascent, PMReal* descent) const = 0;
    // The set width of `text` in the face at `pointSize`; 0 for an empty
    // text or a face that cannot be read.
    virtual PMReal GetStringWidth(const FontFace& face, PMReal pointSize, const WideString& text) const = 0;

    // Makes the fonts of `folder` (and its subfolders) available. Answers
    // the number of usable faces the folder holds, or -1 when it is not a
    // readable folder. Adding a folder twice changes nothing more.
    virtual int32_t AddFontFolder(const std::filesystem::path& folder) = 0;
    // Withdraws a folder added before; false when it was not added.
    virtual bool RemoveFontFolder(const std::filesystem::path& folder) = 0;
};
