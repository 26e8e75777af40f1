// A document's property set and value pair: empty in a new document, the set
// changed by its command (one undo step the document hears), both kept with
// the saved document, and a command that names no document refused.
#include <gtest/gtest.h>

#include "ChangeRecorder.h"
#include "DocTestSupport.h"
#include "DocumentFixture.h"
#include "DocumentProperties.h"
#include "ICommandProcessor.h"
#include "IDocFileHandler.h"
#include "IDocument.h"
#include "IDocumentUtils.h"
#include "ISubject.h"
#include "SessionHelpers.h"

using hosttest::DocumentFixture;
using hosttest::TestHost;

namespace {

// Shortens the many UTF-16 literals below.
PMString Text(const char16_t* text) { return PMString(text); }

// When the interface is missing, the set returned has a marker text in it. It then equals neither
// the empty set nor kSet, so a comparison fails instead of passing by accident.
DocumentPropertySet Properties(const UIDRef& doc) {
    InterfacePtr<IDocumentProperties> props(InstantiateAs<IDocumentProperties>(doc));
    DocumentPropertySet none;
    none.firstText = Text(u"(no properties)");
    return props ? props->Get() : none;
}

// The pair sits on the document's workspace and not on the document object itself. A reference
// without a document gives an empty pointer.
InterfacePtr<IIntPairData> Pair(const UIDRef& doc) {
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc));
    return InterfacePtr<IIntPairData>(document ? InstantiateAs<IIntPairData>(document->GetDocWorkSpace()) : nullptr);
}

// Fills in the command's data and items before it runs, then hands the command over to Process
// with forget(), which gives up this function's hold on it. A command without the data interface
// gives -2.
int32_t SetProperties(const UIDList& items, const DocumentPropertySet& set) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetDocumentPropertiesCmdBoss));
    InterfacePtr<IDocumentProperties> data(cmd, IID_IDOCUMENTPROPERTIESCMDDATA);
    if (!data) return -2;
    data->Set(set);
    cmd->SetItemList(items);
    return hosttest::Process(cmd.forget());
}

UIDList RootOf(const DocumentFixture& doc) { return UIDList(doc.Doc()); }

// Non-ASCII texts and an empty entry: each must come back as it went in,
// in its place.
const DocumentPropertySet kSet{Text(u"Katalog Fr\u00FChjahr"), Text(u"Brenmoor"),
                               {Text(u"one"), Text(u""), Text(u"\u20AC three")}, {Text(u"Ablage")}};

// Runs the command once, counts what an observer of the document hears, and then undoes and redoes
// it to show that one step covers the whole set.
TEST(DocumentProperties, TheSetCommandIsOneUndoStepThatTheDocumentHears) {
    TestHost host(doctest::WithoutPlugIns());
    DocumentFixture doc(1);
    EXPECT_EQ(Properties(doc.Doc()), DocumentPropertySet{});
    InterfacePtr<IIntPairData> pair = Pair(doc.Doc());
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->GetFirst(), 0);
    EXPECT_EQ(pair->GetSecond(), 0);

    hosttest::ChangeRecorder heard;
    InterfacePtr<ISubject> subject(InstantiateAs<ISubject>(doc.Doc()));
    // The observer listens only for the protocol that has the number of the properties interface,
    // so changes announced under other protocols are not recorded.
    subject->AttachObserver(&heard, ProtocolID{IID_IDOCUMENTPROPERTIES.Get()}, IID_IOBSERVER);
    EXPECT_EQ(SetProperties(RootOf(doc), kSet), 0);
    // Detached before undo and redo, so the recorder holds the notices of the command alone and
    // exactly one entry is expected.
    subject->DetachObserver(&heard, ProtocolID{IID_IDOCUMENTPROPERTIES.Get()}, IID_IOBSERVER);
    EXPECT_EQ(Properties(doc.Doc()), kSet);
    EXPECT_EQ(heard.changes, (std::vector<uint32_t>{kSetDocumentPropertiesCmdBoss.Get()}));

    InterfacePtr<ICommandProcessor> processor = hosttest::Session<ICommandProcessor>();
    ASSERT_TRUE(processor->Undo(doc.DB()));
    EXPECT_EQ(Properties(doc.Doc()), DocumentPropertySet{});
    ASSERT_TRUE(processor->Redo(doc.DB()));
    EXPECT_EQ(Properties(doc.Doc()), kSet);
}

TEST(DocumentProperties, TheSetAndThePairAreKeptWithTheSavedDocument) {
    TestHost host(doctest::WithoutPlugIns());
    const auto file = doctest::TempFile("properties.indd");
    InterfacePtr<IDocumentUtils> utils = hosttest::Session<IDocumentUtils>();
    {
        DocumentFixture doc(1);
        ASSERT_EQ(SetProperties(RootOf(doc), kSet), 0);
        // A negative number and the largest signed 32-bit value show that sign and full width
        // survive the file. The pair is set directly, without a command, and must still be saved.
        Pair(doc.Doc())->Set(-7, 2147483647);
        InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(doc.Doc()));
        ASSERT_EQ(handler->SaveAs(doc.Doc(), IDFile(file.string()), 0), 0);
    }
    UIDRef opened;
    ASSERT_EQ(utils->OpenDocument(IDFile(file.string()), 0, false, &opened), 0);
    EXPECT_EQ(Properties(opened), kSet);
    InterfacePtr<IIntPairData> pair = Pair(opened);
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->GetFirst(), -7);
    EXPECT_EQ(pair->GetSecond(), 2147483647);
    // Loading the properties and the pair must not mark the document as changed.
    EXPECT_FALSE(opened.GetDataBase()->IsModified());
    InterfacePtr<IDocFileHandler>(utils->QueryDocFileHandler(opened))
        ->Close(opened, 0, false, IDocFileHandler::kCloseWithoutSaving);
}

// Tries item lists that do not name exactly one open document root, and checks after each that the
// open document's properties are still empty.
TEST(DocumentProperties, ACommandThatNamesNoDocumentFailsAndChangesNothing) {
    TestHost host(doctest::WithoutPlugIns());
    DocumentFixture doc(1);
    UIDRef closed;
    {
        DocumentFixture gone(0);
        // Keeps the reference beyond the document's life, for the case that names a closed
        // document.
        closed = gone.Doc();
        InterfacePtr<IDocFileHandler>(hosttest::Session<IDocumentUtils>()->QueryDocFileHandler(closed))
            ->Close(closed, 0, false, IDocFileHandler::kCloseWithoutSaving);
        // Already closed by hand, so the fixture must not close it once more.
        gone.Release();
    }
    UIDList twoRoots = RootOf(doc);
    // The same root appears twice, so a command that looked only at the first item would wrongly
    // accept the list.
    twoRoots.Append(doc.Doc().GetUID());
    const struct {
        const char* what;
        UIDList items;
    } cases[] = {
        {"no item", UIDList(doc.DB())},
        {"a page item of the document", UIDList(doc.Item(0))},
        {"the root twice", twoRoots},
        {"nothing at all", UIDList()},
        {"a closed document", UIDList(closed)},
    };
    for (const auto& c : cases) {
        EXPECT_NE(SetProperties(c.items, kSet), 0) << c.what;
        // Checked after every case, so a command that returned an error but had already written
        // the set would be caught at the case that did it.
        EXPECT_EQ(Properties(doc.Doc()), DocumentPropertySet{}) << c.what;
    }
}

}  // namespace
