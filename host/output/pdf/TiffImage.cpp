/*
 * Decodes the first image of a TIFF held in memory, trying a strict parser of its own before
 * libtiff. The parser reads the tags into a map, checks them, unpacks the strips one after another
 * into a single buffer, then undoes the predictor, splits off alpha and inverts white-is-zero
 * grey, in that order. Its refusal text steers what follows: damage ends the attempt, while an
 * unsupported kind goes to libtiff, which reads the same bytes through callbacks. Both decoders
 * build a local picture and move it out on success, so a refused attempt leaves the caller's image
 * untouched.
 */
#include "TiffImage.h"

#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace host::pdf {

namespace {

// Reads 16-bit and 32-bit numbers in the file's byte order. U16 and U32 check nothing, so callers
// ask Has first; the data is held by reference and must outlive the reader.
class Reader {
public:
    Reader(const std::string& data, bool big) : data_(data), big_(big) {}
    // Compares n with what is left rather than adding at + n, which could wrap for huge values.
    bool Has(uint64_t at, uint64_t n) const { return at <= data_.size() && n <= data_.size() - at; }
    uint32_t U16(uint64_t at) const {
        const auto b = [&](uint64_t k) { return uint32_t(uint8_t(data_[k])); };
        return big_ ? b(at) << 8 | b(at + 1) : b(at + 1) << 8 | b(at);
    }
    uint32_t U32(uint64_t at) const {
        return big_ ? U16(at) << 16 | U16(at + 2) : U16(at + 2) << 16 | U16(at);
    }

private:
    const std::string& data_;
    bool big_;
};

using Values = std::vector<uint32_t>;

// The IFD's entries by tag, each as its values (BYTE, SHORT, LONG only).
bool ReadDirectory(const std::string& data, const Reader& r, uint32_t ifd, std::map<uint32_t, Values>* tags) {
    if (!r.Has(ifd, 2)) return false;
    const uint32_t count = r.U16(ifd);
    if (count > 4096 || !r.Has(ifd + 2, uint64_t(count) * 12)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const uint64_t entry = ifd + 2 + uint64_t(i) * 12;
        const uint32_t tag = r.U16(entry), type = r.U16(entry + 2), n = r.U32(entry + 4);
        // Bytes per value: 1 for BYTE, 2 for SHORT, 4 for LONG. Empty entries are skipped as well,
        // so each stored list has a first value, which First relies on.
        const uint32_t size = type == 1 ? 1 : type == 3 ? 2 : type == 4 ? 4 : 0;
        if (size == 0 || n == 0) continue;  // types the baseline tags here do not use
        if (n > (1u << 24)) return false;
        const uint64_t bytes = uint64_t(n) * size;
        // Values of up to 4 bytes sit in the entry itself, longer ones at the offset stored there:
        // two SHORTs (4 bytes) are inline, three (6 bytes) are not.
        const uint64_t at = bytes <= 4 ? entry + 8 : r.U32(entry + 8);
        if (!r.Has(at, bytes)) return false;
        Values values(n);
        for (uint32_t k = 0; k < n; ++k) {
            const uint64_t p = at + uint64_t(k) * size;
            values[k] = size == 1 ? uint8_t(data[p]) : size == 2 ? r.U16(p) : r.U32(p);
        }
        (*tags)[tag] = std::move(values);
    }
    return true;
}

// Unpacks runs led by a signed count byte n: 0 to 127 copies the next n + 1 bytes, -1 to -127
// repeats the next byte 1 - n times, and -128 does nothing. So FE 41 is n = -2 and gives 41 41 41.
// `want` is the total size of `out`, earlier strips included; the last run may overshoot it, and
// input that ends early still returns true, so the caller checks the size.
bool PackBits(const std::string& in, std::string* out, std::size_t want) {
    std::size_t i = 0;
    while (i < in.size() && out->size() < want) {
        const int n = int8_t(in[i++]);
        if (n >= 0) {
            if (in.size() - i < std::size_t(n) + 1) return false;
            out->append(in, i, std::size_t(n) + 1);
            i += std::size_t(n) + 1;
        } else if (n != -128) {
            if (i >= in.size()) return false;
            out->append(std::size_t(1 - n), in[i++]);
        }
    }
    return true;
}

// Unpacks codes of 9 to 12 bits, highest bit first, where 256 clears the table and 257 ends the
// data. Each code after the first since a clear adds one entry: the previous string plus the first
// byte of the current one. As in PackBits, `want` counts the whole of `out`, and stopping short of
// it is left for the caller to notice.
bool Lzw(const std::string& in, std::string* out, std::size_t want) {
    std::vector<std::string> table;
    auto reset = [&] {
        // Slots 256 and 257 stay empty so that the first new string gets code 258.
        table.assign(258, std::string());
        for (int k = 0; k < 256; ++k) table[std::size_t(k)] = std::string(1, char(k));
    };
    reset();
    uint64_t bitPos = 0;
    const uint64_t bits = uint64_t(in.size()) * 8;
    int width = 9;
    std::string previous;
    bool havePrevious = false;
    while (bitPos + uint64_t(width) <= bits && out->size() < want) {
        uint32_t code = 0;
        for (int b = 0; b < width; ++b, ++bitPos)
            code = code << 1 | ((uint8_t(in[std::size_t(bitPos >> 3)]) >> (7 - (bitPos & 7))) & 1);
        if (code == 257) break;
        if (code == 256) {
            reset();
            width = 9;
            havePrevious = false;
            continue;
        }
        std::string entry;
        if (code < table.size() && (code < 256 || !table[code].empty())) {
            entry = table[code];
            if (havePrevious) table.push_back(previous + entry[0]);
        } else if (code == table.size() && havePrevious) {
            // A code may name the entry that is just about to be made, which is then the previous
            // string plus its own first byte: after 65 (A), code 258 gives AA.
            entry = previous + previous[0];
            table.push_back(entry);
        } else {
            return false;
        }
        out->append(entry);
        previous = std::move(entry);
        havePrevious = true;
        // Codes widen one code early, as TIFF writers do.
        if (table.size() + 1 >= (std::size_t(1) << width) && width < 12) ++width;
        // The widening above comes at 511 entries for 9 bits, since 511 + 1 = 512. Twelve bits
        // reach code 4095 at most, so the data has to send a clear code before the table grows to
        // 4096 entries.
        if (table.size() >= 4096) return false;
    }
    return true;
}

// Unpacks one zlib stream onto the end of `out`. Here `want` is the size of this strip alone,
// unlike in PackBits and Lzw.
bool Inflate(const std::string& in, std::string* out, std::size_t want) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return false;
    const std::size_t start = out->size();
    out->resize(start + want);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out->data() + start);
    z.avail_out = uInt(want);
    const int result = inflate(&z, Z_FINISH);
    out->resize(start + (want - z.avail_out));
    inflateEnd(&z);
    // Z_BUF_ERROR is let through because a strip holding more than `want` fills the buffer before
    // its end; too little output is caught by the caller's size check.
    return result == Z_STREAM_END || result == Z_OK || result == Z_BUF_ERROR;
}

uint32_t First(const std::map<uint32_t, Values>& tags, uint32_t tag, uint32_t fallback) {
    auto found = tags.find(tag);
    return found == tags.end() ? fallback : found->second[0];
}

}  // namespace

// The baseline pictures, decoded here without a copy through libtiff (and
// CMYK kept as CMYK).
static bool DecodeBaselineTiff(const std::string& data, DecodedImage* image, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (data.size() < 8 || !(data.compare(0, 4, "II*\0", 4) == 0 || data.compare(0, 4, "MM\0*", 4) == 0))
        return fail("is no TIFF file");
    const Reader r(data, data[0] == 'M');
    std::map<uint32_t, Values> tags;
    if (!ReadDirectory(data, r, r.U32(4), &tags)) return fail("is a damaged TIFF file");
    const uint32_t width = First(tags, 256, 0), height = First(tags, 257, 0);
    // Without tag 262 the photometric becomes 99, which matches no colour model below, so this
    // decoder refuses the picture.
    const uint32_t compression = First(tags, 259, 1), photometric = First(tags, 262, 99);
    const uint32_t samples = First(tags, 277, 1), planar = First(tags, 284, 1), predictor = First(tags, 317, 1);
    // Capped at the height, since a file with a single strip may give a much larger number.
    const uint32_t rowsPerStrip = std::min(First(tags, 278, height), height);
    if (width == 0 || height == 0) return fail("is a TIFF file without a size");
    const uint64_t count = uint64_t(width) * height;
    if (count * 4 > (uint64_t(1) << 31)) return fail("is a TIFF file too large to place");
    if (tags.count(322) || !tags.count(273)) return fail("is a tiled TIFF file, which cannot be placed");
    if (tags.count(258))
        for (uint32_t bits : tags.at(258))
            if (bits != 8) return fail("is a TIFF file of other than 8 bits per sample");
    const int32_t components = photometric <= 1 ? 1 : photometric == 2 ? 3 : photometric == 5 ? 4 : 0;
    if (components == 0) return fail("is a TIFF file of a colour model that cannot be placed");
    if (photometric == 5 && First(tags, 332, 1) != 1) return fail("is a TIFF file with inks other than CMYK");
    // One sample beyond the colour counts as alpha only if tag 338 is present: RGB with 4 samples
    // and no such tag is refused here.
    const bool alpha = samples == uint32_t(components) + 1 && tags.count(338);
    if (samples != uint32_t(components) && !alpha) return fail("is a TIFF file with samples that cannot be placed");
    if (planar != 1) return fail("is a TIFF file with separate planes, which cannot be placed");
    if (compression != 1 && compression != 5 && compression != 8 && compression != 32946 && compression != 32773)
        return fail("is a TIFF file of a compression that cannot be placed");
    if (predictor != 1 && predictor != 2) return fail("is a TIFF file with a predictor that cannot be placed");
    const uint64_t rowBytes = uint64_t(width) * samples;
    const uint64_t total = rowBytes * height;
    if (total > (uint64_t(1) << 31)) return fail("is a TIFF file too large to place");

    const Values& offsets = tags.at(273);
    const Values counts = tags.count(279) ? tags.at(279) : Values();
    // The strips must cover the height exactly: 10 rows at 4 a strip need (10 + 3) / 4 = 3 strips,
    // the last with 10 - 8 = 2 rows. Each offset also needs its byte count from tag 279.
    if (counts.size() != offsets.size() || rowsPerStrip == 0 ||
        offsets.size() != (height + rowsPerStrip - 1) / rowsPerStrip)
        return fail("is a damaged TIFF file");
    std::string raw;
    raw.reserve(std::size_t(total));
    for (std::size_t s = 0; s < offsets.size(); ++s) {
        if (!r.Has(offsets[s], counts[s])) return fail("is a damaged TIFF file");
        const std::string strip = data.substr(offsets[s], counts[s]);
        const uint64_t rows = std::min<uint64_t>(rowsPerStrip, height - s * uint64_t(rowsPerStrip));
        const std::size_t want = std::size_t(rows * rowBytes);
        const std::size_t before = raw.size();
        bool ok = true;
        // PackBits and Lzw take the size `raw` should reach, Inflate the number of bytes to add.
        // Bytes beyond the strip's rows are cut off by the resize below, so that the next strip
        // starts at its own row.
        if (compression == 1) raw.append(strip, 0, std::min(strip.size(), want));
        else if (compression == 32773) ok = PackBits(strip, &raw, before + want);
        else if (compression == 5) ok = Lzw(strip, &raw, before + want);
        else ok = Inflate(strip, &raw, want);
        if (!ok || raw.size() < before + want) return fail("is a damaged TIFF file");
        raw.resize(before + want);
    }
    // Each byte holds the difference from the same sample of the pixel to its left, modulo 256, so
    // a row is summed from left to right on values already restored: grey 10, 5, 251 becomes 10,
    // 15, 10.
    if (predictor == 2)
        for (uint64_t y = 0; y < height; ++y)
            for (uint64_t x = samples; x < rowBytes; ++x) {
                char& c = raw[std::size_t(y * rowBytes + x)];
                c = char(uint8_t(c) + uint8_t(raw[std::size_t(y * rowBytes + x - samples)]));
            }
    DecodedImage out;
    out.width = int32_t(width);
    out.height = int32_t(height);
    out.components = components;
    if (alpha) {
        out.pixels.reserve(std::size_t(uint64_t(width) * height * uint64_t(components)));
        out.alpha.reserve(std::size_t(uint64_t(width) * height));
        for (uint64_t i = 0; i < uint64_t(width) * height; ++i) {
            out.pixels.append(raw, std::size_t(i * samples), std::size_t(components));
            out.alpha.push_back(raw[std::size_t(i * samples + uint64_t(components))]);
        }
    } else {
        out.pixels = std::move(raw);
    }
    // White-is-zero grey is turned over so that 0 is black. This has to follow the predictor,
    // which works on the stored values; alpha is left alone.
    if (photometric == 0)
        for (char& c : out.pixels) c = char(255 - uint8_t(c));
    *image = std::move(out);
    return true;
}

namespace {

// libtiff reads the picture from memory.
struct TiffMemory {
    const std::string* data;
    uint64_t at = 0;
};

tmsize_t TiffRead(thandle_t handle, void* buffer, tmsize_t size) {
    auto* m = static_cast<TiffMemory*>(handle);
    if (size <= 0 || m->at >= m->data->size()) return 0;
    const uint64_t n = std::min<uint64_t>(uint64_t(size), m->data->size() - m->at);
    std::memcpy(buffer, m->data->data() + m->at, std::size_t(n));
    m->at += n;
    return tmsize_t(n);
}
tmsize_t TiffWrite(thandle_t, void*, tmsize_t) { return 0; }
// A negative offset arrives as a huge unsigned number and the sum wraps to the right place: from
// 100, -20 gives 80. A position past the end is accepted, and TiffRead then returns 0.
toff_t TiffSeek(thandle_t handle, toff_t offset, int whence) {
    auto* m = static_cast<TiffMemory*>(handle);
    const uint64_t base = whence == SEEK_CUR ? m->at : whence == SEEK_END ? m->data->size() : 0;
    m->at = base + offset;
    return m->at;
}
int TiffClose(thandle_t) { return 0; }
toff_t TiffSize(thandle_t handle) { return static_cast<TiffMemory*>(handle)->data->size(); }
// 0 means that nothing is mapped, so libtiff fetches the data through TiffRead.
int TiffMap(thandle_t, void**, toff_t*) { return 0; }
void TiffUnmap(thandle_t, void*, toff_t) {}

// libtiff's first complaint is kept as the reason; nothing goes to stderr.
int TiffComplaint(TIFF*, void* userData, const char*, const char* format, va_list args) {
    auto* reason = static_cast<std::string*>(userData);
    if (reason && reason->empty()) {
        char text[512];
        std::vsnprintf(text, sizeof text, format, args);
        *reason = text;
    }
    // Returning 1 marks the message as handled, which keeps libtiff's global handler from printing
    // it.
    return 1;
}
int TiffWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

// What the baseline decoder refuses (more bits or fewer, palettes, fax and
// JPEG compression, tiles, planes) through libtiff's RGBA reader: 8 bits a
// sample, grey stays grey, everything else becomes RGB.
// `readable`: libtiff can read this kind of picture (a failure after that
// is damage).
bool DecodeTiffWithLibtiff(const std::string& data, DecodedImage* image, std::string* error, bool* readable) {
    // `memory` and `reason` are declared before `tiff` so that they are still alive when closing
    // it calls back into them.
    TiffMemory memory{&data};
    std::string reason;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, TiffComplaint, &reason);
    TIFFOpenOptionsSetWarningHandlerExtR(options, TiffWarning, nullptr);
    std::unique_ptr<TIFF, TiffCloser> tiff(TIFFClientOpenExt("picture", "rm", &memory, TiffRead, TiffWrite, TiffSeek,
                                                             TiffClose, TiffSize, TiffMap, TiffUnmap, options));
    TIFFOpenOptionsFree(options);
    const auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!tiff) return fail("is a damaged TIFF file" + (reason.empty() ? std::string() : " (" + reason + ")"));
    char refused[1024] = {0};
    if (!TIFFRGBAImageOK(tiff.get(), refused))
        return fail(std::string("is a TIFF file that cannot be placed (") + refused + ")");
    *readable = true;
    uint32_t width = 0, height = 0;
    uint16_t photometric = PHOTOMETRIC_RGB, samples = 1, extraCount = 0;
    // Will point into libtiff's own storage, valid only while `tiff` is open.
    uint16_t* extra = nullptr;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_PHOTOMETRIC, &photometric);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    if (width == 0 || height == 0) return fail("is a TIFF file without a size");
    const uint64_t count = uint64_t(width) * height;
    if (count * 4 > (uint64_t(1) << 31)) return fail("is a TIFF file too large to place");
    // libtiff reads a short uncompressed strip without a complaint: every
    // strip must hold its rows, inside the file.
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_COMPRESSION, &compression);
    if (compression == COMPRESSION_NONE && !TIFFIsTiled(tiff.get())) {
        uint32_t rowsPerStrip = height;
        TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        // Keeps zero out of the division below and lets a value above the height count as the
        // height.
        rowsPerStrip = std::clamp<uint32_t>(rowsPerStrip, 1, height);
        const uint32_t perPlane = (height + rowsPerStrip - 1) / rowsPerStrip;
        for (uint32_t strip = 0; strip < TIFFNumberOfStrips(tiff.get()); ++strip) {
            // With separate planes the strip numbers run through one plane after another: for 10
            // rows at 4 a strip, strip 5 is 5 % 3 = 2 within its plane and holds 2 rows.
            const uint32_t rows = std::min(rowsPerStrip, height - (strip % perPlane) * rowsPerStrip);
            const uint64_t at = TIFFGetStrileOffset(tiff.get(), strip);
            const uint64_t bytes = TIFFGetStrileByteCount(tiff.get(), strip);
            if (bytes < TIFFVStripSize64(tiff.get(), rows) || at > data.size() || bytes > data.size() - at)
                return fail("is a damaged TIFF file (a strip is cut short)");
        }
    }
    std::vector<uint32_t> raster(static_cast<std::size_t>(count));
    // Drops complaints left from opening the file, so that a failure below reports its own cause.
    reason.clear();
    if (!TIFFReadRGBAImageOriented(tiff.get(), width, height, raster.data(), ORIENTATION_TOPLEFT, 1))
        return fail("is a damaged TIFF file" + (reason.empty() ? std::string() : " (" + reason + ")"));
    // libtiff gives grey as equal red, green and blue with white-is-zero already turned over, so
    // one channel is enough and no inversion follows.
    const bool grey = (photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE) &&
                      samples - extraCount == 1;
    const bool alpha = extraCount > 0 && (extra[0] == EXTRASAMPLE_ASSOCALPHA || extra[0] == EXTRASAMPLE_UNASSALPHA);
    DecodedImage out;
    out.width = int32_t(width);
    out.height = int32_t(height);
    out.components = grey ? 1 : 3;
    out.pixels.resize(std::size_t(count) * std::size_t(out.components));
    if (alpha) out.alpha.resize(std::size_t(count));
    for (std::size_t i = 0; i < raster.size(); ++i) {
        const uint32_t p = raster[i];
        uint32_t rgb[3] = {TIFFGetR(p), TIFFGetG(p), TIFFGetB(p)};
        // For colour 64 at alpha 128 the division below gives (64 * 255 + 64) / 128 = 128. Alpha 0
        // is left out because it cannot be divided by, and 255 needs no change.
        const uint32_t a = TIFFGetA(p);
        // The RGBA reader premultiplies; the soft mask wants the colour whole.
        if (alpha && a > 0 && a < 255)
            for (uint32_t& c : rgb) c = std::min<uint32_t>(255, (c * 255 + a / 2) / a);
        if (grey) {
            out.pixels[i] = char(rgb[0]);
        } else {
            out.pixels[i * 3] = char(rgb[0]);
            out.pixels[i * 3 + 1] = char(rgb[1]);
            out.pixels[i * 3 + 2] = char(rgb[2]);
        }
        if (alpha) out.alpha[i] = char(a);
    }
    *image = std::move(out);
    return true;
}

}  // namespace

bool DecodeTiff(const std::string& data, DecodedImage* image, std::string* error) {
    // Compared word for word below, so the two texts there must stay the same as those in
    // DecodeBaselineTiff.
    std::string refused;
    if (DecodeBaselineTiff(data, image, &refused)) return true;
    // A picture the baseline decoder reads but finds damaged stays refused:
    // libtiff would guess at the missing bytes.
    if (refused == "is no TIFF file" || refused == "is a damaged TIFF file") {
        if (error) *error = refused;
        return false;
    }
    std::string why;
    bool readable = false;
    if (DecodeTiffWithLibtiff(data, image, &why, &readable)) return true;
    // The baseline decoder names what it refuses more plainly; a kind that
    // libtiff reads says what libtiff found wrong with it.
    if (error) *error = readable ? why : refused;
    return false;
}

}  // namespace host::pdf
