// The database-side value types, databases and the persistence stream.
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>
#include <type_traits>

#include "Database.h"
#include "DocSession.h"
#include "DocTestSupport.h"
#include "DocumentFixture.h"
#include "IDocument.h"
#include "ChangeRecorder.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "IPageItemStore.h"
#include "PersistStreams.h"
#include "PersistUtils.h"
#include "SessionWorkspace.h"
#include "UIDList.h"
#include "UIDRef.h"

using hosttest::DocumentFixture;
using hosttest::TestHost;

namespace {

// The address and the UID are picked so that every byte differs, which makes a swapped or shifted
// field show up. The pointer leads nowhere, so the later calls on the reference must give their
// nil answers without following it.
TEST(UIDValues, UIDRefIsSixteenBytesWithTheDatabaseFirstAndHasAnInvalidValue) {
    static_assert(sizeof(UIDRef) == 16);
    static_assert(std::is_trivially_copyable_v<UIDRef>);
    auto* fakeDB = reinterpret_cast<IDataBase*>(uintptr_t{0x1122334455667788});
    const UIDRef ref(fakeDB, UID(0xA1B2C3D4));
    // Bytes 0 to 7 must be the database pointer and bytes 8 to 11 the UID. The last four of the
    // sixteen are not looked at, as nothing is promised about them.
    unsigned char bytes[16];
    std::memcpy(bytes, &ref, sizeof bytes);
    IDataBase* db = nullptr;
    uint32_t uid = 0;
    std::memcpy(&db, bytes, 8);
    std::memcpy(&uid, bytes + 8, 4);
    EXPECT_EQ(db, fakeDB);
    EXPECT_EQ(uid, 0xA1B2C3D4u);

    EXPECT_TRUE(UIDRef().IsNil());
    EXPECT_EQ(UIDRef(), UIDRef::gNull);
    EXPECT_FALSE(UIDRef::gNull.ExistsInDB());
    EXPECT_FALSE(ref.ExistsInDB());  // not a live database: never looked into
    EXPECT_EQ(ref.Instantiate(IID_IUNKNOWN), nullptr);
}

// Both addresses point at nothing, so the list has to do its work by comparing pointers, without a
// call into a database.
TEST(UIDValues, UIDListStaysBoundToOneDatabase) {
    auto* a = reinterpret_cast<IDataBase*>(uintptr_t{0x1000});
    auto* b = reinterpret_cast<IDataBase*>(uintptr_t{0x2000});
    UIDList list;
    EXPECT_EQ(list.GetDataBase(), nullptr);
    EXPECT_TRUE(list.Append(UIDRef(a, UID(5))));  // the first reference gives the database
    EXPECT_EQ(list.GetDataBase(), a);
    EXPECT_FALSE(list.Append(UIDRef(b, UID(6))));
    EXPECT_TRUE(list.Append(UIDRef(a, UID(7))));
    // A bare UID names no database and so joins the one the list is bound to: it comes back at
    // index 2 as a reference into `a`.
    list.Append(UID(9));
    EXPECT_EQ(list.Length(), 3);
    EXPECT_EQ(list.Location(UID(7)), 1);
    EXPECT_EQ(list.Location(UID(6)), -1);
    EXPECT_EQ(list.GetRef(2), UIDRef(a, UID(9)));
    // Taking out index 0 moves the rest down, from 5, 7, 9 to 7, 9. Indexes outside, negative ones
    // too, give the invalid UID or the null reference.
    list.Remove(0);
    list.Remove(17);  // outside: nothing
    EXPECT_EQ(list.Length(), 2);
    EXPECT_EQ(list[0], UID(7));
    EXPECT_EQ(list[5], kInvalidUID);
    EXPECT_EQ(list.GetRef(-1), UIDRef::gNull);
    // An invalid UID adds no entry, yet its reference still binds the list to its database.
    EXPECT_EQ(UIDList(UIDRef(b, kInvalidUID)).Length(), 0);
    EXPECT_EQ(UIDList(UIDRef(b, kInvalidUID)).GetDataBase(), b);
}

TEST(Database, TheHostsDocumentClassesResolveCompletely) {
    TestHost host(doctest::WithTestPlugIn());
    EXPECT_TRUE(host->Failures().empty());
    // Each warning becomes a failure of its own, so one run shows them all instead of stopping at
    // the first.
    for (const std::string& warning : host->Warnings()) ADD_FAILURE() << warning;
}

TEST(Database, ObjectsHaveClassesAndValidityAndKnowWhereTheyLive) {
    TestHost host(doctest::WithoutPlugIns());
    DocumentFixture doc(1);
    IDataBase* db = doc.DB();
    const UIDRef item = doc.Item(0);
    EXPECT_TRUE(IsLiveDataBase(db));
    EXPECT_TRUE(item.ExistsInDB());
    EXPECT_EQ(db->GetClass(item.GetUID()), kSplineItemBoss);
    EXPECT_EQ(db->GetClass(db->GetRootUID()), kDocBoss);
    // An unknown UID gives the invalid class as its answer; callers need not check validity first.
    EXPECT_EQ(db->GetClass(UID(999)), kInvalidClass);
    EXPECT_FALSE(db->IsValidUID(kInvalidUID));
    // The root refuses to be deleted. The checks on the document further down depend on it still
    // being there.
    EXPECT_FALSE(db->DeleteUID(db->GetRootUID()));

    // This pointer is held until the end of the test on purpose: it outlives the deletion of its
    // object below.
    InterfacePtr<IPageItemStore> store(InstantiateAs<IPageItemStore>(item));
    ASSERT_TRUE(store);
    // The way back from an interface to its object: the reference got from the pointer must equal
    // the one it was instantiated from.
    EXPECT_EQ(GetUIDRef(store), item);
    EXPECT_EQ(GetDataBase(store), db);
    // The document is the root and names its workspace.
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->GetDocumentDataBase(), db);
    EXPECT_TRUE(document->GetDocWorkSpace().ExistsInDB());
    EXPECT_EQ(db->GetClass(document->GetDocWorkSpace().GetUID()), kDocWorkspaceBoss);
    EXPECT_EQ(document->GetDocumentName().UTF16(), u"Untitled");
    EXPECT_TRUE(document->IsNeverSaved());
    EXPECT_EQ(document->GetPageSetup().pageWidth, 612.0);
    EXPECT_EQ(document->GetPageCount(), 1);

    // An object outside every database has none.
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteCmdBoss));
    EXPECT_EQ(GetDataBase(cmd), nullptr);
    EXPECT_EQ(GetUIDRef(cmd), UIDRef::gNull);
    PreDirty(cmd);  // harmless

    // A deleted object is gone, and so is its database once the document closes.
    const UID uid = item.GetUID();
    ASSERT_TRUE(db->DeleteUID(uid));
    EXPECT_FALSE(item.ExistsInDB());
    EXPECT_FALSE(store.get() == nullptr);  // a held interface stays usable...
    EXPECT_EQ(GetDataBase(store), nullptr);  // ...but belongs to no database any more
}

// The test does not call PreDirty itself; setting the tag name has to bring the mark about. The
// fixture's document must start out unmodified even though an item was already made in it, or the
// last check would prove nothing.
TEST(Database, PreDirtyMarksTheDatabaseModified) {
    TestHost host(doctest::WithoutPlugIns());
    DocumentFixture doc(1);
    EXPECT_FALSE(doc.DB()->IsModified());
    InterfacePtr<IPageItemStore> store(InstantiateAs<IPageItemStore>(doc.Item(0)));
    store->SetFrameTagName(PMString(u"A"));
    EXPECT_TRUE(doc.DB()->IsModified());
}

// What keeps results derived from objects asks the change log whether its
// objects changed since: every way an object changes must show there.
TEST(Database, TheChangeLogSeesEveryChangeToAnObject) {
    TestHost host(doctest::WithoutPlugIns());
    DocumentFixture doc(2);
    // The change log is reached through the host's own class, not through the IDataBase interface
    // the fixture hands out.
    host::Database* db = host::Database::From(doc.DB());
    ASSERT_TRUE(db);
    const UID changed = doc.Item(0).GetUID(), other = doc.Item(1).GetUID();
    // The interface is fetched anew on each call, so no pointer is held across the reload or the
    // deletion in the cases below.
    auto setName = [&](const char16_t* name) {
        InterfacePtr<IPageItemStore> store(InstantiateAs<IPageItemStore>(doc.Item(0)));
        store->SetFrameTagName(PMString(name));
    };
    // The counter is a mark in time: only changes after it count. Making the two objects came
    // before it, so neither shows as changed.
    uint64_t since = db->Changes();
    EXPECT_FALSE(db->ChangedSince(changed, since));

    // The cases run in order on one document. The deletion has to stay last, because the others
    // need the first item alive.
    struct Case {
        const char* what;
        std::function<void()> change;
        bool otherChanges;  // every object changes
    };
    const std::vector<Case> cases{
        {"a change marked before it is made", [&] { setName(u"A"); }, false},
        {"a change rolled back (the rollback itself counts)", [&] {
             ICommandSequence* seq = CmdUtils::BeginAbortableCmdSeq();
             setName(u"B");
             // Moving the mark past the edit leaves only the rollback to be seen. Without this the
             // edit alone would satisfy the checks.
             since = db->Changes();
             CmdUtils::AbortCommandSequence(seq);
             CmdUtils::EndAbortableCmdSeq(seq);
             ClearGlobalErrorCode();
         }, false},
        {"the database filled again", [&] {
             // Every object is captured and loaded back with the same content. Nothing differs
             // afterwards, but all objects must count as changed, since the log cannot vouch for
             // what a load brings in.
             std::vector<std::pair<UID, host::ObjectState>> objects;
             for (UID uid : db->UIDs()) objects.emplace_back(uid, db->Capture(uid));
             std::string error;
             // A failed assertion in here leaves only the lambda; the checks in the loop below
             // still run.
             ASSERT_TRUE(db->Load(db->GetRootUID(), db->NextUID(), objects, &error)) << error;
         }, true},
        {"the object deleted", [&] { ASSERT_TRUE(db->DeleteUID(changed)); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        since = db->Changes();
        c.change();  // may move `since` on
        EXPECT_GT(db->Changes(), since);
        EXPECT_TRUE(db->ChangedSince(changed, since));
        // The log also answers for a whole class. The document's class serves as the
        // counter-check: it may show a change only when the entire database was filled again.
        EXPECT_TRUE(db->ClassChangedSince(kSplineItemBoss, since));
        EXPECT_EQ(db->ChangedSince(other, since), c.otherChanges);
        EXPECT_EQ(db->ClassChangedSince(kDocBoss, since), c.otherChanges);
    }
}

// A long job makes and deletes objects by the hundred thousand: the change
// log keeps nothing of those gone, and still sees each one's deletion.
TEST(Database, TheChangeLogKeepsNothingOfObjectsGone) {
    TestHost host(doctest::WithoutPlugIns());
    DocumentFixture doc(1);
    host::Database* db = host::Database::From(doc.DB());
    ASSERT_TRUE(db);
    auto makeAndDelete = [db](int count) {
        for (int i = 0; i < count; ++i) ASSERT_TRUE(db->DeleteUID(db->NewUID(kSplineItemBoss)));
    };
    makeAndDelete(1000);  // what the heap takes for the first few
    // Bytes the C library's allocator has handed out and not got back, for the whole process, so
    // anything kept per deleted object adds up here.
    const std::size_t used = mallinfo2().uordblks;
    makeAndDelete(100000);
    // 256 KiB over 100,000 objects is about 2.6 bytes each. Even a single 4-byte UID kept for
    // every deleted object would come to 400,000 bytes and fail.
    EXPECT_LT(mallinfo2().uordblks, used + 256 * 1024);
    const uint64_t since = db->Changes();
    const UID gone = db->NewUID(kSplineItemBoss);
    ASSERT_TRUE(db->DeleteUID(gone));
    EXPECT_TRUE(db->ChangedSince(gone, since));
    // With the mark at the present count the same deleted UID is unchanged, so the answer does
    // depend on the mark and is not simply yes for whatever is gone.
    EXPECT_FALSE(db->ChangedSince(gone, db->Changes()));
    // An object that still lives must not be drawn in by the deletion of another.
    EXPECT_FALSE(db->ChangedSince(doc.Item(0).GetUID(), since));
}

// The answer for the databases asked about last is kept; one that goes
// away must never be answered live from it.
TEST(Database, ADatabaseThatIsGoneIsNotLiveHoweverRecentlyItWasAsked) {
    auto* first = new host::Database;
    auto* second = new host::Database;
    // The addresses are noted before the deletions, because afterwards only the address can be
    // asked about.
    const IDataBase* firstAddress = first;
    const IDataBase* secondAddress = second;
    EXPECT_TRUE(IsLiveDataBase(first));
    EXPECT_TRUE(IsLiveDataBase(second));
    // Asking in the order first, second, first makes both answers recent ones, with the first the
    // latest of all just before it is deleted.
    EXPECT_TRUE(IsLiveDataBase(first));
    delete first;
    EXPECT_FALSE(IsLiveDataBase(firstAddress));
    // Dropping one database must not cost the other its live answer.
    EXPECT_TRUE(IsLiveDataBase(secondAddress));
    delete second;
    EXPECT_FALSE(IsLiveDataBase(secondAddress));
    EXPECT_FALSE(IsLiveDataBase(nullptr));
}

// Objects are looked up by UID through a table; UIDs a file gives far
// beyond the number of its objects must neither size that table nor be
// lost, also once the database grows past them.
TEST(Database, ObjectsUnderUIDsFarApartAreFoundAndKeptInOrder) {
    TestHost host(doctest::WithoutPlugIns());
    const ClassID unloaded{0xABCDE0};  // no plug-in declares it: its objects are kept as data
    // The smallest state that can be loaded: an object that exists and has a class, with no data.
    auto state = [](ClassID cls) {
        host::ObjectState s;
        s.exists = true;
        s.cls = cls;
        return s;
    };
    struct Case {
        const char* what;
        std::vector<uint32_t> uids;  // the first is the root
        uint32_t grow;               // objects made after loading
        uint32_t absent;             // a UID in a gap
    };
    const uint32_t far = 4'000'000'000u;
    // Loaded in this order: the far object first, beyond the table; once
    // there are objects enough, the one after it brings the table up to it.
    std::vector<uint32_t> many{1, 1'500'000};
    // With 1, 1,500,000 and 1,500,001 this makes 250,003 objects, about one for every six UIDs up
    // to the highest.
    for (uint32_t uid = 2; uid <= 250'001; ++uid) many.push_back(uid);
    many.push_back(1'500'001);
    const std::vector<Case> cases{
        {"a few objects, two of them at the end of the UID range", {1, 7, far - 1, far}, 3, 8},
        {"a far object the table grows to reach", many, 3, 1'000'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::Database db;
        std::vector<std::pair<UID, host::ObjectState>> objects;
        for (uint32_t uid : c.uids) objects.emplace_back(UID(uid), state(uid == c.uids.front() ? kDocBoss : unloaded));
        std::string error;
        // The next UID given is 2, below UIDs already taken. Loading has to raise it past the
        // highest: in the first case the new objects get 4,000,000,001 to 4,000,000,003, in the
        // second 1,500,002 to 1,500,004.
        ASSERT_TRUE(db.Load(UID(c.uids.front()), 2, objects, &error)) << error;
        std::vector<uint32_t> expected = c.uids;
        for (uint32_t i = 0; i < c.grow; ++i) {
            const UID made = db.NewUID(kSplineItemBoss);
            ASSERT_TRUE(made.IsValid());
            expected.push_back(made.Get());
        }
        // UIDs must be listed in ascending order, although the second case loads them in another
        // one.
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(db.NextUID(), expected.back() + 1);
        std::vector<uint32_t> listed;
        for (UID uid : db.UIDs()) listed.push_back(uid.Get());
        EXPECT_EQ(listed, expected);
        for (uint32_t uid : c.uids) {
            EXPECT_TRUE(db.IsValidUID(UID(uid))) << uid;
            EXPECT_EQ(db.GetClass(UID(uid)), uid == c.uids.front() ? kDocBoss : unloaded) << uid;
        }
        // The highest UID belongs to the object made last, which is why its class is the spline
        // item's and not the unknown one.
        const UID last(expected.back());
        EXPECT_EQ(db.GetClass(last), kSplineItemBoss);
        InterfacePtr<IPMUnknown> made(db.Instantiate(last, IID_IUNKNOWN));
        EXPECT_TRUE(made);
        EXPECT_FALSE(db.IsValidUID(UID(expected.back() + 1)));
        // The gap lies right after 7 in the first case and between 250,001 and 1,500,000 in the
        // second. A table slot there must not pass for an object.
        EXPECT_FALSE(db.IsValidUID(UID(c.absent)));
        // Deleting the far object forgets it; its neighbours stay.
        const UID farthest(*std::max_element(c.uids.begin(), c.uids.end()));
        ASSERT_TRUE(db.DeleteUID(farthest));
        EXPECT_FALSE(db.IsValidUID(farthest));
        EXPECT_EQ(db.GetClass(farthest), kInvalidClass);
        EXPECT_TRUE(db.IsValidUID(last));
        EXPECT_EQ(db.UIDs().size(), expected.size() - 1);
    }
}

TEST(Database, SessionWorkspaceIsTheRootOfItsOwnDatabase) {
    // This has to come before the host is set up, as the session and its workspace start with it.
    EXPECT_EQ(GetSessionWorkspace(), UIDRef::gNull);  // no session
    TestHost host(doctest::WithoutPlugIns());
    const UIDRef workspace = GetSessionWorkspace();
    ASSERT_TRUE(workspace.ExistsInDB());
    EXPECT_EQ(workspace.GetDataBase()->GetClass(workspace.GetUID()), kWorkspaceBoss);
    EXPECT_EQ(workspace.GetDataBase()->GetRootUID(), workspace.GetUID());
}

// Application-wide notices go to the observers of the session workspace.
TEST(Database, TheSessionWorkspaceTellsItsObservers) {
    TestHost host(doctest::WithoutPlugIns());
    hosttest::ChangeRecorder listener;
    InterfacePtr<ISubject> subject(InstantiateAs<ISubject>(GetSessionWorkspace()));
    ASSERT_TRUE(subject);
    // Observers are attached per protocol, so attaching, changing and detaching all name the same
    // one here.
    subject->AttachObserver(&listener, ProtocolID{0x4711}, IID_IOBSERVER);
    subject->Change(MessageID{0x815}, ProtocolID{0x4711});
    subject->DetachObserver(&listener, ProtocolID{0x4711}, IID_IOBSERVER);
    // Sent after detaching, so 0x816 must not arrive and the list ends with 0x815 alone.
    subject->Change(MessageID{0x816}, ProtocolID{0x4711});
    EXPECT_EQ(listener.changes, std::vector<uint32_t>{0x815});
}

TEST(Database, TheSessionWorkspaceIsKeptBetweenSessions) {
    const std::filesystem::path file = host::DocSession::WorkspaceFile();
    std::filesystem::path aside = file;
    aside += ".damaged";
    // Files left by an earlier run would spoil the test: an old value could be read back, or an
    // old damaged copy could satisfy the check near the end.
    std::filesystem::remove(file);
    std::filesystem::remove(aside);
    // Fetched anew at each use, because every block below has a host, and so a session workspace,
    // of its own.
    auto prefs = [] {
        return InterfacePtr<ITestDocData>(InstantiateAs<ITestDocData>(GetSessionWorkspace(), IID_ITESTAPPPREFS));
    };
    {
        // The end of the block ends the session, and by then the workspace must be on disk for the
        // next block to read.
        TestHost host(doctest::WithTestPlugIn());
        ASSERT_TRUE(prefs());
        prefs()->SetValue(9);
    }
    ASSERT_TRUE(std::filesystem::exists(file));
    {
        TestHost host(doctest::WithTestPlugIn());
        EXPECT_EQ(prefs()->GetValue(), 9);
    }
    {
        // Without the plug-in its settings are kept, untouched.
        TestHost host(doctest::WithoutPlugIns());
        EXPECT_FALSE(prefs());
    }
    {
        TestHost host(doctest::WithTestPlugIn());
        // The 9 came through a session in which nothing knew what it was; losing it there would
        // give 0 here.
        EXPECT_EQ(prefs()->GetValue(), 9);
    }
    // A damaged workspace is moved aside, and the session starts afresh.
    std::ofstream(file, std::ios::trunc) << "not a workspace";
    {
        TestHost host(doctest::WithTestPlugIn());
        // Zero is the value of settings never set, so nothing of the old 9 was taken over.
        EXPECT_EQ(prefs()->GetValue(), 0);
    }
    EXPECT_TRUE(std::filesystem::exists(aside));
    std::filesystem::remove(file);
    std::filesystem::remove(aside);
}

TEST(PersistStream, EveryValueRoundTripsBigEndian) {
    host::Database db;
    std::vector<uint8_t> bytes;
    host::WriteStream out(&db, bytes);
    // The values are picked to break careless code: negative numbers, one too large for 16 bits,
    // letters outside ASCII, a character that takes two UTF-16 units, and a path with a space.
    int16_t i16 = -2;
    uint16_t u16 = 0xBEEF;
    int32_t i32 = -70000;
    uint32_t u32 = 0xDEADBEEF;
    int64_t i64 = -5;
    double real = 1.5;
    bool flag = true;
    uint8_t raw[3] = {1, 2, 3};
    PMString text(u"Gr\u00FC\u00DFe \U0001F600");
    IDFile file("/tmp/a b.indd");
    UID uid(42);
    UIDRef own(&db, UID(7));
    // The address leads nowhere, so the stream can only compare it with its own database and must
    // not follow it.
    UIDRef foreign(reinterpret_cast<IDataBase*>(uintptr_t{0x10}), UID(8));
    out.XferInt16(i16);
    out.XferUInt16(u16);
    out.XferInt32(i32);
    out.XferUInt32(u32);
    out.XferInt64(i64);
    out.XferReal(real);
    out.XferBool(flag);
    out.XferBytes(raw, 3);
    out.XferString(text);
    out.XferFile(file);
    out.XferUID(uid);
    out.XferUIDRef(own);
    out.XferUIDRef(foreign);
    // The first two bytes are -2, stored as FF FE; the third starts 0xBEEF. The size is asserted
    // first so that the indexing stays inside the data.
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);  // big-endian
    EXPECT_EQ(bytes[2], 0xBE);

    // The reads below must keep exactly the order of the writes above.
    host::ReadStream in(&db, bytes.data(), bytes.size());
    int16_t ri16 = 0;
    uint16_t ru16 = 0;
    int32_t ri32 = 0;
    uint32_t ru32 = 0;
    int64_t ri64 = 0;
    double rreal = 0;
    bool rflag = false;
    uint8_t rraw[3] = {};
    PMString rtext;
    IDFile rfile;
    UID ruid;
    UIDRef rown, rforeign;
    in.XferInt16(ri16);
    in.XferUInt16(ru16);
    in.XferInt32(ri32);
    in.XferUInt32(ru32);
    in.XferInt64(ri64);
    in.XferReal(rreal);
    in.XferBool(rflag);
    in.XferBytes(rraw, 3);
    in.XferString(rtext);
    in.XferFile(rfile);
    in.XferUID(ruid);
    in.XferUIDRef(rown);
    in.XferUIDRef(rforeign);
    EXPECT_FALSE(in.Failed());
    // Nothing left over means that each read took as many bytes as its write put down, the dropped
    // foreign reference included.
    EXPECT_EQ(in.GetAvailable(), 0u);
    EXPECT_EQ(ri16, i16);
    EXPECT_EQ(ru16, u16);
    EXPECT_EQ(ri32, i32);
    EXPECT_EQ(ru32, u32);
    EXPECT_EQ(ri64, i64);
    EXPECT_EQ(rreal, real);
    EXPECT_TRUE(rflag);
    EXPECT_EQ(std::memcmp(rraw, raw, 3), 0);
    EXPECT_EQ(rtext.UTF16(), text.UTF16());
    EXPECT_FALSE(rtext.IsTranslatable());  // stored text is never looked up
    EXPECT_EQ(rfile.GetPath(), file.GetPath());
    EXPECT_EQ(ruid, uid);
    EXPECT_EQ(rown, own);
    EXPECT_EQ(rforeign, UIDRef::gNull);  // a reference into another database is not kept
}

// An implementation that finds its stored data corrupt fails the read
// itself; nothing more is read then.
TEST(PersistStream, AReadMarkedFailedReadsNothingMore) {
    // Two big-endian integers, 7 and 9. The second is there so that a read after the failure would
    // have something to find.
    const std::vector<uint8_t> bytes = {0, 0, 0, 7, 0, 0, 0, 9};
    host::ReadStream in(nullptr, bytes.data(), bytes.size());
    int32_t value = 0;
    in.XferInt32(value);
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(in.Failed());
    in.SetFailed();
    EXPECT_TRUE(in.Failed());
    // Four bytes are still unread, but a failed stream offers none of them.
    EXPECT_EQ(in.GetAvailable(), 0u);
    in.XferInt32(value);
    // The variable held 7 from the first read. It is set to zero, neither left alone nor filled
    // with the 9.
    EXPECT_EQ(value, 0);
}

TEST(PersistStream, LengthsBeyondTheDataFailWithoutAllocating) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // The first count asks for 2,147,483,647 units with two bytes left. The second asks for two
    // units, four bytes, where one unit is left. The file length is 4,294,967,280 bytes unsigned,
    // or -16 if taken as signed, against one byte. The last has two of the four bytes it needs.
    const Case cases[] = {
        {"string count past the end", {0x7F, 0xFF, 0xFF, 0xFF, 0x00, 0x41}},
        {"string count of one unit too many", {0x00, 0x00, 0x00, 0x02, 0x00, 0x41}},
        {"file length past the end", {0xFF, 0xFF, 0xFF, 0xF0, 'a'}},
        {"int32 cut short", {0x00, 0x01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::ReadStream in(nullptr, c.bytes.data(), c.bytes.size());
        // The start of the label chooses which read is tried, so a new case must begin with
        // "string" or "file" or it is read as an integer.
        if (std::string(c.what).rfind("string", 0) == 0) {
            // Each target starts with a value of its own, to show that a failed read clears it
            // instead of leaving old content behind.
            PMString text("old");
            in.XferString(text);
            EXPECT_TRUE(text.IsEmpty());
        } else if (std::string(c.what).rfind("file", 0) == 0) {
            IDFile path("old");
            in.XferFile(path);
            EXPECT_TRUE(path.IsEmpty());
        } else {
            int32_t value = 5;
            in.XferInt32(value);
            EXPECT_EQ(value, 0);
        }
        EXPECT_TRUE(in.Failed());
        // Once failed, every later read gives nothing.
        int32_t after = 9;
        in.XferInt32(after);
        EXPECT_EQ(after, 0);
    }
}

}  // namespace
