// The definition a bar-code frame stores in its tag chunk 'ZVQk': the
// chunk's bytes, the older chunks it still reads, the damaged ones it
// refuses, and the chunk kept in a real frame's tag block with its
// adornment.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "DocumentFixture.h"
#include "IDocument.h"
#include "PersistStreams.h"
#include "SessionWorkspace.h"
#include "IAdornmentList.h"
#include "InterfacePtr.h"
#include "QDXMIDs.h"
#include "QuadrixTestSupport.h"
#include "frametag/FrameTagData.h"
#include "memory/Bytes.h"
#include "memory/Pointers.h"
#include "tags/BarcodeChunk.h"
#include "tags/FrameBarcodeDefinition.h"
#include "tags/QDXMTagStore.h"
#include "tagstore/TagStore.h"

namespace {

// A definition whose every number is distinct and not its own byte swap.
BarcodeDefinition FullBarcodeDefinition() {
    BarcodeDefinition d;
    // Later tests compare whole definitions with memcmp, so the bytes behind each string's
    // terminator count as much as the fields set here. Starting from the defaults gives the fields
    // that get no value below a settled one.
    SetDefaultBarcodeDefinition(d);
    d.symbology = 2;
    d.sizeMode = 6;
    d.symbolWidth = 0x00123456;
    d.symbolHeight = 0x00654321;
    d.customSize = 12 << 16;
    // The é takes two bytes in UTF-8, so the string is 11 bytes long before its terminator; the
    // layout test compares those 11 bytes and then looks for the zero.
    std::strcpy(d.data, "caf\xC3\xA9 ~d065");
    d.qrFormat = 1;
    d.qrErrorCorrection = 3;
    d.qrVersion = 17;
    d.microQrVersion = 4;
    std::strcpy(d.qrExtraCommands, "/a/b");
    d.qrEncoding = 2;
    d.dmEncoding = 5;
    d.dmColumnsCode = 0x01020304;
    // A negative value shows that the sign survives storing: -2 goes into the chunk as FF FF FF
    // FE.
    d.dmRowsCode = -2;
    std::strcpy(d.dmExtraCommands, "dm");
    d.dmFormat = 31;
    std::strcpy(d.pdf417ExtraCommands, "pdf");
    d.pdf417Encoding = 1;
    d.pdf417ErrorCorrection = 5;
    d.pdf417Format = 1;
    d.pdf417Rows = 20;
    d.pdf417Columns = 6;
    d.tildeMode = 1;
    d.alignment = 9;
    d.lineBreakMode = 2;
    return d;
}

// Encodes `d` in the current layout, overwrites the leading version word, then cuts the chunk or
// pads it with zeros to `size`. The fields are not converted to the older version, so the caller
// must put text into `d.data` in the encoding that version expects. The version is written before
// the resize because a chunk cut to three bytes no longer has room for it.
std::vector<uint8_t> ChunkOfVersion(const BarcodeDefinition& d, int32_t version, std::size_t size) {
    std::vector<uint8_t> chunk = EncodeBarcodeChunk(d);
    WriteBig32(chunk.data(), static_cast<uint32_t>(version));
    chunk.resize(size);
    return chunk;
}

}  // namespace

// The offsets are written as 4 + n: four bytes of version, then n counted from the start of the
// fields. They are literal so that a change in the struct's layout cannot silently change the
// stored format, which existing documents depend on.
TEST(BarcodeChunk, StoredAndReadBackFieldByFieldBigEndian) {
    const BarcodeDefinition d = FullBarcodeDefinition();
    const std::vector<uint8_t> chunk = EncodeBarcodeChunk(d);
    // The last field starts at 10324 and takes four bytes, which makes 10328 bytes of fields, plus
    // 4 for the version.
    ASSERT_EQ(chunk.size(), 10332u);
    EXPECT_EQ(ReadBig32(&chunk[0]), 4u);
    EXPECT_EQ(ReadBig32(&chunk[4 + 0]), 2u);
    EXPECT_EQ(ReadBig32(&chunk[4 + 8]), 0x00123456u);
    EXPECT_EQ(ReadBig32(&chunk[4 + 5164]), 0x01020304u);
    EXPECT_EQ(ReadBig32(&chunk[4 + 5168]), 0xFFFFFFFEu);
    EXPECT_EQ(ReadBig32(&chunk[4 + 6196]), 31u);
    EXPECT_EQ(ReadBig32(&chunk[4 + 10312]), 6u);
    // This field is 16 bits wide, unlike its neighbours. The next one checked starts at 10320, so
    // two bytes after it belong to neither.
    EXPECT_EQ(ReadBig16(&chunk[4 + 10316]), 1u);
    EXPECT_EQ(ReadBig32(&chunk[4 + 10320]), 9u);
    EXPECT_EQ(ReadBig32(&chunk[4 + 10324]), 2u);
    EXPECT_EQ(std::memcmp(&chunk[4 + 20], "caf\xC3\xA9 ~d065", 11), 0);
    EXPECT_EQ(chunk[4 + 20 + 11], 0);

    BarcodeDefinition back;
    int32_t version = 0;
    ASSERT_TRUE(DecodeBarcodeChunk(chunk.data(), chunk.size(), &back, &version));
    EXPECT_EQ(version, 4);
    // Comparing the whole struct also catches a field that the offset checks above leave out, such
    // as the PDF417 row count.
    EXPECT_EQ(std::memcmp(&back, &d, sizeof d), 0);
}

// Versions below 4 have no line break mode, and versions below 3 hold their data in the platform
// encoding instead of UTF-8. Both differences are settled while decoding, so callers see one form.
TEST(BarcodeChunk, OlderVersionsReadWithoutLineBreakModeAndConvertTheirData) {
    BarcodeDefinition d = FullBarcodeDefinition();
    // Version 3 comes in two lengths. 10328 ends just where the line break mode would start (4 +
    // 10324); 10332 has those four bytes as well. In the longer chunk they still hold the 2 from
    // `d`, so reading 0 proves that they are ignored and not merely missing.
    for (std::size_t size : {std::size_t(10328), std::size_t(10332)}) {
        BarcodeDefinition back;
        const std::vector<uint8_t> v3 = ChunkOfVersion(d, 3, size);
        ASSERT_TRUE(DecodeBarcodeChunk(v3.data(), v3.size(), &back)) << size;
        EXPECT_EQ(back.lineBreakMode, 0);
        EXPECT_STREQ(back.data, d.data);  // UTF-8 already
        EXPECT_EQ(back.pdf417Columns, 6);
    }
    std::strcpy(d.data, "caf\xE9");  // the platform encoding
    const std::vector<uint8_t> v2 = ChunkOfVersion(d, 2, 10328);
    BarcodeDefinition back;
    int32_t version = 0;
    ASSERT_TRUE(DecodeBarcodeChunk(v2.data(), v2.size(), &back, &version));
    EXPECT_EQ(version, 2);
    // The single byte E9 has become the pair C3 A9.
    EXPECT_STREQ(back.data, "caf\xC3\xA9");
    EXPECT_EQ(back.lineBreakMode, 0);
}

// Conversion can make the data longer than its field, so the result has to be cut without leaving
// half a character.
TEST(BarcodeChunk, ConvertedDataIsCutOnACharacterBoundary) {
    BarcodeDefinition d = FullBarcodeDefinition();
    std::memset(d.data, 0xE9, 4095);  // each byte grows to two
    d.data[4095] = 0;
    const std::vector<uint8_t> v1 = ChunkOfVersion(d, 1, 10332);
    BarcodeDefinition back;
    ASSERT_TRUE(DecodeBarcodeChunk(v1.data(), v1.size(), &back));
    // 4095 bytes grow to 8190, but the field holds 4095 and a terminator. That is an odd number,
    // so 2047 whole pairs fit, 4094 bytes in all. The last pair starts at 4092, where its lead
    // byte C3 is expected.
    EXPECT_EQ(std::strlen(back.data), 4094u);
    EXPECT_EQ(static_cast<uint8_t>(back.data[4092]), 0xC3);
}

// A damaged chunk reads as no definition, and never past its bytes.
TEST(BarcodeChunk, DamagedChunksReadAsNoDefinition) {
    const BarcodeDefinition d = FullBarcodeDefinition();
    struct Case {
        const char* name;
        std::vector<uint8_t> chunk;
    };
    // Version 4 is accepted at exactly 10332 bytes, so four fewer or four more are refused.
    // Version 3 is accepted at 10328 and 10332 but at nothing between them. The last two chunks
    // are too short for any field, and the three-byte one even for its version.
    std::vector<Case> cases = {
        {"version 4 short", ChunkOfVersion(d, 4, 10328)},
        {"version 4 long", ChunkOfVersion(d, 4, 10336)},
        {"version 3 between", ChunkOfVersion(d, 3, 10330)},
        {"version 0", ChunkOfVersion(d, 0, 10332)},
        {"version 5", ChunkOfVersion(d, 5, 10332)},
        {"version only", ChunkOfVersion(d, 4, 4)},
        {"three bytes", ChunkOfVersion(d, 4, 3)},
    };
    // Pairs of field offset and a value outside that field's range, mostly the first one past an
    // end. Offset 4 is the size mode: 6 is read back in the layout test, while 7 and -1 are
    // refused here. Offset 10320 is the alignment, where 9 passes and 10 does not.
    const std::pair<std::size_t, int32_t> outOfRange[] = {
        {0, 3}, {4, 7}, {4, -1}, {4120, 5}, {4124, 41}, {5156, 4}, {5160, 6}, {6196, -1},
        {10296, 3}, {10304, 2}, {10320, 10}, {10324, 4},
    };
    for (const auto& [offset, value] : outOfRange) {
        std::vector<uint8_t> chunk = EncodeBarcodeChunk(d);
        WriteBig32(&chunk[4 + offset], static_cast<uint32_t>(value));
        cases.push_back({"field out of range", chunk});
    }
    for (const Case& c : cases) {
        BarcodeDefinition back = d;
        // The chunks are made from a definition with symbology 2, so a 1 here would be overwritten
        // if the decoder filled the result before it had finished checking.
        back.symbology = 1;
        EXPECT_FALSE(DecodeBarcodeChunk(c.chunk.data(), c.chunk.size(), &back)) << c.name;
        EXPECT_EQ(back.symbology, 1) << c.name;  // untouched
    }
}

// Each field is filled to its last byte, leaving no zero inside it. The decoder accepts such a
// chunk but gives up the last byte for a terminator: 4096 bytes of data come out as 4095
// characters, 1024 as 1023. Strnlen bounds the check itself should that terminator be absent.
TEST(BarcodeChunk, UnterminatedStringsComeOutTerminated) {
    std::vector<uint8_t> chunk = EncodeBarcodeChunk(FullBarcodeDefinition());
    std::memset(&chunk[4 + 20], 'x', 4096);
    std::memset(&chunk[4 + 4132], 'y', 1024);
    std::memset(&chunk[4 + 6200], 'z', 4096);
    BarcodeDefinition back;
    ASSERT_TRUE(DecodeBarcodeChunk(chunk.data(), chunk.size(), &back));
    EXPECT_EQ(strnlen(back.data, sizeof back.data), 4095u);
    EXPECT_EQ(strnlen(back.qrExtraCommands, sizeof back.qrExtraCommands), 1023u);
    EXPECT_EQ(strnlen(back.pdf417ExtraCommands, sizeof back.pdf417ExtraCommands), 4095u);
}

namespace {

class BarcodeFrameTags : public ::testing::Test {
protected:
    BarcodeFrameTags() : host_(quadrixtest::LinkedQuadrix()) {}

    // Gives an empty string when the item has no frame tag interface, so a missing interface fails
    // the comparison instead of crashing the test.
    static PMString ProductWord(const UIDRef& item) {
        InterfacePtr<IFrameTagData> data(InstantiateAs<IFrameTagData>(item, IID_IQDXMFRAMETAGDATA));
        return data ? data->GetField1() : PMString();
    }
    // Copies the bytes into a NewPtr block, the form in which SetFrameTagChunk takes its payload.
    // The result is 1 on success, the reverse of StoreFrameBarcodeDefinition, where success is 0.
    static int16_t SetChunk(const UIDRef& item, uint32_t key, const std::vector<uint8_t>& bytes) {
        void* block = NewPtr(static_cast<uint32_t>(bytes.size()));
        std::memcpy(block, bytes.data(), bytes.size());
        return SetFrameTagChunk(item, kQDXMItemTagStore, key, block,
                                static_cast<int32_t>(bytes.size()));
    }
    // The keys of a sound store block, in order.
    static std::vector<uint32_t> Keys(const std::vector<uint8_t>& block) {
        std::vector<uint32_t> keys;
        // The walk below relies on the stored lengths, so a block that fails the soundness check
        // is reported as having no keys.
        if (!IsSoundTagStore(block)) return keys;
        // The block has an 8-byte header; each chunk is a length, a key and the payload. A chunk
        // of three bytes starting at 8 therefore puts the next one at 8 + 8 + 3 = 19.
        for (std::size_t at = 8; at < block.size(); at += 8 + ReadBig32(&block[at]))
            keys.push_back(ReadBig32(&block[at + 4]));
        return keys;
    }

    hosttest::TestHost host_;
};

}  // namespace

// Storing a definition again takes the old chunk out and appends the new one. The definition first
// lands between AAAA and BBBB; after the second store it is behind both, and their order has not
// changed.
TEST_F(BarcodeFrameTags, StoringTwiceKeepsOneChunkLastAndTheOthersInOrder) {
    hosttest::DocumentFixture doc(1);
    const UIDRef frame = doc.Item(0);
    EXPECT_FALSE(HasFrameBarcodeDefinition(frame));
    ASSERT_EQ(SetChunk(frame, MakeFourCharCode("AAAA"), {1, 2, 3}), 1);
    BarcodeDefinition d = FullBarcodeDefinition();
    ASSERT_EQ(StoreFrameBarcodeDefinition(frame, d), 0);
    ASSERT_EQ(SetChunk(frame, MakeFourCharCode("BBBB"), {4}), 1);
    // A changed field tells the second definition from the first, so the read below cannot pass on
    // the old chunk.
    d.qrVersion = 3;
    ASSERT_EQ(StoreFrameBarcodeDefinition(frame, d), 0);
    const std::vector<uint8_t> block = quadrixtest::TagBlockOf(frame);
    EXPECT_EQ(Keys(block), (std::vector<uint32_t>{MakeFourCharCode("AAAA"), MakeFourCharCode("BBBB"),
                                                  kBarcodeChunkKey}));
    EXPECT_EQ(ProductWord(frame).GetUTF8String(), "Quadrix");
    EXPECT_TRUE(quadrixtest::HasBarcodeMarker(frame));

    BarcodeDefinition back;
    int32_t version = 0;
    ASSERT_EQ(ReadFrameBarcodeDefinition(frame, &back, &version), 0);
    EXPECT_EQ(version, 4);
    EXPECT_EQ(std::memcmp(&back, &d, sizeof d), 0);

    RemoveFrameBarcodeDefinition(frame);
    EXPECT_EQ(Keys(quadrixtest::TagBlockOf(frame)), (std::vector<uint32_t>{MakeFourCharCode("AAAA"), MakeFourCharCode("BBBB")}));
    EXPECT_FALSE(quadrixtest::HasBarcodeMarker(frame));
    // A frame without a definition gives 1, the same result as a damaged chunk gives further down.
    EXPECT_EQ(ReadFrameBarcodeDefinition(frame, &back), 1);
}

TEST_F(BarcodeFrameTags, DeletingAnAbsentChunkSucceedsUnchanged) {
    hosttest::DocumentFixture doc(1);
    const UIDRef frame = doc.Item(0);
    ASSERT_EQ(SetChunk(frame, MakeFourCharCode("AAAA"), {9, 8}), 1);
    const std::vector<uint8_t> before = quadrixtest::TagBlockOf(frame);
    // A null block of length 0 asks for deletion. The result is still 1 when the key is not there,
    // so callers need not look for the chunk first.
    EXPECT_EQ(SetFrameTagChunk(frame, kQDXMItemTagStore, kBarcodeChunkKey, nullptr, 0), 1);
    EXPECT_EQ(quadrixtest::TagBlockOf(frame), before);
}

TEST_F(BarcodeFrameTags, AStoreThatBeliesItsHeaderIsAbsentAndReplaced) {
    hosttest::DocumentFixture doc(1);
    const UIDRef frame = doc.Item(0);
    // 9 bytes whose header says 4 bytes follow.
    const std::vector<uint8_t> damaged = {0, 0, 0, 4, 0, 0, 0, 1, 0x55};
    // StoreFrameTagBlock writes the bytes as they are, without checking them, which is how a block
    // that contradicts itself can get into a frame here.
    ASSERT_EQ(StoreFrameTagBlock(frame, damaged.data(), static_cast<int32_t>(damaged.size())), 1);
    EXPECT_EQ(quadrixtest::TagBlockOf(frame), damaged);
    EXPECT_EQ(GetFrameTagChunk(frame, kQDXMItemTagStore, MakeFourCharCode("AAAA"), nullptr, nullptr), 0);
    EXPECT_FALSE(HasFrameBarcodeDefinition(frame));
    ASSERT_EQ(StoreFrameBarcodeDefinition(frame, FullBarcodeDefinition()), 0);
    const std::vector<uint8_t> block = quadrixtest::TagBlockOf(frame);
    // Store header, chunk header and chunk: 10348 bytes. Nothing of the damaged nine is carried
    // over into the new store.
    EXPECT_EQ(block.size(), 8u + 8u + 10332u);
    EXPECT_EQ(Keys(block), std::vector<uint32_t>{kBarcodeChunkKey});
}

TEST_F(BarcodeFrameTags, ADamagedChunkInAFrameReadsAsNoDefinition) {
    hosttest::DocumentFixture doc(1);
    const UIDRef frame = doc.Item(0);
    std::vector<uint8_t> chunk = EncodeBarcodeChunk(FullBarcodeDefinition());
    // The version word still says 4, but the length no longer fits it. The store around the chunk
    // is sound, so the refusal comes from the chunk's own decoder.
    chunk.resize(100);
    ASSERT_EQ(SetChunk(frame, MakeFourCharCode("ZVQk"), chunk), 1);
    BarcodeDefinition back;
    EXPECT_EQ(ReadFrameBarcodeDefinition(frame, &back), 1);
    EXPECT_FALSE(HasFrameBarcodeDefinition(frame));
}

// The failure value depends on the function: 1 from storing and reading a definition, 0 from
// fetching a chunk.
TEST_F(BarcodeFrameTags, OperationsWithoutAnItemFail) {
    BarcodeDefinition d = FullBarcodeDefinition();
    EXPECT_EQ(StoreFrameBarcodeDefinition(UIDRef::gNull, d), 1);
    EXPECT_EQ(ReadFrameBarcodeDefinition(UIDRef::gNull, &d), 1);
    RemoveFrameBarcodeDefinition(UIDRef::gNull);  // nothing happens
    EXPECT_EQ(GetFrameTagChunk(UIDRef::gNull, kQDXMItemTagStore, kBarcodeChunkKey, nullptr, nullptr), 0);
}

// The blocks Quadrix keeps with the workspace and with documents: set and
// read through their interfaces, and their streams, which come from stored
// workspaces and documents, bounded by the bytes they hold.
TEST_F(BarcodeFrameTags, WorkspaceAndDocumentBlocks) {
    InterfacePtr<IAppPrefsData> app(InstantiateAs<IAppPrefsData>(GetSessionWorkspace(), IID_IQDXMAPPPREFS));
    ASSERT_TRUE(app);
    // A size of -1 means no block at all, which keeps it apart from an empty block of size 0.
    EXPECT_EQ(app->GetBlockSize(), -1);
    EXPECT_EQ(app->CopyBlock(), nullptr);
    void* block = NewPtr(3);
    std::memcpy(block, "abc", 3);
    // SetBlock keeps a copy of its own: the caller disposes of its block straight away and the
    // contents can still be read. No length is passed, so the 3 reported below comes from the
    // memory block itself.
    app->SetBlock(block);
    DisposePtr(block);
    // Each copy belongs to the caller, who must dispose of it.
    void* copy = app->CopyBlock();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(app->GetBlockSize(), 3);
    EXPECT_EQ(std::memcmp(copy, "abc", 3), 0);
    DisposePtr(copy);

    hosttest::DocumentFixture doc(0);
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
    InterfacePtr<IDocPrefsData> prefs(InstantiateAs<IDocPrefsData>(document->GetDocWorkSpace(), IID_IQDXMDOCPREFS));
    ASSERT_TRUE(prefs);
    prefs->SetWord1(7);
    EXPECT_EQ(prefs->GetWord1(), 7);

    struct Case {
        std::vector<uint8_t> stream;
        bool reads;
        int32_t size;
    };
    // A stream is a big-endian signed length followed by that many bytes. Both "no block" and a
    // refused stream leave the size at -1, so only the return value tells them apart.
    const Case cases[] = {
        {{0xFF, 0xFF, 0xFF, 0xFF}, true, -1},         // no block
        {{0, 0, 0, 2, 'x', 'y'}, true, 2},
        {{0, 0, 0, 3, 'x', 'y'}, false, -1},          // longer than the bytes held
        {{0x7F, 0xFF, 0xFF, 0xFF}, false, -1},        // far longer: refused before allocating
        {{0xFF, 0xFF, 0xFF, 0xFE}, false, -1},        // below -1
    };
    for (const Case& c : cases) {
        host::ReadStream in(nullptr, c.stream.data(), c.stream.size());
        AppPrefsRecord record;
        EXPECT_EQ(ReadWriteAppPrefs(&in, record), c.reads);
        EXPECT_EQ(record.blockSize, c.size);
        EXPECT_EQ(record.block != nullptr, c.size >= 0);
    }
}
