/*
 * Packs one segment of data into the data codewords of a QR Code symbol. EncodeCodewords first
 * checks the characters and works out the exact bit length, then settles the version, and only
 * then writes through a BitWriter, so a refused input leaves the output untouched. The length
 * computed by AlphanumericCount and DataBits must agree bit for bit with what PutNumeric and
 * PutAlphanumeric write, since both the version and the room for the terminator rest on it.
 */
#include "QrCodeCodewords.h"

#include <array>

namespace encoder2d::qrcode {

namespace {

constexpr int kModeIndicatorBits = 4;
constexpr uint32_t kFnc1First = 0b0101;

uint32_t ModeIndicator(Mode mode) {
    switch (mode) {
        case Mode::kNumeric: return 0b0001;
        case Mode::kAlphanumeric: return 0b0010;
        case Mode::kByte: break;
    }
    return 0b0100;
}

// The character count's width in the three version groups 1-9, 10-26 and
// 27-40.
int CountBits(Mode mode, int version) {
    // The rows follow the order of the Mode enumerators, which index them. Byte data in version 10
    // falls in group 1 and gets a 16-bit count.
    static constexpr int kBits[3][3] = {{10, 12, 14}, {9, 11, 13}, {8, 16, 16}};
    const int group = version <= 9 ? 0 : version <= 26 ? 1 : 2;
    return kBits[static_cast<int>(mode)][group];
}

// The value of each byte in the alphanumeric set, -1 outside it.
const std::array<int8_t, 256>& AlphanumericValues() {
    static const std::array<int8_t, 256> values = [] {
        std::array<int8_t, 256> v{};
        v.fill(-1);
        const char set[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
        // The 45 stops short of the literal's closing zero, so a zero byte stays outside the set.
        for (int i = 0; i < 45; ++i) v[static_cast<uint8_t>(set[i])] = static_cast<int8_t>(i);
        return v;
    }();
    return values;
}

constexpr int kPercent = 38;  // '%' in the alphanumeric set
constexpr uint8_t kGroupSeparator = 0x1D;

// The alphanumeric characters of the data, with FNC1's escapes; -1 for a
// byte outside the set.
int AlphanumericCount(std::string_view data, bool fnc1) {
    const std::array<int8_t, 256>& values = AlphanumericValues();
    int count = 0;
    for (char c : data) {
        const uint8_t b = static_cast<uint8_t>(c);
        if (fnc1 && b == kGroupSeparator) {
            ++count;
        } else if (values[b] < 0) {
            return -1;
        } else {
            // This must mirror the escapes of PutAlphanumeric: under FNC1 "A%" counts 3, because
            // the '%' is written twice.
            count += fnc1 && values[b] == kPercent ? 2 : 1;
        }
    }
    return count;
}

bool AllDigits(std::string_view data) {
    for (char c : data)
        if (c < '0' || c > '9') return false;
    return true;
}

// The bits of the segment's data, after its count.
long DataBits(Mode mode, int count) {
    switch (mode) {
        // Five digits take 10 + 7 = 17 bits, four take 10 + 4 = 14.
        case Mode::kNumeric: return 10L * (count / 3) + (count % 3 == 2 ? 7 : count % 3 == 1 ? 4 : 0);
        case Mode::kAlphanumeric: return 11L * (count / 2) + 6L * (count % 2);
        case Mode::kByte: break;
    }
    return 8L * count;
}

// Bits written most significant first into whole codewords.
class BitWriter {
public:
    explicit BitWriter(uint8_t* codewords) : codewords_(codewords) {}

    // Fewer than 8 bits are pending between calls, so the 64-bit accumulator has ample room, and
    // old bits that shift out at its top were written long before. `bits` must stay below 32 for
    // the mask; 0 writes nothing.
    void Put(uint32_t value, int bits) {
        accumulator_ = accumulator_ << bits | (value & ((1u << bits) - 1));
        pending_ += bits;
        while (pending_ >= 8) {
            pending_ -= 8;
            codewords_[count_++] = static_cast<uint8_t>(accumulator_ >> pending_);
        }
    }
    // Zero bits to the end of the codeword.
    void Flush() {
        if (pending_ > 0) Put(0, 8 - pending_);
    }
    int Count() const { return count_; }

private:
    uint8_t* codewords_;
    uint64_t accumulator_ = 0;
    int pending_ = 0;
    int count_ = 0;
};

// Relies on AllDigits having passed. "12345" goes out as 123 in 10 bits and 45 in 7.
void PutNumeric(std::string_view data, BitWriter& out) {
    std::size_t i = 0;
    for (; i + 3 <= data.size(); i += 3)
        out.Put(static_cast<uint32_t>((data[i] - '0') * 100 + (data[i + 1] - '0') * 10 + (data[i + 2] - '0')), 10);
    if (data.size() - i == 2)
        out.Put(static_cast<uint32_t>((data[i] - '0') * 10 + (data[i + 1] - '0')), 7);
    else if (data.size() - i == 1)
        out.Put(static_cast<uint32_t>(data[i] - '0'), 4);
}

void PutAlphanumeric(std::string_view data, bool fnc1, BitWriter& out) {
    const std::array<int8_t, 256>& values = AlphanumericValues();
    int first = -1;
    // Holds back the first value of a pair until the second arrives, so an escaped '%' may
    // straddle two pairs. "AC" is 10 * 45 + 12 = 462.
    auto put = [&](int value) {
        if (first < 0) {
            first = value;
            return;
        }
        out.Put(static_cast<uint32_t>(first * 45 + value), 11);
        first = -1;
    };
    for (char c : data) {
        const uint8_t b = static_cast<uint8_t>(c);
        if (fnc1 && b == kGroupSeparator) {
            put(kPercent);
            continue;
        }
        put(values[b]);
        if (fnc1 && values[b] == kPercent) put(kPercent);
    }
    if (first >= 0) out.Put(static_cast<uint32_t>(first), 6);
}

}  // namespace

int EncodeCodewords(std::string_view data, Mode mode, bool fnc1First, int level, int version, uint8_t* codewords) {
    if (level < 0 || level > 3 || version < 0 || version > kVersions) return 0;
    int count = static_cast<int>(data.size());
    if (mode == Mode::kNumeric && !AllDigits(data)) return 0;
    // From here the count is that of the characters written, escapes included, which may exceed
    // the number of bytes.
    if (mode == Mode::kAlphanumeric && (count = AlphanumericCount(data, fnc1First)) < 0) return 0;
    // A character takes more than one bit in any mode, so data longer than the largest symbol's
    // bits cannot fit.
    if (data.size() > static_cast<std::size_t>(kMaxDataCodewords) * 8) return 0;

    // The count field is left out because its width depends on the version; `fits` adds it for
    // each candidate. Ten bytes without FNC1 make 4 + 80 = 84 bits, 92 with the 8-bit count of
    // version 1.
    const long payload = (fnc1First ? kModeIndicatorBits : 0) + kModeIndicatorBits + DataBits(mode, count);
    auto fits = [&](int v) {
        // The count must fit its own field as well as the data the symbol: an 8-bit field ends at
        // 255.
        return count < (1L << CountBits(mode, v)) && payload + CountBits(mode, v) <= 8L * DataCodewords(v, level);
    };
    if (version == 0) {
        // Versions are tried upwards and the loop stops at the first that fits, which makes it the
        // smallest.
        for (int v = 1; v <= kVersions && version == 0; ++v)
            if (fits(v)) version = v;
        if (version == 0) return 0;
    } else if (!fits(version)) {
        return 0;
    }

    const int capacity = DataCodewords(version, level);
    BitWriter out(codewords);
    if (fnc1First) out.Put(kFnc1First, kModeIndicatorBits);
    out.Put(ModeIndicator(mode), kModeIndicatorBits);
    out.Put(static_cast<uint32_t>(count), CountBits(mode, version));
    switch (mode) {
        case Mode::kNumeric: PutNumeric(data, out); break;
        case Mode::kAlphanumeric: PutAlphanumeric(data, fnc1First, out); break;
        case Mode::kByte:
            for (char c : data) out.Put(static_cast<uint8_t>(c), 8);
            break;
    }
    // The terminator, cut short where the symbol ends first.
    const long room = 8L * capacity - (payload + CountBits(mode, version));
    // `fits` guarantees that room is not negative; with no room left this writes nothing.
    out.Put(0, room < 4 ? static_cast<int>(room) : 4);
    out.Flush();
    // Count sees whole codewords only, so the flush has to come before the padding.
    for (int pad = 0; out.Count() < capacity; pad ^= 1) out.Put(pad ? 0x11 : 0xEC, 8);
    return version;
}

}  // namespace encoder2d::qrcode
