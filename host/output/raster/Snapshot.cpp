/*
 * Draws an area of a spread into memory as packed RGB pixels, and writes such pixels out as an
 * uncompressed TIFF. RenderSnapshot checks its input, lets the page renderer draw through a cairo
 * port onto a white surface, and copies the result into an RgbRaster. WriteBaselineTiff takes that
 * raster and computes every file offset before it writes the first byte, so its writes must keep
 * exactly to the layout computed.
 */
#include "Snapshot.h"

#include <cmath>

#include <cairo.h>

#include "CairoPort.h"
#include "DrawEventDispatcher.h"
#include "LayoutModel.h"
#include "PageRenderer.h"

namespace host::raster {
namespace {

// Split by shifts, so the file is little-endian whatever the machine's own byte order.
void Le16(MemoryWriteStream* s, uint16_t v) {
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    s->Write(b, 2);
}
void Le32(MemoryWriteStream* s, uint32_t v) {
    const uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    s->Write(b, 4);
}

}  // namespace

bool RenderSnapshot(IDataBase* db, UID spread, const PMRect& area, double ppi, RgbRaster* out, std::string* error) {
    auto fail = [error](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (!layout::IsSpread(db, spread)) return fail("no spread to draw");
    // Written as !(ppi > 0) so that NaN is refused as well.
    if (!(ppi > 0) || !std::isfinite(ppi) || area.Width() <= 0 || area.Height() <= 0) return fail("an empty area");
    const double scale = ppi / 72.0;
    // Part pixels round up, but the small allowance keeps rounding noise from adding one: 612
    // points at 300 ppi should be 2550 pixels, even if the product lands a hair above.
    const double w = std::ceil(area.Width() * scale - 1e-9), h = std::ceil(area.Height() * scale - 1e-9);
    // Tested while still double, because converting an out-of-range value to int is undefined.
    // 32767 is the longest side cairo's image surfaces take.
    if (!(w * h <= double(kMaxSnapshotPixels)) || w > 32767 || h > 32767) return fail("the snapshot is too large");
    const int width = static_cast<int>(w), height = static_cast<int>(h);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return fail("no memory for the snapshot");
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    // Applied to points before the scale: with a left edge of 100 at 144 ppi, x = 110 lands on
    // pixel (110 - 100) * 2 = 20.
    cairo_translate(cr, -area.Left(), -area.Top());
    {
        // The port, hook and renderer end with this block, while the context they draw on still
        // exists.
        CairoPort port(cr);
        RenderOptions options;
        options.printing = false;
        // A preview: the draw events go out without the output flag, and no
        // page is being printed.
        DispatchingDrawHook hook(SessionDrawEventDispatcher(), UIDRef(), false);
        PageRenderer renderer(db, &port, &hook, options);
        // The spread as it shows: its pages' master items, then its own.
        renderer.RenderSpread(spread);
    }
    cairo_destroy(cr);
    // Cairo requires a flush before its pixels are read directly.
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    out->width = width;
    out->height = height;
    out->ppi = ppi;
    out->rgb.resize(std::size_t(width) * height * 3);
    uint8_t* to = out->rgb.data();
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by stride, which may exceed the width's bytes. Each pixel is a native
        // 32-bit number with red in bits 16 to 23, so 0x00FF8040 gives 255, 128, 64.
        const auto* row = reinterpret_cast<const uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            *to++ = uint8_t(p >> 16), *to++ = uint8_t(p >> 8), *to++ = uint8_t(p);
        }
    }
    cairo_surface_destroy(surface);
    return true;
}

bool WriteBaselineTiff(const RgbRaster& r, MemoryWriteStream* s) {
    const uint64_t pixels = uint64_t(r.width) * uint64_t(r.height) * 3;
    // Refuses before anything is written; the size limit keeps the offsets below within 32 bits.
    if (r.width <= 0 || r.height <= 0 || r.rgb.size() != pixels || pixels > 0xFFFFFFF0u - 4096) return false;
    // Header, pixels, then the directory and its values.
    constexpr uint16_t kEntries = 12;
    const uint32_t pixelsAt = 8;
    // Offsets count from the file's start, so the stream should be empty on entry. A 1 x 1 raster
    // has 3 pixel bytes and one of padding, which puts the directory at 12 and the values at 12 +
    // 2 + 144 + 4 = 162.
    const uint32_t ifdAt = pixelsAt + uint32_t(pixels) + (pixels & 1);
    const uint32_t valuesAt = ifdAt + 2 + kEntries * 12 + 4;
    const uint32_t bitsAt = valuesAt, xresAt = valuesAt + 6, yresAt = valuesAt + 14;
    s->Write("II*\0", 4);
    Le32(s, ifdAt);
    s->Write(r.rgb.data(), r.rgb.size());
    if (pixels & 1) s->Write("\0", 1);  // the directory starts on a word boundary
    // A value that fits in four bytes stands in the entry itself, a single short in the first two;
    // otherwise the field holds an offset.
    auto entry = [s](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        Le16(s, tag), Le16(s, type), Le32(s, count);
        if (type == 3 && count == 1) Le16(s, uint16_t(value)), Le16(s, 0);
        else Le32(s, value);
    };
    // kEntries must equal the number of entry calls, since valuesAt depends on it, and TIFF wants
    // the tags ascending.
    Le16(s, kEntries);
    entry(256, 4, 1, uint32_t(r.width));    // width
    entry(257, 4, 1, uint32_t(r.height));   // length
    entry(258, 3, 3, bitsAt);               // 8, 8, 8 bits
    entry(259, 3, 1, 1);                    // no compression
    entry(262, 3, 1, 2);                    // RGB
    entry(273, 4, 1, pixelsAt);             // the strip
    entry(277, 3, 1, 3);                    // samples per pixel
    entry(278, 4, 1, uint32_t(r.height));   // one strip
    entry(279, 4, 1, uint32_t(pixels));
    entry(282, 5, 1, xresAt);
    entry(283, 5, 1, yresAt);
    entry(296, 3, 1, 2);                    // inches
    // No further directory follows.
    Le32(s, 0);
    Le16(s, 8), Le16(s, 8), Le16(s, 8);
    // Resolutions are fractions over 1000, which keeps three decimals: 72.5 becomes 72500/1000.
    const uint32_t ppi = static_cast<uint32_t>(std::lround(r.ppi * 1000));
    Le32(s, ppi), Le32(s, 1000), Le32(s, ppi), Le32(s, 1000);
    return true;
}

}  // namespace host::raster
