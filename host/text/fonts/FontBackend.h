// The font libraries behind a FontCatalog: its fontconfig configuration,
// FreeType, and the Pango font map and context the shaper uses. Private to
// the text area of the host library.
#pragma once

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <pango/pango.h>

#include <filesystem>
#include <map>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "FontFace.h"

namespace host {

// One installed face with the values the catalog selects by.
struct CatalogFace {
    FontFace face;
    std::vector<std::string> styles;  // every style name of the face (UTF-8)
    double weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    double width = FC_WIDTH_NORMAL;
};

struct FontBackend {
    FontBackend();
    ~FontBackend();
    FontBackend(const FontBackend&) = delete;
    FontBackend& operator=(const FontBackend&) = delete;

    // The faces of an installed family (after strong aliases), cached until
    // the set of folders changes; empty when unavailable.
    const std::vector<CatalogFace>& Family(const std::string& familyUtf8);
    // The FreeType face of a font file, opened once; null when unreadable.
    FT_Face FreeTypeFace(const FontFace& face);
    // A Pango description (at `pixelSize`) that selects exactly `face`; the
    // backend owns it until its folders change or it is reset.
    const PangoFontDescription* DescriptionOf(const CatalogFace& face, int pixelSize);
    // The catalog face a Pango font stands for (for fall-back fonts Pango
    // chose itself, a face built from its pattern).
    const FontFace& FaceOfPangoFont(PangoFont* font);
    // Reloads the added folders into the configuration and drops caches.
    void ReloadFolders();
    // Back to the system fonts and the host's folder, nothing cached.
    void Reset();
    // Offers the host's own folder or leaves it out.
    void UseHostFolder(bool use);
    // The usable faces whose files lie in `folder`.
    int32_t CountFacesIn(const std::filesystem::path& folder);

    FcConfig* config = nullptr;
    FT_Library freetype = nullptr;
    PangoFontMap* fontMap = nullptr;
    PangoContext* context = nullptr;
    std::filesystem::path hostFolder;           // the host's own "Fonts" folder
    bool withHostFolder = true;                  // whether its fonts are offered
    std::vector<std::filesystem::path> folders;  // added, in order

private:
    friend void SubstituteSelectedFace(FcPattern* pattern, void* data);

    struct Selection {  // a face a description was made for
        std::string family;  // case-folded
        double weight;
        int slant;
        double width;
        std::string file;
        int index;
    };

    std::map<std::string, std::vector<CatalogFace>> families_;  // by case-folded request
    std::map<std::pair<std::string, int>, FT_Face> freetypeFaces_;
    std::vector<Selection> selections_;
    // Made once per face and size: the shaper asks for every paragraph.
    // Dropped with the selections, which they register.
    std::map<std::tuple<std::string, int, int>, PangoFontDescription*> descriptions_;
    // By the font object, which is held so that its address names no other.
    std::map<PangoFont*, FontFace> pangoFaces_;
    void DropMadeFonts();
};

// A backend of the pool, or a new one; each serves one catalog at a time.
FontBackend* AcquireFontBackend();
void ReleaseFontBackend(FontBackend* backend);

// Case-folded ASCII without blanks: how fontconfig compares family names.
std::string FamilyKey(std::string_view name);

}  // namespace host
