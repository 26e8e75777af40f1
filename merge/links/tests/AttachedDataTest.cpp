// Attached data: the store block's layout and updates, damaged blocks, the
// page-item and document stores behind it, the settings record, frame tags
// and the item link helpers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CmdUtils.h"
#include "CreateObject.h"
#include "Database.h"
#include "DocumentFixture.h"
#include "GlobalErrorCode.h"
#include "ICommandInterceptor.h"
#include "ICommandProcessor.h"
#include "IDocument.h"
#include "IDocumentStore.h"
#include "IPageItemStore.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "TestHost.h"
#include "UIDriver.h"
#include "links/AttachedData.h"
#include "links/ItemVarLink.h"
#include "links/VNCVFrameTagHelper.h"
#include "memory/Handles.h"
#include "memory/Pointers.h"
#include "records/settings/MergeModuleMode.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The alerts the host was asked to show, as "error alert" and the like.
std::vector<std::string> Alerts() {
    // The events come from the shared UI driver, so this lists each alert raised since the last
    // ClearEvents, oldest first. A test that counts alerts depends on when the driver was last
    // cleared.
    std::vector<std::string> subjects;
    for (const host::ui::UIEvent& event : host::ui::Driver()->Events())
        if (event.kind == host::ui::UIEvent::Kind::Alert) subjects.push_back(event.subject);
    return subjects;
}

// The high byte comes first, whatever the byte order of the machine, so 18 gives 0, 0, 0, 18. The
// casts to uint8_t drop the higher bits left by the shifts.
Bytes Big32(uint32_t value) {
    return {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
}

// Joins the parts in the order given. An empty part adds nothing, which is how a record without
// data or a store without records is built.
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The length field counts the data alone, not the eight bytes of length and key before it, so ten
// bytes of data make an 18-byte record. The array type of `key` admits just four-character
// literals, checked when compiling.
Bytes Record(const char (&key)[5], const Bytes& data) {
    return Cat({Big32(static_cast<uint32_t>(data.size())), Big32(MakeFourCharCode(key)), data});
}

// The first header word is the payload size without the eight header bytes. A store with one
// ten-byte record therefore says 18 and is 26 bytes long. The expected blocks are built here,
// independently of the code under test.
Bytes Store(std::initializer_list<Bytes> records, uint32_t version = 1) {
    Bytes payload = Cat(records);
    return Cat({Big32(static_cast<uint32_t>(payload.size())), Big32(version), payload});
}

Bytes Ten() { return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}; }

// A pointer block holding `bytes`, for the calls that consume one.
void* Block(const Bytes& bytes) {
    void* block = NewPtr(static_cast<uint32_t>(bytes.size()));
    // The copy is skipped for an empty vector, because its data() may be null and memcpy must not
    // be given a null pointer.
    if (block && !bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
    return block;
}

// Works on a copy, so `before` can be compared with the result afterwards. A null `data` asks for
// the key to be deleted, while `present` tells the update whether there was a block at all. A
// failed update is reported here, so callers check just the bytes.
Bytes Updated(const Bytes& before, bool present, const char (&key)[5], const Bytes* data, bool* rebuilt = nullptr) {
    Bytes block = before;
    bool wasRebuilt = false;
    EXPECT_TRUE(UpdateTagStore(&block, present, MakeFourCharCode(key), data ? data->data() : nullptr,
                               data ? static_cast<uint32_t>(data->size()) : 0, &wasRebuilt));
    if (rebuilt) *rebuilt = wasRebuilt;
    return block;
}

// ---- the block alone --------------------------------------------------------

TEST(TagStoreBlock, TenBytesIntoAnEmptyStoreGiveTheTwentySixByteLayout) {
    const Bytes data = Ten();
    bool rebuilt = true;
    const Bytes block = Updated({}, false, "ZVQp", &data, &rebuilt);
    EXPECT_FALSE(rebuilt);  // no block at all is not a damaged one
    // The payload length 18 is the record's 8 header bytes plus 10 data bytes, and the 8-byte
    // store header brings the block to 26. The bytes are spelled out without Record and Store, so
    // a mistake in those helpers would show here.
    EXPECT_EQ(block, Cat({Big32(18), Big32(1), Big32(10), {'Z', 'V', 'Q', 'p'}, data}));
    EXPECT_EQ(block.size(), 26u);
}

TEST(TagStoreBlock, ARewriteKeepsOneRecordAtTheEndAndTheOthersInOrder) {
    const Bytes first = Store({Record("ZVQp", Ten()), Record("zvqH", {0, 0, 0, 0}), Record("zvqI", Bytes(8, 7))});
    const Bytes shorter = {42, 43, 44};
    const Bytes block = Updated(first, true, "ZVQp", &shorter);
    EXPECT_EQ(block, Store({Record("zvqH", {0, 0, 0, 0}), Record("zvqI", Bytes(8, 7)), Record("ZVQp", shorter)}));
    // The data shrinks from 10 bytes to 3 and the two other records keep their size, so the block
    // goes from 54 bytes to 47.
    EXPECT_EQ(block.size(), first.size() - 7);  // only the data lengths' difference

    std::size_t offset = 0;
    uint32_t length = 0;
    // The offset is that of the data, not of the record's header. The rewritten record is the last
    // one, so the bytes from there to the end of the block are exactly its data: offset 44 plus
    // length 3 is 47.
    ASSERT_TRUE(FindTagStoreRecord(block, MakeFourCharCode("ZVQp"), &offset, &length));
    EXPECT_EQ(length, 3u);
    EXPECT_EQ(Bytes(block.begin() + static_cast<long>(offset), block.end()), shorter);
}

// A record written again with the bytes it holds stays where it is, so the
// store is unchanged and its owner is not changed for nothing (a job writes
// its settings and its definition onto the document every record).
TEST(TagStoreBlock, TheSameBytesAgainLeaveTheStoreAsItIs) {
    const Bytes first = Store({Record("ZVQp", Ten()), Record("zvqH", {0, 0, 0, 0}), Record("zvqI", Bytes(8, 7))});
    const Bytes same = Ten();
    EXPECT_EQ(Updated(first, true, "ZVQp", &same), first);
    // The same length with a different last byte shows that the contents are compared, not just
    // the lengths. This write moves the record to the end, as a normal rewrite does.
    const Bytes other = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11};
    EXPECT_EQ(Updated(first, true, "ZVQp", &other),
              Store({Record("zvqH", {0, 0, 0, 0}), Record("zvqI", Bytes(8, 7)), Record("ZVQp", other)}));
}

TEST(TagStoreBlock, DeletingTheOnlyKeyLeavesTheEightByteHeader) {
    const Bytes data = Ten();
    // The inner call creates the store and the outer one deletes its single key. The header stays
    // with a payload length of 0, so an emptied store is still a sound block and differs from
    // having no block.
    const Bytes block = Updated(Updated({}, false, "ZVQp", &data), true, "ZVQp", nullptr);
    EXPECT_EQ(block, Cat({Big32(0), Big32(1)}));
    // Deleting a key that is not there changes nothing.
    const Bytes other = Store({Record("zvqO", {'x'})});
    EXPECT_EQ(Updated(other, true, "ZVQp", nullptr), other);
}

TEST(TagStoreBlock, DamagedBlocksReadAsEmptyAndAreRebuiltFromEmpty) {
    const Bytes good = Store({Record("ZVQp", Ten()), Record("zvqH", {0, 0, 0, 0})});
    Bytes overrun = good;  // the second record claims more than is there
    // Byte 29 is the low byte of the second record's length: 8 for the store header, 18 for the
    // first record, then 3. Changing 4 to 5 leaves the store header correct, so just a walk
    // through the records can find the damage.
    overrun[8 + 8 + 10 + 3] = 5;
    Bytes huge = good;  // a first record length near 4 GB
    // Byte 8 is the top byte of the first record's length, so 10 becomes 0xFF00000A. Read as a
    // signed 32-bit number that is negative, so a careless bounds check could let it through.
    huge[8] = 0xFF;
    const struct {
        const char* what;
        Bytes block;
    } cases[] = {
        {"shorter than a header", {0, 0, 0}},
        {"empty block", {}},
        {"payload longer than the block", Cat({Big32(99), Big32(1)})},
        {"block longer than the payload", Cat({good, Bytes{0}})},
        {"record past the payload", overrun},
        {"record length near 4 GB", huge},
        {"trailing bytes too few for a record", Cat({Big32(3), Big32(1), Bytes{1, 2, 3}})},
    };
    const Bytes data = {9};
    // Damage spoils the block as a whole. Even where the 'zvqH' record itself is intact, as in the
    // block with one byte too many, it is not found, and the update keeps nothing of the old
    // contents. An empty block counts as damaged here because `present` is true; the first test
    // passes false for the same bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(IsSoundTagStore(c.block));
        EXPECT_FALSE(FindTagStoreRecord(c.block, MakeFourCharCode("zvqH"), nullptr, nullptr));
        bool rebuilt = false;
        EXPECT_EQ(Updated(c.block, true, "zvqG", &data, &rebuilt), Store({Record("zvqG", data)}));
        EXPECT_TRUE(rebuilt);
    }
    EXPECT_TRUE(IsSoundTagStore(good));
    // This store also has no records, so a payload length of 0 is accepted as sound.
    EXPECT_TRUE(IsSoundTagStore(Store({}, 7)));  // another version number is not damage
}

// ---- the host's stores ------------------------------------------------------

class AttachedData : public ::testing::Test {
protected:
    // The members `host` and `doc` are built before this body runs, so clearing the events here
    // also drops those raised while they were set up. The mode is a global and is set to 0, so
    // tests start on the Corvane side.
    AttachedData() {
        host::ui::Driver()->ClearEvents();
        host::ui::Driver()->SetReportStream(nullptr);
        MergeModuleMode = 0;
    }
    // The body runs before `doc` and `host` are destroyed. The mode and the error code are globals
    // that would otherwise carry over into the next test.
    ~AttachedData() override {
        MergeModuleMode = 0;
        ClearGlobalErrorCode();
    }

    InterfacePtr<ICommandProcessor> Processor() {
        return InterfacePtr<ICommandProcessor>(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    }
    // The store is reached through the document's workspace object, not through the document's own
    // reference. That is why the item calls further down find no store on doc.Doc().
    InterfacePtr<IDocumentStore> DocStore() {
        InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
        return InterfacePtr<IDocumentStore>(InstantiateAs<IDocumentStore>(document->GetDocWorkSpace()));
    }
    // Puts `block` into the older (read-only) store `iid` of the document,
    // as a document of an earlier version would carry it.
    void SetOlderStore(PMIID iid, const Bytes& block) {
        InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
        const UID workspace = document->GetDocWorkSpace().GetUID();
        host::Database* db = host::Database::From(doc.DB());
        InterfacePtr<IDocumentStore> current = DocStore();
        Bytes saved;
        // The result tells a store without a block from one that holds an empty block; the end of
        // the helper needs that difference to put the current store back as it was.
        const bool hadBlock = current->GetStoreBlock(&saved);
        current->SetStoreBlock(block);
        host::ObjectState state = db->Capture(workspace);
        Bytes streamed;  // the current store's record: version, three display words, the block
        for (const host::StoredRecord& record : state.records)
            if (record.iid == IID_IDOCUMENTSTORE) streamed = record.data;
        ASSERT_GT(streamed.size(), 8u);
        // The older record has the two version bytes and then the block. The three display words
        // between them, bytes 2 to 7, are left out, so copying resumes at byte 8.
        Bytes older(streamed.begin(), streamed.begin() + 2);
        older.insert(older.end(), streamed.begin() + 8, streamed.end());
        bool placed = false;
        for (host::StoredRecord& record : state.records) {
            if (record.iid == iid) {
                record.data = older;
                placed = true;
            }
        }
        ASSERT_TRUE(placed);
        std::string error;
        // Restoring brings back the whole captured state, with the temporary block still in the
        // current store. The current store must therefore be reset after this step, not before it.
        ASSERT_TRUE(db->Restore(workspace, state, &error)) << error;
        if (hadBlock)
            current->SetStoreBlock(saved);
        else
            current->ClearStoreBlock();
    }

    // The order of these two members matters: members are built in the order declared and
    // destroyed in reverse, so the document exists just while the host does.
    hosttest::TestHost host{hosttest::Only(hosttest::PlugInFolder(), {})};
    hosttest::DocumentFixture doc{3};
};

TEST_F(AttachedData, AnItemWriteGoesThroughTheOwnersUndoableCommand) {
    const UIDRef item = doc.Item(0);
    // The block is handed over to the call, so the test does not dispose it. These attached-data
    // calls answer 1 for success and 0 for failure, unlike the link helpers below, which answer 0
    // for success.
    ASSERT_EQ(SetItemAttachedData(item, kItemLevel, kAttachedVarLink, Block(Ten()), 10, 0), 1);
    EXPECT_EQ(doc.ItemBlock(item), Store({Record("ZVQp", Ten())}));
    InterfacePtr<IPageItemStore> store(InstantiateAs<IPageItemStore>(item));
    EXPECT_EQ(store->GetOwnerWord().UTF16(), u"Corvane");
    EXPECT_TRUE(doc.ItemBlock(item, IID_IVENDORAITEMSTORE).empty());  // the other owner sees nothing

    void* block = nullptr;
    int32_t length = -1;
    ASSERT_EQ(GetItemAttachedData(item, kItemLevel, kAttachedVarLink, &block, &length, 0), 1);
    ASSERT_EQ(length, 10);
    // The returned block is exactly as long as the data and belongs to the caller, who disposes
    // it.
    EXPECT_EQ(GetPtrSize(block), 10);
    EXPECT_EQ(Bytes(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + 10), Ten());
    DisposePtr(block);
    length = -1;
    // A null block pointer asks for presence and length without making a copy. Resetting the
    // length to -1 first proves that this call wrote the 10.
    EXPECT_EQ(GetItemAttachedData(item, kItemLevel, kAttachedVarLink, nullptr, &length, 0), 1);
    EXPECT_EQ(length, 10);
    EXPECT_EQ(GetItemAttachedData(item, kItemLevel, kAttachedVarLink, nullptr, &length, 1), 0);

    // Delete, then undo the delete.
    ASSERT_EQ(SetItemAttachedData(item, kItemLevel, kAttachedVarLink, nullptr, 0, 0), 1);
    // Deleting the last record leaves an empty but present store block, the bare eight-byte
    // header.
    EXPECT_EQ(doc.ItemBlock(item), Store({}));
    // The delete was the last command, so a single undo brings the ten bytes back.
    ASSERT_TRUE(Processor()->Undo(doc.DB()));
    EXPECT_EQ(doc.ItemBlock(item), Store({Record("ZVQp", Ten())}));

    // The Vendora owner has its own store and owner word.
    ASSERT_EQ(SetItemAttachedData(item, kItemLevel, kAttachedMergeInfo, Block(Bytes(8, 1)), 8, 1), 1);
    InterfacePtr<IPageItemStore> vendora(InstantiateAs<IPageItemStore>(item, IID_IVENDORAITEMSTORE));
    EXPECT_EQ(vendora->GetOwnerWord().UTF16(), u"Vendora");
    EXPECT_EQ(doc.ItemBlock(item, IID_IVENDORAITEMSTORE), Store({Record("zvqI", Bytes(8, 1))}));
    EXPECT_TRUE(Alerts().empty());
}

// Cancels every write of the Corvane page-item store.
class NeverDoneInterceptor : public ICommandInterceptor {
public:
    // Reference counting does nothing here because the object lives on the test's stack. It has to
    // be deinstalled before it goes out of scope.
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    InterceptResult InterceptProcessCommand(ICommand* cmd) override { return Intercepts(cmd); }
    InterceptResult InterceptScheduleCommand(ICommand* cmd) override { return Intercepts(cmd); }
    InterceptResult InterceptExecuteDo(ICommand* cmd) override { return Intercepts(cmd); }
    void InstallSelf() override {}
    void DeinstallSelf() override {}
    InterceptResult InterceptExecuteNotify(ICommand*) override { return kCmdNotHandled; }
    // The process, schedule and do hooks share this decision, so the store command is cancelled
    // whichever way it is run. Other commands pass through untouched.
    InterceptResult Intercepts(ICommand* cmd) override {
        return GetClass(cmd) == kCorvaneItemStoreCmdBoss ? kCmdCancelled : kCmdNotHandled;
    }
};

TEST_F(AttachedData, AFailedHostWriteReturnsZeroAndChangesNothing) {
    const UIDRef item = doc.Item(1);
    // This record is written before the interceptor is installed, so the delete attempted below
    // has something to remove.
    ASSERT_EQ(SetItemAttachedData(item, kItemLevel, kAttachedControlBox, Block({0, 0, 0, 5}), 4, 0), 1);
    const Bytes before = doc.ItemBlock(item);
    NeverDoneInterceptor interceptor;
    Processor()->InstallInterceptor(&interceptor);
    const int16_t result = SetItemAttachedData(item, kItemLevel, kAttachedVarLink, Block(Ten()), 10, 0);
    const int16_t deleted = SetItemAttachedData(item, kItemLevel, kAttachedControlBox, nullptr, 0, 0);
    // Both results are kept and checked after the interceptor is gone and the error code is
    // cleared, so the cancelled commands cannot influence the calls that follow.
    Processor()->DeinstallInterceptor(&interceptor);
    ClearGlobalErrorCode();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(doc.ItemBlock(item), before);

    // Without a store (the document itself is no page item) nothing is written.
    EXPECT_EQ(SetItemAttachedData(doc.Doc(), kItemLevel, kAttachedVarLink, Block(Ten()), 10, 0), 0);
    EXPECT_EQ(GetItemAttachedData(doc.Doc(), kItemLevel, kAttachedVarLink, nullptr, nullptr, 0), 0);
    // A length beyond the caller's block is refused rather than read.
    EXPECT_EQ(SetItemAttachedData(item, kItemLevel, kAttachedVarLink, Block({1, 2}), 3, 0), 0);
    EXPECT_EQ(doc.ItemBlock(item), before);
}

TEST_F(AttachedData, ADamagedItemStoreReadsEmptyAndTheNextWriteRebuildsAndReportsIt) {
    const UIDRef item = doc.Item(2);
    Bytes damaged = Store({Record("ZVQp", Ten()), Record("zvqH", {0, 0, 0, 0})});
    // Byte 29 is the low byte of the second record's length. It claims 200 bytes where 4 remain,
    // while the first record stays intact.
    damaged[8 + 18 + 3] = 200;  // the second record runs past the block
    ASSERT_EQ(doc.SetItemBlock(item, damaged), 0);
    // The 'ZVQp' record comes before the damage and is whole, yet it is not read, because
    // soundness is judged for the entire store.
    EXPECT_EQ(GetItemAttachedData(item, kItemLevel, kAttachedVarLink, nullptr, nullptr, 0), 0);
    EXPECT_EQ(GetItemAttachedData(item, kItemLevel, kAttachedVariableItem, nullptr, nullptr, 0), 0);
    EXPECT_TRUE(Alerts().empty());  // reading reports nothing

    ASSERT_EQ(SetItemAttachedData(item, kItemLevel, kAttachedPassThruImage, Block({0, 0, 0, 0}), 4, 0), 1);
    // The rebuilt store holds just the new record; the intact 'ZVQp' record is not carried over.
    EXPECT_EQ(doc.ItemBlock(item), Store({Record("zvqL", {0, 0, 0, 0})}));
    EXPECT_EQ(Alerts(), std::vector<std::string>{"error alert"});

    ASSERT_EQ(SetItemAttachedData(item, kItemLevel, kAttachedPassThruImage, nullptr, 0, 0), 1);
    // The events were not cleared in between, so the count of 1 is still the alert from the
    // rebuild.
    EXPECT_EQ(Alerts().size(), 1u);  // a sound store is not reported again
}

TEST_F(AttachedData, TheDocumentReadFallsBackToTheOwnersOlderStore) {
    const Bytes corvaneText = {'o', 'l', 'd', ' ', 'C'};
    const Bytes vendoraText = {'o', 'l', 'd', ' ', 'V'};
    // The second call keeps what the first one placed, because it captures and restores the
    // workspace's other records along with its own.
    SetOlderStore(IID_ICORVANEOLDERSTORE, Store({Record("ZVQg", corvaneText)}));
    SetOlderStore(IID_IVENDORAOLDERSTORE, Store({Record("ZVQg", vendoraText)}));

    const struct {
        int16_t mode;
        Bytes expected;
    } owners[] = {{0, corvaneText}, {1, vendoraText}};
    for (const auto& owner : owners) {
        MemHandle text = nullptr;
        // The second argument selects the operation, whatever the function's name suggests: 1
        // reads, 2 writes or deletes, and another number such as 3 is refused with 0. A read gives
        // back a handle that the caller disposes.
        ASSERT_EQ(GetDocumentAttachedData(doc.Doc(), 1, &text, owner.mode), 1) << owner.mode;
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(Bytes(*text, *text + GetHandleSize(text)), owner.expected);
        DisposeHandle(text);
    }

    // A zero-length record in the current store still looks further ...
    DocStore()->SetStoreBlock(Store({Record("ZVQg", {})}));
    int32_t length = -1;
    // An item's reference combined with kDocumentLevel reaches the store of the item's document.
    // The length 5 is that of "old C", which shows that the older store answered.
    EXPECT_EQ(GetItemAttachedData(doc.Item(0), kDocumentLevel, kAttachedDefinition, nullptr, &length, 0), 1);
    EXPECT_EQ(length, 5);
    // ... and the current store wins once it holds the key.
    MemHandle handle = NewHandle(3);
    std::memcpy(*handle, "new", 3);
    ASSERT_EQ(GetDocumentAttachedData(doc.Doc(), 2, &handle, 0), 1);
    // The handle remains the caller's after a write, so it is disposed here, unlike the pointer
    // blocks given to the item calls.
    DisposeHandle(handle);
    handle = nullptr;
    ASSERT_EQ(GetDocumentAttachedData(doc.Doc(), 1, &handle, 0), 1);
    EXPECT_EQ(std::string(*handle, 3), "new");
    DisposeHandle(handle);
    Bytes current;
    DocStore()->GetStoreBlock(&current);
    EXPECT_EQ(current, Store({Record("ZVQg", {'n', 'e', 'w'})}));

    // Deleting it (a null handle) uncovers the older copy again.
    handle = nullptr;
    ASSERT_EQ(GetDocumentAttachedData(doc.Doc(), 2, &handle, 0), 1);
    ASSERT_EQ(GetDocumentAttachedData(doc.Doc(), 1, &handle, 0), 1);
    // The length tells which store answered: 5 for "old C" against 3 for "new".
    EXPECT_EQ(GetHandleSize(handle), 5);
    DisposeHandle(handle);
    EXPECT_EQ(GetDocumentAttachedData(doc.Doc(), 3, &handle, 0), 0);
}

TEST_F(AttachedData, TheSettingsRecordIsStoredBigEndianAndReadBackWhole) {
    DocumentSettingsRecord record{};
    record.words[0] = 1;
    record.words[1] = -2;
    record.words[2] = 0x1234;
    record.words[3] = 0;
    record.number = 0x01020304;
    record.bytes12[0] = 0xAB;
    // This is a length-prefixed string: the byte 6 and then six letters, so 7 bytes are copied
    // without the terminating zero. A hex escape takes as many hex digits as follow, so a name
    // starting with A to F would have to be split from it.
    const char name[] = "\x06Orders";
    std::memcpy(record.definitionName, name, 7);
    // The last byte of the record is set so that a store that cuts off its end would be noticed.
    record.bytes364[255] = 0xCD;
    ASSERT_EQ(SetDocumentAttachedData(doc.Doc(), 2, &record, 0), 1);

    Bytes block;
    DocStore()->GetStoreBlock(&block);
    // Store header, record header and the 620-byte settings record, 636 bytes together. The stored
    // record therefore starts at byte 16.
    ASSERT_EQ(block.size(), 8u + 8u + 620u);
    const Bytes stored(block.begin() + 16, block.end());
    // The words and the number are written high byte first: -2 becomes FF FE and 0x1234 becomes 12
    // 34. Four two-byte words and the four-byte number fill bytes 0 to 11, so the byte array
    // starts at 12.
    EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 12),
              (Bytes{0, 1, 0xFF, 0xFE, 0x12, 0x34, 0, 0, 1, 2, 3, 4}));
    EXPECT_EQ(stored[12], 0xAB);
    EXPECT_EQ(std::string(stored.begin() + 60, stored.begin() + 67), std::string(name, 7));
    EXPECT_EQ(stored[619], 0xCD);

    DocumentSettingsRecord read{};
    ASSERT_EQ(SetDocumentAttachedData(doc.Doc(), 1, &read, 0), 1);
    EXPECT_EQ(std::memcmp(&read, &record, sizeof record), 0);

    // A stored record of another length counts as absent.
    Bytes shortRecord(stored.begin(), stored.end() - 1);
    DocStore()->SetStoreBlock(Store({Record("ZVQs", shortRecord)}));
    DocumentSettingsRecord untouched{};
    untouched.number = 77;
    EXPECT_EQ(SetDocumentAttachedData(doc.Doc(), 1, &untouched, 0), 0);
    // The 77 shows that a failed read leaves the caller's record alone. The unary plus passes a
    // copied value, so the macro binds no reference to the struct's field.
    EXPECT_EQ(+untouched.number, 77);
    EXPECT_EQ(SetDocumentAttachedData(doc.Doc(), 3, &untouched, 0), 0);
    EXPECT_TRUE(Alerts().empty());

    // That store is sound; one whose length field lies is rebuilt and reported.
    Bytes damaged = Store({Record("zvqO", {'i'})});
    // The payload is 9 bytes long, 8 of record header and 1 of data, but the header now says 1.
    damaged[3] = 1;
    DocStore()->SetStoreBlock(damaged);
    EXPECT_EQ(SetDocumentAttachedData(doc.Doc(), 1, &untouched, 0), 0);
    ASSERT_EQ(SetDocumentAttachedData(doc.Doc(), 2, &record, 0), 1);
    DocStore()->GetStoreBlock(&block);
    // The size leaves room for the settings record alone, so the 'zvqO' record was dropped in the
    // rebuild.
    EXPECT_EQ(block.size(), 8u + 8u + 620u);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"error alert"});
}

TEST_F(AttachedData, FrameTagNamesAreCollectedOnceAndAppliedWithOneCommand) {
    const UIDRef items[] = {doc.Item(0), doc.Item(1), doc.Item(2)};
    const char16_t* names[] = {u"A", u"B", u"A"};
    for (int i = 0; i < 3; ++i) {
        InterfacePtr<IPageItemStore> store(InstantiateAs<IPageItemStore>(items[i]));
        store->SetFrameTagName(PMString(std::u16string_view(names[i]), PMString::kNoTranslate));
    }
    UIDList list(doc.DB());
    for (const UIDRef& item : items) list.Append(item.GetUID());

    VNCVFrameTagHelper helper;
    K2Vector<PMString> collected;
    // The return value is 3 for the three frames, while the collected list holds two names, since
    // the second "A" is not added again. The names keep the order in which they first appear.
    EXPECT_EQ(helper.CollectFrameTagNames(list, &collected), 3);
    ASSERT_EQ(collected.size(), 2u);
    EXPECT_EQ(collected[0].UTF16(), u"A");
    EXPECT_EQ(collected[1].UTF16(), u"B");

    EXPECT_EQ(helper.CanTagFrames(UIDList(doc.DB())), 0);
    UIDList mixed(doc.DB());
    // The document stands for an object that cannot be tagged. One frame with a store is enough
    // for CanTagFrames to answer 1, even with such objects before and after it.
    mixed.Append(doc.DB()->GetRootUID());  // the document: no store
    EXPECT_EQ(helper.CanTagFrames(mixed), 0);
    mixed.Append(items[1].GetUID());
    mixed.Append(doc.DB()->GetRootUID());
    EXPECT_EQ(helper.CanTagFrames(mixed), 1);
    helper.RemoveUntaggableFrames(&mixed);
    // The document's entry was in the list twice, on both sides of the frame, so this also checks
    // that removal does not skip entries while the list shrinks.
    ASSERT_EQ(mixed.Length(), 1);
    EXPECT_EQ(mixed.At(0), items[1].GetUID());

    const int32_t steps = Processor()->GetUndoStepCount(doc.DB());
    EXPECT_EQ(helper.ApplyFrameTag(list, PMString("Price", PMString::kNoTranslate)), 0);
    // Three frames are tagged but a single undo step is added, so the user can take the whole
    // change back at once.
    EXPECT_EQ(Processor()->GetUndoStepCount(doc.DB()), steps + 1);
    for (const UIDRef& item : items) {
        InterfacePtr<IPageItemStore> store(InstantiateAs<IPageItemStore>(item));
        EXPECT_EQ(store->GetFrameTagName().UTF16(), u"Price");
    }
    // An empty list is reported as a failure, 1, where a successful apply answers 0.
    EXPECT_EQ(helper.ApplyFrameTag(UIDList(doc.DB()), PMString("X", PMString::kNoTranslate)), 1);
}

TEST_F(AttachedData, AnItemLinkRoundTripsInTheStoreOfTheCurrentMode) {
    dbLinkRec link{};
    link.kind = 0;
    // Both texts are length-prefixed, so 6 bytes are copied: the length 5 and five characters.
    const char key[] = "\x05K-042";
    std::memcpy(link.key, key, 6);
    const char er[] = "\x05Price";
    std::memcpy(link.extractionRecord, er, 6);
    // The helper takes no mode argument; the store follows the global MergeModuleMode, which the
    // fixture set to 0.
    ASSERT_EQ(StoreVarLinkOnItem(doc.Item(0), &link), 0);
    EXPECT_FALSE(doc.ItemBlock(doc.Item(0)).empty());
    EXPECT_TRUE(doc.ItemBlock(doc.Item(0), IID_IVENDORAITEMSTORE).empty());

    dbLinkRec read{};
    ASSERT_EQ(LoadVarLinkFromItem(doc.Item(0), &read), 0);
    EXPECT_EQ(read.loadState, 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(read.key + 1), read.key[0]), "K-042");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(read.extractionRecord + 1), read.extractionRecord[0]), "Price");

    // In the price mode the Vendora store answers: it holds no link.
    MergeModuleMode = 1;
    dbLinkRec none{};
    // A missing link is not an error: the call answers 0, and a load state of -1 is the one sign
    // that nothing was loaded. Callers have to look at both.
    EXPECT_EQ(LoadVarLinkFromItem(doc.Item(0), &none), 0);
    EXPECT_EQ(none.loadState, -1);

    // A damaged link record is the decoder's error, with the load state left at -1.
    MergeModuleMode = 0;
    // The bytes go in through the general item call, so the store itself is sound and just the
    // link record inside it is bad. That separates the decoder's error from the damaged-store
    // case.
    ASSERT_EQ(SetItemAttachedData(doc.Item(1), kItemLevel, kAttachedVarLink, Block({0, 0, 0, 99, 0, 1}), 6, 0), 1);
    dbLinkRec damaged{};
    EXPECT_NE(LoadVarLinkFromItem(doc.Item(1), &damaged), 0);
    EXPECT_EQ(damaged.loadState, -1);
    EXPECT_EQ(StoreVarLinkOnItem(doc.Doc(), &link), -1);  // no store on the document
}

}  // namespace
