// The frame tag data and document preferences as the PDF build registers
// them: on page items and document workspaces of a real document, saved and
// opened again, set by the set-data command; and their persistent forms,
// which check every stored length before allocating.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "CmdUtils.h"
#include "DocumentFixture.h"
#include "DriverFrameTagIDs.h"
#include "DriverTestSupport.h"
#include "GlobalErrorCode.h"
#include "ICommand.h"
#include "IDocFileHandler.h"
#include "IDocument.h"
#include "IDocumentUtils.h"
#include "IObserver.h"
#include "ISession.h"
#include "ISubject.h"
#include "Implements.h"
#include "InterfacePtr.h"
#include "PersistStreams.h"
#include "TestHome.h"
#include "TestHost.h"
#include "memory/Pointers.h"

namespace {

// Covers tag data on page items (four texts, a kind and a byte block) and preferences on a
// document's workspace (two words and a block). Tag values are put into the data interface of a
// command, which is then processed on a list of items. The tests read them back from the items,
// once after saving and reopening the document. Stored forms are tested apart from documents, by
// passing hand-built bytes to the ReadWrite functions and checking both the result and the
// stream's failed state.
PMString TagFieldText(const char* s) { return PMString(s, PMString::kNoTranslate); }

// The setters take no length, so the block must be allocated at exactly the size of the bytes.
// Returns null when the allocation fails.
void* NewBlockOf(const std::vector<uint8_t>& bytes) {
    void* block = NewPtr(static_cast<uint32_t>(bytes.size()));
    if (block) std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

// Gives a null pointer for an object without this interface, which the search through a reopened
// document relies on.
InterfacePtr<IFrameTagData> TagData(const UIDRef& item) {
    return InterfacePtr<IFrameTagData>(
        static_cast<IFrameTagData*>(item.GetDataBase()->Instantiate(item.GetUID(), DriverFrameTagIDs().dataInterface)));
}

// Records the change IDs in the order they arrive. The test attaches it by hand, so the automatic
// hooks stay empty. It lives on the test's stack and must be detached before it goes out of scope.
class ChangeCounter : public Implements<IObserver> {
public:
    std::vector<uint32_t> changes;
    void Update(MessageID change, ISubject*, ProtocolID, IPMUnknown*) override { changes.push_back(change.Get()); }
    void AutoAttach() override {}
    void AutoDetach() override {}
    PMIID GetObserverIID() const override { return IID_IOBSERVER; }
};

class FrameTags : public ::testing::Test {
protected:
    FrameTags() : host_(drivertest::LinkedPDFDriverAndMerge()) {}
    // The set-data command with the given values on `items`; its result.
    int32_t SetData(const UIDList& items, const char* f1, const char* f2, const char* f3, const char* f4, int32_t kind,
                    const std::vector<uint8_t>& bytes) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(DriverFrameTagSetDataCmdClass()));
        InterfacePtr<IFrameTagData> data(cmd, DriverFrameTagIDs().dataInterface);
        EXPECT_TRUE(data);
        // EXPECT_TRUE does not stop the function, so a null interface has to be caught before it
        // is used.
        if (!data) return -1;
        // An empty vector becomes a null block, meaning no data, rather than a block of zero
        // bytes.
        data->SetAll(TagFieldText(f1), TagFieldText(f2), TagFieldText(f3), TagFieldText(f4), kind,
                     bytes.empty() ? nullptr : NewBlockOf(bytes));
        cmd->SetItemList(items);
        const int32_t result = CmdUtils::ProcessCommand(cmd);
        // Cleared after the result is taken, so an expected failure does not leave the global
        // error set for later calls.
        ClearGlobalErrorCode();
        return result;
    }
    static bool Modified(const UIDRef& doc) {
        // Also false when the document interface cannot be had.
        InterfacePtr<IDocument> d(InstantiateAs<IDocument>(doc));
        return d && d->IsModified();
    }
    // Saves the document, closes it and opens it again.
    UIDRef SaveAndReopen(hosttest::DocumentFixture& fixture) {
        // The file goes into the folder that HOME names.
        const std::filesystem::path file = std::filesystem::path(std::getenv("HOME")) / "tags.indd";
        InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
        InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(fixture.Doc()));
        EXPECT_EQ(handler->SaveAs(fixture.Doc(), IDFile(file.string()), 0), 0);
        EXPECT_EQ(handler->Close(fixture.Doc(), 0, false, 0), 0);
        fixture.Release();
        // Stays without a database if opening fails, which callers check. The caller also closes
        // the reopened document.
        UIDRef reopened;
        EXPECT_EQ(utils->OpenDocument(IDFile(file.string()), 0, false, &reopened), 0);
        return reopened;
    }
    // Declared in the fixture, so it outlives the documents that a test body creates.
    hosttest::TestHost host_;
};

// Field 2 is never set, and its empty place shows as two underscores in a row. Without a block the
// length is 0 and the copy is null.
TEST_F(FrameTags, TheTagTextJoinsTheFourFields) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(DriverFrameTagSetDataCmdClass()));
    InterfacePtr<IFrameTagData> data(cmd, DriverFrameTagIDs().dataInterface);
    ASSERT_TRUE(data);
    data->SetField1(TagFieldText("A"));
    data->SetField3(TagFieldText("C"));
    data->SetField4(TagFieldText("D"));
    EXPECT_EQ(data->GetTagText().GetUTF8String(), "<A__C_D>");
    EXPECT_EQ(data->GetDataLength(), 0);
    EXPECT_EQ(data->CopyData(), nullptr);
}

TEST_F(FrameTags, DataRoundTripsThroughSaveAndReopenAndEqualValuesLeaveTheDocumentClean) {
    hosttest::DocumentFixture doc(2);
    UIDList withData(doc.Item(0)), without(doc.Item(1));
    ChangeCounter counter;
    InterfacePtr<ISubject> subject(InstantiateAs<ISubject>(doc.Item(0)));
    ASSERT_TRUE(subject);
    subject->AttachObserver(&counter, ProtocolID{DriverFrameTagIDs().dataInterface.Get()}, IID_IOBSERVER);
    ASSERT_EQ(SetData(withData, "A", "", "C", "D", 7, {1, 2, 3, 4, 5}), 0);
    // Detached before the second item is set, so the record holds the first command alone: one
    // change for one command, although several values were set.
    subject->DetachObserver(&counter, ProtocolID{DriverFrameTagIDs().dataInterface.Get()}, IID_IOBSERVER);
    EXPECT_EQ(counter.changes, std::vector<uint32_t>{DriverFrameTagIDs().changeID});
    ASSERT_EQ(SetData(without, "x", "y", "z", "w", 1, {}), 0);

    const UIDRef reopened = SaveAndReopen(doc);
    ASSERT_TRUE(reopened.GetDataBase());
    // The two items, told apart by their kinds.
    InterfacePtr<IFrameTagData> first, second;
    // Looks through UIDs 1 to 4095 and stops once both items are found. The kinds 7 and 1 tell
    // them apart from each other and from untouched items, whose kind is 0.
    for (UID uid = UID(1); uid.Get() < 4096 && !(first && second); uid = UID(uid.Get() + 1)) {
        if (!reopened.GetDataBase()->IsValidUID(uid)) continue;
        InterfacePtr<IFrameTagData> data(TagData(UIDRef(reopened.GetDataBase(), uid)));
        if (!data) continue;
        if (data->GetKind() == 7) first = data;
        if (data->GetKind() == 1) second = data;
    }
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    // Asserted first, so that the comparison below never reads past a shorter block.
    ASSERT_EQ(first->GetDataLength(), 5);
    EXPECT_EQ(std::memcmp(first->GetData(), "\1\2\3\4\5", 5), 0);
    EXPECT_EQ(first->GetTagText().GetUTF8String(), "<A__C_D>");
    EXPECT_EQ(second->GetDataLength(), 0);
    EXPECT_EQ(second->GetData(), nullptr);
    EXPECT_EQ(second->GetTagText().GetUTF8String(), "<x_y_z_w>");

    // Equal values (the same block) change nothing; another kind does.
    EXPECT_FALSE(Modified(reopened));
    // Passes the item its own block back, so setting has to cope with a source that is the stored
    // data itself.
    first->SetAll(first->GetField1(), first->GetField2(), first->GetField3(), first->GetField4(), 7, first->GetData());
    EXPECT_FALSE(Modified(reopened));
    // Just the kind differs, 8 instead of 7, and that alone marks the document as modified.
    first->SetAll(first->GetField1(), first->GetField2(), first->GetField3(), first->GetField4(), 8, first->GetData());
    EXPECT_TRUE(Modified(reopened));

    InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
    InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(reopened));
    // No fixture holds the reopened document, so the test closes it.
    handler->Close(reopened, 0, false, 0);
}

TEST_F(FrameTags, TheSetDataCommandOnAnEmptyListFailsAndChangesNothing) {
    hosttest::DocumentFixture doc(1);
    // The list names a database but no items.
    EXPECT_EQ(SetData(UIDList(doc.DB()), "A", "B", "C", "D", 3, {9}), kFailure);
    InterfacePtr<IFrameTagData> data(TagData(doc.Item(0)));
    ASSERT_TRUE(data);
    EXPECT_EQ(data->GetKind(), 0);
    // Four empty fields leave just the three underscores that join them.
    EXPECT_EQ(data->GetTagText().GetUTF8String(), "<___>");
    EXPECT_FALSE(Modified(doc.Doc()));
}

TEST_F(FrameTags, DocumentPreferencesNeverSetStoreZeroOneMinusOneAndNoBlock) {
    hosttest::DocumentFixture doc(0);
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
    const UIDRef workspace = document->GetDocWorkSpace();
    // The preferences are an interface of the document's workspace, not of the document object.
    InterfacePtr<IDocPrefsData> prefs(
        static_cast<IDocPrefsData*>(doc.DB()->Instantiate(workspace.GetUID(), DriverDocPrefsInterface())));
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->GetWord1(), 0);
    EXPECT_EQ(prefs->GetWord2(), 1);
    EXPECT_EQ(prefs->GetBlockSize(), -1);
    EXPECT_EQ(prefs->CopyBlock(), nullptr);
    DocPrefsRecord fresh;
    std::vector<uint8_t> bytes;
    host::WriteStream out(nullptr, bytes);
    ReadWriteDocPrefs(&out, fresh);
    // High byte first: two bytes for each word (0, then 1), then four for the size. A size of -1
    // is stored as FF FF FF FF with no block bytes after it.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF}));

    // A changed word is a change of the document, saved with it.
    prefs->SetWord2(4);
    EXPECT_TRUE(Modified(doc.Doc()));
    void* block = NewBlockOf({7, 8});
    prefs->SetBlock(block);
    // The test disposes its own block right after setting it, so the preferences must not depend
    // on that pointer.
    DisposePtr(block);
    EXPECT_EQ(prefs->GetBlockSize(), 2);
}

// The persistent forms: every stored length is checked before anything is
// allocated; one that cannot be right fails the read.
TEST_F(FrameTags, StoredLengthsBeyondTheBytesLeftOrTheCapOrNegativeFailTheRead) {
    // Builds 24 bytes: the kind, four zero text lengths and the data length, each four bytes with
    // the high byte first, then the filler. The cast to unsigned gives negative lengths their
    // two's complement bytes, so -2 becomes FF FF FF FE.
    const auto frame = [](int32_t length, std::size_t bytesAfter) {
        std::vector<uint8_t> s = {0, 0, 0, 2};          // kind
        for (int i = 0; i < 4; ++i) s.insert(s.end(), {0, 0, 0, 0});  // four empty texts
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<uint8_t>(uint32_t(length) >> (24 - 8 * i)));
        s.insert(s.end(), bytesAfter, 0xAB);
        return s;
    };
    // The preferences' form is shorter: two 2-byte words, 3 and 4, then the 4-byte size and the
    // filler.
    const auto prefs = [](int32_t size, std::size_t bytesAfter) {
        std::vector<uint8_t> s = {0, 3, 0, 4};
        for (int i = 0; i < 4; ++i) s.push_back(static_cast<uint8_t>(uint32_t(size) >> (24 - 8 * i)));
        s.insert(s.end(), bytesAfter, 0xCD);
        return s;
    };
    // Length 5 with 5 bytes left is the exact fit, and 6 with 5 left is one too many. The two
    // forms differ at -1 alone: the tag data refuses it, the preferences accept it.
    struct Case {
        int32_t length;
        std::size_t bytesAfter;
        bool frameReads, prefsReads;
    } cases[] = {
        {5, 5, true, true},       {0, 0, true, true},
        {6, 5, false, false},     {-1, 0, false, true},  // -1 is the preferences' "no block"
        {-2, 0, false, false},    {INT32_MIN, 0, false, false},
        {kFrameTagDataCap + 1, 16, false, false},
    };
    for (const Case& c : cases) {
        // Adds the length to any failure message, since the rows carry no number.
        SCOPED_TRACE(c.length);
        std::vector<uint8_t> f = frame(c.length, c.bytesAfter);
        host::ReadStream fs(nullptr, f.data(), f.size());
        FrameTagDataRecord record;
        EXPECT_EQ(ReadWriteFrameTagData(&fs, record), c.frameReads);
        EXPECT_EQ(fs.Failed(), !c.frameReads);
        // After a failed read the length is 0 and the data null, so the record never claims bytes
        // it does not hold.
        EXPECT_EQ(record.dataLength, c.frameReads ? c.length : 0);
        if (!c.frameReads) {
            EXPECT_EQ(record.data, nullptr);
        }

        std::vector<uint8_t> p = prefs(c.length, c.bytesAfter);
        host::ReadStream ps(nullptr, p.data(), p.size());
        DocPrefsRecord prefsRecord;
        EXPECT_EQ(ReadWriteDocPrefs(&ps, prefsRecord), c.prefsReads);
        EXPECT_EQ(ps.Failed(), !c.prefsReads);
        if (!c.prefsReads) {
            EXPECT_EQ(prefsRecord.block, nullptr);
            // A failed read leaves the same state as preferences that were never given a block.
            EXPECT_EQ(prefsRecord.blockSize, -1);
        }
    }
}

}  // namespace
