/*
 * Shapes UTF-16 text with Pango and reports glyphs, advances and line-break opportunities by the
 * caller's own UTF-16 indexes. The text is first turned into UTF-8 with lookup tables both ways.
 * Shape then has Pango split a span into items of one font and makes one ShapedPiece of an item,
 * while Breaks asks for the character attributes of text converted the same way. Shaping needs the
 * backend's Pango context; without it Shape gives no pieces. Width is a sum over what Shape
 * returns.
 */
#include "TextShaper.h"

#include <pango/pango.h>

#include <algorithm>
#include <memory>
#include <string>

#include "FontBackend.h"
#include "FontCatalog.h"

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

    // Walks the text one character at a time and fills the three tables in step. For "a" followed
    // by U+1F600 (units 0, 1 and 2) the bytes number 1 + 4 = 5: unitOfByte is 0,1,1,1,1,3,
    // byteOfUnit is 0,1,1,5 and unitOfChar is 0,1,3.
    explicit Utf8Text(std::u16string_view text) {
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
            // The second half of a pair points at the first byte of its character, so a span edge
            // that falls inside a pair still lands on a character boundary of the UTF-8 text.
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
        // The closing entries let an exclusive end index be looked up like a start, without a
        // special case at the end of the text.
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

// Matches by font file and face index within the family. Null makes Shape fall back to the default
// family.
const CatalogFace* FindCatalogFace(FontBackend& backend, const FontFace& face) {
    for (const CatalogFace& candidate : backend.Family(face.family.GetUTF8String())) {
        if (candidate.face.file == face.file && candidate.face.faceIndex == face.faceIndex) return &candidate;
    }
    return nullptr;
}

// Turns one Pango item into one piece. The item's offset counts bytes from the start of the whole
// text, so the tables of `utf8` apply to it directly.
void ShapeItem(FontBackend& backend, const Utf8Text& utf8, const PangoItem* item, const ShapeSpan& span,
               int32_t spanIndex, std::vector<ShapedPiece>& pieces) {
    std::unique_ptr<PangoGlyphString, GlyphStringDeleter> glyphs(pango_glyph_string_new());
    // The whole text goes along as context, so letters at an item's edge can take the form their
    // neighbours call for.
    pango_shape_with_flags(utf8.bytes.data() + item->offset, item->length, utf8.bytes.data(),
                           int(utf8.bytes.size()), &item->analysis, glyphs.get(), PANGO_SHAPE_NONE);
    ShapedPiece piece;
    piece.start = utf8.unitOfByte[std::size_t(item->offset)];
    piece.length = utf8.unitOfByte[std::size_t(item->offset + item->length)] - piece.start;
    piece.span = spanIndex;
    piece.size = span.size;
    FontFace used = backend.FaceOfPangoFont(item->analysis.font);
    // Pango may have put in another font for characters the asked one lacks. The piece names that
    // font only when it is known and differs in file or index; otherwise it keeps the span's own
    // face.
    piece.face = (!used.IsValid() || (used.file == span.face.file && used.faceIndex == span.face.faceIndex))
                     ? span.face
                     : used;
    // From Pango units at the reference size to the span's size: at size 12, a width of 1048576
    // units is 1024 of 2048 pixels, which gives 6.
    const PMReal scale = span.size / (PMReal(kReferenceSize) * PANGO_SCALE);
    for (int i = 0; i < glyphs->num_glyphs; ++i) {
        const PangoGlyphInfo& info = glyphs->glyphs[i];
        ShapedGlyph glyph;
        // An empty glyph draws nothing but stays in the list, since its advance and text index
        // still count.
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
        // log_clusters holds byte offsets within the item, hence the added item offset. Glyphs of
        // one cluster share a text index.
        glyph.textIndex = utf8.unitOfByte[std::size_t(item->offset + glyphs->log_clusters[i])];
        piece.glyphs.push_back(glyph);
    }
    pieces.push_back(std::move(piece));
}

}  // namespace

std::vector<ShapedPiece> TextShaper::Shape(std::u16string_view text, const std::vector<ShapeSpan>& spans) {
    std::vector<ShapedPiece> pieces;
    FontBackend& backend = catalog_.Backend();
    if (!backend.context) return pieces;
    const Utf8Text utf8(text);
    for (std::size_t s = 0; s < spans.size(); ++s) {
        const ShapeSpan& span = spans[s];
        // A span that is empty or reaches outside the text is skipped, which keeps the table
        // lookups below in range. Pieces carry the span's index, so skipped spans don't shift the
        // numbering.
        if (span.length <= 0 || span.start < 0 || std::size_t(span.start + span.length) > text.size()) continue;
        const CatalogFace* face = FindCatalogFace(backend, span.face);
        const int byteStart = utf8.byteOfUnit[std::size_t(span.start)];
        const int byteEnd = utf8.byteOfUnit[std::size_t(span.start + span.length)];
        std::unique_ptr<PangoAttrList, AttrListDeleter> attrs(pango_attr_list_new());
        PangoFontDescription* description = nullptr;
        if (face) {
            description = backend.DescriptionOf(*face, kReferenceSize);
        } else {
            description = pango_font_description_from_string(FontCatalog::kDefaultFamily);
            pango_font_description_set_absolute_size(description, double(kReferenceSize) * PANGO_SCALE);
        }
        // The attribute keeps its own copy of the description, which is therefore freed at once;
        // the list takes over the attribute when it is inserted.
        PangoAttribute* attr = pango_attr_font_desc_new(description);
        pango_font_description_free(description);
        attr->start_index = guint(byteStart);
        attr->end_index = guint(byteEnd);
        pango_attr_list_insert(attrs.get(), attr);
        GList* items = pango_itemize(backend.context, utf8.bytes.data(), byteStart, byteEnd - byteStart, attrs.get(),
                                     nullptr);
        // Items come in logical order, so the pieces of a span follow the text even where its
        // direction changes.
        for (GList* link = items; link; link = link->next) {
            ShapeItem(backend, utf8, static_cast<PangoItem*>(link->data), span, int32_t(s), pieces);
        }
        g_list_free_full(items, reinterpret_cast<GDestroyNotify>(pango_item_free));
    }
    return pieces;
}

std::vector<CharBreak> TextShaper::Breaks(std::u16string_view text) {
    std::vector<CharBreak> breaks(text.size());
    if (text.empty()) return breaks;
    const Utf8Text utf8(text);
    const std::size_t chars = utf8.unitOfChar.size() - 1;
    // Pango wants one entry more than there are characters, for the position after the last one.
    // The loop below leaves that entry out.
    std::vector<PangoLogAttr> attrs(chars + 1);
    pango_get_log_attrs(utf8.bytes.data(), int(utf8.bytes.size()), -1, pango_language_from_string("en"),
                        attrs.data(), int(attrs.size()));
    for (std::size_t c = 0; c < chars; ++c) {
        // Results go to the first unit of a character; the second half of a surrogate pair keeps
        // the default CharBreak.
        CharBreak& b = breaks[std::size_t(utf8.unitOfChar[c])];
        b.breakBefore = attrs[c].is_line_break;
        b.white = attrs[c].is_white;
    }
    return breaks;
}

// Shapes the text as a single span and adds up the advances. Empty text makes an empty span, which
// Shape skips, so the width is 0.
PMReal TextShaper::Width(const FontFace& face, PMReal size, std::u16string_view text) {
    PMReal width = 0;
    for (const ShapedPiece& piece : Shape(text, {ShapeSpan{0, int32_t(text.size()), face, size}})) {
        for (const ShapedGlyph& glyph : piece.glyphs) width += glyph.advance;
    }
    return width;
}

}  // namespace host
