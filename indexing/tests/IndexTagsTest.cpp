// Index tags on page items: their stored form, the slug command with its
// marker and undo step, and every operation of the selection suite reached
// through the abstract selection as the panels reach it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DocumentFixture.h"
#include "IActiveContext.h"
#include "IAdornmentList.h"
#include "IApplication.h"
#include "ICommandProcessor.h"
#include "IDocFileHandler.h"
#include "IDocumentUtils.h"
#include "CmdUtils.h"
#include "ICommand.h"
#include "IHierarchy.h"
#include "IKeyState.h"
#include "frametag/FrameTagData.h"
#include "IMultiColumnTextFrame.h"
#include "ChangeRecorder.h"
#include "IObserver.h"
#include "ISelectionUtils.h"
#include "ISession.h"
#include "ISubject.h"
#include "IToolManager.h"
#include "Implements.h"
#include "InterfacePtr.h"
#include "PersistStreams.h"
#include "TabulonTestSupport.h"
#include "UIDriver.h"
#include "UIRecord.h"
#include "WideString.h"
#include "ITextModel.h"
#include "suite/ITabulonSuite.h"
#include "tags/IndexTagStream.h"
#include "tags/ItemIndexTags.h"

namespace {

PMString TagText(const std::string& s) { return PMString(s.c_str(), PMString::kNoTranslate); }

// The manufacturer is the same in each tag made here, so tests tell tags apart by level 1 and the
// page text. The tag's item is left unset.
IndexTag MakeIndexTag(const std::string& level1, const std::string& page = "") {
    IndexTag tag;
    tag.manufacturer = TagText("Acme");
    tag.level[0] = TagText(level1);
    tag.pageText = TagText(page);
    return tag;
}

// Numbers the names from 0: TagsNamed("a", 2) gives "a0" and "a1". Checks further down rely on
// this to tell which tag stands at which place.
IndexTagList TagsNamed(const std::string& stem, int count) {
    IndexTagList tags;
    for (int i = 0; i < count; ++i) tags.push_back(MakeIndexTag(stem + std::to_string(i)));
    return tags;
}

IndexTagList TagsOf(const UIDRef& item) {
    IndexTagList tags;
    GetItemIndexTags(item, tags);
    return tags;
}

// An item without an adornment list counts as unmarked.
bool HasTabulonMarker(const UIDRef& item) {
    InterfacePtr<IAdornmentList> list(InstantiateAs<IAdornmentList>(item));
    return list && list->HasAdornment(kTabulonAdornmentBoss);
}


}  // namespace

// Gives the tests the suite as the current selection offers it, together with helpers to select,
// to change the tool and to reopen a saved document. host_ is the fixture's one member, so
// documents made in a test body are gone before it is.
class IndexTags : public ::testing::Test {
protected:
    IndexTags() : host_(tabulontest::LinkedTabulon()) {}
    // Queried anew on each call, because the suite belongs to the selection of the moment. Select
    // first, then call this; with nothing selected it may be null.
    InterfacePtr<ITabulonSuite> Suite() { return InterfacePtr<ITabulonSuite>(QueryTabulonSelectionSuite()); }
    InterfacePtr<ISelectionUtils> Selector() {
        return InterfacePtr<ISelectionUtils>(GetExecutionContextSession(), IID_ISELECTIONUTILS);
    }
    // The items must not be empty and must lie in one document, since the database is taken from
    // the first. Their order is kept and becomes the order of the targets.
    void SelectItems(const std::vector<UIDRef>& items) {
        UIDList list(items.front().GetDataBase());
        for (const UIDRef& item : items) list.Append(item.GetUID());
        ASSERT_TRUE(Selector()->SelectPageItems(list, ISelectionUtils::kReplace, 0, 0));
    }
    void SetActiveTool(ClassID tool) {
        InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
        InterfacePtr<IToolManager> tools(app, IID_ITOOLMANAGER);
        ASSERT_TRUE(tools && tools->SetActiveTool(tool));
    }
    // Saves the document under the temporary home, closes it and opens it
    // again; the reopened document, or an invalid one.
    static UIDRef SaveAndReopen(hosttest::DocumentFixture& doc, const char* name) {
        const std::filesystem::path file = std::filesystem::path(std::getenv("HOME")) / name;
        InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
        InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(doc.Doc()));
        EXPECT_EQ(handler->SaveAs(doc.Doc(), IDFile(file.string()), 0), 0);
        EXPECT_EQ(handler->Close(doc.Doc(), 0, false, 0), 0);
        doc.Release();
        UIDRef reopened;
        EXPECT_EQ(utils->OpenDocument(IDFile(file.string()), 0, false, &reopened), 0);
        return reopened;
    }
    // No fixture owns the reopened document, so a test has to call this at its end.
    static void CloseReopened(const UIDRef& doc) {
        InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
        InterfacePtr<IDocFileHandler> closer(utils->QueryDocFileHandler(doc));
        if (closer) closer->Close(doc, 0, false, 0);
    }
    hosttest::TestHost host_;
};

TEST(IndexTagStream, VersionOneReadsWithEmptyPageTextsAndEveryListIsWrittenAsVersionTwo) {
    // Version 1: five texts per tag.
    std::vector<uint8_t> v1;
    host::WriteStream out(nullptr, v1);
    // The transfer calls take their values by reference, for reading and writing alike, so the
    // numbers need variables.
    int32_t version = 1, count = 2;
    out.XferInt32(version);
    out.XferInt32(count);
    for (const char* level : {"Bolts", "Nuts"}) {
        // The order in the stream is manufacturer, then levels 1 to 4; "M4" therefore comes back
        // as level[1].
        PMString texts[5] = {TagText("Acme"), TagText(level), TagText("M4"), TagText(""), TagText("")};
        for (PMString& t : texts) out.XferString(t);
    }
    host::ReadStream in(nullptr, v1.data(), v1.size());
    // Starts with three old tags, so that the size of 2 below proves reading replaces the list and
    // does not append to it.
    IndexTagList tags = TagsNamed("old", 3);
    ASSERT_TRUE(ReadWriteIndexTags(&in, tags, UIDRef::gNull));
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[1].level[0].GetUTF8String(), "Nuts");
    EXPECT_EQ(tags[0].level[1].GetUTF8String(), "M4");
    EXPECT_TRUE(tags[0].pageText.IsEmpty());
    EXPECT_TRUE(tags[1].pageText.IsEmpty());

    tags[0].pageText = TagText("see catalogue");
    std::vector<uint8_t> v2;
    host::WriteStream again(nullptr, v2);
    // The same function reads or writes, depending on the stream it is given. The list came from
    // version 1 and is nevertheless written as version 2, with a sixth text per tag for the page.
    ASSERT_TRUE(ReadWriteIndexTags(&again, tags, UIDRef::gNull));
    // The version is a 32-bit number, so its lowest byte is the fourth.
    EXPECT_EQ(v2[3], 2);  // the version, big-endian
    host::ReadStream back(nullptr, v2.data(), v2.size());
    IndexTagList read;
    ASSERT_TRUE(ReadWriteIndexTags(&back, read, UIDRef::gNull));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].pageText.GetUTF8String(), "see catalogue");
    // Nothing left over means that the reader took exactly as many bytes as the writer wrote.
    EXPECT_EQ(back.GetAvailable(), 0u);
}

// A stored count the bytes cannot hold, or a text past the end, fails the
// stream and leaves no tags rather than allocating or reading beyond.
TEST(IndexTagStream, DamagedListsReadAsEmptyAndFailTheStream) {
    struct Case {
        const char* name;
        int32_t version, count;
        int texts;  // whole texts written after the head
    };
    // A version 2 tag has six texts. The huge count is followed by the bytes of one tag, and the
    // count of 3 by 12 texts, enough for two. The last case has five whole texts and the start of
    // a sixth.
    const Case cases[] = {
        {"negative count", 2, -1, 0},
        {"huge count", 2, 0x7FFFFFFF, 6},
        {"count past the bytes", 2, 3, 12},
        {"text cut short", 2, 1, 5},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes;
        host::WriteStream out(nullptr, bytes);
        int32_t version = c.version, count = c.count;
        out.XferInt32(version);
        out.XferInt32(count);
        for (int i = 0; i < c.texts; ++i) {
            PMString t = TagText("x");
            out.XferString(t);
        }
        // Writes the sixth text as a length of 1000 with no characters after it.
        if (std::string(c.name) == "text cut short") {
            int32_t longText = 1000;  // a length the bytes do not hold
            out.XferInt32(longText);
        }
        host::ReadStream in(nullptr, bytes.data(), bytes.size());
        // The list starts with two tags, so an empty one afterwards shows that a failed read
        // clears it and does not leave the old or half-read tags.
        IndexTagList tags = TagsNamed("kept", 2);
        EXPECT_FALSE(ReadWriteIndexTags(&in, tags, UIDRef::gNull)) << c.name;
        EXPECT_TRUE(in.Failed()) << c.name;
        EXPECT_TRUE(tags.empty()) << c.name;
    }
}

TEST_F(IndexTags, TagsAreStoredWithTheDocumentAndNameTheirItem) {
    hosttest::DocumentFixture doc(1);
    const UIDRef item = doc.Item(0);
    IndexTagList tags = {MakeIndexTag("Bolts", "p. 4a"), MakeIndexTag("Nuts")};
    ASSERT_EQ(SetItemIndexTags(item, tags), 0);
    const UIDRef reopened = SaveAndReopen(doc, "tagged.indd");
    ASSERT_TRUE(reopened.GetDataBase());
    IndexTagList back;
    UIDRef owner;
    // `item` belongs to the closed document, so the tagged item is looked for again by trying the
    // UIDs from 1 up to 4095. The loop ends at the first item with tags, and `owner` then names
    // it.
    for (UID uid = UID(1); uid.Get() < 4096 && back.empty(); uid = UID(uid.Get() + 1)) {
        // Numbers not in use are passed over before anything is read through them.
        if (!reopened.GetDataBase()->IsValidUID(uid)) continue;
        owner = UIDRef(reopened.GetDataBase(), uid);
        GetItemIndexTags(owner, back);
    }
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].level[0].GetUTF8String(), "Bolts");
    EXPECT_EQ(back[0].pageText.GetUTF8String(), "p. 4a");
    // The tags were made without an item, so this reference was filled in for the reopened
    // document when the tags were read.
    EXPECT_EQ(back[1].item, owner);
    // The marker is kept with the document as well, not just the tags.
    EXPECT_TRUE(HasTabulonMarker(owner));
    CloseReopened(reopened);
}

TEST_F(IndexTags, AddTagChecksEveryTargetBeforeChangingAny) {
    hosttest::DocumentFixture doc(2);
    const UIDRef nine = doc.Item(0), ten = doc.Item(1);
    ASSERT_EQ(SetItemIndexTags(nine, TagsNamed("a", 9)), 0);
    ASSERT_EQ(SetItemIndexTags(ten, TagsNamed("b", 10)), 0);
    // The item with room for one more comes first. If each target were checked just before its own
    // change, that item would already hold a tenth tag by the time the full one was refused.
    SelectItems({nine, ten});
    hosttest::LoadUIScript(R"([ { "alert": { "kind": "error" }, "press": 1 } ])");
    Suite()->AddTag(MakeIndexTag("new"));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    const auto alerts = hosttest::UIEvents(host::ui::UIEvent::Kind::Alert);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_NE(alerts[0].text.find("already holds 10 index tags"), std::string::npos) << alerts[0].text;
    // Still 9: the refusal for the second item also kept the first one as it was.
    EXPECT_EQ(TagsOf(nine).size(), 9u);
    EXPECT_EQ(TagsOf(ten).size(), 10u);
}

TEST_F(IndexTags, AddTagStopsAtTenWhileAddTagsHasNoLimit) {
    hosttest::DocumentFixture doc(1);
    const UIDRef item = doc.Item(0);
    ASSERT_EQ(SetItemIndexTags(item, TagsNamed("a", 9)), 0);
    SelectItems({item});
    // Nine tags leave room for one, so this call needs no scripted alert; the next one meets the
    // limit and does.
    Suite()->AddTag(MakeIndexTag("tenth"));
    ASSERT_EQ(TagsOf(item).size(), 10u);
    EXPECT_EQ(TagsOf(item)[9].level[0].GetUTF8String(), "tenth");
    hosttest::LoadUIScript(R"([ { "alert": { "kind": "error" }, "press": 1 } ])");
    Suite()->AddTag(MakeIndexTag("eleventh"));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(hosttest::UIEvents(host::ui::UIEvent::Kind::Alert).size(), 1u);
    EXPECT_EQ(TagsOf(item).size(), 10u);
    // Goes from 10 to 12 without a question. The new tags are put at the end, so "more1" is the
    // last, at index 11.
    Suite()->AddTags(TagsNamed("more", 2));
    const IndexTagList tags = TagsOf(item);
    ASSERT_EQ(tags.size(), 12u);
    EXPECT_EQ(tags[11].level[0].GetUTF8String(), "more1");
}

TEST_F(IndexTags, TheMarkerFollowsTheStoredList) {
    hosttest::DocumentFixture doc(1);
    const UIDRef item = doc.Item(0);
    SelectItems({item});
    EXPECT_FALSE(HasTabulonMarker(item));
    EXPECT_EQ(Suite()->HasTags(), 0);
    Suite()->AddTag(MakeIndexTag("Bolts"));
    EXPECT_TRUE(HasTabulonMarker(item));
    EXPECT_EQ(Suite()->HasTags(), 1);
    // Setting an empty list is the way to clear the tags; it takes the marker off too, so an item
    // without tags looks as it did before the first one.
    Suite()->SetTags({});
    EXPECT_FALSE(HasTabulonMarker(item));
    EXPECT_TRUE(TagsOf(item).empty());
    EXPECT_EQ(Suite()->HasTags(), 0);
}

// Two items are tagged in a single call. That must give one undo step for the user but one change
// message per item, because observers hear of each stored list separately.
TEST_F(IndexTags, EachChangeIsOneUndoStepAndIsBroadcast) {
    hosttest::DocumentFixture doc(2);
    SelectItems({doc.Item(0), doc.Item(1)});
    hosttest::ChangeRecorder counter;
    const ProtocolID protocol{IID_ITABULONSLUGDATA.Get()};
    // The changes are announced at the document's root, so one observer there hears of both items.
    InterfacePtr<ISubject> subject(InstantiateAs<ISubject>(UIDRef(doc.DB(), doc.DB()->GetRootUID())));
    ASSERT_TRUE(subject);
    subject->AttachObserver(&counter, protocol, IID_IOBSERVER);
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    const int32_t before = processor->GetUndoStepCount(doc.DB());
    Suite()->AddTag(MakeIndexTag("Bolts"));
    // Detached before the undo, so that its changes are not counted, and before `counter` goes out
    // of scope, since the subject would otherwise still refer to it.
    subject->DetachObserver(&counter, protocol, IID_IOBSERVER);
    EXPECT_EQ(processor->GetUndoStepCount(doc.DB()), before + 1);
    EXPECT_EQ(counter.changes, (std::vector<uint32_t>{kTabulonSlugChange, kTabulonSlugChange}));
    ASSERT_TRUE(processor->Undo(doc.DB()));
    // The single undo clears both items, and the marker goes with the tags.
    EXPECT_TRUE(TagsOf(doc.Item(0)).empty());
    EXPECT_TRUE(TagsOf(doc.Item(1)).empty());
    EXPECT_FALSE(HasTabulonMarker(doc.Item(0)));
}

TEST_F(IndexTags, GetTagsGivesEachItemsTagsInTargetOrderNamingTheirItem) {
    hosttest::DocumentFixture doc(3);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(SetItemIndexTags(doc.Item(i), TagsNamed("i" + std::to_string(i), 2)), 0);
    // Selected in an order other than that of creation, so the result shows that the tags follow
    // the order of the targets.
    SelectItems({doc.Item(2), doc.Item(0), doc.Item(1)});
    // The stale tag has to be gone afterwards: 3 items with 2 tags each give 6, not 7.
    IndexTagList tags = TagsNamed("stale", 1);
    Suite()->GetTags(tags);
    ASSERT_EQ(tags.size(), 6u);
    const int order[3] = {2, 0, 1};
    // n / 2 picks the item and n % 2 its tag. For n = 3 that is order[1] = 0 and the second tag,
    // "i01".
    for (int n = 0; n < 6; ++n) {
        EXPECT_EQ(tags[n].item, doc.Item(order[n / 2])) << n;
        EXPECT_EQ(tags[n].level[0].GetUTF8String(), "i" + std::to_string(order[n / 2]) + std::to_string(n % 2));
    }
}

TEST_F(IndexTags, SelectionToolOnSingleItem) {
    hosttest::DocumentFixture doc(2);
    SetActiveTool(kLayoutSelectionToolBoss);
    SelectItems({doc.Item(0)});
    EXPECT_EQ(Suite()->IsSelectionToolOnSingleItem(), 1);
    SelectItems({doc.Item(0), doc.Item(1)});
    EXPECT_EQ(Suite()->IsSelectionToolOnSingleItem(), 0);
    // Back to one item before the tool changes, so that the tool alone accounts for the 0 that
    // follows.
    SelectItems({doc.Item(0)});
    SetActiveTool(kTextToolBoss);
    EXPECT_EQ(Suite()->IsSelectionToolOnSingleItem(), 0);
}

TEST_F(IndexTags, OperationsOnAnEmptySelectionDoNothing) {
    hosttest::DocumentFixture doc(1);
    InterfacePtr<ISelectionUtils> selector = Selector();
    selector->DeselectAll();
    InterfacePtr<ITabulonSuite> suite = Suite();
    if (!suite) return;  // no part selects anything: no suite at all
    EXPECT_EQ(suite->HasTags(), 0);
    EXPECT_EQ(suite->HasStorySelection(), 0);
    suite->AddTag(MakeIndexTag("x"));
    EXPECT_TRUE(TagsOf(doc.Item(0)).empty());
}

// A story over three threaded frames A, B and C, with a selection from A
// into B.
TEST_F(IndexTags, TextSelectionTargetsTheFramesTheRangeRunsThrough) {
    const std::string json = R"({"format": "corvane-layout", "version": 1,
      "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [612, 792]}], "items": [
        {"id": "a", "type": "frame", "content": "text", "bounds": [36, 36, 136, 60],
         "text": {"paragraphs": [{"runs": [{"text": "alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho sigma tau"}]}]}},
        {"id": "b", "type": "frame", "content": "text", "bounds": [36, 100, 136, 124], "threadFrom": "a"},
        {"id": "c", "type": "frame", "content": "text", "bounds": [36, 200, 136, 224], "threadFrom": "b"}]}]})";
    hosttest::DocumentFixture doc(hosttest::DocumentFixture::Description{json});
    const UIDRef a = doc.Item(0), b = doc.Item(1), c = doc.Item(2);
    InterfacePtr<IHierarchy> aNode(InstantiateAs<IHierarchy>(a));
    ASSERT_TRUE(aNode && aNode->GetChildCount() == 1);
    // The text properties sit on the frame item's single child, not on the item, so the story is
    // reached through the hierarchy.
    InterfacePtr<IMultiColumnTextFrame> aText(
        InstantiateAs<IMultiColumnTextFrame>(UIDRef(doc.DB(), aNode->GetChildUID(0))));
    ASSERT_TRUE(aText);
    const UIDRef story(doc.DB(), aText->GetTextModelUID());
    // The story index just past A's last character, where B's text begins.
    const int32_t aEnd = aText->GetTextStart() + aText->GetTextSpan();
    ASSERT_GT(aEnd, 2);
    // The third argument is a length: two characters before the end of A and two after it, so the
    // range touches A and B but not C.
    ASSERT_TRUE(Selector()->SelectTextRange(story, aEnd - 2, 4));
    // C gets a tag of its own, so that a wrong extra tag would show as a count of 2 and a replaced
    // list as another name than "c0".
    ASSERT_EQ(SetItemIndexTags(c, TagsNamed("c", 1)), 0);
    InterfacePtr<ITabulonSuite> suite = Suite();
    ASSERT_TRUE(suite);
    // One call tags both frames the range runs through, though neither was selected as an item.
    suite->AddTag(MakeIndexTag("run"));
    EXPECT_EQ(TagsOf(a).size(), 1u);
    EXPECT_EQ(TagsOf(b).size(), 1u);
    EXPECT_EQ(TagsOf(c).size(), 1u);
    EXPECT_EQ(TagsOf(c)[0].level[0].GetUTF8String(), "c0");
    EXPECT_EQ(suite->HasStorySelection(), 1);
}

TEST_F(IndexTags, AnItemWithoutGeometryIsReplacedByItsNearestParentWithGeometry) {
    hosttest::DocumentFixture doc(1);
    const UIDRef frame = doc.Item(0);
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(frame));
    ASSERT_TRUE(node);
    // The item's spread layer has no geometry; its parent, the spread, has.
    // The document itself has neither geometry nor parents.
    UIDList items(doc.DB());
    // The frame stays as it is, the spread layer becomes the spread, and the root is dropped
    // because no parent can stand in for it. Three entries therefore end as two, still in order.
    items.Append(frame.GetUID());
    items.Append(node->GetSpreadLayerUID());
    items.Append(doc.DB()->GetRootUID());
    NormaliseTargetItems(items, true);
    ASSERT_EQ(items.Length(), 2);
    EXPECT_EQ(items.At(0), frame.GetUID());
    EXPECT_EQ(items.At(1), node->GetSpreadUID());
}

namespace {

// The story's text without its final mark.
std::string StoryText(const UIDRef& story) {
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
    if (!model) return std::string();
    WideString text;
    model->CopyRange(0, model->TotalLength() - 1, &text);
    return PMString(text).GetUTF8String();
}

// The next open chooser answers `file`.
void AnswerOpenChooser(const std::string& file) {
    std::string error;
    const std::string step = R"([ { "choose": "open", "file": ")" + file + R"(" } ])";
    EXPECT_TRUE(host::ui::Driver()->LoadScript(step, &error)) << error;
}

}  // namespace

// The import takes the story selection, styled unless Ctrl with F2
// (modifier 0x0800) is held; a layout selection of one text frame gives its
// whole story.
TEST_F(IndexTags, TagMarkupImportTakesTheStorySelectionAndTheModifier) {
    const std::string json = R"({"format": "corvane-layout", "version": 1,
      "spreads": [{"pages": [{"size": [612, 792]}], "items": [
        {"type": "frame", "content": "text", "bounds": [36, 36, 336, 160],
         "text": {"paragraphs": [{"runs": [{"text": "hello world"}]}]}},
        {"type": "frame", "bounds": [36, 200, 136, 300]}]}]})";
    hosttest::DocumentFixture doc(hosttest::DocumentFixture::Description{json});
    const std::string file = std::string(std::getenv("HOME")) + "/words.kvt";
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "new words";
    // This frame holds no text, so there is no story to import into. No script is loaded either; a
    // chooser would show up among the recorded events.
    SelectItems({doc.Item(1)});
    EXPECT_EQ(Suite()->HasStorySelection(), 0);
    Suite()->ImportTagMarkup();  // no story: no chooser
    EXPECT_TRUE(hosttest::UIEvents(host::ui::UIEvent::Kind::Chooser).empty());

    SelectItems({doc.Item(0)});
    EXPECT_EQ(Suite()->HasStorySelection(), 1);
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(doc.Item(0)));
    InterfacePtr<IMultiColumnTextFrame> text(
        InstantiateAs<IMultiColumnTextFrame>(UIDRef(doc.DB(), node->GetChildUID(0))));
    const UIDRef story(doc.DB(), text->GetTextModelUID());
    AnswerOpenChooser(file);
    Suite()->ImportTagMarkup();
    EXPECT_EQ(hosttest::UIEvents(host::ui::UIEvent::Kind::Chooser).size(), 1u);
    // rfind with position 0 finds the text only at the very start, so this tests how the story
    // begins.
    EXPECT_EQ(StoryText(story).rfind("new words", 0), 0u) << StoryText(story);  // the whole story

    Selector()->DeselectAll();
    // Takes three characters from index 2 of "new words", that is "w w", leaving "ne" before them
    // and "ords" after.
    ASSERT_TRUE(Selector()->SelectTextRange(story, 2, 3));
    InterfacePtr<IKeyState> keys(GetExecutionContextSession(), IID_IKEYSTATE);
    ASSERT_TRUE(keys);
    // The keys have to be down when the import is called, as that is when the modifier counts.
    // They are released straight afterwards, so that later steps do not run with them held.
    keys->SetKeyDown(IKeyState::Key::kControl, true);
    keys->SetKeyDown(IKeyState::Key::kF2, true);
    AnswerOpenChooser(file);
    Suite()->ImportTagMarkup();
    keys->ReleaseAllKeys();
    // Unstyled: the text's characters in place of the three selected.
    EXPECT_EQ(StoryText(story).rfind("nenew words", 0), 0u) << StoryText(story);
    // "ne" + "new words" + "ords": the rest of the story is still there after the inserted text.
    EXPECT_NE(StoryText(story).find("nenew wordsords"), std::string::npos) << StoryText(story);
}

// The shared frame tag data under Tabulon's interface: set by its command
// and kept through saving and opening, though Tabulon itself never reads it.
TEST_F(IndexTags, SharedFrameTagDataRoundTrips) {
    hosttest::DocumentFixture doc(1);
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kTabulonFrameTagSetDataCmdBoss));
    // The data interface is on the command itself. It is filled before the command runs, and
    // processing then carries the values over to the items in the command's list.
    InterfacePtr<IFrameTagData> data(cmd, IID_ITABULONFRAMETAGDATA);
    ASSERT_TRUE(cmd && data);
    data->SetAll(TagText("a"), TagText("b"), TagText("c"), TagText("d"), 5, nullptr);
    cmd->SetItemList(UIDList(doc.Item(0)));
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    const UIDRef reopened = SaveAndReopen(doc, "frametag.indd");
    ASSERT_TRUE(reopened.GetDataBase());
    bool found = false;
    // As the saved item's old reference is no longer usable, the UIDs are tried one after another
    // until the data turns up.
    for (UID uid = UID(1); uid.Get() < 4096 && !found; uid = UID(uid.Get() + 1)) {
        if (!reopened.GetDataBase()->IsValidUID(uid)) continue;
        InterfacePtr<IFrameTagData> back(
            InstantiateAs<IFrameTagData>(UIDRef(reopened.GetDataBase(), uid), IID_ITABULONFRAMETAGDATA));
        // Other objects may offer the interface too; the kind of 5 set above singles out the one
        // that was written.
        if (!back || back->GetKind() != 5) continue;
        found = true;
        EXPECT_EQ(back->GetField3().GetUTF8String(), "c");
    }
    // Without this check the test would pass if the data were lost, since the comparison in the
    // loop would never run.
    EXPECT_TRUE(found);
    CloseReopened(reopened);
}
