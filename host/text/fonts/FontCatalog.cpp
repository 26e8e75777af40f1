/*
 * Finds installed faces by family, style or free name through fontconfig, and reads their metrics
 * and notices through FreeType. A FontCatalog borrows one FontBackend from a pool and hands it
 * back, reset, when it ends. A lookup goes through FontBackend::Family, which lists and caches a
 * family's faces, and the style is then picked from that list. For shaping, DescriptionOf
 * registers a face in selections_, and SubstituteSelectedFace later writes that face's file into
 * Pango's pattern. ReloadFolders clears these caches together when the folders change, so
 * references into them end there.
 */
#include "FontCatalog.h"

#include <dlfcn.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-font.h>
#include <pango/pangofc-fontmap.h>

#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <limits>
#include <system_error>

#include "FontBackend.h"

namespace host {
namespace {

// The pointer lives no longer than `text`; a temporary is enough for the calls here, since
// fontconfig copies the strings it is given.
const FcChar8* Fc(const std::string& text) { return reinterpret_cast<const FcChar8*>(text.c_str()); }

// The value belongs to the pattern, so it is copied out. An absent property, a value of another
// type and an index past the end give an empty string.
std::string GetString(FcPattern* pattern, const char* object, int n = 0) {
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, n, &value) != FcResultMatch || !value) return {};
    return reinterpret_cast<const char*>(value);
}

// Reads values by rising index until fontconfig reports no further match, so an absent property
// gives an empty list. The order is the pattern's, and MakeFace relies on it when it takes the
// first name.
std::vector<std::string> GetStrings(FcPattern* pattern, const char* object) {
    std::vector<std::string> values;
    FcChar8* value = nullptr;
    for (int n = 0; FcPatternGetString(pattern, object, n, &value) == FcResultMatch; ++n) {
        if (value) values.emplace_back(reinterpret_cast<const char*>(value));
    }
    return values;
}

// Faces Pango can shape: scalable OpenType (CFF) and TrueType.
bool IsUsable(FcPattern* pattern) {
    // A pattern that does not state whether it is scalable passes; an explicit false refuses it,
    // which keeps bitmap fonts out.
    FcBool scalable = FcFalse;
    if (FcPatternGetBool(pattern, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable) return false;
    const std::string format = GetString(pattern, FC_FONTFORMAT);
    return format == "TrueType" || format == "CFF";
}

// Used for style names as well as families: "Semi Bold" and "SemiBold" are the same name here.
bool SameName(std::string_view a, std::string_view b) { return FamilyKey(a) == FamilyKey(b); }

// A face may carry several family names, for instance one per language. The one that matches the
// request is kept, so the face answers to the name it was found by; without a match the first one
// stands.
CatalogFace MakeFace(FcPattern* pattern, std::string_view askedFamily) {
    CatalogFace entry;
    const std::vector<std::string> families = GetStrings(pattern, FC_FAMILY);
    std::string family = families.empty() ? std::string() : families.front();
    for (const std::string& name : families) {
        if (SameName(name, askedFamily)) {
            family = name;
            break;
        }
    }
    entry.styles = GetStrings(pattern, FC_STYLE);
    entry.face.family = PMString::FromUTF8(family, nullptr, PMString::kNoTranslate);
    entry.face.style =
        PMString::FromUTF8(entry.styles.empty() ? "Regular" : entry.styles.front(), nullptr, PMString::kNoTranslate);
    entry.face.postScriptName =
        PMString::FromUTF8(GetString(pattern, FC_POSTSCRIPT_NAME), nullptr, PMString::kNoTranslate);
    entry.face.file = GetString(pattern, FC_FILE);
    // The index tells the faces of one collection file apart, so file and index together identify
    // a face throughout the backend.
    int index = 0;
    if (FcPatternGetInteger(pattern, FC_INDEX, 0, &index) == FcResultMatch) entry.face.faceIndex = index;
    // fontconfig leaves the target alone when a value is absent, so the defaults of CatalogFace
    // (regular, roman, normal) remain.
    FcPatternGetDouble(pattern, FC_WEIGHT, 0, &entry.weight);
    FcPatternGetInteger(pattern, FC_SLANT, 0, &entry.slant);
    FcPatternGetDouble(pattern, FC_WIDTH, 0, &entry.width);
    return entry;
}

// The installed faces of exactly `family`: faces of added folders first,
// then the host's own folder's, then system faces, each set in file order;
// one face per style name.
std::vector<CatalogFace> ListFamily(FcConfig* config, const std::string& family,
                                    const std::filesystem::path& hostFolder) {
    // The closing slash keeps a sibling such as "Fonts2" from counting as part of "Fonts".
    const std::string hostPrefix = hostFolder.empty() ? std::string() : hostFolder.string() + "/";
    const auto inHostFolder = [&](const CatalogFace& f) {
        return !hostPrefix.empty() && f.face.file.compare(0, hostPrefix.size(), hostPrefix) == 0;
    };
    std::vector<CatalogFace> faces;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, Fc(family));
    // The listed patterns carry just these properties. Whatever IsUsable or MakeFace reads has to
    // be named here, or it comes back as absent.
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, FC_WIDTH,
                                            FC_FONTFORMAT, FC_SCALABLE, FC_POSTSCRIPT_NAME, nullptr);
    // The order of the two sets decides precedence: added folders and the host's folder are
    // application fonts, and a style they supply shuts out the system's face of that style below.
    for (FcSetName setName : {FcSetApplication, FcSetSystem}) {
        FcFontSet* set = FcConfigGetFonts(config, setName);
        if (!set) continue;
        FcFontSet* found = FcFontSetList(config, &set, 1, pattern, objects);
        if (!found) continue;
        std::vector<CatalogFace> fromSet;
        for (int i = 0; i < found->nfont; ++i) {
            if (IsUsable(found->fonts[i])) fromSet.push_back(MakeFace(found->fonts[i], family));
        }
        FcFontSetDestroy(found);
        // False sorts before true, so the host folder's faces follow those of the added folders.
        // File and index settle the rest, which makes the choice between duplicates independent of
        // fontconfig's scan order.
        std::sort(fromSet.begin(), fromSet.end(), [&](const CatalogFace& a, const CatalogFace& b) {
            const bool aHost = inHostFolder(a), bHost = inHostFolder(b);
            return std::tie(aHost, a.face.file, a.face.faceIndex) < std::tie(bHost, b.face.file, b.face.faceIndex);
        });
        // The first face of a style name stays. If an added folder and the system both have a
        // "Bold", the added one is already in `faces` and the system's is passed over.
        for (CatalogFace& face : fromSet) {
            const bool known = std::any_of(faces.begin(), faces.end(), [&](const CatalogFace& other) {
                return SameName(other.face.style.GetUTF8String(), face.face.style.GetUTF8String());
            });
            if (!known) faces.push_back(std::move(face));
        }
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    // From here on the order is by style name, no longer by origin; DefaultFaceOf uses it to
    // settle ties.
    std::sort(faces.begin(), faces.end(), [](const CatalogFace& a, const CatalogFace& b) {
        return a.face.style.GetUTF8String() < b.face.style.GetUTF8String();
    });
    return faces;
}

// The names fontconfig binds `family` to strongly (metric-compatible
// replacements such as "Nimbus Sans" for "Helvetica"), in its order.
std::vector<std::string> StrongAliases(FcConfig* config, const std::string& family) {
    std::vector<std::string> names;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, Fc(family));
    // Runs the configuration's match rules on a pattern holding just the family, which adds the
    // replacement names to its family list.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcPatternIter iter;
    FcPatternIterStart(pattern, &iter);
    if (FcPatternFindIter(pattern, &iter, FC_FAMILY)) {
        const int count = FcPatternIterValueCount(pattern, &iter);
        for (int n = 0; n < count; ++n) {
            FcValue value;
            FcValueBinding binding = FcValueBindingWeak;
            if (FcPatternIterGetValue(pattern, &iter, n, &value, &binding) != FcResultMatch) continue;
            // Weak bindings are loose suggestions such as a generic sans serif. Accepting them
            // would make nearly any unknown family look available, and a missing font could no
            // longer be told from an installed one.
            if (value.type != FcTypeString || binding == FcValueBindingWeak) continue;
            std::string name = reinterpret_cast<const char*>(value.u.s);
            if (SameName(name, family)) continue;
            if (std::none_of(names.begin(), names.end(), [&](const std::string& n2) { return SameName(n2, name); })) {
                names.push_back(std::move(name));
            }
        }
    }
    FcPatternDestroy(pattern);
    return names;
}

// The host's own font folder: "Fonts" beside the host library.
std::filesystem::path HostFontFolder() {
    // Asks the loader which library holds this very function, then resolves links, so the folder
    // is sought beside the real file. A failure gives an empty path, which IsFolder refuses.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&HostFontFolder), &info) == 0 || !info.dli_fname) return {};
    std::error_code error;
    std::filesystem::path library = std::filesystem::canonical(info.dli_fname, error);
    if (error) return {};
    return library.parent_path() / "Fonts";
}

bool IsFolder(const std::filesystem::path& folder) {
    std::error_code error;
    return !folder.empty() && std::filesystem::is_directory(folder, error);
}

// Folders are compared as paths, so different spellings of one folder must come out alike. The
// weak form accepts parts that do not exist, so RemoveFolder can still compare a folder deleted
// since it was added.
std::filesystem::path Canonical(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::weakly_canonical(std::filesystem::absolute(folder, error), error);
    return error ? folder : path;
}

// A penalty for how far a face is from upright, regular weight and width.
double DefaultStyleDistance(const CatalogFace& face) {
    // With fontconfig's numbers (regular 80, bold 200, normal width 100, condensed 75) an upright
    // bold scores 120, a regular condensed 50 and a regular italic 1000. Slant thus outweighs
    // ordinary differences of weight and width.
    return std::fabs(face.weight - FC_WEIGHT_REGULAR) + (face.slant == FC_SLANT_ROMAN ? 0 : 1000) +
           std::fabs(face.width - FC_WIDTH_NORMAL) * 2;
}

// Returns a pointer into `faces`, or null when the list is empty.
const CatalogFace* DefaultFaceOf(const std::vector<CatalogFace>& faces) {
    const CatalogFace* best = nullptr;
    double bestDistance = std::numeric_limits<double>::max();
    for (const CatalogFace& face : faces) {
        // The half point added below separates faces that would otherwise score alike: at weight
        // 80, "Regular" scores 0 and "Roman" 0.5.
        double distance = DefaultStyleDistance(face);
        // Between equals, the face named "Regular" wins; faces are in style order.
        if (!SameName(face.face.style.GetUTF8String(), "Regular")) distance += 0.5;
        // Strictly less, so on a full tie the face earlier in style order stays.
        if (distance < bestDistance) {
            best = &face;
            bestDistance = distance;
        }
    }
    return best;
}

// A face's own style name first; then its other names (a condensed face of
// a family may also call itself "Bold").
const CatalogFace* FaceWithStyle(const std::vector<CatalogFace>& faces, const std::string& style) {
    // An empty style is the way callers ask for the family's default face.
    if (style.empty()) return DefaultFaceOf(faces);
    for (const CatalogFace& face : faces) {
        if (SameName(face.face.style.GetUTF8String(), style)) return &face;
    }
    for (const CatalogFace& face : faces) {
        for (const std::string& name : face.styles) {
            if (SameName(name, style)) return &face;
        }
    }
    // No nearest style is offered here. Null lets callers tell a missing style from a present one,
    // and ResolveFace does the falling back.
    return nullptr;
}

// The record's bytes have a length and no terminator. Microsoft and Unicode records hold
// big-endian 16-bit units: the bytes 00 and A9 become U+00A9.
PMString DecodeName(const FT_SfntName& name) {
    PMString text;
    if (name.platform_id == TT_PLATFORM_MICROSOFT || name.platform_id == TT_PLATFORM_APPLE_UNICODE) {
        std::u16string units;
        // The bound drops an odd last byte instead of reading past the record.
        for (FT_UInt i = 0; i + 1 < name.string_len; i += 2) {
            units.push_back(char16_t((name.string[i] << 8) | name.string[i + 1]));
        }
        text.SetUTF16(units);
    } else {
        text.SetPlatformString(std::string_view(reinterpret_cast<const char*>(name.string), name.string_len));
    }
    text.SetTranslatable(false);
    return text;
}

// Rank of a name record for reading: Windows English first, then any
// Windows or Unicode record, then Macintosh Roman.
int NameRank(const FT_SfntName& name) {
    if (name.platform_id == TT_PLATFORM_MICROSOFT &&
        (name.encoding_id == TT_MS_ID_UNICODE_CS || name.encoding_id == TT_MS_ID_UCS_4)) {
        return name.language_id == TT_MS_LANGID_ENGLISH_UNITED_STATES ? 0 : 1;
    }
    if (name.platform_id == TT_PLATFORM_APPLE_UNICODE) return 2;
    if (name.platform_id == TT_PLATFORM_MACINTOSH && name.encoding_id == TT_MAC_ID_ROMAN) {
        return name.language_id == TT_MAC_LANGID_ENGLISH ? 3 : 4;
    }
    // Marks a record that NoticeText must skip, because its encoding is not one DecodeName is
    // prepared for.
    return -1;
}

}  // namespace

// "Nimbus Sans" becomes "nimbussans". Bytes outside A to Z pass unchanged, so UTF-8 stays intact
// and the locale has no say. A name of blanks alone gives an empty key, which Family treats as
// unavailable.
std::string FamilyKey(std::string_view name) {
    std::string key;
    for (char c : name) {
        if (c == ' ') continue;
        key.push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
    }
    return key;
}

// Pango's last word on a fontset pattern: when the pattern asks for a face
// the catalog chose, name its file, which fontconfig ranks above everything
// else. Without it, a system face of the same family and style could win
// over the document's own.
void SubstituteSelectedFace(FcPattern* pattern, void* data) {
    auto* backend = static_cast<FontBackend*>(data);
    const std::string family = FamilyKey(GetString(pattern, FC_FAMILY));
    double weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    double width = FC_WIDTH_NORMAL;
    FcPatternGetDouble(pattern, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(pattern, FC_SLANT, 0, &slant);
    FcPatternGetDouble(pattern, FC_WIDTH, 0, &width);
    const FontBackend::Selection* best = nullptr;
    double bestDistance = std::numeric_limits<double>::max();
    // Family and slant must agree exactly, while weight and width take the nearest selection: they
    // have passed through a Pango description, whose scales differ from fontconfig's, and may not
    // come back to the same number.
    for (const FontBackend::Selection& s : backend->selections_) {
        if (s.family != family || s.slant != slant) continue;
        const double distance = std::fabs(s.weight - weight) + std::fabs(s.width - width);
        if (distance < bestDistance) {
            best = &s;
            bestDistance = distance;
        }
    }
    // Nothing was registered for this family and slant, so the pattern stays as it is and
    // fontconfig matches it in the ordinary way.
    if (!best) return;
    // Adding appends to a property's values, so old ones are removed first. File and index change
    // together, since the file alone may hold several faces.
    FcPatternDel(pattern, FC_FILE);
    FcPatternDel(pattern, FC_INDEX);
    FcPatternAddString(pattern, FC_FILE, Fc(best->file));
    FcPatternAddInteger(pattern, FC_INDEX, best->index);
}

namespace {
// The function it calls stays outside the unnamed namespace, because FontBackend names
// host::SubstituteSelectedFace as its friend; inside, it would be another function without access
// to selections_.
void SubstituteThunk(FcPattern* pattern, gpointer data) { SubstituteSelectedFace(pattern, data); }
}  // namespace

FontBackend::FontBackend() {
    // A configuration of the backend's own, not the process's current one, so folders added here
    // do not appear to other users of fontconfig.
    config = FcInitLoadConfigAndFonts();
    if (FT_Init_FreeType(&freetype) != 0) freetype = nullptr;
    // A new map rather than Pango's shared default, because the configuration and the substitute
    // hook set below belong to this backend alone.
    fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (fontMap) {
        // At 72 dots per inch one point is one device unit.
        pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap), 72.0);
        if (config) pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap), config);
        // Pango keeps `this` for later calls, so the backend must stay at its address while the
        // map is in use; the destructor shuts the map down.
        pango_fc_font_map_set_default_substitute(PANGO_FC_FONT_MAP(fontMap), &SubstituteThunk, this, nullptr);
        context = pango_font_map_create_context(fontMap);
        // Unhinted metrics and unrounded positions: widths scale linearly
        // with the point size, so every size measures alike.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        pango_cairo_context_set_font_options(context, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(context, FALSE);
        // Pango would otherwise take the language from the user's locale, and the language can
        // affect shaping and the choice of fall-back fonts.
        pango_context_set_language(context, pango_language_from_string("en"));
        pango_context_set_base_dir(context, PANGO_DIRECTION_LTR);
    }
    // Must be known before ReloadFolders, which adds it to the configuration.
    hostFolder = HostFontFolder();
    ReloadFolders();
}

// Users go before what they use: descriptions and held fonts, then the context and the map, then
// the FreeType faces before their library, which would free them itself. Null entries are files
// that could not be opened.
FontBackend::~FontBackend() {
    DropMadeFonts();
    if (context) g_object_unref(context);
    if (fontMap) {
        pango_fc_font_map_shutdown(PANGO_FC_FONT_MAP(fontMap));
        g_object_unref(fontMap);
    }
    for (auto& [key, face] : freetypeFaces_) {
        if (face) FT_Done_Face(face);
    }
    if (freetype) FT_Done_FreeType(freetype);
    if (config) FcConfigDestroy(config);
}

// References from Family and FaceOfPangoFont and pointers from DescriptionOf end here. FreeType
// faces stay open, since they are keyed by file and index and do not depend on the folder list.
void FontBackend::ReloadFolders() {
    families_.clear();
    selections_.clear();
    DropMadeFonts();
    if (!config) return;
    // fontconfig can clear application fonts just as a whole, so removing one folder means
    // clearing them and adding the remaining ones again.
    FcConfigAppFontClear(config);
    if (withHostFolder && IsFolder(hostFolder)) FcConfigAppFontAddDir(config, Fc(hostFolder.string()));
    for (const std::filesystem::path& folder : folders) FcConfigAppFontAddDir(config, Fc(folder.string()));
    // Pango caches the font sets it has matched and would go on using the old ones unless told.
    if (fontMap) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(fontMap));
}

// Compares paths as text, so `folder` must be spelt as it was added; AddFolder passes its
// canonical form. Files in subfolders count too.
int32_t FontBackend::CountFacesIn(const std::filesystem::path& folder) {
    FcFontSet* set = config ? FcConfigGetFonts(config, FcSetApplication) : nullptr;
    if (!set) return 0;
    std::string prefix = folder.string();
    if (!prefix.empty() && prefix.back() != '/') prefix.push_back('/');
    int32_t count = 0;
    for (int i = 0; i < set->nfont; ++i) {
        if (GetString(set->fonts[i], FC_FILE).starts_with(prefix) && IsUsable(set->fonts[i])) ++count;
    }
    return count;
}

// The reference points into the cache and holds until the families are cleared. An empty result is
// kept as well, so a missing family is not searched for again with each request.
const std::vector<CatalogFace>& FontBackend::Family(const std::string& familyUtf8) {
    const std::string key = FamilyKey(familyUtf8);
    auto found = families_.find(key);
    if (found != families_.end()) return found->second;
    std::vector<CatalogFace> faces;
    if (config && !key.empty()) {
        faces = ListFamily(config, familyUtf8, hostFolder);
        // Aliases are tried just when the family itself has no usable face. The result is cached
        // under the name asked for, but its faces carry the alias: a request for "Helvetica" may
        // yield faces whose family is "Nimbus Sans".
        if (faces.empty()) {
            for (const std::string& alias : StrongAliases(config, familyUtf8)) {
                faces = ListFamily(config, alias, hostFolder);
                if (!faces.empty()) break;
            }
        }
    }
    return families_.emplace(key, std::move(faces)).first->second;
}

// The backend owns the face, so callers must not release it.
FT_Face FontBackend::FreeTypeFace(const FontFace& face) {
    if (!freetype || face.file.empty()) return nullptr;
    const auto key = std::make_pair(face.file, face.faceIndex);
    auto found = freetypeFaces_.find(key);
    if (found != freetypeFaces_.end()) return found->second;
    FT_Face ftFace = nullptr;
    if (FT_New_Face(freetype, face.file.c_str(), face.faceIndex, &ftFace) != 0) ftFace = nullptr;
    // A failure is stored as null, so an unreadable file is not opened again until the backend is
    // reset.
    freetypeFaces_.emplace(key, ftFace);
    return ftFace;
}

const PangoFontDescription* FontBackend::DescriptionOf(const CatalogFace& face, int pixelSize) {
    const auto key = std::make_tuple(face.face.file, face.face.faceIndex, pixelSize);
    // The selection was registered when the description was made, and ReloadFolders drops both, so
    // nothing more is needed here.
    if (auto made = descriptions_.find(key); made != descriptions_.end()) return made->second;
    const std::string family = FamilyKey(face.face.family.GetUTF8String());
    // A selection has no size: one face described at two sizes gives two descriptions and one
    // selection.
    const bool known = std::any_of(selections_.begin(), selections_.end(), [&](const Selection& s) {
        return s.file == face.face.file && s.index == face.face.faceIndex;
    });
    if (!known) {
        // Pango reaches SubstituteSelectedFace when it loads a font for the description, so the
        // face must be registered before the description is handed out.
        selections_.push_back({family, face.weight, face.slant, face.width, face.face.file, face.face.faceIndex});
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, Fc(face.face.family.GetUTF8String()));
    FcPatternAddDouble(pattern, FC_WEIGHT, face.weight);
    FcPatternAddInteger(pattern, FC_SLANT, face.slant);
    FcPatternAddDouble(pattern, FC_WIDTH, face.width);
    PangoFontDescription* description = pango_fc_font_description_from_pattern(pattern, FALSE);
    FcPatternDestroy(pattern);
    // An absolute size is in device units times PANGO_SCALE (1024), so a pixelSize of 100 is
    // stored as 102400 and no resolution is applied.
    pango_font_description_set_absolute_size(description, double(pixelSize) * PANGO_SCALE);
    return descriptions_.emplace(key, description).first->second;
}

// Null, or a font not backed by fontconfig, gives an empty face. Other references hold until
// DropMadeFonts.
const FontFace& FontBackend::FaceOfPangoFont(PangoFont* font) {
    static const FontFace none;
    if (!font || !PANGO_IS_FC_FONT(font)) return none;
    if (auto known = pangoFaces_.find(font); known != pangoFaces_.end()) return known->second;
    // The pattern belongs to the font and is not destroyed here.
    FcPattern* pattern = pango_fc_font_get_pattern(PANGO_FC_FONT(font));
    if (!pattern) return none;
    FontFace face = MakeFace(pattern, GetString(pattern, FC_FAMILY)).face;
    g_object_ref(font);
    return pangoFaces_.emplace(font, std::move(face)).first->second;
}

// Both maps are emptied after their values are released, so a second call does nothing; Reset can
// reach it twice, directly and through ReloadFolders.
void FontBackend::DropMadeFonts() {
    for (auto& [key, description] : descriptions_) pango_font_description_free(description);
    descriptions_.clear();
    for (auto& [font, face] : pangoFaces_) g_object_unref(font);
    pangoFaces_.clear();
}

// FontCatalog -------------------------------------------------------------

namespace {
// Never destroyed: its backends stay reachable until the process ends.
std::vector<FontBackend*>& BackendPool() {
    static auto* pool = new std::vector<FontBackend*>;
    return *pool;
}
}  // namespace

// Whether pooled or new, the backend offers the system fonts and the host's folder and has no
// added folders, so a catalog starts from the same state. Reuse saves loading the font
// configuration again.
FontBackend* AcquireFontBackend() {
    std::vector<FontBackend*>& pool = BackendPool();
    if (pool.empty()) return new FontBackend;
    FontBackend* backend = pool.back();
    pool.pop_back();
    return backend;
}

void ReleaseFontBackend(FontBackend* backend) {
    if (!backend) return;
    // Resetting before the backend enters the pool keeps one catalog's folders out of the next.
    backend->Reset();
    BackendPool().push_back(backend);
}

void FontBackend::Reset() {
    for (auto& [key, face] : freetypeFaces_) {
        if (face) FT_Done_Face(face);
    }
    freetypeFaces_.clear();
    families_.clear();
    DropMadeFonts();
    // Reloading is the costly part, so it is skipped when the configuration already holds just the
    // default fonts.
    if (!folders.empty() || !withHostFolder) {
        folders.clear();
        withHostFolder = true;
        ReloadFolders();
    }
}

void FontBackend::UseHostFolder(bool use) {
    // A pooled backend comes with the host folder on, so a catalog that wants it pays for no
    // reload; one that does not reloads once.
    if (use == withHostFolder) return;
    withHostFolder = use;
    ReloadFolders();
}

namespace {

// Versions are unique in the process, so a catalog that takes the place of
// another never shares its versions.
uint64_t NextCatalogVersion() {
    static uint64_t last = 0;
    // Counting starts at 1, which leaves 0 free: DocumentFontList uses it when there is no
    // catalog.
    return ++last;
}

}  // namespace

FontCatalog::FontCatalog(bool hostFonts) : backend_(AcquireFontBackend()), version_(NextCatalogVersion()) {
    backend_->UseHostFolder(hostFonts);
}
FontCatalog::~FontCatalog() { ReleaseFontBackend(backend_); }

FontBackend& FontCatalog::Backend() { return *backend_; }

// A family met through a strong alias counts as available.
bool FontCatalog::IsFamilyAvailable(const PMString& family) {
    return !backend_->Family(family.GetUTF8String()).empty();
}

// The face is copied out, since the cached list may go with the next change of folders. No value
// means that either the family or the style is missing; IsFamilyAvailable tells which.
std::optional<FontFace> FontCatalog::FindFace(const PMString& family, const PMString& style) {
    const CatalogFace* face = FaceWithStyle(backend_->Family(family.GetUTF8String()), style.GetUTF8String());
    if (!face) return std::nullopt;
    return face->face;
}

std::optional<FontFace> FontCatalog::FindFaceByName(const PMString& name) {
    const std::string text = name.GetUTF8String();
    if (FamilyKey(text).empty()) return std::nullopt;
    // The whole text is tried as a family first, so "Courier New" is not split into a family and a
    // style when it is installed.
    if (std::optional<FontFace> face = FindFace(name, PMString())) return face;
    // A face's own full or PostScript name; the face then comes from the
    // catalog, so a document's face wins over a system face as elsewhere.
    if (FcConfig* config = backend_->config) {
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FONTFORMAT, FC_SCALABLE, nullptr);
        std::optional<FontFace> found;
        // PostScript names go first; full names are consulted just when those lead to no face.
        for (const char* object : {FC_POSTSCRIPT_NAME, FC_FULLNAME}) {
            FcPattern* pattern = FcPatternCreate();
            FcPatternAddString(pattern, object, Fc(text));
            FcFontSet* set = FcFontList(config, pattern, objects);
            FcPatternDestroy(pattern);
            for (int i = 0; set && i < set->nfont && !found; ++i) {
                if (!IsUsable(set->fonts[i])) continue;
                // Takes just the family and style names from the match. If they lead to no face in
                // the catalog, the loop goes on to the next match.
                found = FindFace(PMString::FromUTF8(GetString(set->fonts[i], FC_FAMILY), nullptr, PMString::kNoTranslate),
                                 PMString::FromUTF8(GetString(set->fonts[i], FC_STYLE), nullptr, PMString::kNoTranslate));
            }
            if (set) FcFontSetDestroy(set);
            if (found) break;
        }
        FcObjectSetDestroy(objects);
        if (found) return found;
    }
    // "Family Style" or "Family-Style", the style starting at any blank or
    // hyphen ("Helvetica Bold Italic"); the longest family first.
    for (std::size_t at = text.find_last_of(" -"); at != std::string::npos && at > 0;
         at = text.find_last_of(" -", at - 1)) {
        // "Helvetica Bold Italic" is tried as "Helvetica Bold" with "Italic", then as "Helvetica"
        // with "Bold Italic". The loop ends at position 0, where no family would be left and at -
        // 1 would wrap round.
        const std::string style = text.substr(at + 1);
        // A trailing hyphen leaves an empty style, which FindFace would take as a request for the
        // default face, so "Helvetica-" would pass for a full match.
        if (FamilyKey(style).empty()) continue;
        if (std::optional<FontFace> face =
                FindFace(PMString::FromUTF8(text.substr(0, at), nullptr, PMString::kNoTranslate),
                         PMString::FromUTF8(style, nullptr, PMString::kNoTranslate))) {
            return face;
        }
    }
    return std::nullopt;
}

PMString FontCatalog::DefaultStyleName(const PMString& family) {
    const CatalogFace* face = DefaultFaceOf(backend_->Family(family.GetUTF8String()));
    return face ? face->face.style : PMString();
}

std::optional<FontFace> FontCatalog::DefaultFace() {
    if (std::optional<FontFace> face = FindFace(PMString(kDefaultFamily, PMString::kNoTranslate), PMString())) {
        return face;
    }
    // No default family: the first usable face of the first family.
    FcFontSet* set = backend_->config ? FcConfigGetFonts(backend_->config, FcSetSystem) : nullptr;
    std::vector<std::string> families;
    for (int i = 0; set && i < set->nfont; ++i) {
        if (IsUsable(set->fonts[i])) families.push_back(GetString(set->fonts[i], FC_FAMILY));
    }
    // Sorting makes the choice the same whatever order fontconfig scanned the fonts in. The
    // family's face still comes through FindFace, so an added folder can supply it.
    std::sort(families.begin(), families.end());
    for (const std::string& family : families) {
        if (std::optional<FontFace> face =
                FindFace(PMString::FromUTF8(family, nullptr, PMString::kNoTranslate), PMString())) {
            return face;
        }
    }
    return std::nullopt;
}

// Falls back in steps: a missing "Bold" gives the family's default face, a missing family the
// catalog's. The result is empty just when DefaultFace finds nothing either.
std::optional<FontFace> FontCatalog::ResolveFace(const PMString& family, const PMString& style) {
    if (std::optional<FontFace> face = FindFace(family, style)) return face;
    if (std::optional<FontFace> face = FindFace(family, PMString())) return face;
    return DefaultFace();
}

PMString FontCatalog::NoticeText(const FontFace& face) {
    FT_Face ftFace = backend_->FreeTypeFace(face);
    if (!ftFace) return {};
    const FT_UInt count = FT_Get_Sfnt_Name_Count(ftFace);
    int bestRank = std::numeric_limits<int>::max();
    FT_SfntName best{};
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name{};
        if (FT_Get_Sfnt_Name(ftFace, i, &name) != 0 || name.name_id != TT_NAME_ID_COPYRIGHT) continue;
        const int rank = NameRank(name);
        // A lower rank wins and the first of equals stays: a Macintosh English record (3) gives
        // way to a Windows English one (0).
        if (rank >= 0 && rank < bestRank) {
            // Copies the record but not its bytes, which belong to the open face; the backend
            // keeps that face open while they are decoded.
            best = name;
            bestRank = rank;
        }
    }
    return bestRank == std::numeric_limits<int>::max() ? PMString() : DecodeName(best);
}

bool FontCatalog::Metrics(const FontFace& face, PMReal pointSize, PMReal* ascent, PMReal* descent) {
    FT_Face ftFace = backend_->FreeTypeFace(face);
    // A font without an em size has no scale and would divide by zero. On failure the outputs are
    // left untouched.
    if (!ftFace || ftFace->units_per_EM == 0) return false;
    const PMReal scale = pointSize / ftFace->units_per_EM;
    if (ascent) *ascent = ftFace->ascender * scale;
    // FreeType's descender is negative below the baseline, and the result is turned positive: at
    // 12 points with 1000 units per em, -200 gives a descent of 2.4.
    if (descent) *descent = -ftFace->descender * scale;
    return true;
}

LineMetrics FontCatalog::Lines(const FontFace& face, PMReal pointSize) {
    // Proportions used where the font states nothing usable: at 12 points 1.2, 0.6, -3 and 0.6.
    // Offsets grow down, so the strikethrough's is negative.
    LineMetrics lines{pointSize / 10, pointSize / 20, -pointSize / 4, pointSize / 20};
    FT_Face ftFace = backend_->FreeTypeFace(face);
    if (!ftFace || ftFace->units_per_EM == 0) return lines;
    const PMReal scale = pointSize / ftFace->units_per_EM;
    // Position and thickness are taken together or not at all. The sign flips because the font
    // measures upwards from the baseline.
    if (ftFace->underline_thickness > 0) {
        lines.underlineOffset = -ftFace->underline_position * scale;
        lines.underlineThickness = ftFace->underline_thickness * scale;
    }
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ftFace, FT_SFNT_OS2));
    // FreeType marks an absent OS/2 table with version 0xFFFF. With 1000 units per em, a position
    // of 250 at 12 points gives an offset of -3.
    if (os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
        lines.strikethroughOffset = -os2->yStrikeoutPosition * scale;
        lines.strikethroughThickness = os2->yStrikeoutSize * scale;
    }
    return lines;
}

int32_t FontCatalog::AddFolder(const std::filesystem::path& folder) {
    // -1 means no such folder, which differs from 0, a folder without usable faces.
    if (!IsFolder(folder)) return -1;
    const std::filesystem::path path = Canonical(folder);
    // A folder added twice is held once, so a single RemoveFolder withdraws it. Callers that share
    // a folder must count their uses, as DocumentFontsResponder does.
    if (std::find(backend_->folders.begin(), backend_->folders.end(), path) == backend_->folders.end()) {
        backend_->folders.push_back(path);
        backend_->ReloadFolders();
        // The version changes just when the folder list does. DocumentFontList compares versions
        // and drops the fonts it remembers when they differ.
        version_ = NextCatalogVersion();
    }
    return backend_->CountFacesIn(path);
}

bool FontCatalog::RemoveFolder(const std::filesystem::path& folder) {
    const std::filesystem::path path = Canonical(folder);
    auto found = std::find(backend_->folders.begin(), backend_->folders.end(), path);
    // False means the folder was not held; nothing is reloaded and the version stays.
    if (found == backend_->folders.end()) return false;
    backend_->folders.erase(found);
    backend_->ReloadFolders();
    version_ = NextCatalogVersion();
    return true;
}

}  // namespace host
