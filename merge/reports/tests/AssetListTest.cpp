// The asset list (keys without regard to case, counts, rows and names), the
// asset-use list and its row view, and the verification by test placement.
#include <cstring>
#include <memory>

#include "ReportsTestSupport.h"
#include "docops/place/ProbePlace.h"
#include "records/definitions/RecordDefinition.h"
#include "reports/assets/AssetList.h"
#include "reports/assets/AssetUseList.h"

namespace {

using namespace reportstest;

// The no-translate flag marks the text as literal, so a word such as "long" is stored as it stands
// and is not looked up in a string table.
PMString Text(const char* text) { return PMString(text, PMString::kNoTranslate); }

// Builds a link record by hand. The name is a length byte followed by the characters with no
// terminator, so "Photo" is stored as 5 and then five letters. The name has to fit the record's
// name field, because nothing here cuts it.
std::unique_ptr<ExtractionRecord> Link(const char* name, int16_t type) {
    auto record = std::make_unique<ExtractionRecord>();
    // Zeroing the whole record gives its remaining fields the same bytes each time, so two links
    // differ by name and type alone.
    std::memset(record.get(), 0, sizeof(ExtractionRecord));
    record->name[0] = static_cast<uint8_t>(std::strlen(name));
    std::memcpy(record->name + 1, name, record->name[0]);
    record->type = type;
    return record;
}

// Adds a use with a clean incoming status and no interest in the active flag. The byte length is
// taken from the terminated text, since AddAssetUse receives a pointer and a length.
int16_t Use(const ExtractionRecord& link, const char* data, int32_t asset, int16_t frame = 0) {
    return AddAssetUse(&link, frame, reinterpret_cast<const uint8_t*>(data), static_cast<int32_t>(std::strlen(data)),
                       0, asset, nullptr, 0);
}

AssetLocation Location(int32_t code, int32_t status) {
    AssetLocation location;
    location.code = code;
    location.status = status;
    return location;
}

class AssetLists : public ReportsHost {};

// The return value tells a new entry (0) from one already present (1), and the index names the
// entry either way. A second add replaces the path and, when one is passed, the location. The
// first text, encoding and type stay.
TEST_F(AssetLists, KeysIgnoreCaseAndASecondAddUpdatesThePathOnly) {
    int32_t index = -1;
    EXPECT_EQ(AddAsset(Text("photo.JPG"), Text("/a/photo.jpg"), 0, kAssetDocumentFile, nullptr, &index), 0);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(AddAsset(Text("other.pdf"), Text(""), 1, kAssetGenericFile, nullptr, &index), 0);
    EXPECT_EQ(index, 1);
    // Passed with the repeated add below, where encoding and type also differ from the first add.
    // The later checks show which of these values reach entry 0.
    const AssetLocation verified = Location(200, 1);
    EXPECT_EQ(AddAsset(Text("PHOTO.jpg"), Text("/b/photo.jpg"), 1, kAssetBarcodeFile, &verified, &index), 1);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(AssetCount(), 2);

    PMString data, path;
    int16_t encoding = -1;
    int32_t type = -1;
    AssetLocation location;
    ASSERT_EQ(GetNthAsset(0, &data, &path, &encoding, &type, &location), 1);
    EXPECT_EQ(data.GetUTF8String(), "photo.JPG");  // the first text stays the key
    EXPECT_EQ(path.GetUTF8String(), "/b/photo.jpg");
    EXPECT_EQ(encoding, 0);
    EXPECT_EQ(type, kAssetDocumentFile);
    EXPECT_EQ(location.code, 200);
    EXPECT_EQ(location.status, 1);
    // Two entries occupy indexes 0 and 1, so index 2 is the first one past the end and answers 0.
    EXPECT_EQ(GetNthAsset(2, &data, &path, &encoding, &type, &location), 0);

    char buffer[kAssetPathBufferSize];
    EXPECT_EQ(FindAsset("Photo.Jpg", buffer, 0, &type, nullptr, &index), 1);
    EXPECT_STREQ(buffer, "/b/photo.jpg");
    EXPECT_EQ(FindAsset("photo.png", buffer, 0, &type, nullptr, &index), 0);
    // A new entry without a location starts untested.
    ASSERT_EQ(GetNthAsset(1, &data, &path, &encoding, &type, &location), 1);
    EXPECT_EQ(location.code, -1);
    EXPECT_EQ(location.status, 0);
    EXPECT_EQ(encoding, 1);

    // Clearing drops the keys as well as the count, so a text that was found a moment ago is now
    // unknown.
    ClearAssetList();
    EXPECT_EQ(AssetCount(), 0);
    EXPECT_EQ(FindAsset("photo.jpg", buffer, 0, nullptr, nullptr, nullptr), 0);
}

// Keys are compared as decoded text and not as bytes. The entry goes in with encoding 0 and the
// single byte E9, and is found with encoding 1 and the two bytes C3 89, a capital É. Ignoring case
// therefore has to cover accented letters too.
TEST_F(AssetLists, DataTextsComeInTheirEncoding) {
    // "Caf\xE9" is "Café" in the platform encoding, "Caf\xC3\xA9" in UTF-8.
    AddAssetByName("Caf\xE9.jpg", "/p/Caf\xC3\xA9.jpg", 0, 0, nullptr, nullptr);
    char buffer[kAssetPathBufferSize];
    EXPECT_EQ(FindAsset("CAF\xC3\x89.JPG", buffer, 1, nullptr, nullptr, nullptr), 1);
    EXPECT_STREQ(buffer, "/p/Caf\xC3\xA9.jpg");
}

// A path that is too long is shortened, not refused. The slash and 1,021 letters fill bytes 0 to
// 1021, and the last character would need bytes 1022 and 1023, leaving no room for the terminator.
// The cut falls before that character, so the result stays valid UTF-8.
TEST_F(AssetLists, FoundPathsAreCutToTheBufferOnACharacterBoundary) {
    std::string path = "/" + std::string(1021, 'x') + "\xC3\xA9";  // 1,024 bytes
    AddAsset(Text("long"), PMString::FromUTF8(path, nullptr, PMString::kNoTranslate), 0, 0, nullptr, nullptr);
    char buffer[kAssetPathBufferSize + 8];
    // The buffer is larger than the declared size and filled with a marker, so a write behind the
    // terminator at index 1022 would show.
    std::memset(buffer, 'Z', sizeof buffer);
    ASSERT_EQ(FindAsset("long", buffer, 0, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(std::strlen(buffer), 1022u);  // the two-byte character does not fit whole
    EXPECT_EQ(buffer[1023], 'Z');
}

// An entry counts as found when it has a path and no failed verification. Here "a" and "d"
// qualify, "b" fails by its status and "c" by its empty path, which gives two of each.
TEST_F(AssetLists, CountsAndFileTypeNames) {
    AddAsset(Text("a"), Text("/a"), 0, 0, nullptr, nullptr);
    const AssetLocation damaged = Location(-1, 2);
    AddAsset(Text("b"), Text("/b"), 0, 1, &damaged, nullptr);  // a failed verification is missing
    AddAsset(Text("c"), Text(""), 0, 2, nullptr, nullptr);
    AddAsset(Text("d"), Text("/d"), 0, 7, nullptr, nullptr);
    int32_t found = -1, missing = -1;
    CountAssets(&found, &missing);
    EXPECT_EQ(found, 2);
    EXPECT_EQ(missing, 2);
    // Both results are optional, so a caller may pass null for a count it does not need.
    CountAssets(nullptr, nullptr);

    // The names follow the types passed above, 0, 1, 2 and 7, in the order the assets were added.
    // The types are not consecutive, so the loop index is a row number and not a type.
    const char* names[] = {"Generic", "Tessary", "Tessary Master", "Strichel"};
    for (int32_t i = 0; i < 4; ++i) {
        PMString data, type, path;
        AssetLocation location;
        ASSERT_EQ(GetAssetRow(i, &data, &type, &path, &location), 1);
        EXPECT_EQ(type.GetUTF8String(), names[i]) << i;
    }
    // The strings start with text so that the check below proves a row past the end empties them
    // and does not merely leave them alone.
    PMString data("x", PMString::kNoTranslate), type("y", PMString::kNoTranslate), path("z", PMString::kNoTranslate);
    AssetLocation location;
    EXPECT_EQ(GetAssetRow(4, &data, &type, &path, &location), 0);
    EXPECT_TRUE(data.IsEmpty() && type.IsEmpty() && path.IsEmpty());
}

// Outside Begin and End an added use is dropped without an error, and the active flag is how a
// caller learns of it. A nonzero incoming status comes straight back from each of the three calls,
// so they can be chained without a test in between.
TEST_F(AssetLists, UseListLivesBetweenBeginAndEnd) {
    auto link = Link("Photo", 1);
    // 9 is neither answer, so the check below proves that the call wrote the flag.
    uint8_t active = 9;
    EXPECT_EQ(AddAssetUse(link.get(), 0, reinterpret_cast<const uint8_t*>("a"), 1, 0, 0, &active, 0), 0);
    EXPECT_EQ(active, 0);
    EXPECT_EQ(IsAssetUseListActive(), 0);
    EXPECT_EQ(BeginAssetUseList(nullptr, 7), 7);  // a status passes through, nothing made
    EXPECT_EQ(IsAssetUseListActive(), 0);
    uint8_t outOfMemory = 0;
    EXPECT_EQ(BeginAssetUseList(&outOfMemory, 0), 0);
    EXPECT_EQ(outOfMemory, 0);
    EXPECT_EQ(IsAssetUseListActive(), 1);
    EXPECT_EQ(AddAssetUse(link.get(), 0, reinterpret_cast<const uint8_t*>("a"), 1, 0, 0, &active, 0), 0);
    EXPECT_EQ(active, 1);
    // Asset index 2 is refused with error 370, while -1 further down is passed over with 0. A
    // missing link or missing data also gives 0.
    EXPECT_EQ(AddAssetUse(link.get(), 0, reinterpret_cast<const uint8_t*>("a"), 1, 0, 2, nullptr, 0), 370);
    EXPECT_EQ(AddAssetUse(nullptr, 0, reinterpret_cast<const uint8_t*>("a"), 1, 0, 0, &active, 0), 0);
    EXPECT_EQ(AddAssetUse(link.get(), 0, nullptr, 1, 0, 0, &active, 0), 0);
    EXPECT_EQ(AddAssetUse(link.get(), 0, reinterpret_cast<const uint8_t*>("a"), 1, 0, -1, nullptr, 0), 0);
    EXPECT_EQ(AddAssetUse(link.get(), 0, reinterpret_cast<const uint8_t*>("a"), 1, 0, 0, nullptr, 44), 44);
    // Ending returns the status it was given and still closes the list, so an earlier error does
    // not leave the list active.
    EXPECT_EQ(EndAssetUseList(12), 12);
    EXPECT_EQ(IsAssetUseListActive(), 0);
}

// Five calls store four uses, because the repeated Photo and "a.pdf" pair is dropped. The "A.PDF"
// use is stored but hidden, as its link already has a row for asset 0. Group is thus the fourth
// stored use but row 2.
TEST_F(AssetLists, RowsListUsesOnceAndRestartTheirCursor) {
    AddAsset(Text("a.pdf"), Text("/f/a.pdf"), 0, 0, nullptr, nullptr);
    AddAsset(Text("b.ty"), Text(""), 0, 1, nullptr, nullptr);
    ASSERT_EQ(BeginAssetUseList(nullptr, 0), 0);
    auto photo = Link("Photo", 1);
    auto article = Link("Story", 2);
    auto group = Link("Group", 3);
    Use(*photo, "a.pdf", 0);
    Use(*photo, "a.pdf", 0);    // the same link and text again: nothing
    Use(*article, "a.pdf", 0, 1);  // another link: a use
    Use(*photo, "A.PDF", 0);    // another text (exact compare): stored, but no row
    Use(*group, "b.ty", 1);

    struct Row {
        const char* link;
        const char* kind;
        int32_t asset;
        const char* status;
    } expected[] = {
        {"Photo", "Picture", 0, "OK"},
        {"Story", "Article (Frame)", 0, "OK"},
        {"Group", "Tessary", 1, "Missing"},
    };
    // The second pass asks for row 0 right after row 2, which makes the cursor start again from
    // the beginning.
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t i = 0; i < 3; ++i) {
            AssetUseRow row;
            ASSERT_EQ(GetAssetUseRow(i, 0, &row), 1) << i;
            EXPECT_EQ(row.linkName.GetUTF8String(), expected[i].link) << i;
            EXPECT_EQ(row.linkKind.GetUTF8String(), expected[i].kind) << i;
            EXPECT_EQ(row.assetIndex, expected[i].asset) << i;
            EXPECT_EQ(row.status.GetUTF8String(), expected[i].status) << i;
        }
    }
    AssetUseRow first, again;
    ASSERT_EQ(GetAssetUseRow(1, 0, &first), 1);
    ASSERT_EQ(GetAssetUseRow(2, 0, &again), 1);
    ASSERT_EQ(GetAssetUseRow(1, 0, &again), 1);  // back to an earlier row: the cursor restarts
    EXPECT_EQ(again.linkName.GetUTF8String(), first.linkName.GetUTF8String());
    EXPECT_EQ(again.dataText.GetUTF8String(), "a.pdf");
    EXPECT_EQ(again.path.GetUTF8String(), "/f/a.pdf");
    EXPECT_EQ(again.fileType.GetUTF8String(), "Generic");

    // A request past the last row leaves a blank row whose location code is -1, the same value an
    // untested asset has.
    AssetUseRow none;
    EXPECT_EQ(GetAssetUseRow(3, 0, &none), 0);
    EXPECT_TRUE(none.linkName.IsEmpty());
    EXPECT_EQ(none.locationCode, -1);
}

// The status text depends on path, location code and verification status together. With status 0,
// a path or code 200 is enough for "OK", while 404 without a path is "Missing". An empty path also
// outweighs status 1, so that asset reads "Missing" and not "Verified".
TEST_F(AssetLists, StatusTextsOfTheRows) {
    struct Case {
        const char* path;
        int32_t code;
        int32_t status;
        const char* text;
    } cases[] = {
        {"/f/a.pdf", -1, 0, "OK"},
        {"", 200, 0, "OK"},  // an HTTP asset that was only tested
        {"", 404, 0, "Missing"},
        {"", -1, 1, "Missing"},
        {"/f/a.pdf", -1, 1, "Verified"},
        {"/f/a.pdf", -1, 2, "Damaged"},
    };
    // Both lists outlast a round, so each case empties them and opens a new use list. Otherwise
    // row 0 would still describe the asset of the case before.
    for (const Case& c : cases) {
        ClearAssetList();
        EndAssetUseList(0);
        ASSERT_EQ(BeginAssetUseList(nullptr, 0), 0);
        const AssetLocation location = Location(c.code, c.status);
        AddAsset(Text("a.pdf"), Text(c.path), 0, 7, &location, nullptr);
        auto link = Link("Photo", 4);
        Use(*link, "a.pdf", 0);
        // The second argument of GetAssetUseRow asks for translated texts. Both forms are expected
        // to read the same here.
        AssetUseRow plain, translated;
        ASSERT_EQ(GetAssetUseRow(0, 0, &plain), 1);
        ASSERT_EQ(GetAssetUseRow(0, 1, &translated), 1);
        EXPECT_EQ(plain.status.GetUTF8String(), c.text) << c.path << " " << c.code << " " << c.status;
        EXPECT_EQ(translated.status.GetUTF8String(), c.text);
        EXPECT_EQ(plain.fileType.GetUTF8String(), "Strichel");
        EXPECT_EQ(translated.fileType.GetUTF8String(), "Strichel");
        EXPECT_EQ(plain.linkKind.GetUTF8String(), "CV Image");
        EXPECT_EQ(plain.locationCode, c.code);
    }
}

// Each asset is judged by trying to place its file. The intact picture gets status 1, the
// truncated and the absent file both get 2, and an asset without a path is not tried and stays at
// 0.
TEST_F(AssetLists, VerificationPlacesEachFileOnce) {
    Scratch s;
    const fs::path good = s / "good.png";
    fs::copy_file(fs::path(REPORTS_FIXTURE_DIR) / "picture.png", good);
    const fs::path bad = s / "bad.png";
    fs::copy_file(fs::path(REPORTS_FIXTURE_DIR) / "truncated.png", bad);
    AddAsset(Text("good.png"), Text(good.c_str()), 0, 0, nullptr, nullptr);
    AddAsset(Text("bad.png"), Text(bad.c_str()), 0, 0, nullptr, nullptr);
    AddAsset(Text("gone.pdf"), Text((s / "gone.pdf").c_str()), 0, 0, nullptr, nullptr);
    AddAsset(Text("never.pdf"), Text(""), 0, 0, nullptr, nullptr);

    VerifyAssets();

    // The probe document is closed again once every file was tried.
    EXPECT_EQ(GetProbeDocument().GetDataBase(), nullptr);
    const int32_t statuses[] = {1, 2, 2, 0};
    for (int32_t i = 0; i < 4; ++i) {
        AssetLocation location;
        // The outputs of GetNthAsset are optional, so the location can be read alone.
        ASSERT_EQ(GetNthAsset(i, nullptr, nullptr, nullptr, nullptr, &location), 1);
        EXPECT_EQ(location.status, statuses[i]) << i;
    }
    // Just the intact file counts as found. The two failures and the asset without a path make up
    // the three missing ones.
    int32_t found = 0, missing = 0;
    CountAssets(&found, &missing);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(missing, 3);
}

}  // namespace
