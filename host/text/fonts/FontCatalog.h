// FontCatalog: the fonts one host session can use, on fontconfig and
// FreeType, and the Pango font map the composer shapes with.
//
// The session font manager (IFontManager) answers from its catalog, and the
// composer takes the same catalog, so what the manager measures and what the
// composer sets always agree.
//
// Contract:
// - The catalog has its own fontconfig configuration: the system fonts, the
//   host's "Fonts" folder beside the host library (where the build puts the
//   2-D bar-code font) unless it is made without it, and the folders added
//   with AddFolder. Adding a
//   folder to one catalog never changes another.
// - Only scalable OpenType (CFF) and TrueType faces count, the faces Pango
//   shapes. Of two faces with one family and style, an added folder's face
//   wins; otherwise the first by file path.
// - Families are matched without regard to case or blanks; a family that
//   is not installed is unavailable, except that a name fontconfig strongly
//   binds to installed families resolves to the first of them ("Helvetica"
//   to "Nimbus Sans"). Weakly bound fall-backs never count.
// - Answers are deterministic for one set of installed fonts.
// - Main thread only; the catalog must outlive every composer using it.
// - The font libraries behind a catalog are kept for the next catalog when
//   it ends (reset to the system fonts and the host's folder): Pango holds
//   on to a font map after its last reference, so one made per catalog
//   would never be freed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "FontFace.h"
#include "HostExport.h"
#include "PMReal.h"
#include "PMString.h"

namespace host {

// Offsets down from the baseline (negative above it) and thicknesses, in
// points.
struct LineMetrics {
    PMReal underlineOffset = 0;
    PMReal underlineThickness = 0;
    PMReal strikethroughOffset = 0;
    PMReal strikethroughThickness = 0;
};

struct FontBackend;

class HOST_API FontCatalog {
public:
    // The session's default family.
    static constexpr const char* kDefaultFamily = "Nimbus Sans";

    // Without `hostFonts` the host's own folder is left out: the catalog
    // offers the system fonts and the folders added to it only.
    explicit FontCatalog(bool hostFonts = true);
    ~FontCatalog();
    FontCatalog(const FontCatalog&) = delete;
    FontCatalog& operator=(const FontCatalog&) = delete;

    bool IsFamilyAvailable(const PMString& family);
    // The face of `family` in `style` (empty: the default style).
    std::optional<FontFace> FindFace(const PMString& family, const PMString& style);
    // The face a name stands for: a family (its default style), a face's
    // full or PostScript name, or a family and style joined by a blank or a
    // hyphen (see IFontManager::FindFontByName).
    std::optional<FontFace> FindFaceByName(const PMString& name);
    // The upright face of regular weight and width, else the nearest.
    PMString DefaultStyleName(const PMString& family);
    // The default family's default face; when even that family is missing,
    // the first face of the first installed family, so that text can
    // always be set. Null only with no usable font at all.
    std::optional<FontFace> DefaultFace();
    // The face that sets text asked for in (family, style): the face itself,
    // else the family's default style, else DefaultFace.
    std::optional<FontFace> ResolveFace(const PMString& family, const PMString& style);

    // The notice text (name ID 0) of the face; empty when it has none.
    PMString NoticeText(const FontFace& face);
    // Ascent and descent (positive, below the baseline) in points.
    bool Metrics(const FontFace& face, PMReal pointSize, PMReal* ascent, PMReal* descent);
    // Where the face draws its underline and strikethrough at the size
    // (see LineMetrics); a face that gives none gets lines of a twentieth
    // of the size, the underline a tenth of the size below the baseline and
    // the strikethrough at a quarter above it.
    LineMetrics Lines(const FontFace& face, PMReal pointSize);
    // Number of usable faces in `folder`, or -1 when it is not a readable
    // folder; a folder already added answers its count again.
    int32_t AddFolder(const std::filesystem::path& folder);
    bool RemoveFolder(const std::filesystem::path& folder);
    // Changes whenever the fonts this catalog offers change (a folder
    // added or removed), and differs between catalogs: what was set with
    // one version may be set otherwise with another.
    uint64_t Version() const { return version_; }

    // For the shaper and the composer in this library.
    FontBackend& Backend();

private:
    FontBackend* backend_;  // taken from the backend pool, given back when done
    uint64_t version_;
};

}  // namespace host
