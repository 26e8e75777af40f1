/*
 * Draws text with Pango on a Cairo PDF surface that holds one page. Create opens the surface and
 * its drawing context, SetFont stores the font and style bits for later writes, and each write
 * builds a new layout from them, draws it and releases it. Finish ends the page, writes the file
 * out and reports the surface's final status. After Finish the context is gone, so no more text
 * may be written and Finish may not be called again.
 */
#include "TextStampPage.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

namespace textstamp {

// Owns the Cairo and Pango objects. Finish sets surface and cr to null after releasing them, so
// the destructor does not release them twice; the font stays until the end.
struct TextStampPage::Impl {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    PangoFontDescription* font = nullptr;
    uint32_t styleBits = 0;

    ~Impl() {
        if (font) pango_font_description_free(font);
        if (cr) cairo_destroy(cr);
        if (surface) cairo_surface_destroy(surface);
    }
};

namespace {

PangoWeight WeightOf(uint32_t bits) {
    // The weight is the top 12 bits: 0x2BC00000 gives 700, bold. 0 means no weight was given and
    // reads as normal; other values are held within 100 to 1000, so 50 becomes 100.
    const uint32_t weight = bits >> 20;
    if (weight == 0) return PANGO_WEIGHT_NORMAL;
    return static_cast<PangoWeight>(weight < 100 ? 100 : weight > 1000 ? 1000 : weight);
}

PangoStretch StretchOf(uint32_t bits) {
    const uint32_t width = (bits >> 8) & 0xF;
    if (width < 1 || width > 9) return PANGO_STRETCH_NORMAL;
    // Width classes count from 1 and Pango's values from ultra-condensed, so class 5 lands on
    // PANGO_STRETCH_NORMAL. 0 and 10 to 15 are no class and also read as normal.
    return static_cast<PangoStretch>(PANGO_STRETCH_ULTRA_CONDENSED + (width - 1));
}

// The caller must release the returned layout with g_object_unref. The font is taken by reference
// so that a default made here is kept in Impl, used again and freed there.
PangoLayout* MakeLayout(cairo_t* cr, PangoFontDescription*& font, uint32_t styleBits, const std::string& utf8) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    if (!font) font = pango_font_description_from_string("Sans 12");
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, utf8.c_str(), static_cast<int>(utf8.size()));
    PangoAttrList* attrs = pango_attr_list_new();
    // Underline and strike-through are not part of a font description, so they are set as
    // attributes over the whole text. Double underline wins when both bits are set, as in 0x24.
    if (styleBits & 0x20) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_DOUBLE));
    else if (styleBits & 0x4) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
    if (styleBits & 0x8) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
    pango_layout_set_attributes(layout, attrs);
    // The layout holds its own reference to the list, so this one is given up.
    pango_attr_list_unref(attrs);
    return layout;
}

}  // namespace

TextStampPage::TextStampPage(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TextStampPage::~TextStampPage() = default;

std::unique_ptr<TextStampPage> TextStampPage::Create(const std::string& path, double width, double height,
                                                     std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->surface = cairo_pdf_surface_create(path.c_str(), width, height);
    // Cairo reports failure through the surface's status, not with a null pointer.
    if (cairo_surface_status(impl->surface) != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(cairo_surface_status(impl->surface));
        return nullptr;
    }
    impl->cr = cairo_create(impl->surface);
    cairo_set_source_rgb(impl->cr, 0, 0, 0);
    // The constructor is private, so std::make_unique cannot be used here.
    return std::unique_ptr<TextStampPage>(new TextStampPage(std::move(impl)));
}

void TextStampPage::SetFont(const std::string& family, uint32_t styleBits, double size) {
    if (impl_->font) pango_font_description_free(impl_->font);
    impl_->font = pango_font_description_new();
    pango_font_description_set_family(impl_->font, family.c_str());
    // An absolute size is in the page's own units, with no scaling by screen resolution: size 20
    // becomes 20 * 1024 = 20480 Pango units. A size of 0 or less becomes 12.
    pango_font_description_set_absolute_size(impl_->font, (size > 0 ? size : 12) * PANGO_SCALE);
    pango_font_description_set_style(impl_->font, (styleBits & 0x1) ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_font_description_set_weight(impl_->font, WeightOf(styleBits));
    pango_font_description_set_stretch(impl_->font, StretchOf(styleBits));
    impl_->styleBits = styleBits;
}

void TextStampPage::WriteText(double x, double y, const std::string& utf8) {
    PangoLayout* layout = MakeLayout(impl_->cr, impl_->font, impl_->styleBits, utf8);
    const double baseline = pango_layout_get_baseline(layout) / double(PANGO_SCALE);
    // Pango draws from the layout's top-left corner, so the start is moved up by the first line's
    // baseline. With a baseline of 18 and y = 100, the layout starts at 82.
    cairo_move_to(impl_->cr, x, y - baseline);
    pango_cairo_show_layout(impl_->cr, layout);
    g_object_unref(layout);
}

void TextStampPage::WriteBoxText(double left, double top, double width, double height, int align,
                                 const std::string& utf8) {
    PangoLayout* layout = MakeLayout(impl_->cr, impl_->font, impl_->styleBits, utf8);
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    // Breaks between words where possible, and inside a word that is wider than the box.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    // Values other than 1 and 2 are set left, among them 3, which also turns on justification
    // below.
    pango_layout_set_alignment(layout, align == 1 ? PANGO_ALIGN_CENTER : align == 2 ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT);
    pango_layout_set_justify(layout, align == 3);
    // The height does not limit the layout; text below the box is cut by the clip. Save and
    // restore keep that clip from cutting later writes.
    cairo_save(impl_->cr);
    cairo_rectangle(impl_->cr, left, top, width, height);
    cairo_clip(impl_->cr);
    cairo_move_to(impl_->cr, left, top);
    pango_cairo_show_layout(impl_->cr, layout);
    cairo_restore(impl_->cr);
    g_object_unref(layout);
}

bool TextStampPage::Finish(std::string& error) {
    cairo_show_page(impl_->cr);
    cairo_destroy(impl_->cr);
    impl_->cr = nullptr;
    cairo_surface_finish(impl_->surface);
    // Read after the surface is finished, so that errors in writing the file are seen, and before
    // the surface is released.
    const cairo_status_t status = cairo_surface_status(impl_->surface);
    cairo_surface_destroy(impl_->surface);
    impl_->surface = nullptr;
    if (status != CAIRO_STATUS_SUCCESS) {
        error = cairo_status_to_string(status);
        return false;
    }
    return true;
}

}  // namespace textstamp
