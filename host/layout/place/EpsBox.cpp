// The bounding box of an EPS file from its DSC comments.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "PlaceReaders.h"

namespace host::place {
namespace {

// How far the header comments and the trailer are looked for.
constexpr std::size_t kHeaderWindow = 64 * 1024;
constexpr std::size_t kTrailerWindow = 64 * 1024;

enum Which { kHiRes, kBounding, kCrop, kCount };
constexpr std::string_view kNames[kCount] = {"%%HiResBoundingBox:", "%%BoundingBox:", "%%CropBox:"};

struct Found {
    bool has[kCount] = {};
    bool atend[kCount] = {};
    PMRect box[kCount];
};

bool FourNumbers(std::string_view text, PMRect* box) {
    std::string copy(text.substr(0, 200));
    const char* p = copy.c_str();
    double v[4];
    for (double& x : v) {
        char* end = nullptr;
        x = std::strtod(p, &end);
        // "inf", "nan" and numbers past the double's range are no sides.
        if (end == p || !std::isfinite(x)) return false;
        p = end;
    }
    if (!(v[2] >= v[0] && v[3] >= v[1])) return false;
    *box = PMRect(v[0], v[1], v[2], v[3]);
    return true;
}

// Reads the box comments of the lines in [from, to); lines end in CR, LF or
// CR LF. A value already found is kept unless `trailer` (the trailer's
// values replace "(atend)").
void Scan(std::string_view text, bool trailer, Found* f) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        for (int w = 0; w < kCount; ++w) {
            if (line.substr(0, kNames[w].size()) != kNames[w]) continue;
            std::string_view rest = line.substr(kNames[w].size());
            while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
            if (rest.substr(0, 7) == "(atend)") {
                if (!trailer) f->atend[w] = true;
            } else if ((!f->has[w] && (!trailer || f->atend[w])) || (trailer && f->atend[w])) {
                PMRect box;
                if (FourNumbers(rest, &box)) {
                    f->box[w] = box;
                    f->has[w] = true;
                }
            }
        }
        at = end + 1;
    }
}

}  // namespace

bool EpsPostScriptSection(const uint8_t** data, std::size_t* size) {
    const uint8_t* p = *data;
    if (*size < 30 || std::memcmp(p, "\xC5\xD0\xD3\xC6", 4) != 0) return true;
    auto le32 = [p](int at) {
        return uint32_t(p[at]) | uint32_t(p[at + 1]) << 8 | uint32_t(p[at + 2]) << 16 | uint32_t(p[at + 3]) << 24;
    };
    const uint32_t start = le32(4), length = le32(8);
    if (start > *size || length > *size - start) return false;
    *data = p + start;
    *size = length;
    return true;
}

bool ReadEpsBox(const uint8_t* data, std::size_t size, PMRect* box) {
    *box = PMRect();
    if (!EpsPostScriptSection(&data, &size)) return false;
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    Found f;
    Scan(all.substr(0, kHeaderWindow), false, &f);
    if (f.atend[kHiRes] || f.atend[kBounding] || f.atend[kCrop]) {
        const std::size_t from = size > kTrailerWindow ? size - kTrailerWindow : 0;
        const std::size_t trailer = all.rfind("%%Trailer");
        Scan(all.substr(trailer != std::string_view::npos && trailer >= from ? trailer : from), true, &f);
    }
    for (int w = 0; w < kCount; ++w) {
        if (f.has[w]) {
            *box = f.box[w];
            return true;
        }
    }
    return false;
}

}  // namespace host::place
