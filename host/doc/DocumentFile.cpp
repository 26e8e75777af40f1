/*
 * Turns a database into one block of checksummed bytes and back, and moves that block to and from
 * disk. Encode and Decode work purely in memory and must agree on every offset; Save and Open add
 * the file handling and put the file's name in front of error messages. Decode narrows its checks
 * step by step: signatures, header, trailer, whole-file checksum, then each object and record.
 * Results are built in a local Contents and handed over only when everything has passed.
 */
#include "DocumentFile.h"

#include <zlib.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>

#include "AtomicFileWriter.h"

namespace host::docfile {
namespace {

constexpr char kSignature[16] = {'C', 'o', 'r', 'v', 'a', 'n', 'e', ' ', 'd', 'o', 'c', 'u', 'm', 'e', 'n', 't'};
constexpr char kTypeSignature[8] = {'D', 'O', 'C', 'U', 'M', 'E', 'N', 'T'};
constexpr char kTrailerTag[4] = {'D', 'E', 'N', 'D'};
// UID, class, record count and checksum, four bytes each. Decode divides the bytes left by this to
// bound the object count.
constexpr std::size_t kObjectHeaderSize = 16;
constexpr std::size_t kRecordOverhead = 16;  // three id words before the data, the CRC after it

uint32_t Crc(const uint8_t* data, std::size_t size, uint32_t crc = 0) {
    // zlib takes the length as uInt; feed it in pieces it can hold.
    while (size > 0) {
        const uInt piece = static_cast<uInt>(std::min<std::size_t>(size, 1u << 30));
        crc = static_cast<uint32_t>(crc32(crc, data, piece));
        data += piece;
        size -= piece;
    }
    return crc;
}

// Most significant byte first: 0x01020304 is appended as 01 02 03 04, whatever the byte order of
// the machine.
void Put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void Put16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

uint32_t Get32(const uint8_t* p) {
    // Each byte is widened to unsigned before the shift; left as a promoted int, a first byte of
    // 0x80 or more would be shifted into the sign bit.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

// A bounds-checked reader over the file's bytes.
class Cursor {
public:
    // Take32 and Skip compare with Left() before they advance, so pos_ never passes size_ and the
    // subtraction in Left() cannot wrap.
    Cursor(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::size_t Left() const { return size_ - pos_; }
    const uint8_t* Here() const { return data_ + pos_; }
    // On false neither the position nor `*value` has changed.
    bool Take32(uint32_t* value) {
        if (Left() < 4) return false;
        *value = Get32(Here());
        pos_ += 4;
        return true;
    }
    bool Skip(std::size_t count) {
        if (Left() < count) return false;
        pos_ += count;
        return true;
    }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

std::string FileLabel(const std::filesystem::path& path) { return "\"" + path.filename().string() + "\""; }

}  // namespace

// Builds the whole file in memory. Each checksum is computed from bytes already in `out` before
// its own four bytes are appended, so the order of the Put calls is part of the format.
std::vector<uint8_t> Encode(const Database& db) {
    std::vector<uint8_t> out;
    const std::vector<UID> uids = db.UIDs();
    out.insert(out.end(), kSignature, kSignature + sizeof kSignature);
    out.insert(out.end(), kTypeSignature, kTypeSignature + sizeof kTypeSignature);
    Put16(out, kFormatMajor);
    Put16(out, kFormatMinor);
    Put32(out, static_cast<uint32_t>(kHeaderSize));
    Put32(out, db.GetRootUID().Get());
    Put32(out, db.NextUID());
    Put32(out, static_cast<uint32_t>(uids.size()));
    Put32(out, 0);  // flags
    // The fields so far end at byte 48; zeros fill up to byte 60, and the checksum takes the last
    // four bytes of the 64.
    out.resize(kHeaderSize - 4, 0);
    Put32(out, Crc(out.data(), kHeaderSize - 4));

    for (UID uid : uids) {
        const ObjectState state = db.Capture(uid);
        const std::size_t start = out.size();
        Put32(out, uid.Get());
        Put32(out, state.cls.Get());
        Put32(out, static_cast<uint32_t>(state.records.size()));
        Put32(out, Crc(out.data() + start, 12));
        for (const StoredRecord& record : state.records) {
            const std::size_t at = out.size();
            Put32(out, record.iid.Get());
            Put32(out, record.impl.Get());
            Put32(out, static_cast<uint32_t>(record.data.size()));
            out.insert(out.end(), record.data.begin(), record.data.end());
            // Covers the three words and the data. A record with 5 data bytes has its checksum
            // taken over 17 bytes and occupies 21.
            Put32(out, Crc(out.data() + at, out.size() - at));
        }
    }

    out.insert(out.end(), kTrailerTag, kTrailerTag + sizeof kTrailerTag);
    Put32(out, static_cast<uint32_t>(uids.size()));
    // The 8 added bytes are this length word and the checksum after it. With one object without
    // records the trailer starts at 64 + 16 = 80, `out` holds 88 bytes here, and 96 is written,
    // the final file size.
    Put32(out, static_cast<uint32_t>(out.size() + 8));
    Put32(out, Crc(out.data(), out.size()));
    return out;
}

// `*out` is assigned only after the last check, so a refused file leaves it as it was; `*reason`
// is written only on failure.
bool Decode(const std::vector<uint8_t>& bytes, Contents* out, std::string* reason) {
    const uint8_t* data = bytes.data();
    const std::size_t size = bytes.size();
    auto fail = [reason](const std::string& why) {
        *reason = why;
        return false;
    };
    // The two signatures are tested separately so that a file carrying only the type signature
    // gets a message of its own. Both tests check the size first, so short or empty input is never
    // read past its end.
    const bool ours = size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
    const bool documentType = size >= kTypeSignatureOffset + sizeof kTypeSignature &&
                              std::memcmp(data + kTypeSignatureOffset, kTypeSignature, sizeof kTypeSignature) == 0;
    if (!ours && documentType) {
        return fail("it is a document of another layout application; only documents saved by this application can be opened");
    }
    if (!ours || !documentType) return fail("it is not a document of this application");
    if (size < kHeaderSize) return fail("the file is damaged: it ends inside its header");
    // Comes before the header fields are read, so a corrupted version number is reported as damage
    // and not as an unsupported format.
    if (Get32(data + kHeaderSize - 4) != Crc(data, kHeaderSize - 4)) return fail("the file is damaged: its header checksum does not match");
    const uint16_t major = Get16(data + 24);
    // Only the major number decides; the minor number is not looked at, so a file that differs
    // just there is still read.
    if (major != kFormatMajor) {
        return fail("it was saved in document format " + std::to_string(major) +
                    ", which this version of the application cannot read");
    }
    const uint32_t headerSize = Get32(data + 28);
    // A header longer than 64 bytes is accepted, since the objects are looked for at headerSize
    // and not at a fixed offset.
    if (headerSize < kHeaderSize || headerSize > size) return fail("the file is damaged: its header length is wrong");
    const UID root(Get32(data + 32));
    const uint32_t nextUID = Get32(data + 36);
    const uint32_t count = Get32(data + 40);

    // Ensures that the trailer lies wholly behind the header, so the pointer below stays inside
    // the buffer and the cursor's size cannot go negative.
    if (size < headerSize + kTrailerSize) return fail("the file is damaged: it ends early");
    const uint8_t* trailer = data + size - kTrailerSize;
    if (std::memcmp(trailer, kTrailerTag, sizeof kTrailerTag) != 0 || Get32(trailer + 8) != size) {
        return fail("the file is damaged: it ends early or has bytes missing");
    }
    if (Get32(trailer + 4) != count) return fail("the file is damaged: its object count does not match");
    if (Get32(trailer + 12) != Crc(data, size - 4)) return fail("the file is damaged: its checksum does not match");

    // Spans the objects alone, without header and trailer, so a wrong length inside an object
    // cannot make the reader take trailer bytes for data.
    Cursor cursor(data + headerSize, size - headerSize - kTrailerSize);
    // Each object needs its header at least: a count beyond that is damage,
    // found before anything is reserved for it.
    if (count > cursor.Left() / kObjectHeaderSize) return fail("the file is damaged: it holds fewer objects than it says");
    Contents contents;
    contents.root = root;
    contents.nextUID = nextUID;
    contents.objects.reserve(count);
    std::vector<uint32_t> seen;
    seen.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        // Remembered before the cursor moves on, because the checksum is taken over these raw
        // bytes.
        const uint8_t* head = cursor.Here();
        uint32_t uid = 0, cls = 0, records = 0, crc = 0;
        if (!cursor.Take32(&uid) || !cursor.Take32(&cls) || !cursor.Take32(&records) || !cursor.Take32(&crc)) {
            return fail("the file is damaged: object " + std::to_string(i + 1) + " is cut short");
        }
        if (crc != Crc(head, 12)) return fail("the file is damaged: the checksum of object " + std::to_string(uid) + " does not match");
        // Zero is not a valid object number, and nextUID is the next one to hand out, so a stored
        // number at or above it could later be given to a second object.
        if (uid == 0 || uid >= nextUID) return fail("the file is damaged: object number " + std::to_string(uid) + " is out of range");
        if (records > cursor.Left() / kRecordOverhead) {
            return fail("the file is damaged: object " + std::to_string(uid) + " holds fewer records than it says");
        }
        ObjectState state;
        state.exists = true;
        state.cls = ClassID{cls};
        state.records.reserve(records);
        for (uint32_t r = 0; r < records; ++r) {
            const uint8_t* start = cursor.Here();
            uint32_t iid = 0, impl = 0, length = 0, recordCrc = 0;
            if (!cursor.Take32(&iid) || !cursor.Take32(&impl) || !cursor.Take32(&length)) {
                return fail("the file is damaged: a record of object " + std::to_string(uid) + " is cut short");
            }
            // The length is checked against what is left before it is used.
            if (length > cursor.Left() || cursor.Left() - length < 4) {
                return fail("the file is damaged: a record of object " + std::to_string(uid) + " is longer than the file");
            }
            const uint8_t* payload = cursor.Here();
            // Neither this nor the read after it can fail: the check above made sure that the data
            // and four more bytes are there.
            cursor.Skip(length);
            cursor.Take32(&recordCrc);
            if (recordCrc != Crc(start, 12 + std::size_t(length))) {
                return fail("the file is damaged: the checksum of a record of object " + std::to_string(uid) +
                            " does not match");
            }
            state.records.push_back({PMIID{iid}, ImplementationID{impl}, std::vector<uint8_t>(payload, payload + length)});
        }
        seen.push_back(uid);
        contents.objects.emplace_back(UID(uid), std::move(state));
    }
    if (cursor.Left() != 0) return fail("the file is damaged: it holds more data than its objects");
    // Sorting puts equal numbers side by side: 7, 3, 7 becomes 3, 7, 7 and the pair is found. The
    // root lookup below needs the same sorted order. The objects themselves keep their file order.
    std::sort(seen.begin(), seen.end());
    if (std::adjacent_find(seen.begin(), seen.end()) != seen.end()) return fail("the file is damaged: an object number occurs twice");
    if (!std::binary_search(seen.begin(), seen.end(), root.Get())) return fail("the file is damaged: its root object is missing");
    *out = std::move(contents);
    return true;
}

bool Save(const Database& db, const std::filesystem::path& path, std::string* error) {
    const std::vector<uint8_t> bytes = Encode(db);
    // Lengths are 32-bit: a larger file could not be read back, so it is
    // never written over a good one.
    if (bytes.size() > std::numeric_limits<uint32_t>::max()) {
        *error = FileLabel(path) + " cannot be saved: the document is larger than 4 GB";
        return false;
    }
    // Each step runs only if the one before returned 0, so the first failure's status is the one
    // reported. Commit is what replaces the target; any failure, its own included, leads to Abort.
    AtomicFileWriter writer;
    int32_t status = writer.Open(path.string());
    if (status == 0) status = writer.Write(bytes.data(), bytes.size());
    if (status == 0) status = writer.Commit();
    if (status == 0) return true;
    writer.Abort();
    *error = FileLabel(path) + " cannot be saved: " + std::strerror(status);
    return false;
}

bool Open(const std::filesystem::path& path, Database& db, std::string* error) {
    auto fail = [&](const std::string& why) {
        *error = FileLabel(path) + " cannot be opened: " + why;
        return false;
    };
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return fail("there is no such file");
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return fail(ec.message());
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(std::strerror(errno));
    std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
    // An empty file skips the read and goes on to Decode, which refuses it for lacking a
    // signature.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        return fail("it cannot be read");
    }
    Contents contents;
    std::string reason;
    if (!Decode(bytes, &contents, &reason)) return fail(reason);
    // The first touch of `db`: a file that cannot be read or decoded never reaches it.
    if (!db.Load(contents.root, contents.nextUID, contents.objects, &reason)) return fail(reason);
    return true;
}

}  // namespace host::docfile
