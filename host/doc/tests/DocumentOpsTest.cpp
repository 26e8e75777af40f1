// Document operations: their signals and responders, the document list and
// its observers, the front document, revert, save a copy, change notices.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "DocTestSupport.h"
#include "DocumentFixture.h"
#include "IDocFileHandler.h"
#include "IDocumentList.h"
#include "IDocumentUtils.h"
#include "ILayoutUtils.h"
#include "IPageItemStore.h"
#include "CreateObject.h"
#include "IApplication.h"
#include "IObserver.h"
#include "ISession.h"
#include "PersistUtils.h"

using doctest::TempFile;
using hosttest::DocumentFixture;
using hosttest::TestHost;

namespace {

// Fetched from the current session on each call and not kept, since every test runs in a host of
// its own.
InterfacePtr<IDocumentUtils> Utils() { return InterfacePtr<IDocumentUtils>(GetExecutionContextSession(), IID_IDOCUMENTUTILS); }
// The list hangs on the application object, not on the session, so the way to it leads through
// QueryApplication.
InterfacePtr<IDocumentList> List() {
    InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
    return InterfacePtr<IDocumentList>(app, IID_IDOCUMENTLIST);
}

// The pointer is empty for a document that is not open, so a test that expects failure checks it
// before use. A handler obtained earlier can outlive the document.
InterfacePtr<IDocFileHandler> Handler(const UIDRef& doc) {
    return InterfacePtr<IDocFileHandler>(Utils()->QueryDocFileHandler(doc));
}

// Reads in binary mode for exact comparison. A file that cannot be opened comes back as an empty
// vector.
std::vector<uint8_t> ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Turns the front document into a reference that can be compared, with gNull standing for no
// document in front.
UIDRef Front() {
    InterfacePtr<ILayoutUtils> layout(GetExecutionContextSession(), IID_ILAYOUTUTILS);
    InterfacePtr<IDocument> front(layout->GetFrontDocument());
    return front ? GetUIDRef(front) : UIDRef::gNull;
}

// The test plug-in's record of signals and changes.
class Responder {
public:
    // The log belongs to the session and may already hold events, so it is emptied for counting to
    // start at zero.
    Responder() : log_(GetExecutionContextSession(), IID_ITESTDOCLOG) { log_->Clear(); }
    // A refusal left in the session's log would outlast this object and make later operations
    // fail, so it is lifted along with the recorded events.
    ~Responder() {
        log_->SetRefusal(ServiceID{});
        log_->Clear();
    }
    // Gives the signal IDs in the order they were logged. List and object changes share the log
    // and are passed over.
    std::vector<uint32_t> Ids() const {
        std::vector<uint32_t> ids;
        for (const TestDocEvent& e : log_->Events()) {
            if (e.kind == TestDocEvent::kSignal) ids.push_back(e.id);
        }
        return ids;
    }
    // Gives whole entries of one kind, for tests that look at the document, the file or the
    // changing command as well as the ID.
    std::vector<TestDocEvent> Entries(TestDocEvent::Kind kind = TestDocEvent::kSignal) const {
        std::vector<TestDocEvent> entries;
        for (const TestDocEvent& e : log_->Events()) {
            if (e.kind == kind) entries.push_back(e);
        }
        return entries;
    }
    void Clear() { log_->Clear(); }
    // The refusal stays in force until another ID replaces it. A default ServiceID lifts it.
    void Refuse(ServiceID id) { log_->SetRefusal(id); }

private:
    InterfacePtr<ITestDocLog> log_;
};

// A test observer, watching the document list or one object.
class Observer {
public:
    Observer() : watch_(static_cast<ITestWatch*>(CreateObject(kTestObserverBoss, IID_ITESTWATCH))) {}
    // Detaches before the object goes. The tests declare the observer after the Responder, so it
    // is destroyed first and stops watching before the log is cleared.
    ~Observer() { watch_->StopWatching(); }
    void WatchList() {
        InterfacePtr<IObserver> observer(watch_, IID_IOBSERVER);
        observer->AutoAttach();
    }
    // The protocol has the same number as the interface whose changes are announced, so an
    // interface ID is enough to name it.
    void Watch(const UIDRef& object, PMIID protocol) { watch_->WatchObject(object, ProtocolID{protocol.Get()}); }

private:
    InterfacePtr<ITestWatch> watch_;
};

// Gives every test its own host with the test plug-in loaded, since the log and the observer used
// here come from that plug-in.
class DocumentOps : public ::testing::Test {
protected:
    DocumentOps() : host_(doctest::WithTestPlugIn()) {}
    // Declared before the host and so destroyed after it, which lets it act on whatever the host
    // leaves behind while shutting down.
    doctest::ClearErrorOnExit clear_;
    TestHost host_;
};

// Takes one document through each file operation and compares the whole sequence of signals, so an
// extra, missing or misplaced one fails the test.
TEST_F(DocumentOps, SaveSaveAsCloseAndRevertRaiseTheirSignalsInOrder) {
    Responder responder;
    const auto first = TempFile("signals.indd");
    const auto second = TempFile("signals-2.indd");
    const auto copy = TempFile("signals-copy.indd");
    UIDRef doc;
    ASSERT_EQ(Utils()->CreateNewDocument(NewDocumentSettings{}, 2, &doc), 0);
    // Creation raises three signals. The first comes before there is a document, and the last
    // already carries the new one.
    EXPECT_EQ(responder.Ids(), (std::vector<uint32_t>{3594, 3595, 3596}));
    EXPECT_EQ(responder.Entries()[0].document, UIDRef::gNull);  // before new: no document yet
    EXPECT_EQ(responder.Entries()[2].document, doc);

    auto handler = Handler(doc);
    ASSERT_TRUE(handler);
    EXPECT_FALSE(handler->CanSave(doc));  // never saved: save as first
    EXPECT_FALSE(handler->CanRevert(doc));
    // Drops the three creation signals so that the list below starts with the first save.
    responder.Clear();
    ASSERT_EQ(handler->SaveAs(doc, IDFile(first.string()), 0), 0);
    ASSERT_EQ(handler->Save(doc, 0), 0);
    ASSERT_EQ(handler->SaveACopy(doc, IDFile(copy.string()), 0), 0);
    ASSERT_EQ(handler->SaveAs(doc, IDFile(second.string()), 0), 0);
    ASSERT_EQ(handler->Revert(doc, 0), 0);
    ASSERT_EQ(handler->Close(doc, 0, false, IDocFileHandler::kCloseWithoutSaving), 0);
    // By call: save as 3602 and 3603, save 3600 and 3601, save a copy 3604 to 3606, save as again
    // 3602 and 3603, revert 3607 and 3608, close 3609 and 3610. That makes 13.
    EXPECT_EQ(responder.Ids(), (std::vector<uint32_t>{3602, 3603, 3600, 3601, 3604, 3605, 3606, 3602, 3603, 3607,
                                                      3608, 3609, 3610}));
    // Every one carries the document and the file it concerns.
    const std::vector<std::string> files = {"signals.indd",      "signals.indd",      "signals.indd",
                                            "signals.indd",      "signals-copy.indd", "signals-copy.indd",
                                            "signals-copy.indd", "signals-2.indd",    "signals-2.indd",
                                            "signals-2.indd",    "signals-2.indd",    "signals-2.indd",
                                            "signals-2.indd"};
    for (std::size_t i = 0; i < responder.Entries().size(); ++i) {
        SCOPED_TRACE(responder.Entries()[i].id);
        // The document reference stays the same throughout, even in the last signal of the close.
        EXPECT_EQ(responder.Entries()[i].document, doc);
        // The file is the one the operation aims at: four entries for the first file, three for
        // the copy, then six for the second file, which the document has kept since the second
        // save as.
        EXPECT_EQ(responder.Entries()[i].file, files[i]);
    }

    responder.Clear();
    UIDRef opened;
    ASSERT_EQ(Utils()->OpenDocument(IDFile(second.string()), 0, false, &opened), 0);
    EXPECT_EQ(responder.Ids(), (std::vector<uint32_t>{3597, 3598, 3599}));
    // The file is known from the first signal on, while the last one carries the opened document.
    EXPECT_EQ(responder.Entries()[0].file, "signals-2.indd");
    EXPECT_EQ(responder.Entries()[2].document, opened);
}

// Makes the responder refuse the "before" signal of save, save as and revert in turn, and checks
// that file, document and name are all as they were.
TEST_F(DocumentOps, AnErrorCodeSetInBeforeSaveAbandonsTheSaveAndLeavesTheOldFileIntact) {
    Responder responder;
    const auto file = TempFile("refused.indd");
    DocumentFixture doc(1);
    auto handler = Handler(doc.Doc());
    ASSERT_EQ(handler->SaveAs(doc.Doc(), IDFile(file.string()), 0), 0);
    const auto saved = ReadAll(file);
    // An unsaved edit makes the cases tell: a save that went through would change the file, and a
    // revert would lose these three bytes.
    doc.SetItemBlock(doc.Item(0), {1, 2, 3});

    struct Case {
        ServiceID refused;
        std::function<int32_t()> run;
        std::vector<uint32_t> signals;
    };
    const auto other = TempFile("refused-as.indd");
    // The lambdas refer to the shared handler and document, so each case runs on the state the one
    // before it left. This works because a refused operation changes nothing.
    const Case cases[] = {
        {kBeforeSaveDocSignal, [&] { return handler->Save(doc.Doc(), 0); }, {3600}},
        {kBeforeSaveAsDocSignal, [&] { return handler->SaveAs(doc.Doc(), IDFile(other.string()), 0); }, {3602}},
        {kBeforeRevertDocSignal, [&] { return handler->Revert(doc.Doc(), 0); }, {3607}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused.Get());
        responder.Clear();
        responder.Refuse(c.refused);
        EXPECT_EQ(c.run(), kFailure);
        EXPECT_EQ(responder.Ids(), c.signals);  // no "after" signal
        // The error has to be cleared here, or the next case would begin with one already set.
        ClearGlobalErrorCode();
        EXPECT_EQ(ReadAll(file), saved);
        // Checked in every case, but it matters for save as, which must give up before it creates
        // the target.
        EXPECT_FALSE(std::filesystem::exists(other));
        EXPECT_TRUE(doc.DB()->IsModified());
        EXPECT_EQ(doc.ItemBlock(doc.Item(0)), (std::vector<uint8_t>{1, 2, 3}));  // the revert did not happen
        InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
        // A refused save as must not move the document to the new file name.
        EXPECT_EQ(document->GetDocumentFile().GetName(), "refused.indd");
    }
    // Without the refusal the save goes through.
    responder.Refuse(ServiceID{});
    EXPECT_EQ(handler->Save(doc.Doc(), 0), 0);
    EXPECT_NE(ReadAll(file), saved);
    // The same edit that survived three refusals is now on disk, so nothing is left to save.
    EXPECT_FALSE(doc.DB()->IsModified());
}

TEST_F(DocumentOps, RevertGoesBackToTheFileAndKeepsTheDatabase) {
    const auto file = TempFile("revert.indd");
    DocumentFixture doc(1);
    doc.SetItemBlock(doc.Item(0), {1});
    auto handler = Handler(doc.Doc());
    ASSERT_EQ(handler->SaveAs(doc.Doc(), IDFile(file.string()), 0), 0);
    // Taken after the save, so it holds exactly what the file holds.
    const auto saved = hosttest::Snapshot(doc.DB());
    doc.SetItemBlock(doc.Item(0), {2});
    // Together with the changed block this gives the revert two tasks: to restore an altered
    // object and to remove one that the file does not know.
    doc.AddItem();
    ASSERT_EQ(handler->Revert(doc.Doc(), 0), 0);
    EXPECT_EQ(hosttest::Snapshot(doc.DB()), saved);
    // References taken before the revert stay usable, because the content is replaced inside the
    // same database instead of opening another.
    EXPECT_TRUE(doc.Doc().ExistsInDB());  // the same database, still valid
    EXPECT_FALSE(doc.DB()->IsModified());
    EXPECT_EQ(doc.ItemBlock(doc.Item(0)), (std::vector<uint8_t>{1}));
}

TEST_F(DocumentOps, SaveACopyLeavesTheDocumentAsItWas) {
    const auto file = TempFile("original.indd");
    const auto copy = TempFile("copy.indd");
    DocumentFixture doc(1);
    auto handler = Handler(doc.Doc());
    ASSERT_EQ(handler->SaveAs(doc.Doc(), IDFile(file.string()), 0), 0);
    // Edited after its own save, so the document is modified when the copy is made and the copy
    // must contain the edit.
    doc.SetItemBlock(doc.Item(0), {5});
    ASSERT_EQ(handler->SaveACopy(doc.Doc(), IDFile(copy.string()), 0), 0);
    // The edit has gone to the copy but not to the document's own file, so it still counts as
    // unsaved.
    EXPECT_TRUE(doc.DB()->IsModified());
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
    EXPECT_EQ(document->GetDocumentFile().GetName(), "original.indd");
    UIDRef opened;
    ASSERT_EQ(Utils()->OpenDocument(IDFile(copy.string()), 0, false, &opened), 0);
    // Compares with the document as it is in memory, not with the original file, which lacks the
    // edit.
    EXPECT_EQ(hosttest::Snapshot(opened.GetDataBase()), hosttest::Snapshot(doc.DB()));
    // A copy over a file that an open document keeps is refused.
    EXPECT_NE(handler->SaveACopy(doc.Doc(), IDFile(copy.string()), 0), 0);
}

TEST_F(DocumentOps, ANeverSavedDocumentKeepsTheNameItIsGivenUntilItIsSaved) {
    const auto file = TempFile("named.indd");
    DocumentFixture doc(1);
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
    // A document without a name of its own reports "Untitled". The name is not to be translated,
    // so the test does not depend on the language of the interface.
    EXPECT_EQ(document->GetDocumentName(), PMString("Untitled", PMString::kNoTranslate));
    const PMString name("Product Index Proof", PMString::kNoTranslate);
    document->SetDocumentName(name);
    EXPECT_EQ(document->GetDocumentName(), name);
    InterfacePtr<IDocument> found(List()->FindDocByName(name));
    // Compares the interface pointers themselves: the list must find this very document, not
    // another of the same name.
    EXPECT_EQ(found.get(), document.get());
    // Setting an empty name withdraws the given one, and the default shows again.
    document->SetDocumentName(PMString());
    EXPECT_EQ(document->GetDocumentName(), PMString("Untitled", PMString::kNoTranslate));

    // Once saved, the file names the document and a new name is refused.
    document->SetDocumentName(name);
    ASSERT_EQ(Handler(doc.Doc())->SaveAs(doc.Doc(), IDFile(file.string()), 0), 0);
    EXPECT_EQ(document->GetDocumentName(), PMString("named.indd", PMString::kNoTranslate));
    document->SetDocumentName(name);
    EXPECT_EQ(document->GetDocumentName(), PMString("named.indd", PMString::kNoTranslate));
}

TEST_F(DocumentOps, ObserversOfTheDocumentListSeeOpenAndClose) {
    Responder log;
    Observer observer;
    observer.WatchList();
    // Reads the log anew at each call, so the same name gives the current list at every stage.
    auto changes = [&] { return log.Entries(TestDocEvent::kListChange); };
    const auto file = TempFile("observed.indd");
    UIDRef a;
    {
        DocumentFixture made(0);
        // The reference is copied out because the fixture is gone by the time the entries are
        // compared.
        a = made.Doc();
        ASSERT_EQ(Handler(a)->SaveAs(a, IDFile(file.string()), 0), 0);
        EXPECT_EQ(List()->GetDocCount(), 1);
    }  // closed
    // One entry for opening and one for closing. The save in between changes no membership and
    // adds none.
    ASSERT_EQ(changes().size(), 2u);
    for (const TestDocEvent& change : changes()) {
        EXPECT_EQ(change.id, 3594u);
        EXPECT_EQ(change.protocol, 3585u);
        EXPECT_EQ(change.changedByRef, a);  // the document opened, then closed
    }
    EXPECT_EQ(List()->GetDocCount(), 0);

    // The reopened file gets a reference of its own, which the third entry must carry in place of
    // the earlier one.
    UIDRef opened;
    ASSERT_EQ(Utils()->OpenDocument(IDFile(file.string()), 0, false, &opened), 0);
    ASSERT_EQ(changes().size(), 3u);
    EXPECT_EQ(changes()[2].changedByRef, opened);
    EXPECT_TRUE(List()->IsFileOpen(IDFile(file.string())));
    // A saved document is found in the list under the name of its file.
    InterfacePtr<IDocument> byName(List()->FindDocByName(PMString("observed.indd")));
    EXPECT_EQ(GetUIDRef(byName), opened);
    ASSERT_EQ(Handler(opened)->Close(opened, 0, false, IDocFileHandler::kCloseWithoutSaving), 0);
    EXPECT_EQ(changes().size(), 4u);
    EXPECT_FALSE(List()->IsFileOpen(IDFile(file.string())));
}

// Opens, activates and closes documents in a mixed order, so that the order of activation and the
// order of opening lead to different answers.
TEST_F(DocumentOps, TheFrontDocumentFollowsTheLastOpenedOrActivatedDocument) {
    EXPECT_EQ(Front(), UIDRef::gNull);
    const auto file = TempFile("front.indd");
    DocumentFixture a(0);
    EXPECT_EQ(Front(), a.Doc());
    {
        DocumentFixture saved(0);
        Handler(saved.Doc())->SaveAs(saved.Doc(), IDFile(file.string()), 0);
    }
    EXPECT_EQ(Front(), a.Doc());  // the closed one's successor is the one before it
    DocumentFixture b(0);
    EXPECT_EQ(Front(), b.Doc());
    UIDRef c;
    // Here the window argument is true, which the IsShownInWindow check below confirms.
    ASSERT_EQ(Utils()->OpenDocument(IDFile(file.string()), 0, true, &c), 0);
    EXPECT_EQ(Front(), c);
    InterfacePtr<IDocument> shown(InstantiateAs<IDocument>(c));
    EXPECT_TRUE(shown->IsShownInWindow());

    Responder log;
    Observer observer;
    observer.WatchList();
    auto notices = [&] { return log.Entries(TestDocEvent::kListChange).size(); };
    // Activation reports success whether or not anything had to move, so the notices are counted
    // to tell the two apart.
    EXPECT_TRUE(List()->ActivateDocument(a.Doc()));
    EXPECT_EQ(Front(), a.Doc());
    EXPECT_EQ(notices(), 1u);
    EXPECT_TRUE(List()->ActivateDocument(a.Doc()));  // already in front: no notice
    EXPECT_EQ(notices(), 1u);
    // Opening a file that is open already brings its document to the front.
    UIDRef again;
    ASSERT_EQ(Utils()->OpenDocument(IDFile(file.string()), 0, false, &again), 0);
    // The same reference shows that no second document was made from the file.
    EXPECT_EQ(again, c);
    EXPECT_EQ(Front(), c);
    // Closing the front document brings back the one activated before it.
    ASSERT_EQ(Handler(c)->Close(c, 0, false, IDocFileHandler::kCloseWithoutSaving), 0);
    // The order of opening was a, b, c, but a was activated after b, so a comes forward and not b.
    EXPECT_EQ(Front(), a.Doc());
}

// Watches one item and the document as a whole, then changes two items through different
// interfaces to see which notices arrive.
TEST_F(DocumentOps, CommandsTellTheObserversWhatChangedAndWhoChangedIt) {
    DocumentFixture doc(2);
    Responder log;
    Observer observer;
    observer.Watch(doc.Item(1), IID_ICORVANEITEMSTORE);
    observer.Watch(doc.Doc(), IID_ICORVANEITEMSTORE);
    doc.SetItemBlock(doc.Item(0), {1}, IID_IVENDORAITEMSTORE);  // another protocol: not heard
    doc.SetItemBlock(doc.Item(1), {1});
    const auto notices = log.Entries(TestDocEvent::kObjectChange);
    // One command gives two notices: the first names the changed item, the second the document
    // that contains it.
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].document, doc.Item(1));
    EXPECT_EQ(notices[0].id, 0xC3B03u);
    EXPECT_EQ(notices[0].protocol, 0xC3B00u);
    // The notice names the class of the command that made the change, which lets an observer tell
    // its source.
    EXPECT_EQ(notices[0].changedBy, kCorvaneItemStoreCmdBoss);
    EXPECT_EQ(notices[1].document, doc.Doc());
}

TEST_F(DocumentOps, OperationsOnADocumentThatIsNotOpenFail) {
    DocumentFixture doc(0);
    const UIDRef ref = doc.Doc();
    // The handler is obtained while the document is open, because none is given out for a closed
    // one. It is then used to show that the operations themselves refuse.
    auto handler = Handler(ref);
    ASSERT_EQ(handler->Close(ref, 0, false, IDocFileHandler::kCloseWithoutSaving), 0);
    doc.Release();
    EXPECT_FALSE(Utils()->QueryDocFileHandler(ref));
    // The handler object is still alive, but it checks the reference it is given and turns the
    // closed document down.
    EXPECT_FALSE(handler->CanClose(ref));
    EXPECT_NE(handler->Save(ref, 0), 0);
    // Clears the error of the failed save before the next operation is tried.
    ClearGlobalErrorCode();
    EXPECT_FALSE(ref.ExistsInDB());
    UIDRef none;
    EXPECT_NE(Utils()->OpenDocument(IDFile(TempFile("missing.indd").string()), 0, false, &none), 0);
    EXPECT_NE(Utils()->GetLastErrorMessage().GetUTF8String().find("there is no such file"), std::string::npos);
}

}  // namespace
