/*
 * Turns an object's fields into big-endian bytes and back, through the same Xfer calls on either
 * stream, so both sides must keep to the same order and widths. The writer sends its numbers and
 * counts through Put, and the reader fetches them through Take, which checks the bytes left.
 * Failure is never reset on either side. A failed reader hands out zeros and empty values, while a
 * failed writer goes on appending, so its buffer counts only if Failed() is false at the end.
 */
#include "PersistStreams.h"

#include <bit>
#include <cstring>
#include <limits>

namespace host {
namespace {

// Every stored count is 32-bit; larger values cannot be written.
constexpr std::size_t kMaxCount = std::numeric_limits<uint32_t>::max();

}  // namespace

// ---- WriteStream ----------------------------------------------------------

inline void WriteStream::Put(uint64_t value, int bytes) {
    // Most significant first, appended a byte at a time: an undo capture
    // writes every stored field of an object through here, and a range
    // insert costs several times these few appends. Inline, so that each
    // caller's fixed size unrolls the loop.
    for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out_.push_back(static_cast<uint8_t>(value >> shift));
}

void WriteStream::XferByte(uint8_t& value) { Put(value, 1); }
void WriteStream::XferBool(bool& value) { Put(value ? 1 : 0, 1); }
// Goes out as its bit pattern: -2 becomes 0xFFFE, stored as FF FE, and the reader's casts through
// uint16_t give -2 again.
void WriteStream::XferInt16(int16_t& value) { Put(static_cast<uint16_t>(value), 2); }
void WriteStream::XferUInt16(uint16_t& value) { Put(value, 2); }
void WriteStream::XferInt32(int32_t& value) { Put(static_cast<uint32_t>(value), 4); }
void WriteStream::XferUInt32(uint32_t& value) { Put(value, 4); }
void WriteStream::XferInt64(int64_t& value) { Put(static_cast<uint64_t>(value), 8); }
// The bits are stored, not a rounded text form, so negative zero and infinities survive the round
// trip.
void WriteStream::XferReal(double& value) { Put(std::bit_cast<uint64_t>(value), 8); }

// No length is stored: the reader must know `count` from elsewhere, as XferOptionalBlock does by
// writing it first.
void WriteStream::XferBytes(void* bytes, std::size_t count) {
    if (count == 0) return;
    const auto* p = static_cast<const uint8_t*>(bytes);
    out_.insert(out_.end(), p, p + count);
}

// Stores the count of UTF-16 units, not bytes, then each unit high byte first: "Ab" becomes 00 00
// 00 02 00 41 00 62.
void WriteStream::XferString(PMString& string) {
    const std::u16string& text = string.UTF16();
    // A zero count still goes out, so the record keeps its shape although the stream has failed.
    if (text.size() > kMaxCount) {
        failed_ = true;
        Put(0, 4);
        return;
    }
    Put(text.size(), 4);
    const std::size_t at = out_.size();
    out_.resize(at + text.size() * 2);
    uint8_t* to = out_.data() + at;
    for (char16_t unit : text) *to++ = static_cast<uint8_t>(unit >> 8), *to++ = static_cast<uint8_t>(unit);
}

// Here the count is in UTF-8 bytes, unlike the unit count of XferString.
void WriteStream::XferFile(IDFile& file) {
    const std::string& utf8Path = file.GetPath();
    if (utf8Path.size() > kMaxCount) {
        failed_ = true;
        Put(0, 4);
        return;
    }
    Put(utf8Path.size(), 4);
    out_.insert(out_.end(), utf8Path.begin(), utf8Path.end());
}

void WriteStream::XferUID(UID& uid) { Put(uid.Get(), 4); }

void WriteStream::XferUIDRef(UIDRef& ref) {
    // A reference into another database means nothing once stored.
    Put(ref.GetDataBase() == db_ ? ref.GetUID().Get() : 0, 4);
}

// The room left below the 32-bit limit. The min keeps the unsigned subtraction from wrapping once
// the buffer is longer than that.
std::size_t WriteStream::GetAvailable() const { return kMaxCount - std::min(out_.size(), kMaxCount); }

// ---- ReadStream -----------------------------------------------------------

inline uint64_t ReadStream::Take(int bytes) {
    // A short read uses up the rest of the record: asking for 4 bytes with 3 left gives 0 and
    // leaves nothing for later calls.
    if (failed_ || GetAvailable() < static_cast<std::size_t>(bytes)) {
        failed_ = true;
        pos_ = size_;
        return 0;
    }
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | data_[pos_++];
    return value;
}

void ReadStream::XferByte(uint8_t& value) { value = static_cast<uint8_t>(Take(1)); }
void ReadStream::XferBool(bool& value) { value = Take(1) != 0; }
void ReadStream::XferInt16(int16_t& value) { value = static_cast<int16_t>(static_cast<uint16_t>(Take(2))); }
void ReadStream::XferUInt16(uint16_t& value) { value = static_cast<uint16_t>(Take(2)); }
void ReadStream::XferInt32(int32_t& value) { value = static_cast<int32_t>(static_cast<uint32_t>(Take(4))); }
void ReadStream::XferUInt32(uint32_t& value) { value = static_cast<uint32_t>(Take(4)); }
void ReadStream::XferInt64(int64_t& value) { value = static_cast<int64_t>(Take(8)); }
void ReadStream::XferReal(double& value) { value = std::bit_cast<double>(Take(8)); }

// Fills the caller's memory with zeros on failure, so no uninitialised bytes are left in it.
void ReadStream::XferBytes(void* bytes, std::size_t count) {
    if (count == 0) return;
    if (failed_ || GetAvailable() < count) {
        failed_ = true;
        pos_ = size_;
        std::memset(bytes, 0, count);
        return;
    }
    std::memcpy(bytes, data_ + pos_, count);
    pos_ += count;
}

void ReadStream::XferString(PMString& string) {
    // Counts units of two bytes, hence the division below: with 5 bytes left, a count of 2 passes
    // and 3 fails.
    const uint64_t count = Take(4);
    // Checked against what is left before anything is allocated.
    if (failed_ || count > GetAvailable() / 2) {
        failed_ = true;
        pos_ = size_;
        string = PMString(std::u16string_view(), PMString::kNoTranslate);
        return;
    }
    // The units are all there (checked above): read them straight.
    std::u16string text(static_cast<std::size_t>(count), u'\0');
    const uint8_t* from = data_ + pos_;
    for (char16_t& unit : text) {
        unit = static_cast<char16_t>((from[0] << 8) | from[1]);
        from += 2;
    }
    pos_ += text.size() * 2;
    // Stored text is the user's, never a key to look up.
    string = PMString(text, PMString::kNoTranslate);
}

void ReadStream::XferFile(IDFile& file) {
    // Emptied first, so a failed read does not leave the old path in place.
    file = IDFile();
    const uint64_t count = Take(4);
    if (failed_ || count > GetAvailable()) {
        failed_ = true;
        pos_ = size_;
        return;
    }
    file = IDFile(std::string_view(reinterpret_cast<const char*>(data_ + pos_), static_cast<std::size_t>(count)));
    pos_ += static_cast<std::size_t>(count);
}

void ReadStream::XferUID(UID& uid) { uid = Mapped(UID(static_cast<uint32_t>(Take(4)))); }

// Only the UID was stored, so the reference gets this stream's database. Validity is tested after
// mapping: a map that answers an invalid UID turns the reference into gNull.
void ReadStream::XferUIDRef(UIDRef& ref) {
    const UID uid = Mapped(UID(static_cast<uint32_t>(Take(4))));
    ref = uid.IsValid() ? UIDRef(db_, uid) : UIDRef::gNull;
}

}  // namespace host
