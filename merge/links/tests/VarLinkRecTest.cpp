// The stored form of variable links: layout, round trip and damaged records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "IMemoryAllocator.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "TestHost.h"
#include "links/VarLinkRec.h"
#include "memory/Handles.h"
#include "memory/Pointers.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Stores a length-prefixed string in a fixed field: byte 0 holds the length and the text follows.
// Bytes behind the text keep what they held before.
template <std::size_t N>
void Set(uint8_t (&field)[N], const std::string& text) {
    // The text must be shorter than the field because the length byte takes one place. A failed
    // assertion leaves only this helper, so the calling test goes on with the field unchanged.
    ASSERT_LT(text.size(), N);
    field[0] = static_cast<uint8_t>(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}

std::string Str(const uint8_t* pstr) { return std::string(reinterpret_cast<const char*>(pstr + 1), pstr[0]); }

// Section builder for hand-made records.
Bytes Section(const std::string& name, const Bytes& value, int sizeOverride = -1) {
    // The size counts its own two bytes, the name length byte, the name and the value. For "ky.r1"
    // with a one-byte value that is 2 + 1 + 5 + 1 = 9. An override changes only the stored number,
    // never the bytes that follow, which is how the damaged sections are made.
    const int size = sizeOverride >= 0 ? sizeOverride : static_cast<int>(2 + 1 + name.size() + value.size());
    Bytes out = {static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size), static_cast<uint8_t>(name.size())};
    out.insert(out.end(), name.begin(), name.end());
    out.insert(out.end(), value.begin(), value.end());
    return out;
}

Bytes Text(const std::string& text) {
    Bytes out = {static_cast<uint8_t>(text.size())};
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

// Puts the 8-byte header before the sections: the total length in bytes 0 to 3, high byte first,
// then 0 and 1, then the type in bytes 6 and 7. The total includes the header, so a record without
// sections has a total of 8.
Bytes Record(const std::vector<Bytes>& sections, uint16_t type = 0, int totalOverride = -1) {
    Bytes out(8, 0);
    for (const Bytes& s : sections) out.insert(out.end(), s.begin(), s.end());
    const uint32_t total = totalOverride >= 0 ? static_cast<uint32_t>(totalOverride) : static_cast<uint32_t>(out.size());
    out[0] = static_cast<uint8_t>(total >> 24);
    out[1] = static_cast<uint8_t>(total >> 16);
    out[2] = static_cast<uint8_t>(total >> 8);
    out[3] = static_cast<uint8_t>(total);
    out[5] = 1;
    out[6] = static_cast<uint8_t>(type >> 8);
    out[7] = static_cast<uint8_t>(type);
    return out;
}

class VarLink : public ::testing::Test {
protected:
    hosttest::TestHost host{hosttest::Only(hosttest::TestPlugInFolder("core"), {})};

    // Copies the encoded block into a vector and frees it. The length comes from the block itself
    // and not from the total in the header, so a test can hold the two against each other. When
    // the encoder gives no block the result is empty.
    static Bytes Encode(const dbLinkRec& link, int16_t expected = 0) {
        void* block = nullptr;
        EXPECT_EQ(EncodeVarLinkRec(&link, &block, 0), expected);
        if (!block) return {};
        const auto* bytes = static_cast<const uint8_t*>(block);
        Bytes out(bytes, bytes + GetPtrSize(block));
        DisposePtr(block);
        return out;
    }

    // Decodes from a pointer block of exactly the record's bytes.
    static int16_t Decode(const Bytes& bytes, dbLinkRec* link, uint32_t* total = nullptr, int16_t* type = nullptr) {
        // The block has no spare bytes, so a total that claims more than the record holds also
        // claims more than the block holds.
        void* block = NewPtr(static_cast<uint32_t>(bytes.size()));
        std::memcpy(block, bytes.data(), bytes.size());
        const int16_t status = DecodeVarLinkRec(block, link, total, type, 0);
        DisposePtr(block);
        return status;
    }

    static std::string Names(const Bytes& record) {
        std::string names;
        // Starts behind the header and steps by each section's stored size, taking five name
        // characters from offset 3. A size of zero would keep the loop in place for ever, so this
        // is for encoder output and not for damaged records.
        for (std::size_t at = 8; at + 8 <= record.size(); at += static_cast<std::size_t>(record[at] << 8 | record[at + 1]))
            names += std::string(reinterpret_cast<const char*>(&record[at + 3]), 5) + " ";
        return names;
    }
};

uint32_t Total(const Bytes& r) {
    return static_cast<uint32_t>(r[0]) << 24 | static_cast<uint32_t>(r[1]) << 16 | r[2] << 8 | r[3];
}
int Type(const Bytes& r) { return r[6] << 8 | r[7]; }

TEST_F(VarLink, EncodedLayouts) {
    // Kind 1 is stored as the bare header with type 2. The key is filled in to show that it does
    // not reach the record.
    dbLinkRec kind1{};
    kind1.kind = 1;
    Set(kind1.key, "ignored for kind 1");
    const Bytes header = Encode(kind1);
    EXPECT_EQ(header, (Bytes{0, 0, 0, 8, 0, 1, 0, 2}));

    dbLinkRec empty{};
    const Bytes plain = Encode(empty);
    // An empty link still gets its five string sections, each of 9 bytes with a zero length byte
    // as its value: 8 + 5 * 9 = 53.
    ASSERT_EQ(plain.size(), 53u);
    EXPECT_EQ(Total(plain), 53u);
    EXPECT_EQ(Type(plain), 0);
    EXPECT_EQ(Names(plain), "ky.r1 sc.r1 er.r1 rl.r1 sr.r1 ");
    EXPECT_EQ(Bytes(plain.begin() + 8, plain.begin() + 17), (Bytes{0, 9, 5, 'k', 'y', '.', 'r', '1', 0}));

    dbLinkRec locked{};
    locked.kind = 2;
    locked.lk = 1;
    locked.am = 1;
    const Bytes lk = Encode(locked);
    EXPECT_EQ(Type(lk), 5);
    EXPECT_EQ(Names(lk), "lk.r1 am.r1 ky.r1 sc.r1 er.r1 rl.r1 sr.r1 ");
    // The value byte is 0 although lk is 1. The section's presence carries the flag, as the round
    // trip below reads lk back as 1.
    EXPECT_EQ(Bytes(lk.begin() + 8, lk.begin() + 17), (Bytes{0, 9, 5, 'l', 'k', '.', 'r', '1', 0}));
}

TEST_F(VarLink, SectionSizes) {
    dbLinkRec link{};
    Set(link.key, std::string(64, 'k'));
    Set(link.searchCriteria, std::string(31, 's'));
    Set(link.note1, std::string(255, 'n'));
    const Bytes r = Encode(link);
    // Eight bytes of size and name, one length byte and 64 characters make 73. The next section
    // therefore begins at 8 + 73 = 81.
    EXPECT_EQ(r[8] << 8 | r[9], 73);                 // a full key
    EXPECT_EQ(r[8 + 73] << 8 | r[8 + 74], 40);       // a 31-character name
    // The three 9s are the empty er, rl and sr sections, and the note takes 8 + 1 + 255 = 264,
    // which needs both bytes of the size field. The total is 412. The empty second and third notes
    // add nothing.
    EXPECT_EQ(Total(r), 8u + 73 + 40 + 9 + 9 + 9 + 264);  // and a full note
}

TEST_F(VarLink, OneByteAuxKeyIsNotWrittenAndDecodesEmpty) {
    dbLinkRec link{};
    // An aux key of a single byte counts as no key in both directions: the encoder leaves out its
    // section, and the decoder accepts such a section but yields an empty handle.
    link.auxKey = NewHandle(1);
    **link.auxKey = 'x';
    EXPECT_EQ(Names(Encode(link)), "ky.r1 sc.r1 er.r1 rl.r1 sr.r1 ");

    dbLinkRec back{};
    // The handle starts with four bytes, so a size of 0 afterwards shows that the decoder emptied
    // it and did not just leave it alone.
    back.auxKey = NewHandle(4);
    EXPECT_EQ(Decode(Record({Section("ak.r1", {'z'})}), &back), 0);
    EXPECT_EQ(GetHandleSize(back.auxKey), 0);
    DisposeHandle(link.auxKey);
    DisposeHandle(back.auxKey);
}

TEST_F(VarLink, RoundTripKeepsEveryFieldButTheKind) {
    dbLinkRec link{};
    link.kind = 2;
    link.lk = 1;
    link.am = 1;
    Set(link.key, "K-000123");
    Set(link.searchCriteria, "By customer");
    Set(link.extractionRecord, "Address");
    Set(link.styleRecord, "Euro");
    Set(link.rule, "Rule 7");
    Set(link.note1, "first note");
    Set(link.note3, "third note");
    // The explicit length of 7 is needed because the key begins with a zero byte, at which a plain
    // C string would end. The key must survive as raw bytes.
    const std::string aux = std::string("\x00\x01\xFF key", 7);
    link.auxKey = NewHandle(static_cast<int32_t>(aux.size()));
    std::memcpy(*link.auxKey, aux.data(), aux.size());
    const Bytes stored = Encode(link);

    dbLinkRec back{};
    // The target starts with stale values, so the checks below prove that decoding resets what the
    // record does not hold, such as note2, and not only that it fills in what it does.
    back.kind = 1;
    back.loadState = -1;
    Set(back.note2, "stale");
    back.auxKey = NewHandle(0);
    uint32_t total = 0;
    int16_t type = -1;
    ASSERT_EQ(Decode(stored, &back, &total, &type), 0);
    EXPECT_EQ(total, stored.size());
    EXPECT_EQ(type, 5);
    // The kind does not come back through the link, which always gets 0 here. The caller learns
    // the stored type from the separate output, 5 in this case.
    EXPECT_EQ(back.kind, 0);
    EXPECT_EQ(back.loadState, 0);
    EXPECT_EQ(back.lk, 1);
    EXPECT_EQ(back.am, 1);
    EXPECT_EQ(Str(back.key), "K-000123");
    EXPECT_EQ(Str(back.searchCriteria), "By customer");
    EXPECT_EQ(Str(back.extractionRecord), "Address");
    EXPECT_EQ(Str(back.styleRecord), "Euro");
    EXPECT_EQ(Str(back.rule), "Rule 7");
    EXPECT_EQ(Str(back.note1), "first note");
    EXPECT_EQ(Str(back.note2), "");
    EXPECT_EQ(Str(back.note3), "third note");
    ASSERT_EQ(GetHandleSize(back.auxKey), static_cast<int32_t>(aux.size()));
    EXPECT_EQ(std::string(*back.auxKey, aux.size()), aux);
    // The same record once more gives the same bytes (with its kind restored).
    back.kind = 2;
    EXPECT_EQ(Encode(back), stored);
    DisposeHandle(link.auxKey);
    DisposeHandle(back.auxKey);
}

TEST_F(VarLink, ReaderSkipsCnAndDiscardsMsMp) {
    // The cn value is no length-prefixed string, so the reader has to pass it by its section size.
    // The er section behind the three ignored ones shows that the walk stays in step.
    const Bytes with = Record({Section("ky.r1", Text("key")), Section("cn.r1", {1, 2, 3, 4}),
                               Section("ms.r1", Text("m")), Section("mp.r1", Text("p")),
                               Section("er.r1", Text("Name"))});
    const Bytes without = Record({Section("ky.r1", Text("key")), Section("er.r1", Text("Name"))});
    dbLinkRec a{}, b{};
    EXPECT_EQ(Decode(with, &a), 0);
    EXPECT_EQ(Decode(without, &b), 0);
    // The comparison covers the auxKey pointer as well, which works because both links leave it
    // null.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    EXPECT_EQ(Str(a.extractionRecord), "Name");
}

TEST_F(VarLink, ShortRecordsDecodeEmpty) {
    dbLinkRec link{};
    Set(link.key, "old");
    link.lk = 1;
    int16_t type = -1;
    // A bare 8-byte header is a valid record. It still reports its type and clears the old key and
    // flag.
    EXPECT_EQ(Decode(Record({}, 2), &link, nullptr, &type), 0);
    EXPECT_EQ(type, 2);
    EXPECT_EQ(link.key[0], 0);
    EXPECT_EQ(link.lk, 0);
}

TEST_F(VarLink, DamagedRecordsAreRejected) {
    struct Case {
        const char* comment;
        Bytes record;
        std::string keyAfter;  // what was read before the damage stays
    };
    Bytes overTotal = Record({Section("ky.r1", Text("a"))});
    // The record is 8 + 10 = 18 bytes long, so the low byte of the total becomes 58 while the
    // block stays at 18.
    overTotal[3] = static_cast<uint8_t>(overTotal.size() + 40);  // total beyond the block
    // Sections are read in order, so a case whose damage follows a good ky section expects "a" and
    // the others expect an empty key. For the aux key, a size of 7 less the 8 bytes of size and
    // name gives -1.
    const Case cases[] = {
        {"unknown section name", Record({Section("ky.r1", Text("a")), Section("zz.r9", Text(""))}), "a"},
        {"section shorter than 9 bytes", Record({Section("ky.r1", Text("a")), Section("sc.r1", {}, 4)}), "a"},
        {"zero section length (would never advance)", Record({Section("ky.r1", {0}, 0)}), ""},
        {"section past the total", Record({Section("ky.r1", Text("a")), Section("er.r1", Text("abc"), 200)}), "a"},
        {"string value past its section", Record({Section("er.r1", {30, 'x'})}), ""},
        {"negative aux key size", Record({Section("ak.r1", {}, 7)}), ""},
        {"name length other than five", Record({Section("ky.r1x", Text("a"))}), ""},
        {"total length beyond the block", overTotal, ""},
        {"block shorter than a header", Bytes{0, 0, 0, 8, 0, 1}, ""},
        {"odd byte after the last section", Record({Section("ky.r1", Text("a")), Bytes{0}}), "a"},
    };
    for (const Case& c : cases) {
        dbLinkRec link{};
        link.loadState = -1;
        link.auxKey = NewHandle(0);
        EXPECT_EQ(Decode(c.record, &link), 95) << c.comment;
        EXPECT_EQ(Str(link.key), c.keyAfter) << c.comment;
        // A successful decode sets loadState to 0, so the -1 that remains tells a caller that the
        // link was filled only in part.
        EXPECT_EQ(link.loadState, -1) << c.comment;
        DisposeHandle(link.auxKey);
    }
}

TEST_F(VarLink, OverlongValuesAreCutToTheirFields) {
    dbLinkRec link{};
    // These lengths agree with their sections, so the values are cut to the field and the status
    // stays 0. A length that runs past its section is damage and gives 95 instead.
    const Bytes r = Record({Section("ky.r1", Text(std::string(200, 'k'))), Section("er.r1", Text(std::string(90, 'e'))),
                            Section("rl.r1", Text(std::string(255, 'r')))});
    EXPECT_EQ(Decode(r, &link), 0);
    EXPECT_EQ(Str(link.key), std::string(64, 'k'));
    EXPECT_EQ(Str(link.extractionRecord), std::string(31, 'e'));
    EXPECT_EQ(Str(link.rule), std::string(31, 'r'));
}

TEST_F(VarLink, SizeLimitAndMemory) {
    dbLinkRec link{};
    // Header, five empty sections and an aux key section of 8 + n bytes.
    const int32_t fits = kVarLinkRecMaxSize - 8 - 45 - 8;
    link.auxKey = NewHandle(fits);
    std::memset(*link.auxKey, 'a', static_cast<std::size_t>(fits));
    EXPECT_EQ(Encode(link).size(), static_cast<std::size_t>(kVarLinkRecMaxSize));

    SetHandleSize(link.auxKey, fits + 1);
    // A non-null start value shows that the encoder itself sets the output to null on failure, so
    // a caller cannot free a leftover pointer.
    void* block = reinterpret_cast<void*>(1);
    EXPECT_EQ(EncodeVarLinkRec(&link, &block, 0), 129);
    EXPECT_EQ(block, nullptr);

    InterfacePtr<IMemoryAllocatorControl> control(GetExecutionContextSession(), IID_IMEMORYALLOCATORCONTROL);
    // The key shrinks to ten bytes so that the size limit is ruled out and the second 129 can only
    // come from the failing allocator.
    SetHandleSize(link.auxKey, 10);
    control->SetFailing(true);
    block = reinterpret_cast<void*>(1);
    EXPECT_EQ(EncodeVarLinkRec(&link, &block, 0), 129);
    control->SetFailing(false);
    EXPECT_EQ(block, nullptr);

    // No memory for the aux key while decoding: the rest is still filled.
    const Bytes r = Record({Section("ky.r1", Text("k")), Section("ak.r1", {1, 2, 3})});
    // The block is made before the allocator starts to fail. The Decode helper allocates its own
    // block and could not be used here.
    void* stored = NewPtr(static_cast<uint32_t>(r.size()));
    std::memcpy(stored, r.data(), r.size());
    dbLinkRec back{};
    back.auxKey = NewHandle(0);
    control->SetFailing(true);
    EXPECT_EQ(DecodeVarLinkRec(stored, &back, nullptr, nullptr, 0), 129);
    control->SetFailing(false);
    EXPECT_EQ(Str(back.key), "k");
    DisposePtr(stored);
    DisposeHandle(back.auxKey);
    DisposeHandle(link.auxKey);
}

TEST_F(VarLink, StatusChainingAndNulls) {
    dbLinkRec link{};
    void* block = nullptr;
    // A nonzero status passed in comes straight back and nothing is encoded, so calls can be
    // chained without a test after each one. Null arguments are no error and return the status as
    // given.
    EXPECT_EQ(EncodeVarLinkRec(&link, &block, 7), 7);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(EncodeVarLinkRec(nullptr, &block, 0), 0);
    EXPECT_EQ(EncodeVarLinkRec(&link, nullptr, 0), 0);
    EXPECT_EQ(DecodeVarLinkRec(nullptr, &link, nullptr, nullptr, 0), 0);
    EXPECT_EQ(DecodeVarLinkRecAndFree(nullptr, true, &link, 5), 5);

    // Both outputs start with values the classifier would not give, so the checks show that it
    // writes them on success and on failure.
    int16_t code = -1;
    uint8_t found = 9;
    const uint8_t rl[] = {5, 'r', 'l', '.', 'r', '1'};
    EXPECT_EQ(ClassifyVarLinkSection(rl, &code, &found), 0);
    EXPECT_EQ(code, kVarLinkRule);
    EXPECT_EQ(found, 1);
    // Section names are matched with regard to case. An unknown name gives 95 and sets both
    // outputs to 0.
    const uint8_t upper[] = {5, 'R', 'L', '.', 'R', '1'};
    EXPECT_EQ(ClassifyVarLinkSection(upper, &code, &found), 95);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(found, 0);

    // Decode-and-free frees the block whatever the decoder answers.
    InterfacePtr<IMemoryAllocatorControl> control(GetExecutionContextSession(), IID_IMEMORYALLOCATORCONTROL);
    const Bytes bad = Record({Section("zz.r1", Text(""))});
    block = NewPtr(static_cast<uint32_t>(bad.size()));
    std::memcpy(block, bad.data(), bad.size());
    // Counted after the block is allocated, so one block fewer afterwards means that the block was
    // freed although decoding failed.
    const int64_t live = control->LiveBlocks();
    EXPECT_EQ(DecodeVarLinkRecAndFree(block, true, &link, 0), 95);
    EXPECT_EQ(control->LiveBlocks(), live - 1);
}

}  // namespace
