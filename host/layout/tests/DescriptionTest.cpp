// The layout description: a description opens as a document, saving and
// reopening that document keeps its structure, and writing it out gives the
// description back; extensions add keys; bad descriptions are refused with
// their place named and open nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "IApplication.h"
#include "IDocFileHandler.h"
#include "IDocumentList.h"
#include "IDocumentUtils.h"
#include "IHierarchy.h"
#include "IItemLockUtils.h"
#include "ILayerList.h"
#include "ILayoutDescription.h"
#include "IMasterSpreadList.h"
#include "IOwnerPageUtils.h"
#include "IPageItemTypeUtils.h"
#include "IPageList.h"
#include "IPageMaster.h"
#include "IDocumentLayer.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "IStringData.h"
#include "LayoutDescription.h"
#include "LayoutTestSupport.h"
#include "TestHome.h"

using hosttest::DocumentFixture;
using hosttest::Snapshot;
using hosttest::TestHost;
using layouttest::NoPlugIns;
using layouttest::ReadFixture;
using layouttest::Session;

namespace {

// Each call asks the session again, so the tests open with one pointer and read
// GetLastErrorMessage through another. That works only while the last message outlives a single
// InterfacePtr.
InterfacePtr<ILayoutDescription> Descriptions() { return Session<ILayoutDescription>(); }

// Uses EXPECT because a fatal ASSERT cannot stand in a function that returns a value. After a
// failure the test therefore runs on with whatever doc holds, and callers that need the document
// assert ExistsInDB first.
UIDRef Open(const std::string& json) {
    UIDRef doc;
    EXPECT_EQ(Descriptions()->OpenDescriptionText(json, &doc), 0) << Descriptions()->GetLastErrorMessage().GetUTF8String();
    return doc;
}

// A failed writing is reported here but the text is still returned, so a comparison in the caller
// may fail as well.
std::string Write(const UIDRef& doc) {
    std::string json;
    EXPECT_EQ(Descriptions()->WriteDescriptionText(doc, &json), 0);
    return json;
}

// Lets the refusal test show that a description which failed halfway left no document in the
// application's list.
int32_t OpenDocCount() {
    InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocumentList> list(app, IID_IDOCUMENTLIST);
    return list->GetDocCount();
}

// The ASSERT leaves only this helper, not the calling test. Unsaved changes are dropped, so save
// first if the file is needed, and do not use the document's database pointer afterwards.
void Close(const UIDRef& doc) {
    InterfacePtr<IDocumentUtils> utils = Session<IDocumentUtils>();
    InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(doc));
    ASSERT_TRUE(handler);
    handler->Close(doc, 0, false, IDocFileHandler::kCloseWithoutSaving);
}

// Creates the folder, which does no harm when it is there already, but never the file itself. The
// missing-file check in the refusal test relies on that.
std::filesystem::path TempFile(const std::string& name) {
    const auto folder = hosttest::TestHome::Current() / "layout";
    std::filesystem::create_directories(folder);
    return folder / name;
}

// Goes through the document in stages: what the SDK interfaces see, the text written back, a
// native save and reopening, and last a description file. Each later stage starts from the result
// of the one before it, so the first failure usually explains those after it.
TEST(Description, ThreeSpreadsWithMastersLayersGroupAnchorAndPasteboardRoundTrip) {
    TestHost host(NoPlugIns());
    const std::string fixture = ReadFixture("three-spreads.json");
    ASSERT_FALSE(fixture.empty());
    const UIDRef doc = Open(fixture);
    ASSERT_TRUE(doc.ExistsInDB());
    // This pointer belongs to the first document and is good only until Close(doc) below. Whatever
    // is compared after that must be taken before it.
    IDataBase* db = doc.GetDataBase();
    // Building the content from a description counts as the document's starting state: there is
    // nothing to save and nothing to undo.
    EXPECT_FALSE(db->IsModified());
    EXPECT_FALSE(layouttest::Processor()->CanUndo(db));

    // What the description holds, as the SDK sees it.
    InterfacePtr<ISpreadList> spreads(InstantiateAs<ISpreadList>(doc));
    // Fatal, because spreads 0 and 1 are fetched by index below.
    ASSERT_EQ(spreads->GetSpreadCount(), 3);
    InterfacePtr<IPageList> pages(InstantiateAs<IPageList>(doc));
    EXPECT_EQ(pages->GetPageCount(), 4);
    InterfacePtr<ILayerList> layers(InstantiateAs<ILayerList>(doc));
    ASSERT_EQ(layers->GetCount(), 5);  // the pages layer and four
    // Layers are looked up by name, so these checks do not depend on where the pages layer stands
    // in the list. The ASSERT below must come before either pointer is used.
    InterfacePtr<IDocumentLayer> background(InstantiateAs<IDocumentLayer>(UIDRef(db, layers->FindByName(PMString(u"Background")))));
    InterfacePtr<IDocumentLayer> notes(InstantiateAs<IDocumentLayer>(UIDRef(db, layers->FindByName(PMString(u"Notes")))));
    ASSERT_TRUE(background && notes);
    EXPECT_TRUE(background->IsLocked());
    EXPECT_FALSE(notes->IsVisible());
    EXPECT_FALSE(notes->IsPrintable());
    InterfacePtr<IMasterSpreadList> masters(InstantiateAs<IMasterSpreadList>(doc));
    ASSERT_EQ(masters->GetMasterSpreadCount(), 1);
    EXPECT_EQ(host::layout::SpreadItems(db, masters->GetNthMasterSpreadUID(0)).size(), 3u);

    auto types = Session<IPageItemTypeUtils>();
    auto owners = Session<IOwnerPageUtils>();
    // Items come back by position, and the names title, note and group rest on the fixture's
    // order. Moving an item in the fixture means changing these indices; the size check guards
    // them.
    const std::vector<UID> first = host::layout::SpreadItems(db, spreads->GetNthSpreadUID(0));
    ASSERT_EQ(first.size(), 3u);
    const UIDRef title(db, first[0]), note(db, first[1]), group(db, first[2]);
    EXPECT_TRUE(types->IsTextFrame(title));
    EXPECT_TRUE(owners->IsItemOnPasteboard(note));
    EXPECT_TRUE(types->IsGroup(group));
    InterfacePtr<IHierarchy> groupNode(InstantiateAs<IHierarchy>(group));
    EXPECT_EQ(groupNode->GetChildCount(), 2);
    // An anchored object is not among the three spread items and is reached through its text
    // frame. The UID returned is that of a holder, so one more step down, to its first child,
    // gives the item itself.
    const std::vector<UID> anchored = host::layout::AnchoredObjectsOf(db, title.GetUID());
    ASSERT_EQ(anchored.size(), 1u);
    const UIDRef anchoredItem(db, layouttest::Kids(UIDRef(db, anchored[0])).front());
    EXPECT_TRUE(types->IsAnchoredItem(anchoredItem));
    // Though the item hangs below a text frame and not directly on the spread, it still resolves
    // to a page, here the document's first.
    EXPECT_EQ(owners->GetOwnerPageUID(anchoredItem), pages->GetNthPageUID(0));
    // The override on the second spread's right page.
    InterfacePtr<IPageMaster> right(InstantiateAs<IPageMaster>(UIDRef(db, pages->GetNthPageUID(2))));
    // The index counts the master's pages from 0, so 1 is its second page.
    EXPECT_EQ(right->GetMasterPageIndex(), 1);
    EXPECT_EQ(right->GetOverrideCount(), 1);
    EXPECT_TRUE(Session<IItemLockUtils>()->IsLocked(UIDRef(db, host::layout::SpreadItems(db, spreads->GetNthSpreadUID(1))[0])));
    // Page indices run through the whole document from 0. Index 2 gives "3", its place counted
    // from one, while the last page, index 3, gives "Bx" both as string and as name, so the two
    // are not numbered alike.
    EXPECT_EQ(pages->GetPageString(pages->GetNthPageUID(3), 1, 0, 1).GetUTF8String(), "Bx");
    EXPECT_EQ(pages->GetPageName(pages->GetNthPageUID(3)).GetUTF8String(), "Bx");
    EXPECT_EQ(pages->GetPageString(pages->GetNthPageUID(2), 1, 0, 1).GetUTF8String(), "3");

    // Written out, it is the same text.
    EXPECT_EQ(Write(doc), fixture);

    // Saved and opened again: the same objects with the same data, and the
    // same description.
    const auto before = Snapshot(db);
    const auto file = TempFile("three-spreads.indd");
    InterfacePtr<IDocumentUtils> utils = Session<IDocumentUtils>();
    InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(doc));
    // The order matters: the snapshot is taken while the database is open, the save comes next,
    // and only then the close, which throws away anything unsaved.
    ASSERT_EQ(handler->SaveAs(doc, IDFile(file.string()), 0), 0);
    Close(doc);
    UIDRef reopened;
    // Opening gives a new UIDRef with its own database, so from here on the test uses reopened and
    // no longer doc or db.
    ASSERT_EQ(utils->OpenDocument(IDFile(file.string()), 0, false, &reopened), 0);
    EXPECT_EQ(Snapshot(reopened.GetDataBase()), before);
    EXPECT_EQ(Write(reopened), fixture);

    // And through a description file.
    const auto json = TempFile("three-spreads.json");
    // Written from the reopened document, so this text has already been through the native file.
    // Any loss there would show here too.
    ASSERT_EQ(Descriptions()->WriteDescription(reopened, IDFile(json.string())), 0);
    UIDRef again;
    ASSERT_EQ(Descriptions()->OpenDescription(IDFile(json.string()), &again), 0);
    EXPECT_EQ(Write(again), fixture);
}

// The hand-written text itself is not compared, since the writer may lay it out differently. What
// must hold is that reading the writer's own output and writing it again changes nothing.
TEST(Description, AHandWrittenDescriptionSettlesAfterOneWriting) {
    TestHost host(NoPlugIns());
    const UIDRef doc = Open(ReadFixture("hand-written.json"));
    ASSERT_TRUE(doc.ExistsInDB());
    const std::string once = Write(doc);
    // Opened beside the first document, not in place of it, because the last check needs both
    // databases.
    const UIDRef reread = Open(once);
    EXPECT_EQ(Write(reread), once);
    // It describes what was written: the names the author gave resolve.
    EXPECT_NE(once.find("\"overrides\": \"i3\""), std::string::npos);
    EXPECT_EQ(Snapshot(doc.GetDataBase()).size(), Snapshot(reread.GetDataBase()).size());
}

// A stand-in for the text layer's extension: a document key and an item key.
class NotesExtension : public host::layout::DescriptionExtension {
public:
    // Claims the keys this extension answers for. A document key that neither the host nor an
    // extension claims makes the whole description fail, as noOnesKey does below.
    std::vector<std::string> DocumentKeys() const override { return {"testNotes"}; }
    std::vector<std::string> ItemKeys() const override { return {"testNote"}; }
    // A missing key is no error: the method returns true and leaves documentNote and noted as they
    // were. A value of the wrong type goes through Fail, with the key given as the place.
    bool ReadDocument(host::layout::DescriptionReader& r, const host::layout::JsonValue& d) override {
        if (!d.HasMember("testNotes")) return true;
        if (!d["testNotes"].IsString()) return r.Fail("testNotes", "must be a text");
        documentNote = d["testNotes"].GetString();
        // Remembers which database the note came from. The pointer is only compared later, never
        // followed.
        noted = r.DB();
        return true;
    }
    // Stores the note under the bare UID number, which another document may use too. That is why
    // WriteItem checks the database as well as the number. A false from String is passed straight
    // on.
    bool ReadItem(host::layout::DescriptionReader& r, const host::layout::JsonValue& item, const std::string& where,
                  UID uid) override {
        std::string note;
        if (!r.String(item, "testNote", where, &note)) return false;
        notes[uid.Get()] = note;
        return true;
    }
    // Looks up an id given in the description, which can succeed only once the items have been
    // read, so the recorded flag shows that Finish runs after them. It returns true either way,
    // leaving the verdict to the test.
    bool Finish(host::layout::DescriptionReader& r) override {
        finishedWithFirst = r.FindItem("first").IsValid();
        return true;
    }
    void WriteDocument(host::layout::DescriptionWriter& w, host::layout::JsonValue& d) override {
        // Only the document it read has the note (it stays registered).
        if (w.DB() == noted) w.Add(d, "testNotes", documentNote);
    }
    // Both conditions are needed: the right database, and a note under this UID. An item without a
    // note gets no key at all.
    void WriteItem(host::layout::DescriptionWriter& w, UID item, host::layout::JsonValue& object) override {
        if (auto it = notes.find(item.Get()); w.DB() == noted && it != notes.end()) w.Add(object, "testNote", it->second);
    }

    std::string documentNote;
    // Null until a document with testNotes has been read, so before that no open document matches
    // it.
    IDataBase* noted = nullptr;
    std::map<uint32_t, std::string> notes;
    // Overwritten by each Finish, so it speaks only of the description read last.
    bool finishedWithFirst = false;
};

// A caller that described an item can find it again by the id it gave;
// a description that is refused maps nothing.
TEST(Description, OpeningWithIdsMapsEachGivenIdToItsItem) {
    TestHost host(NoPlugIns());
    const std::string json = R"({"format": "corvane-layout", "version": 1,
      "spreads": [{"pages": [{"size": [200, 200]}], "items": [
        {"id": "back", "type": "frame", "content": "graphic", "bounds": [0, 0, 50, 50]},
        {"id": "front", "type": "frame", "content": "graphic", "bounds": [10, 20, 60, 90]}]}]})";
    UIDRef doc;
    std::map<std::string, UID> ids;
    ASSERT_EQ(Descriptions()->OpenDescriptionTextWithIds(json, &doc, &ids), 0)
        << Descriptions()->GetLastErrorMessage().GetUTF8String();
    ASSERT_EQ(ids.size(), 2u);
    // Two ids must lead to two items; a map that gave both the same UID would still pass the size
    // check.
    ASSERT_NE(ids.at("back"), ids.at("front"));
    InterfacePtr<IHierarchy> front(InstantiateAs<IHierarchy>(UIDRef(doc.GetDataBase(), ids.at("front"))));
    EXPECT_TRUE(front);

    // The map now holds entries from the successful call and one planted by hand. Finding it empty
    // afterwards proves that a refusal clears the caller's map and does not merely add nothing.
    ids["stale"] = ids.at("back");
    EXPECT_NE(Descriptions()->OpenDescriptionTextWithIds("{\"format\": \"corvane-layout\"}", &doc, &ids), 0);
    EXPECT_TRUE(ids.empty());
    // The refusal leaves a global error code behind, which would otherwise carry over into
    // whatever runs next.
    ClearGlobalErrorCode();
}

TEST(Description, ExtensionsReadAndWriteTheirOwnKeys) {
    TestHost host(NoPlugIns());
    const std::string json = R"({"format": "corvane-layout", "version": 1, "testNotes": "hello",
        "spreads": [{"pages": [{}], "items": [{"id": "first", "type": "frame", "bounds": [0, 0, 10, 10],
        "testNote": "a note"}]}]})";
    // A key no one owns is refused.
    UIDRef doc;
    std::string unowned = json;
    // Both names are nine letters long, hence the 9. The search finds the document key, since the
    // item's "testNote" lacks the final s.
    unowned.replace(unowned.find("testNotes"), 9, "noOnesKey");
    // On a first run the extension is not registered yet, so the item's testNote has no owner
    // either. The message still names noOnesKey, which shows that the document's keys are checked
    // before those of its items.
    EXPECT_NE(Descriptions()->OpenDescriptionText(unowned, &doc), 0);
    EXPECT_EQ(Descriptions()->GetLastErrorMessage().GetUTF8String(),
              "the layout description cannot be opened: unknown key \"noOnesKey\"");
    ClearGlobalErrorCode();

    static NotesExtension extension;  // registered once, for the rest of the process
    // The comma expression gives the void-style call a value, so it can initialise a static and
    // run only once even if the test is repeated in the same process. The extension is static too
    // because its address stays registered after the test ends.
    static const bool registered = (host::layout::RegisterDescriptionExtension(&extension), true);
    ASSERT_TRUE(registered);
    doc = Open(json);
    ASSERT_TRUE(doc.ExistsInDB());
    EXPECT_TRUE(extension.finishedWithFirst);
    EXPECT_EQ(extension.documentNote, "hello");
    const std::string out = Write(doc);
    // Checks place as well as content: the extension's document key is written after activeLayer
    // and before spreads, with the same indent. The description names no layer, so "Layer 1" comes
    // from the host.
    EXPECT_NE(out.find("\"activeLayer\": \"Layer 1\",\n  \"testNotes\": \"hello\",\n  \"spreads\""), std::string::npos)
        << out;
    EXPECT_NE(out.find("\"testNote\": \"a note\""), std::string::npos) << out;
}

// A frame inside `depth` groups.
std::string Nested(int depth) {
    // Every opened group is closed by one "]}", so the text is well formed at any depth. Depth 0
    // gives the bare frame, and depth 1 gives one group whose items array holds it.
    std::string s;
    for (int i = 0; i < depth; ++i) s += R"({"type": "group", "items": [)";
    s += R"({"type": "frame", "bounds": [0, 0, 1, 1]})";
    for (int i = 0; i < depth; ++i) s += "]}";
    return s;
}

TEST(Description, BadDescriptionsAreRefusedWithTheirPlaceAndOpenNothing) {
    TestHost host(NoPlugIns());
    // Clears the error code however the test ends. The missing-file check at the bottom relies on
    // it, as it does no clearing of its own.
    layouttest::ClearErrorOnExit clear;
    // Ends in a comma, so each case has to add at least one more key.
    const std::string head = R"({"format": "corvane-layout", "version": 1, )";
    // Leaves four brackets open: the items array, the spread, the spreads array and the document.
    // A case therefore ends with "]}]}" after its items.
    const std::string page = R"("spreads": [{"pages": [{}], "items": [)";
    struct Case {
        const char* what;
        std::string json;
        const char* message;  // after "the layout description cannot be opened: "
    };
    // Places count from 0, so sections[2] is the third entry, the one that repeats page 1. The
    // broken text is 11 bytes long, and the error is reported at its end, byte 11. 1e999 already
    // fails in the JSON parser, while 2e6 parses and fails the range check. The flat matrix has
    // determinant 1*1 - 1*1 = 0. A master is named by prefix, hyphen and name, so "A-M" points at
    // itself.
    const Case cases[] = {
        {"no JSON", "{\"format\": ", "it is no JSON text (at byte 11: Invalid value.)"},
        {"not ours", R"({"format": "other", "version": 1})", "it is no layout description: \"format\" is not \"corvane-layout\""},
        {"a later version", R"({"format": "corvane-layout", "version": 2})", "version: this host reads version 1, not version 2"},
        {"no spreads", head + R"("layers": [{"name": "A"}]})", "spreads: a document needs a spread"},
        {"a page too big", head + R"("spreads": [{"pages": [{"size": [612, 99999]}]}]})",
         "spreads[0].pages[0].size: a page is 1 to 15552 points wide and high"},
        {"an unknown master", head + R"("spreads": [{"pages": [{"master": "Z-None"}]}]})",
         "spreads[0].pages[0].master: no master is named \"Z-None\""},
        {"a layer twice", head + R"("layers": [{"name": "A"}, {"name": "A"}], )" + page + "]}]}",
         "layers[1].name: \"A\" is given twice"},
        {"an unknown layer", head + page + R"({"type": "frame", "layer": "X", "bounds": [0, 0, 1, 1]}]}]})",
         "spreads[0].items[0].layer: no layer is named \"X\""},
        {"a number beyond doubles", head + page + R"({"type": "frame", "bounds": [0, 0, 1e999, 1]}]}]})",
         "Number too big to be stored in double."},
        {"a coordinate out of range", head + page + R"({"type": "frame", "bounds": [0, 0, 2e6, 1]}]}]})",
         "spreads[0].items[0].bounds: must hold numbers from -1000000 to 1000000"},
        {"a flat matrix", head + page + R"({"type": "frame", "bounds": [0, 0, 1, 1], "matrix": [1, 1, 1, 1, 0, 0]}]}]})",
         "spreads[0].items[0].matrix: cannot be inverted"},
        {"an empty group", head + page + R"({"type": "group", "items": []}]}]})", "spreads[0].items[0]: a group needs members"},
        {"an id twice", head + page + R"({"id": "a", "type": "frame", "bounds": [0, 0, 1, 1]}, {"id": "a", "type": "frame", "bounds": [0, 0, 1, 1]}]}]})",
         "spreads[0].items[1].id: the id \"a\" is given twice"},
        {"an unknown swatch", head + page + R"({"type": "frame", "bounds": [0, 0, 1, 1], "fill": "Gold"}]}]})",
         "spreads[0].items[0].fill: no swatch is named \"Gold\""},
        {"a picture in a text frame", head + page + R"({"type": "frame", "content": "text", "bounds": [0, 0, 1, 1], "items": [{"type": "image", "bounds": [0, 0, 1, 1]}]}]}]})",
         "spreads[0].items[0].items: only groups hold items, and graphic frames one placed item"},
        {"an override of nothing", head + page + R"({"type": "frame", "bounds": [0, 0, 1, 1], "overrides": "gone"}]}]})",
         "spreads[0].items[0].overrides: no item has the id \"gone\""},
        {"a master based on itself", head + R"("masters": [{"prefix": "A", "name": "M", "basedOn": "A-M", "pages": [{}]}], "spreads": [{"pages": [{}]}]})",
         "masters[0].basedOn: the master is based on itself"},
        {"sections out of order", head + R"("spreads": [{"pages": [{}, {}]}], "sections": [{"page": 0}, {"page": 1}, {"page": 1}]})",
         "sections[2].page: sections are listed in page order, one per page"},
        {"nesting too deep", head + page + Nested(70) + "]}]}", "items are nested too deep"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UIDRef doc;
        EXPECT_EQ(Descriptions()->OpenDescriptionText(c.json, &doc), 1);
        EXPECT_EQ(doc, UIDRef::gNull);
        const std::string message = Descriptions()->GetLastErrorMessage().GetUTF8String();
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
        // With 0 as the start, rfind can match only at the beginning, so this tests the prefix,
        // while the find above accepts the case's message anywhere.
        EXPECT_EQ(message.rfind("the layout description cannot be opened: ", 0), 0u) << message;
        // No case opens a document, so the count must be 0 each time. A half-built document left
        // by an earlier case would show here as well.
        EXPECT_EQ(OpenDocCount(), 0);
        EXPECT_EQ(GetGlobalErrorCode(), 1);
        // Without this, a code left by one case would satisfy the check above for the next, even
        // if that one set none.
        ClearGlobalErrorCode();
    }
    // A file that is not there.
    UIDRef doc;
    EXPECT_EQ(Descriptions()->OpenDescription(IDFile(TempFile("missing.json").string()), &doc), 1);
    // The quote stands directly before the file name, so the message gives the name without its
    // folder.
    EXPECT_NE(Descriptions()->GetLastErrorMessage().GetUTF8String().find("\"missing.json\" cannot be opened"), std::string::npos);
}

TEST(Description, TheFixtureCanBeOpenedAsADocumentFixture) {
    TestHost host(NoPlugIns());
    DocumentFixture doc(DocumentFixture::Description{ReadFixture("three-spreads.json")});
    EXPECT_EQ(doc.ItemCount(), 6);
    // The fixture class must keep the same promise as opening directly: a document made from a
    // description starts out unmodified.
    EXPECT_FALSE(doc.DB()->IsModified());
}

}  // namespace
