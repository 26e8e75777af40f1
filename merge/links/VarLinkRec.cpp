// The variable-link codec.
#include "links/VarLinkRec.h"

#include <cstring>
#include <iterator>
#include <memory>

#include "memory/MemErrorWord.h"
#include "memory/Pointers.h"
#include "strings/PStrCopy.h"
#include "memory/Bytes.h"

namespace {

constexpr int16_t kDamaged = 95;
constexpr int16_t kNoMemory = 129;
constexpr int32_t kNameLength = 5;
// Length, name and an empty value: the smallest section there is.
constexpr int32_t kSmallestSection = 2 + 1 + kNameLength + 1;

struct SectionName {
    const char* name;
    int16_t code;
};

constexpr SectionName kSections[] = {
    {"ky.r1", kVarLinkKey},    {"sc.r1", kVarLinkSearchCriteria}, {"er.r1", kVarLinkExtractionRecord},
    {"ms.r1", kVarLinkMs},     {"mp.r1", kVarLinkMp},             {"lk.r1", kVarLinkLk},
    {"m1.r1", kVarLinkNote1},  {"m2.r1", kVarLinkNote2},          {"m3.r1", kVarLinkNote3},
    {"sr.r1", kVarLinkStyleRecord}, {"ak.r1", kVarLinkAuxKey},    {"cn.r1", kVarLinkCn},
    {"am.r1", kVarLinkAm},     {"rl.r1", kVarLinkRule},
};

// The table stands in code order, from 1.
constexpr bool InCodeOrder() {
    for (int i = 0; i < static_cast<int>(std::size(kSections)); ++i)
        if (kSections[i].code != i + 1) return false;
    return true;
}
static_assert(InCodeOrder());

// Indexes the table by code, which the assertion above makes valid; the code must be one of the 14
// in the table, as it is not checked here.
const char* NameOf(int16_t code) { return kSections[code - 1].name; }

// Builds the record in a staging area of the largest size a record may have.
class Staging {
public:
    // False once the record no longer fits.
    bool Section(int16_t code, const uint8_t* value, int32_t length) {
        // The size counts its own two bytes and the name: a key of "AB" has a 3-byte value, so 2 +
        // 1 + 5 + 3 = 11.
        const int32_t size = 2 + 1 + kNameLength + length;
        // After one section fails, `fits_` stays false and later sections are refused even if they
        // are small enough, so the encoder can add everything and ask once at the end.
        if (!fits_ || used_ + size > kVarLinkRecMaxSize) return fits_ = false;
        uint8_t* p = bytes_ + used_;
        WriteBig16(p, static_cast<uint16_t>(size));
        p[2] = kNameLength;
        std::memcpy(p + 3, NameOf(code), kNameLength);
        if (length) std::memcpy(p + 3 + kNameLength, value, static_cast<std::size_t>(length));
        used_ += size;
        return true;
    }
    // A string value with its length byte, cut to what its field holds.
    bool Text(int16_t code, const uint8_t* field, int capacity) {
        uint8_t value[256];
        CopySpanToPStr(value, field[0], field + 1, capacity);
        return Section(code, value, value[0] + 1);
    }
    // A flag section still carries one zero byte: that makes it 9 bytes, the smallest size the
    // decoder accepts, and the byte reads as an empty string.
    bool Empty(int16_t code) {
        const uint8_t none = 0;
        return Section(code, &none, 1);
    }

    uint8_t* Header() { return bytes_; }
    int32_t Used() const { return used_; }
    bool Fits() const { return fits_; }

private:
    uint8_t bytes_[kVarLinkRecMaxSize];
    // Starts behind the header, which is filled in last, when the total is known.
    int32_t used_ = kVarLinkRecHeaderSize;
    bool fits_ = true;
};

// Copies a string value into a field, cut to the field's capacity.
void StoreLinkText(uint8_t* field, int capacity, const uint8_t* value) { CopySpanToPStr(field, value[0], value + 1, capacity); }

// The auxKey handle is emptied but kept, since decoding refills this same handle.
void ClearLink(dbLinkRec* link) {
    link->key[0] = 0;
    link->searchCriteria[0] = 0;
    link->extractionRecord[0] = 0;
    link->styleRecord[0] = 0;
    link->rule[0] = 0;
    link->note1[0] = link->note2[0] = link->note3[0] = 0;
    link->lk = link->am = 0;
    link->kind = 0;
    if (link->auxKey) SetHandleSize(link->auxKey, 0);
}

}  // namespace

// `name` points at the length byte, so a name of another length is refused before its characters
// are compared. The outputs are cleared first and stay 0 for an unknown name.
int16_t ClassifyVarLinkSection(const uint8_t* name, int16_t* code, uint8_t* found) {
    if (code) *code = 0;
    if (found) *found = 0;
    if (name && name[0] == kNameLength) {
        for (const SectionName& s : kSections) {
            if (std::memcmp(name + 1, s.name, kNameLength) != 0) continue;
            if (code) *code = s.code;
            if (found) *found = 1;
            return 0;
        }
    }
    return kDamaged;
}

// Stages the sections, checks the fit, writes the header and copies the result into a block of
// exact size, which passes to the caller. On kNoMemory, for a record too large or a failed
// allocation, `*block` is null.
int16_t EncodeVarLinkRec(const dbLinkRec* link, void** block, int16_t status) {
    if (status) return status;
    if (!link || !block) return 0;
    *block = nullptr;
    // The staging area lives on the heap and its bytes start uninitialised; the member
    // initialisers for `used_` and `fits_` still run.
    auto staging = std::make_unique_for_overwrite<Staging>();
    Staging& out = *staging;
    if (link->lk) out.Empty(kVarLinkLk);
    if (link->am) out.Empty(kVarLinkAm);
    // True for kinds 0 and 2; for another kind the record holds just the header and the flag
    // sections.
    if ((link->kind & ~2) == 0) {
        out.Text(kVarLinkKey, link->key, sizeof link->key);
        out.Text(kVarLinkSearchCriteria, link->searchCriteria, sizeof link->searchCriteria);
        out.Text(kVarLinkExtractionRecord, link->extractionRecord, sizeof link->extractionRecord);
        out.Text(kVarLinkRule, link->rule, sizeof link->rule);
        out.Text(kVarLinkStyleRecord, link->styleRecord, sizeof link->styleRecord);
        if (link->note1[0]) out.Text(kVarLinkNote1, link->note1, sizeof link->note1);
        if (link->note2[0]) out.Text(kVarLinkNote2, link->note2, sizeof link->note2);
        if (link->note3[0]) out.Text(kVarLinkNote3, link->note3, sizeof link->note3);
        const int32_t auxSize = link->auxKey ? GetHandleSize(link->auxKey) : 0;
        // One byte counts as no key, matching the decoder, which empties a handle of size 1.
        if (auxSize > 1) out.Section(kVarLinkAuxKey, reinterpret_cast<const uint8_t*>(*link->auxKey), auxSize);
    }
    if (!out.Fits()) return kNoMemory;

    uint8_t* header = out.Header();
    WriteBig32(header, static_cast<uint32_t>(out.Used()));
    WriteBig16(header + 4, 1);
    // Kind 2 with lk set gives 2 * 2 + 1 = 5. The decoder hands this number out through `typeCode`
    // and leaves `link->kind` at 0.
    WriteBig16(header + 6, static_cast<uint16_t>(2 * link->kind + (link->lk ? 1 : 0)));
    void* result = NewPtr(static_cast<uint32_t>(out.Used()));
    if (!result) return kNoMemory;
    std::memcpy(result, header, static_cast<std::size_t>(out.Used()));
    *block = result;
    return 0;
}

int16_t DecodeVarLinkRec(void* block, dbLinkRec* link, uint32_t* total, int16_t* typeCode, int16_t status) {
    if (status) return status;
    if (!block || !link) return 0;
    return DecodeVarLinkRecBytes(static_cast<const uint8_t*>(block), GetPtrSize(block), link, total, typeCode, 0);
}

// Clears the link, checks the header, then walks the sections, each checked before its value is
// read. On damage the fields from earlier sections stay filled, so the status must be looked at
// before the link is used.
int16_t DecodeVarLinkRecBytes(const uint8_t* bytes, int32_t available, dbLinkRec* link, uint32_t* total,
                              int16_t* typeCode, int16_t status) {
    if (status) return status;
    if (!bytes || !link) return 0;
    ClearLink(link);
    if (available < kVarLinkRecHeaderSize) return kDamaged;
    if (typeCode) *typeCode = static_cast<int16_t>(ReadBig16(bytes + 6));
    const uint32_t length = ReadBig32(bytes);
    // Compared unsigned, before the cast: a stored 0xFFFFFFFF would otherwise turn into -1 and
    // pass.
    if (length > static_cast<uint32_t>(available)) return kDamaged;
    const auto end = static_cast<int32_t>(length);

    int16_t result = 0;
    if (end >= kSmallestSection) {
        for (int32_t at = kVarLinkRecHeaderSize; at < end;) {
            if (end - at < 2) return kDamaged;
            const int32_t size = ReadBig16(bytes + at);
            // At least 9 bytes means that the name and one value byte can be read and that `at`
            // moves on; a size of 0 would loop forever.
            if (size < kSmallestSection || size > end - at) return kDamaged;
            const uint8_t* name = bytes + at + 2;
            int16_t code = 0;
            if (ClassifyVarLinkSection(name, &code, nullptr) != 0) return kDamaged;
            const uint8_t* value = name + 1 + kNameLength;
            const int32_t valueSpace = size - 3 - kNameLength;
            // A string's length byte plus its text must fit the section: with size 11 there are 3
            // value bytes, so a length of up to 2. The auxKey value is raw bytes without a length
            // byte, and "cn.r1" is not read.
            if (code != kVarLinkAuxKey && code != kVarLinkCn && 1 + value[0] > valueSpace) return kDamaged;
            switch (code) {
            case kVarLinkKey:
                StoreLinkText(link->key, sizeof link->key, value);
                break;
            case kVarLinkSearchCriteria:
                StoreLinkText(link->searchCriteria, sizeof link->searchCriteria, value);
                break;
            case kVarLinkExtractionRecord:
                StoreLinkText(link->extractionRecord, sizeof link->extractionRecord, value);
                break;
            case kVarLinkStyleRecord:
                StoreLinkText(link->styleRecord, sizeof link->styleRecord, value);
                break;
            case kVarLinkRule:
                StoreLinkText(link->rule, sizeof link->rule, value);
                break;
            case kVarLinkNote1:
                StoreLinkText(link->note1, sizeof link->note1, value);
                break;
            case kVarLinkNote2:
                StoreLinkText(link->note2, sizeof link->note2, value);
                break;
            case kVarLinkNote3:
                StoreLinkText(link->note3, sizeof link->note3, value);
                break;
            case kVarLinkLk:
                link->lk = 1;
                break;
            case kVarLinkAm:
                link->am = 1;
                break;
            case kVarLinkAuxKey:
                if (valueSpace < 0) return kDamaged;
                if (link->auxKey) {
                    SetHandleSize(link->auxKey, valueSpace);
                    if (MemError() != 0) {
                        // Noted rather than returned, so the remaining sections are still decoded;
                        // the check after the loop reports it and leaves `total` and the load
                        // state alone.
                        result = kNoMemory;
                    } else {
                        std::memcpy(*link->auxKey, value, static_cast<std::size_t>(valueSpace));
                        if (GetHandleSize(link->auxKey) == 1) SetHandleSize(link->auxKey, 0);
                    }
                }
                break;
            default:  // "ms.r1" and "mp.r1" are read and discarded, "cn.r1" skipped
                break;
            }
            at += size;
        }
    }
    if (result) return result;
    if (total) *total = length;
    link->loadState = 0;
    return 0;
}

// The block is freed after a failed decode too; a non-zero incoming status returns earlier and
// leaves it with the caller.
int16_t DecodeVarLinkRecAndFree(void* block, bool freeBlock, dbLinkRec* link, int16_t status) {
    if (status) return status;
    const int16_t result = DecodeVarLinkRec(block, link, nullptr, nullptr, 0);
    if (block && freeBlock) DisposePtr(block);
    return result;
}
