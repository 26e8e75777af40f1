#include "TextShaper.h"

#include <hb-ot.h>
#include <pango/pango.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "FontBackend.h"
#include "FontCatalog.h"
#include "WorkCaches.h"

namespace host {
namespace {

// Pango shapes at this pixel size (72 dpi: points); results are scaled to
// each span's size. Large, so that integer Pango units lose nothing.
constexpr int kReferenceSize = 2048;

// UTF-8 for Pango with the way back to UTF-16 indexes; control characters
// go in as U+2060 (one index each, as before).
struct Utf8Text {
    std::string bytes;
    std::vector<int32_t> unitOfByte;  // bytes.size() + 1 entries
    std::vector<int32_t> byteOfUnit;  // units + 1 entries
    std::vector<int32_t> unitOfChar;  // characters + 1 entries

    // Refills the buffers, keeping what they hold allocated.
    void Assign(std::u16string_view text) {
        bytes.clear();
        unitOfByte.clear();
        unitOfChar.clear();
        byteOfUnit.assign(text.size() + 1, 0);
        for (std::size_t i = 0; i < text.size();) {
            char32_t c = text[i];
            std::size_t units = 1;
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                units = 2;
            } else if (c >= 0xD800 && c <= 0xDFFF) {
                c = 0xFFFD;  // an unpaired surrogate
            } else if (IsHiddenControl(c)) {
                // Pango refuses a NUL (and shapes other controls as boxes):
                // a word joiner keeps the place, draws nothing and adds no
                // break opportunity.
                c = 0x2060;
            }
            byteOfUnit[i] = int32_t(bytes.size());
            if (units == 2) byteOfUnit[i + 1] = int32_t(bytes.size());
            char encoded[6];
            const int length = g_unichar_to_utf8(gunichar(c), encoded);
            for (int b = 0; b < length; ++b) {
                bytes.push_back(encoded[b]);
                unitOfByte.push_back(int32_t(i));
            }
            unitOfChar.push_back(int32_t(i));
            i += units;
        }
        byteOfUnit[text.size()] = int32_t(bytes.size());
        unitOfByte.push_back(int32_t(text.size()));
        unitOfChar.push_back(int32_t(text.size()));
    }
};

struct GlyphStringDeleter {
    void operator()(PangoGlyphString* glyphs) const { pango_glyph_string_free(glyphs); }
};
struct AttrListDeleter {
    void operator()(PangoAttrList* list) const { pango_attr_list_unref(list); }
};

// A glyph as Pango shaped it; `cluster` is a byte offset into the item.
struct RawGlyph {
    PangoGlyph glyph = 0;
    PangoGlyphGeometry geometry{};
    int cluster = 0;
};

// Pango's shaping of [offset, offset + length) of the text, the whole text
// as the context, appended to `out` with clusters from `base`.
void ShapeRange(const Utf8Text& utf8, int offset, int length, const PangoAnalysis* analysis, int base,
                std::vector<RawGlyph>& out) {
    std::unique_ptr<PangoGlyphString, GlyphStringDeleter> glyphs(pango_glyph_string_new());
    pango_shape_with_flags(utf8.bytes.data() + offset, length, utf8.bytes.data(), int(utf8.bytes.size()), analysis,
                           glyphs.get(), PANGO_SHAPE_NONE);
    for (int i = 0; i < glyphs->num_glyphs; ++i)
        out.push_back({glyphs->glyphs[i].glyph, glyphs->glyphs[i].geometry, base + glyphs->log_clusters[i]});
}

// Whether no substitution or positioning of the face can reach across a
// space: no lookup has the space glyph among its input, context or output
// glyphs, the face classes no glyphs (so no lookup skips a space as a base
// glyph; text with combining marks is shaped whole, see below), and it has
// no old-style or AAT tables that would act without lookups. Text of such
// a face shapes word by word exactly as it shapes whole.
bool SpaceBreaksShaping(PangoFont* font) {
    hb_font_t* hbFont = pango_font_get_hb_font(font);
    if (!hbFont) return false;
    hb_face_t* face = hb_font_get_face(hbFont);
    hb_codepoint_t space = 0;
    if (!hb_font_get_nominal_glyph(hbFont, ' ', &space) || hb_ot_layout_has_glyph_classes(face)) return false;
    for (const char* tag : {"kern", "kerx", "morx", "mort", "trak"}) {
        hb_blob_t* table = hb_face_reference_table(face, hb_tag_from_string(tag, 4));
        const unsigned length = hb_blob_get_length(table);
        hb_blob_destroy(table);
        if (length > 0) return false;
    }
    bool reached = false;
    hb_set_t* sets[4] = {hb_set_create(), hb_set_create(), hb_set_create(), hb_set_create()};
    for (hb_tag_t table : {HB_OT_TAG_GSUB, HB_OT_TAG_GPOS}) {
        const unsigned lookups = hb_ot_layout_table_get_lookup_count(face, table);
        for (unsigned i = 0; i < lookups && !reached; ++i) {
            for (hb_set_t* set : sets) hb_set_clear(set);
            hb_ot_layout_lookup_collect_glyphs(face, table, i, sets[0], sets[1], sets[2], sets[3]);
            for (hb_set_t* set : sets) reached = reached || hb_set_has(set, space);
        }
    }
    for (hb_set_t* set : sets) hb_set_destroy(set);
    return !reached;
}

const CatalogFace* FindCatalogFace(FontBackend& backend, const FontFace& face) {
    for (const CatalogFace& candidate : backend.Family(face.family.GetUTF8String())) {
        if (candidate.face.file == face.file && candidate.face.faceIndex == face.faceIndex) return &candidate;
    }
    return nullptr;
}

}  // namespace

// The glyphs of words already shaped, by face, analysis and text.
struct TextShaper::WordCache {
    // Words beyond these are shaped afresh after the cache empties: the
    // words a job repeats come back at once, the numbers it does not repeat
    // keep no memory.
    static constexpr std::size_t kLimit = 8192;
    struct Face {
        uint32_t id;
        bool spaceBreaks;
        PangoFont* font;  // held
    };
    ~WordCache() {
        for (auto& [described, face] : faces) g_object_unref(face.font);
    }
    // By the font object itself (held, so that its address names no other)
    // with what else the shaping reads; languages are interned by Pango.
    std::map<std::tuple<PangoFont*, int, int, PangoLanguage*>, Face> faces;
    std::unordered_map<std::string, std::vector<RawGlyph>> words;  // by face id, text edges and word
    std::string key;  // the word being looked up
};

// A paragraph is shaped and then broken: its conversion serves both.
struct TextShaper::Converted {
    std::u16string text;
    Utf8Text utf8;
    bool valid = false;

    const Utf8Text& Of(std::u16string_view in) {
        if (!valid || in != text) {
            text.assign(in);
            utf8.Assign(in);
            valid = true;
        }
        return utf8;
    }
};

TextShaper::TextShaper(FontCatalog& catalog) : catalog_(catalog), converted_(std::make_unique<Converted>()) {}
TextShaper::~TextShaper() = default;

namespace {

// The item's glyphs. A left-to-right Latin (or common) item of a face whose
// shaping stops at spaces is shaped by words (each with the spaces after
// it): a word met before takes its glyphs from `cache`.
void ShapeItemGlyphs(const Utf8Text& utf8, const PangoItem* item,
                     TextShaper::WordCache* cache, std::vector<RawGlyph>& out) {
    const PangoAnalysis& analysis = item->analysis;
    const bool plain = cache && analysis.level % 2 == 0 && analysis.font &&
                       (analysis.script == PANGO_SCRIPT_LATIN || analysis.script == PANGO_SCRIPT_COMMON);
    const TextShaper::WordCache::Face* face = nullptr;  // null: shaped whole
    if (plain) {
        const auto described = std::make_tuple(analysis.font, int(analysis.script), int(analysis.gravity),
                                               analysis.language);
        auto known = cache->faces.find(described);
        if (known == cache->faces.end()) {
            const TextShaper::WordCache::Face entry{uint32_t(cache->faces.size()), SpaceBreaksShaping(analysis.font),
                                                    PANGO_FONT(g_object_ref(analysis.font))};
            known = cache->faces.emplace(described, entry).first;
        }
        if (known->second.spaceBreaks) face = &known->second;
    }
    const char* bytes = utf8.bytes.data();
    // Marks take their classes from the text: a lookup that passes over base
    // glyphs could join the marks of two words.
    for (const char* c = bytes + item->offset; face && c < bytes + item->offset + item->length;
         c = g_utf8_next_char(c))
        if (g_unichar_ismark(g_utf8_get_char(c))) face = nullptr;
    if (!face) {
        ShapeRange(utf8, item->offset, item->length, &analysis, 0, out);
        return;
    }
    const int total = int(utf8.bytes.size()), end = item->offset + item->length;
    std::string& key = cache->key;
    for (int at = item->offset; at < end;) {
        int stop = at;
        while (stop < end && bytes[stop] != ' ') ++stop;
        while (stop < end && bytes[stop] == ' ') ++stop;
        {
            // The paragraph's start and end shape otherwise (marks there
            // stand on their own); other text beside the word is context
            // that these scripts' shaping does not read.
            key.assign(reinterpret_cast<const char*>(&face->id), sizeof face->id);
            key.push_back(char('0' + (at == 0) + 2 * (stop == total)));
            key.append(bytes + at, std::size_t(stop - at));
            auto found = cache->words.find(key);
            if (found == cache->words.end()) {
                if (cache->words.size() >= TextShaper::WordCache::kLimit) cache->words.clear();
                std::vector<RawGlyph> glyphs;
                ShapeRange(utf8, at, stop - at, &analysis, 0, glyphs);
                found = cache->words.emplace(key, std::move(glyphs)).first;
            }
            for (RawGlyph glyph : found->second) {
                glyph.cluster += at - item->offset;
                out.push_back(glyph);
            }
        }
        at = stop;
    }
}

void ShapeItem(FontBackend& backend, const Utf8Text& utf8, const PangoItem* item, const ShapeSpan& span,
               int32_t spanIndex, TextShaper::WordCache* cache, std::vector<ShapedPiece>& pieces) {
    ShapedPiece piece;
    piece.start = utf8.unitOfByte[std::size_t(item->offset)];
    piece.length = utf8.unitOfByte[std::size_t(item->offset + item->length)] - piece.start;
    piece.span = spanIndex;
    piece.size = span.size;
    const FontFace& used = backend.FaceOfPangoFont(item->analysis.font);
    piece.face = (!used.IsValid() || (used.file == span.face.file && used.faceIndex == span.face.faceIndex))
                     ? span.face
                     : used;
    std::vector<RawGlyph> glyphs;
    glyphs.reserve(std::size_t(std::max(item->num_chars, 0)));
    ShapeItemGlyphs(utf8, item, used.IsValid() ? cache : nullptr, glyphs);
    const PMReal scale = span.size / (PMReal(kReferenceSize) * PANGO_SCALE);
    piece.glyphs.reserve(glyphs.size());
    for (const RawGlyph& info : glyphs) {
        ShapedGlyph glyph;
        if (info.glyph == PANGO_GLYPH_EMPTY) {
            glyph.glyph = -1;
        } else if (info.glyph & PANGO_GLYPH_UNKNOWN_FLAG) {
            glyph.glyph = 0;  // the face's missing-glyph shape
        } else {
            glyph.glyph = int32_t(info.glyph);
        }
        glyph.advance = info.geometry.width * scale;
        glyph.xOffset = info.geometry.x_offset * scale;
        glyph.yOffset = info.geometry.y_offset * scale;
        glyph.textIndex = utf8.unitOfByte[std::size_t(item->offset + info.cluster)];
        piece.glyphs.push_back(glyph);
    }
    pieces.push_back(std::move(piece));
}

}  // namespace

std::vector<ShapedPiece> TextShaper::Shape(std::u16string_view text, const std::vector<ShapeSpan>& spans) {
    std::vector<ShapedPiece> pieces;
    FontBackend& backend = catalog_.Backend();
    if (!backend.context) return pieces;
    const Utf8Text& utf8 = converted_->Of(text);
    WordCache* cache = nullptr;
    if (SessionWorkCaches().shaping) {
        if (!words_) words_ = std::make_unique<WordCache>();
        cache = words_.get();
    }
    for (std::size_t s = 0; s < spans.size(); ++s) {
        const ShapeSpan& span = spans[s];
        if (span.length <= 0 || span.start < 0 || std::size_t(span.start + span.length) > text.size()) continue;
        const CatalogFace* face = FindCatalogFace(backend, span.face);
        const int byteStart = utf8.byteOfUnit[std::size_t(span.start)];
        const int byteEnd = utf8.byteOfUnit[std::size_t(span.start + span.length)];
        std::unique_ptr<PangoAttrList, AttrListDeleter> attrs(pango_attr_list_new());
        PangoAttribute* attr = nullptr;
        if (face) {
            attr = pango_attr_font_desc_new(backend.DescriptionOf(*face, kReferenceSize));
        } else {
            PangoFontDescription* description = pango_font_description_from_string(FontCatalog::kDefaultFamily);
            pango_font_description_set_absolute_size(description, double(kReferenceSize) * PANGO_SCALE);
            attr = pango_attr_font_desc_new(description);
            pango_font_description_free(description);
        }
        attr->start_index = guint(byteStart);
        attr->end_index = guint(byteEnd);
        pango_attr_list_insert(attrs.get(), attr);
        GList* items = pango_itemize(backend.context, utf8.bytes.data(), byteStart, byteEnd - byteStart, attrs.get(),
                                     nullptr);
        for (GList* link = items; link; link = link->next) {
            ShapeItem(backend, utf8, static_cast<PangoItem*>(link->data), span, int32_t(s), cache, pieces);
        }
        g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));
    }
    return pieces;
}

bool IsWhiteUnit(std::u16string_view text, std::size_t i) {
    if (i >= text.size()) return false;
    char32_t c = text[i];
    if (c >= 0xDC00 && c <= 0xDFFF) return false;  // the second unit of a pair, or unpaired
    if (c >= 0xD800 && c <= 0xDBFF) {
        if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
        c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    }
    // Breaking marks white what GLib classes as space.
    return !IsHiddenControl(c) && g_unichar_isspace(gunichar(c));
}

std::vector<CharBreak> TextShaper::Breaks(std::u16string_view text) {
    std::vector<CharBreak> breaks(text.size());
    if (text.empty()) return breaks;
    const Utf8Text& utf8 = converted_->Of(text);
    const std::size_t chars = utf8.unitOfChar.size() - 1;
    std::vector<PangoLogAttr> attrs(chars + 1);
    pango_get_log_attrs(utf8.bytes.data(), int(utf8.bytes.size()), -1, pango_language_from_string("en"),
                        attrs.data(), int(attrs.size()));
    for (std::size_t c = 0; c < chars; ++c) {
        CharBreak& b = breaks[std::size_t(utf8.unitOfChar[c])];
        b.breakBefore = attrs[c].is_line_break;
        b.white = attrs[c].is_white;
    }
    return breaks;
}

PMReal TextShaper::Width(const FontFace& face, PMReal size, std::u16string_view text) {
    PMReal width = 0;
    for (const ShapedPiece& piece : Shape(text, {ShapeSpan{0, int32_t(text.size()), face, size}})) {
        for (const ShapedGlyph& glyph : piece.glyphs) width += glyph.advance;
    }
    return width;
}

}  // namespace host
