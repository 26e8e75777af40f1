// Document files: round trips, data of absent plug-ins, refused files.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <zlib.h>

#include <fstream>
#include <iterator>

#include "Database.h"
#include "DocTestSupport.h"
#include "DocumentFile.h"
#include "DocumentFixture.h"
#include "DocumentProperties.h"
#include "IApplication.h"
#include "IDocFileHandler.h"
#include "IDocumentList.h"
#include "IDocumentStore.h"
#include "IDocumentUtils.h"
#include "IAdornmentList.h"
#include "IPageItemStore.h"
#include "ISession.h"

using doctest::TempFile;
using hosttest::DocumentFixture;
using hosttest::Snapshot;
using hosttest::TestHost;

namespace {

// The session's document utilities are looked up on every call, so these helpers go on working
// when a test builds one TestHost after another in the same body.
InterfacePtr<IDocumentUtils> Utils() { return InterfacePtr<IDocumentUtils>(GetExecutionContextSession(), IID_IDOCUMENTUTILS); }

// Gives back the handler's own result, or -1 when the document has no handler, so a caller that
// compares with 0 sees a missing handler as a failed save.
int32_t SaveAs(const UIDRef& doc, const std::filesystem::path& file) {
    InterfacePtr<IDocFileHandler> handler(Utils()->QueryDocFileHandler(doc));
    return handler ? handler->SaveAs(doc, IDFile(file.string()), 0) : -1;
}

// Closes without saving, so a document with unsaved edits closes as readily as a saved one. A
// document without a handler gives -1.
int32_t Close(const UIDRef& doc) {
    InterfacePtr<IDocFileHandler> handler(Utils()->QueryDocFileHandler(doc));
    return handler ? handler->Close(doc, 0, false, IDocFileHandler::kCloseWithoutSaving) : -1;
}

// The result code is dropped: on failure the caller gets the reference as OpenDocument left it.
// Tests therefore check ExistsInDB first and print the last error message when it is false.
UIDRef Open(const std::filesystem::path& file) {
    UIDRef doc;
    Utils()->OpenDocument(IDFile(file.string()), 0, false, &doc);
    return doc;
}

// Reads in binary mode so that the bytes compare exactly. A file that cannot be opened reads as an
// empty vector.
std::vector<uint8_t> ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces whatever the file held. An empty vector still creates a file of length 0, which the
// "empty.indd" case needs.
void WriteAll(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

int32_t OpenDocCount() {
    InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocumentList> list(app, IID_IDOCUMENTLIST);
    return list->GetDocCount();
}

// Two frames with attached blocks in both owners' stores, a frame tag name,
// an adornment, document store data and display settings, and the
// document's properties.
void BuildRichDocument(DocumentFixture& doc) {
    // The block contains zero bytes, so storage that treated it as terminated text would cut it
    // short and the snapshots would differ.
    ASSERT_EQ(doc.SetItemBlock(doc.Item(0), {0, 0, 0, 2, 0, 0, 0, 1, 'x', 'y'}), 0);
    ASSERT_EQ(doc.SetItemBlock(doc.Item(1), {9, 8, 7}, IID_IVENDORAITEMSTORE), 0);
    InterfacePtr<IPageItemStore> store(InstantiateAs<IPageItemStore>(doc.Item(1)));
    // The euro sign does not fit in one Latin-1 byte, so narrowing the text on its way to the file
    // would lose it.
    store->SetFrameTagName(PMString(u"Price \u20AC"));
    InterfacePtr<IAdornmentList> adornments(InstantiateAs<IAdornmentList>(doc.Item(0)));
    adornments->AddAdornment(ClassID{0x1B9E18});
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
    InterfacePtr<IDocumentStore> docStore(InstantiateAs<IDocumentStore>(document->GetDocWorkSpace()));
    docStore->SetStoreBlock({'Z', 'V', 'Q', 's'});
    // Only the highlighted flag is turned off. The round trip test later reads 0 for it and 1 for
    // the displayed flag, so an exchange of the two would be noticed.
    docStore->SetDataTagsHighlighted(0);
    InterfacePtr<IDocumentProperties> props(InstantiateAs<IDocumentProperties>(doc.Doc()));
    props->Set({PMString(u"Title"), PMString(u"Subject"), {PMString(u"a"), PMString(u"b")}, {PMString(u"c")}});
    // Two different numbers, so that a first and second value written in the wrong order cannot
    // compare equal.
    InterfacePtr<IIntPairData>(InstantiateAs<IIntPairData>(document->GetDocWorkSpace()))->Set(3, 4);
}

// Compares snapshots keyed by object number, taken before the save and after reopening, so the
// objects must keep their numbers as well as their content. A few values are then read through the
// interfaces too.
TEST(DocumentFile, ADocumentWithTwoItemsAndAttachedBlocksComesBackEqual) {
    TestHost host(doctest::WithoutPlugIns());
    const auto file = TempFile("two-items.indd");
    std::map<uint32_t, host::ObjectState> before;
    {
        DocumentFixture doc(2);
        BuildRichDocument(doc);
        // Taken ahead of the save, so the later comparison would also reveal content that saving
        // itself had altered.
        before = Snapshot(doc.DB());
        ASSERT_EQ(SaveAs(doc.Doc(), file), 0);
        EXPECT_FALSE(doc.DB()->IsModified());
        ASSERT_EQ(Close(doc.Doc()), 0);
        // The document has been closed by hand, so the fixture gives it up here and does not close
        // it again at the end of the scope.
        doc.Release();
    }
    EXPECT_EQ(OpenDocCount(), 0);
    const UIDRef reopened = Open(file);
    ASSERT_TRUE(reopened.ExistsInDB()) << Utils()->GetLastErrorMessage().GetUTF8String();
    EXPECT_EQ(Snapshot(reopened.GetDataBase()), before);
    // Reading the objects in must not count as an edit, or a document just opened would ask to be
    // saved.
    EXPECT_FALSE(reopened.GetDataBase()->IsModified());

    // And through the interfaces, as plug-ins see it.
    DocumentFixture view(0);  // a second document does not disturb the first
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(reopened));
    EXPECT_EQ(document->GetDocumentName().UTF16(), u"two-items.indd");
    // The document reports an absolute, normalised path, so the expected one is brought to that
    // form before comparing.
    EXPECT_EQ(document->GetDocumentFile().GetPath(), std::filesystem::absolute(file).lexically_normal().string());
    InterfacePtr<IDocumentStore> docStore(InstantiateAs<IDocumentStore>(document->GetDocWorkSpace()));
    std::vector<uint8_t> block;
    ASSERT_TRUE(docStore->GetStoreBlock(&block));
    EXPECT_EQ(block, (std::vector<uint8_t>{'Z', 'V', 'Q', 's'}));
    EXPECT_EQ(docStore->GetDataTagsHighlighted(), 0);
    EXPECT_EQ(docStore->GetDataTagsDisplayed(), 1);
    Close(reopened);
}

// Runs three hosts in turn: one with the plug-in writes the data, one without it edits and saves
// the document, and a third with it again reads the result.
TEST(DocumentFile, DataOfAPlugInThatIsNotLoadedSurvivesARoundTripUntouched) {
    const auto first = TempFile("with-plugin.indd");
    const auto second = TempFile("without-plugin.indd");
    // This snapshot and the item's UID outlive the hosts because neither refers to a database.
    // Each reopened document has a database of its own, with which the UID is paired again.
    std::map<uint32_t, host::ObjectState> written;
    UID item;  // the first frame
    {
        TestHost host(doctest::WithTestPlugIn());
        DocumentFixture doc(2);
        item = doc.Item(0).GetUID();
        InterfacePtr<ITestDocData> data(InstantiateAs<ITestDocData>(doc.Item(0)));
        ASSERT_TRUE(data);
        data->SetValue(77);
        data->SetText(PMString(u"kept"));
        data->SetBlock({1, 2, 3, 4, 5});
        // An object of the plug-in's own class, and its data on the workspace.
        const UID note = doc.DB()->NewUID(kTestNoteBoss);
        InterfacePtr<ITestDocData> noteData(InstantiateAs<ITestDocData>(UIDRef(doc.DB(), note)));
        noteData->SetValue(5);
        InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
        // The same interface type as on the frame, but asked for under another interface ID, so
        // the workspace data is a record of its own kind.
        InterfacePtr<ITestDocData> prefs(InstantiateAs<ITestDocData>(document->GetDocWorkSpace(), IID_ITESTDOCPREFS));
        prefs->SetText(PMString(u"prefs"));
        ASSERT_EQ(SaveAs(doc.Doc(), first), 0);
        written = Snapshot(doc.DB());
    }
    {
        TestHost host(doctest::WithoutPlugIns());
        const UIDRef doc = Open(first);
        ASSERT_TRUE(doc.ExistsInDB()) << Utils()->GetLastErrorMessage().GetUTF8String();
        // The plug-in's object still has its UID and class, but nothing answers for it.
        EXPECT_EQ(Snapshot(doc.GetDataBase()), written);
        InterfacePtr<IPageItemStore> store(InstantiateAs<IPageItemStore>(UIDRef(doc.GetDataBase(), item)));
        ASSERT_TRUE(store);
        // Edits the very frame that carries the plug-in's data, so the save has to write a changed
        // record beside records that nothing in this host understands.
        store->SetFrameTagName(PMString(u"edited without the plug-in"));
        ASSERT_EQ(SaveAs(doc, second), 0);
    }
    {
        TestHost host(doctest::WithTestPlugIn());
        const UIDRef doc = Open(second);
        ASSERT_TRUE(doc.ExistsInDB()) << Utils()->GetLastErrorMessage().GetUTF8String();
        InterfacePtr<ITestDocData> data(InstantiateAs<ITestDocData>(UIDRef(doc.GetDataBase(), item)));
        ASSERT_TRUE(data);
        EXPECT_EQ(data->GetValue(), 77);
        EXPECT_EQ(data->GetText().UTF16(), u"kept");
        EXPECT_EQ(data->GetBlock(), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
        InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc));
        InterfacePtr<ITestDocData> prefs(InstantiateAs<ITestDocData>(document->GetDocWorkSpace(), IID_ITESTDOCPREFS));
        EXPECT_EQ(prefs->GetText().UTF16(), u"prefs");
        // Everything but the edit is byte for byte what the plug-in wrote.
        auto now = Snapshot(doc.GetDataBase());
        // Equal counts, together with the lookup of each written UID below, mean that no object
        // was lost and none was added. A missing UID makes at() throw, which fails the test.
        ASSERT_EQ(now.size(), written.size());
        for (const auto& [uid, state] : written) {
            for (const host::StoredRecord& record : state.records) {
                // The tag name set above lives in this record of this frame, so it alone may
                // differ. The same kind of record on other objects is still compared.
                if (uid == item.Get() && record.iid == IID_ICORVANEITEMSTORE) continue;
                const auto& records = now.at(uid).records;
                // Searches the object's records instead of comparing by position, so their order
                // within an object is left open.
                EXPECT_NE(std::find(records.begin(), records.end(), record), records.end()) << "object " << uid;
            }
        }
    }
}

// Derives each bad file from one good encoding by a single kind of damage, then checks the result,
// the message, the document list and the file on disk.
TEST(DocumentFile, BadFilesAreRefusedWithAClearMessageAndNothingIsLost) {
    TestHost host(doctest::WithoutPlugIns());
    const auto good = TempFile("good.indd");
    std::vector<uint8_t> bytes;
    {
        DocumentFixture doc(2);
        BuildRichDocument(doc);
        ASSERT_EQ(SaveAs(doc.Doc(), good), 0);
    }
    bytes = ReadAll(good);
    // The changes below touch bytes 0 to 63 and cut the file in half. Above 200 bytes the half
    // lies at 100 or later, clear of that range.
    ASSERT_GT(bytes.size(), 200u);

    auto foreign = bytes;  // another application's layout document: its own header, "DOCUMENT" at 16
    for (int i = 0; i < 16; ++i) foreign[i] = static_cast<uint8_t>(0xA0 + i);
    auto flipped = bytes;
    // Flips one bit and keeps the length, so only a check of the content can find the damage.
    flipped[bytes.size() / 2] ^= 0x40;
    auto newer = bytes;
    newer[25] = 9;  // major version 9, its header checksum made right again
    // The checksum covers the first 60 bytes and is stored in the next four. Left stale, it could
    // get the file refused as damaged before its version was looked at.
    const uint32_t crc = static_cast<uint32_t>(crc32(0, newer.data(), 60));
    // Writes the most significant byte first: the shifts are 24, 16, 8 and 0, so 0x12345678 would
    // be stored as 12 34 56 78.
    for (int i = 0; i < 4; ++i) newer[60 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
    {
        // The unaltered bytes must decode, or the refusals below would say nothing about the
        // damage done to them.
        host::docfile::Contents contents;
        std::string reason;
        ASSERT_TRUE(host::docfile::Decode(bytes, &contents, &reason)) << reason;
    }
    // The message is a fragment to be found in the full text, which also names the file.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // The three shortened files stop at different places: halfway through, at byte 40 inside the
    // 64 bytes that end with the header checksum, and three bytes before the end.
    const Case cases[] = {
        {"empty.indd", {}, "it is not a document of this application"},
        {"text.indd", {'h', 'e', 'l', 'l', 'o'}, "it is not a document of this application"},
        {"foreign.indd", foreign, "it is a document of another layout application"},
        {"truncated.indd", std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2), "the file is damaged"},
        {"header-only.indd", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 40), "the file is damaged"},
        {"no-trailer.indd", std::vector<uint8_t>(bytes.begin(), bytes.end() - 3), "the file is damaged"},
        {"flipped.indd", flipped, "does not match"},
        {"newer.indd", newer, "it was saved in document format 9, which this version of the application cannot read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = TempFile(c.name);
        WriteAll(file, c.bytes);
        const int32_t before = OpenDocCount();
        UIDRef doc;
        EXPECT_NE(Utils()->OpenDocument(IDFile(file.string()), 0, false, &doc), 0);
        // Clears the error so that it does not carry over into the next case. The message text is
        // kept apart from the code and can still be read below.
        ClearGlobalErrorCode();
        EXPECT_EQ(doc, UIDRef::gNull);
        // A refused file must not leave a half-opened document in the list.
        EXPECT_EQ(OpenDocCount(), before);
        const std::string message = Utils()->GetLastErrorMessage().GetUTF8String();
        EXPECT_NE(message.find(std::string("\"") + c.name + "\" cannot be opened"), std::string::npos) << message;
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        EXPECT_EQ(ReadAll(file), c.bytes);  // the file itself is left alone
    }
    // The good file still opens, and the open documents were never touched.
    const UIDRef doc = Open(good);
    EXPECT_TRUE(doc.ExistsInDB()) << Utils()->GetLastErrorMessage().GetUTF8String();
}

// Encodes straight from the database into memory and decodes the same way, so trying each word in
// turn needs no file.
TEST(DocumentFile, EveryLengthIsCheckedAgainstTheFile) {
    TestHost host(doctest::WithoutPlugIns());
    DocumentFixture doc(2);
    BuildRichDocument(doc);
    const std::vector<uint8_t> good = host::docfile::Encode(*host::Database::From(doc.DB()));
    // Each 32-bit word of the file set to a huge value in turn: every damage
    // is found, no decoder reads outside the bytes (the sanitiser-free check
    // is that it answers at all), and none allocates for the lie.
    for (std::size_t at = 0; at + 4 <= good.size(); at += 4) {
        // Starts from the good bytes each time, so exactly one word is wrong. Offsets advance by
        // four while a whole word remains, leaving a tail of up to three bytes unaltered.
        std::vector<uint8_t> bad = good;
        // Together the four bytes read 0x7FFFFFF0, most significant first. That is still positive
        // as a signed 32-bit number, but adding 16 to it overflows, so a careless sum of offset
        // and length would wrap.
        bad[at] = 0x7F;
        bad[at + 1] = 0xFF;
        bad[at + 2] = 0xFF;
        bad[at + 3] = 0xF0;
        // A word that already held this value leaves the file good, and Decode would rightly
        // accept it.
        if (bad == good) continue;
        host::docfile::Contents contents;
        std::string reason;
        EXPECT_FALSE(host::docfile::Decode(bad, &contents, &reason)) << "word at " << at;
    }
}

TEST(DocumentFile, AFailedSaveLeavesTheOldFileWhole) {
    TestHost host(doctest::WithoutPlugIns());
    const auto folder = TempFile("atomic");
    std::filesystem::create_directories(folder);
    const auto file = folder / "kept.indd";
    DocumentFixture doc(1);
    ASSERT_EQ(doc.SetItemBlock(doc.Item(0), std::vector<uint8_t>(1000, 1)), 0);
    ASSERT_EQ(SaveAs(doc.Doc(), file), 0);
    const auto saved = ReadAll(file);
    ASSERT_EQ(doc.SetItemBlock(doc.Item(0), std::vector<uint8_t>(100000, 2)), 0);

    // The disk fills up in the middle of the new file.
    signal(SIGXFSZ, SIG_IGN);
    // With the signal ignored, a write beyond the limit fails with an error instead of ending the
    // process. The old limits are kept for restoring.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Room for the first file and 4096 bytes more, while the new content has a block of 100000
    // bytes where the old had 1000. Only the soft limit is lowered, so the process may raise it
    // again.
    small.rlim_cur = saved.size() + 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    InterfacePtr<IDocFileHandler> handler(Utils()->QueryDocFileHandler(doc.Doc()));
    const int32_t result = handler->Save(doc.Doc(), 0);
    // Restored before any expectation is checked, because the limit applies to every file the
    // process writes.
    setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_NE(result, 0);
    ClearGlobalErrorCode();
    EXPECT_NE(Utils()->GetLastErrorMessage().GetUTF8String().find("\"kept.indd\" cannot be saved"), std::string::npos)
        << Utils()->GetLastErrorMessage().GetUTF8String();
    EXPECT_EQ(ReadAll(file), saved);
    // The edit exists only in memory after the failure, so the document must still count as
    // unsaved.
    EXPECT_TRUE(doc.DB()->IsModified());
    // No temporary file is left behind.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) EXPECT_EQ(entry.path(), file);
    // Once there is room again the save goes through.
    EXPECT_EQ(handler->Save(doc.Doc(), 0), 0);
    // A larger file shows that the second block was really written, and not just that Save
    // returned 0.
    EXPECT_GT(ReadAll(file).size(), saved.size());
}

}  // namespace
