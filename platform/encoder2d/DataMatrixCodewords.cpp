#include "DataMatrixCodewords.h"

namespace encoder2d::datamatrix {

namespace {

constexpr uint8_t kPad = 129;
constexpr uint8_t kFnc1 = 232;
constexpr uint8_t kLatchC40 = 230;
constexpr uint8_t kLatchBase256 = 231;
constexpr uint8_t kUpperShift = 235;
constexpr uint8_t kLatchText = 239;
constexpr uint8_t kUnlatch = 254;

// Each C40 or Text codeword pair holds three values; more values than this
// cannot fit the largest symbol.
constexpr int kMaxValues = kMaxDataCodewords / 2 * 3 + 6;

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

uint8_t ByteAt(std::string_view data, std::size_t i) { return static_cast<uint8_t>(data[i]); }

// Codewords written up to the largest symbol's data; past it `full` is set
// and nothing more is kept.
struct Writer {
    uint8_t* codewords;
    int count = 0;
    bool full = false;

    void Put(int value) {
        if (count < kMaxDataCodewords)
            codewords[count++] = static_cast<uint8_t>(value);
        else
            full = true;
    }
};

void PutAscii(std::string_view data, std::size_t from, std::size_t to, Writer& out) {
    for (std::size_t i = from; i < to; ++i) {
        const uint8_t c = ByteAt(data, i);
        if (IsDigit(c) && i + 1 < to && IsDigit(ByteAt(data, i + 1))) {
            out.Put(130 + (c - '0') * 10 + (ByteAt(data, i + 1) - '0'));
            ++i;
        } else if (c >= 128) {
            out.Put(kUpperShift);
            out.Put(c - 128 + 1);
        } else {
            out.Put(c + 1);
        }
    }
}

int AsciiLength(std::string_view data, std::size_t from, std::size_t to) {
    int length = 0;
    for (std::size_t i = from; i < to; ++i) {
        const uint8_t c = ByteAt(data, i);
        if (IsDigit(c) && i + 1 < to && IsDigit(ByteAt(data, i + 1)))
            ++i;
        else if (c >= 128)
            ++length;
        ++length;
    }
    return length;
}

// The C40 (or Text) values of one byte, at most four; their count.
int TripletValues(uint8_t c, bool text, uint8_t* v) {
    int n = 0;
    if (c >= 128) {
        v[n++] = 1;  // Shift 2
        v[n++] = 30;  // upper shift
        c = static_cast<uint8_t>(c - 128);
    }
    const uint8_t upper = text ? 'a' : 'A';  // the letters of the basic set
    const uint8_t other = text ? 'A' : 'a';  // the letters behind Shift 3
    if (c == ' ') {
        v[n++] = 3;
    } else if (IsDigit(c)) {
        v[n++] = static_cast<uint8_t>(c - '0' + 4);
    } else if (c >= upper && c < upper + 26) {
        v[n++] = static_cast<uint8_t>(c - upper + 14);
    } else if (c < 32) {
        v[n++] = 0;  // Shift 1
        v[n++] = c;
    } else if (c >= 33 && c <= 47) {
        v[n++] = 1;
        v[n++] = static_cast<uint8_t>(c - 33);
    } else if (c >= 58 && c <= 64) {
        v[n++] = 1;
        v[n++] = static_cast<uint8_t>(c - 58 + 15);
    } else if (c >= 91 && c <= 95) {
        v[n++] = 1;
        v[n++] = static_cast<uint8_t>(c - 91 + 22);
    } else if (c >= other && c < other + 26) {
        v[n++] = 2;  // Shift 3
        v[n++] = static_cast<uint8_t>(c - other + 1);
    } else {  // '`', '{' .. DEL
        v[n++] = 2;
        v[n++] = static_cast<uint8_t>(c == '`' ? 0 : c - '{' + 27);
    }
    return n;
}

int TripletValueCount(uint8_t c, bool text) {
    uint8_t v[4];
    return TripletValues(c, text, v);
}

int SizeFor(int needed, int sizeIndex) {
    if (sizeIndex >= 0) return kSymbolSizes[sizeIndex].dataCodewords >= needed ? sizeIndex : -1;
    for (int i = 0; i < kSquareSizeCount; ++i)
        if (kSymbolSizes[i].dataCodewords >= needed) return i;
    return -1;
}

// The first pad is plain; the others are randomised by their position
// (from 1), so that long runs of pads do not repeat.
void Pad(uint8_t* codewords, int from, int capacity) {
    if (from < capacity) codewords[from++] = kPad;
    for (; from < capacity; ++from) {
        int value = kPad + (149 * (from + 1)) % 253 + 1;
        if (value > 254) value -= 254;
        codewords[from] = static_cast<uint8_t>(value);
    }
}

int Finish(Writer& out, int sizeIndex) {
    if (out.full) return -1;
    const int size = SizeFor(out.count, sizeIndex);
    if (size < 0) return -1;
    Pad(out.codewords, out.count, kSymbolSizes[size].dataCodewords);
    return size;
}

int EncodeAscii(std::string_view data, int sizeIndex, Writer& out) {
    PutAscii(data, 0, data.size(), out);
    return Finish(out, sizeIndex);
}

int EncodeBase256(std::string_view data, int sizeIndex, Writer& out) {
    out.Put(kLatchBase256);
    // Every codeword after the latch is randomised by its position (from 1).
    auto put = [&out](int value) {
        const int r = value + (149 * (out.count + 1)) % 255 + 1;
        out.Put(r <= 255 ? r : r - 256);
    };
    const int length = static_cast<int>(data.size());
    if (length <= 249) {
        put(length);
    } else {
        put(length / 250 + 249);
        put(length % 250);
    }
    for (std::size_t i = 0; i < data.size() && !out.full; ++i) put(ByteAt(data, i));
    return Finish(out, sizeIndex);
}

int EncodeTriplets(std::string_view data, bool text, int sizeIndex, Writer& out) {
    uint8_t values[kMaxValues + 4];
    int count = 0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        count += TripletValues(ByteAt(data, i), text, values + count);
        if (count > kMaxValues) return -1;
    }
    // A last triplet of one value cannot be completed: the bytes from the
    // last one whose values start on a triplet or one short of it are
    // written in ASCII instead. Two values take Shift 1 as the third.
    std::size_t tailFrom = data.size();
    int used = count;
    while (used % 3 == 1) used -= TripletValueCount(ByteAt(data, --tailFrom), text);
    if (used % 3 == 2) values[used++] = 0;
    if (used == 0) return EncodeAscii(data, sizeIndex, out);
    out.Put(text ? kLatchText : kLatchC40);
    for (int i = 0; i < used; i += 3) {
        const int packed = 1600 * values[i] + 40 * values[i + 1] + values[i + 2] + 1;
        out.Put(packed >> 8);
        out.Put(packed & 0xFF);
    }
    if (out.full) return -1;
    // A reader takes a last single codeword after the triplets as ASCII; any
    // more need the unlatch.
    const int triplets = out.count;
    const int tail = AsciiLength(data, tailFrom, data.size());
    const int size = SizeFor(triplets + (tail <= 1 ? tail : tail + 1), sizeIndex);
    if (size < 0) return -1;
    if (kSymbolSizes[size].dataCodewords - triplets >= 2) out.Put(kUnlatch);
    PutAscii(data, tailFrom, data.size(), out);
    return Finish(out, size);
}

}  // namespace

int EncodeCodewords(std::string_view data, Scheme scheme, bool fnc1First, int sizeIndex, uint8_t* codewords) {
    if (sizeIndex < -1 || sizeIndex >= kSizeCount) return -1;
    // No scheme puts more than two bytes in a codeword: longer data fits no
    // symbol, and is refused before any work.
    if (data.size() > 2 * static_cast<std::size_t>(kMaxDataCodewords)) return -1;
    Writer out{codewords};
    if (fnc1First) out.Put(kFnc1);
    switch (scheme) {
        case Scheme::kC40: return EncodeTriplets(data, false, sizeIndex, out);
        case Scheme::kText: return EncodeTriplets(data, true, sizeIndex, out);
        case Scheme::kBase256: return EncodeBase256(data, sizeIndex, out);
        case Scheme::kAscii: break;
    }
    return EncodeAscii(data, sizeIndex, out);
}

}  // namespace encoder2d::datamatrix
