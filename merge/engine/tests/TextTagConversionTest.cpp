// "Convert Text Tags to Variable Links": the text tags of every story become
// text links; a tag frame lying over a page item gives that item its frame
// link and is deleted; a tag frame over nothing stays and is counted in one
// alert; the whole conversion is one undo step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "BusTestSupport.h"

#include "ICommandProcessor.h"
#include "bus/ModuleCodes.h"
#include "IDocument.h"
#include "ILayoutDescription.h"
#include "ISwatchUtils.h"
#include "ITextAttributeUtils.h"
#include "ITextModel.h"
#include "IUIDData.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "LayoutModel.h"
#include "TestHost.h"
#include "UIDriver.h"
#include "WideString.h"
#include "core/tests/LinkedCorvane.h"
#include "docops/walk/DocumentWalker.h"
#include "engine/convert/LinkConversions.h"
#include "engine/walk/VNCVCreateFrameListCallback.h"
#include "links/VarLinkRec.h"
#include "links/datatags/DataTagAttrFactory.h"
#include "links/datatags/IVNCVDataTagManager.h"
#include "records/settings/MergeModuleMode.h"

namespace {

// A text frame with a text tag and a price tag, a graphic frame with a tag
// frame over it (1 point off, within the tolerance), and a tag frame that
// lies over nothing.
const char* kDescription = R"({
  "format": "corvane-layout", "version": 1,
  "swatches": [{"name": "C=0 M=100 Y=0 K=0", "cmyk": [0, 100, 0, 0]}],
  "layers": [{"name": "Layer 1"}],
  "spreads": [{"pages": [{"size": [612, 792]}], "items": [
    {"id": "text", "type": "frame", "content": "text", "bounds": [0, 0, 400, 100],
     "text": {"paragraphs": [{"runs": [{"text": "Hello <!$k1;Name:World> at <!$k1; Price; ; Money; : >1.00<!!>"}]}]}},
    {"id": "picture", "type": "frame", "content": "graphic", "bounds": [0, 200, 200, 400]},
    {"type": "frame", "content": "text", "bounds": [1, 201, 201, 401],
     "stroke": "C=0 M=100 Y=0 K=0", "strokeWeight": 10, "strokeAlignment": "inside",
     "text": {"paragraphs": [{"runs": [{"text": "_KVTTAGGEDTEXT_ <BT><!$k1;Picture:x></BT>"}]}]}},
    {"type": "frame", "content": "text", "bounds": [300, 500, 400, 600],
     "stroke": "C=0 M=100 Y=0 K=0", "strokeWeight": 10, "strokeAlignment": "inside",
     "text": {"paragraphs": [{"runs": [{"text": "_KVTTAGGEDTEXT_ <BT><!$k1;Picture:x></BT>"}]}]}}
  ]}]})";

// Queries the session for the interface under its own default IID. Used as a temporary, the
// returned pointer holds its reference until the end of the full expression, so a call chained
// onto it is fine, but a raw pointer kept from it would not be covered.
template <class T>
InterfacePtr<T> Service() {
    return InterfacePtr<T>(GetExecutionContextSession(), T::kDefaultIID);
}

// Returns the story as UTF-8 without its last character: the range stops at TotalLength() - 1
// because a story ends in a final character that is not part of the typed text. A story without a
// text model gives an empty string.
std::string Text(const UIDRef& story) {
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
    WideString text;
    if (model) model->CopyRange(0, model->TotalLength() - 1, &text);
    return text.GetUTF8String();
}

// Reads a length-prefixed field: byte 0 is the count and the characters follow without a
// terminator. The bytes 2, 'k', '1' give "k1", and a zeroed field gives an empty string.
std::string Field(const uint8_t* pstr) { return std::string(reinterpret_cast<const char*>(pstr + 1), pstr[0]); }

class TextTagConversion : public ::testing::Test {
protected:
    // The body relies on host_ being up already, since members are constructed before it runs. The
    // mode is a global that other tests change, so it is set back here. The open is checked with
    // EXPECT because a fatal ASSERT cannot return from a constructor; a test that needs the
    // database has to check db_ itself.
    TextTagConversion() {
        MergeModuleMode = 0;
        host::ui::Driver()->ClearEvents();
        host::ui::Driver()->SetReportStream(nullptr);
        EXPECT_EQ(Service<ILayoutDescription>()->OpenDescriptionText(kDescription, &doc_), 0);
        db_ = doc_.GetDataBase();
    }
    // Reads the first spread afresh on each call, so lists taken before and after a conversion can
    // be compared by UID. Throws if the document has no spread.
    std::vector<UID> Items() const { return host::layout::SpreadItems(db_, host::layout::Spreads(db_).at(0)); }
    UIDRef StoryOf(UID frame) const { return Service<ITextUtils>()->GetStoryOfFrame(UIDRef(db_, frame)); }
    // The link of the tag at `at` of the story: "key/record/style", or "none".
    std::string LinkAt(const UIDRef& story, int32_t at) {
        // A point query: the range starts at the offset with length 0, and tagStart stays at -1
        // unless the manager reports a tag there. The keys depend on the current mode, so the mode
        // must be the same as when the tag was applied.
        InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
        PMString keys[4];
        FillTagDataKeyNames(keys, MergeModuleMode);
        int32_t start = at, length = 0, tagStart = -1, tagLength = -1;
        void* data = nullptr;
        Service<IVNCVDataTagManager>()->GetDataTagAt(model.get(), keys, &start, &length, &data, &tagStart, &tagLength);
        if (tagStart < 0 || !data) return "none";
        // An empty style still leaves its slash, and the tag's range follows as start+length: a
        // link over five characters from offset 6 with no style reads "k1/Name/ 6+5".
        return Describe(data) + " " + std::to_string(tagStart) + "+" + std::to_string(tagLength);
    }
    // Hands the block over to the decoder, which is told to free it, so the caller must not use
    // the pointer afterwards.
    static std::string Describe(void* block) {
        dbLinkRec link{};
        if (DecodeVarLinkRecAndFree(block, true, &link, 0) != 0) return "undecodable";
        return Field(link.key) + "/" + Field(link.extractionRecord) + "/" + Field(link.styleRecord);
    }

    // Declared first so that it is constructed before the other members and destroyed after them.
    hosttest::TestHost host_{mergetest::LinkedCorvane()};
    UIDRef doc_;
    // Belongs to doc_ and is not owned here. A test that opens another document has to fetch it
    // again, or Items and StoryOf would go on looking at the old one.
    IDataBase* db_ = nullptr;
};

TEST_F(TextTagConversion, StoriesGetTextLinksAndTagFramesBecomeFrameLinks) {
    ASSERT_NE(db_, nullptr);
    // The items come in the order of the description: 0 is the text frame, 1 the picture frame, 2
    // the tag frame lying over it and 3 the tag frame over nothing. The checks below rely on these
    // positions.
    const std::vector<UID> before = Items();
    ASSERT_EQ(before.size(), 4u);
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc_));
    ASSERT_EQ(ConvertTextTagsToVarLinks(document.get()), 0);

    // The markup is gone, the contents carry the links.
    const UIDRef story = StoryOf(before[0]);
    EXPECT_EQ(Text(story), "Hello World at 1.00");
    // "Hello " takes offsets 0 to 5, so World starts at 6 and runs for 5. The " at " after it
    // takes 11 to 14, which puts 1.00 at 15 with length 4. The first tag carries its contents
    // after the colon, the second between its opener and the closing <!!>.
    EXPECT_EQ(LinkAt(story, 6), "k1/Name/ 6+5");
    EXPECT_EQ(LinkAt(story, 15), "k1/Price/Money 15+4");
    EXPECT_EQ(LinkAt(story, 0), "none");

    // The matched tag frame is deleted and its link is the picture frame's;
    // the one over nothing stays, and says so once.
    const std::vector<UID> after = Items();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[1], before[1]);
    EXPECT_EQ(after[2], before[3]);
    void* block = nullptr;
    // A frame's link is kept on the page item and read by its UID, unlike a text link, which is
    // looked up by offset in a story.
    ASSERT_EQ(Service<IVNCVDataTagManager>()->GetVarLinkData(UIDRef(db_, before[1]), &block), 0);
    EXPECT_EQ(Describe(block), "k1/Picture/");
    // The first block went to the decoder, so the pointer is cleared before it is used again. An
    // item without a link answers with a non-zero result.
    block = nullptr;
    EXPECT_NE(Service<IVNCVDataTagManager>()->GetVarLinkData(UIDRef(db_, before[3]), &block), 0);
    int alerts = 0;
    // The text is compared inside the loop, so an alert with other wording fails the test even if
    // the count happens to be right.
    for (const auto& e : host::ui::Driver()->Events()) {
        if (e.kind != host::ui::UIEvent::Kind::Alert) continue;
        ++alerts;
        EXPECT_EQ(e.text, "This document contains 1 KVT Tag frame(s) with no corresponding standard frame.");
    }
    EXPECT_EQ(alerts, 1);

    // One undo step takes it all back.
    InterfacePtr<ICommandProcessor> processor = Service<ICommandProcessor>();
    // The count is absolute: the deleted frame, the frame link and the text links together leave a
    // single step on a freshly opened document.
    ASSERT_EQ(processor->GetUndoStepCount(db_), 1);
    EXPECT_EQ(processor->GetUndoStepName(db_, 0).GetUTF8String(), "0x1B9B00kVNCVConvertTextTagsToVarLinksMenuKey");
    processor->Undo(db_);
    // The deleted tag frame is back, and the story is found again under the UID taken before the
    // conversion.
    EXPECT_EQ(Items().size(), 4u);
    EXPECT_EQ(Text(StoryOf(before[0])), "Hello <!$k1;Name:World> at <!$k1; Price; ; Money; : >1.00<!!>");
}

// The result 1 sets a null document apart from a document with nothing to convert, which gives 0.
TEST_F(TextTagConversion, WithoutADocumentNothingHappens) { EXPECT_EQ(ConvertTextTagsToVarLinks(nullptr), 1); }

}  // namespace

// ---- links back to text tags ----------------------------------------------

namespace {

// Reuses the helpers above, but its tests open their own documents in place of the one the base
// constructor loaded, and must therefore set both doc_ and db_.
class LinksToTags : public TextTagConversion {
protected:
    UIDRef FirstStory() const { return StoryOf(Items().at(0)); }
    // Links a range of the first story with a record that has both a rule and search criteria, so
    // that the mode alone decides which of them is written into a tag. Set the mode before
    // calling, since the data tag keys are filled from it. A failed ASSERT leaves only this
    // helper, not the calling test.
    void LinkRange(int32_t start, int32_t length) {
        dbLinkRec link{};
        // Writes the length byte and then the characters without a terminator. The text must fit
        // the field and a one-byte length.
        auto set = [](uint8_t* field, const char* text) {
            field[0] = static_cast<uint8_t>(std::strlen(text));
            std::memcpy(field + 1, text, field[0]);
        };
        set(link.key, "k1");
        set(link.extractionRecord, "Price");
        set(link.rule, "R1");
        set(link.searchCriteria, "SC");
        set(link.styleRecord, "Money");
        void* block = nullptr;
        ASSERT_EQ(EncodeVarLinkRec(&link, &block, 0), 0);
        PMString keys[4];
        FillTagDataKeyNames(keys, MergeModuleMode);
        InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(FirstStory()));
        ASSERT_EQ(Service<IVNCVDataTagManager>()->ApplyDataTag(model.get(), keys, block, start, length), 0);
    }
    // Runs even when a test stops at a fatal failure, so a mode of 1 does not leak into whatever
    // runs next in this process.
    void TearDown() override { MergeModuleMode = 0; }
    // The name of the swatch colouring the story's character at `at`.
    std::string SwatchOfTextAt(int32_t at) const {
        // The query hands back a reference that the InterfacePtr takes over and releases.
        InterfacePtr<IUIDData> colour(static_cast<IUIDData*>(
            Service<ITextAttributeUtils>()->QueryAttributeInEffect(FirstStory(), at, kTextAttrFillColorBoss,
                                                                    IID_IUIDDATA)));
        // A character without a fill colour attribute gives an empty name, which differs from any
        // named swatch.
        return colour ? Service<ISwatchUtils>()->GetSwatchName(db_, colour->GetUID()).GetUTF8String() : std::string();
    }
};

TEST_F(LinksToTags, EachLinkBecomesATagNamingItsRuleOrSearchCriteriaByModeAndComesBackUnchanged) {
    // The same record is converted in both modes; the third field of the tag is the rule in mode 0
    // and the search criteria in mode 1.
    const struct {
        int16_t mode;
        const char* third;
    } cases[] = {{0, "R1"}, {1, "SC"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        MergeModuleMode = c.mode;
        // A new document for each mode keeps the rounds apart. Its description lists no swatches,
        // so the swatch expected on the tags below does not come from there.
        EXPECT_EQ(Service<ILayoutDescription>()->OpenDescriptionText(R"({
          "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
          "spreads": [{"pages": [{"size": [612, 792]}], "items": [
            {"type": "frame", "content": "text", "bounds": [0, 0, 400, 100],
             "text": {"paragraphs": [{"runs": [{"text": "Hello world"}]}]}}]}]})", &doc_), 0);
        db_ = doc_.GetDataBase();
        LinkRange(0, 5);
        LinkRange(6, 5);  // up to the story's end
        InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc_));
        InterfacePtr<ICommandProcessor> processor = Service<ICommandProcessor>();
        // Applying the links may have left steps of its own, so the conversion is measured against
        // this count. Steps are numbered from 0, which makes the old count the index of the new
        // step as well.
        const int32_t steps = processor->GetUndoStepCount(db_);
        ASSERT_EQ(ConvertVarLinksToTextTags(document.get()), 0);
        // The opener is 28 characters long in both modes, as "R1" and "SC" have the same length.
        // The first tag therefore covers offsets 0 to 27, Hello 28 to 32, and its closer starts at
        // 33.
        const std::string opener = std::string("<!$k1; Price; ") + c.third + "; Money; : >";
        EXPECT_EQ(Text(FirstStory()), opener + "Hello<!!> " + opener + "world<!!>")
            << "the closing tag comes before the story's final character";
        // Offset 20 falls inside the first opener, in the word Money, where no data tag may be
        // left once the link has become text.
        EXPECT_EQ(LinkAt(FirstStory(), 20), "none");
        EXPECT_EQ(SwatchOfTextAt(0), "C=0 M=100 Y=0 K=0") << "the opener";
        // Skips the opener and the five letters of Hello, landing on the first character of <!!>.
        EXPECT_EQ(SwatchOfTextAt(static_cast<int32_t>(opener.size()) + 5), "C=0 M=100 Y=0 K=0") << "the closer";
        EXPECT_NE(SwatchOfTextAt(static_cast<int32_t>(opener.size())), "C=0 M=100 Y=0 K=0") << "the text";
        EXPECT_EQ(processor->GetUndoStepCount(db_), steps + 1) << "one step";
        EXPECT_EQ(processor->GetUndoStepName(db_, steps).GetUTF8String(), "0x1B9B00kVNCVConvertVarLinksToTextTagsMenuKey") << "named by its key";

        ASSERT_EQ(ConvertTextTagsToVarLinks(document.get()), 0);
        EXPECT_EQ(Text(FirstStory()), "Hello world");
        EXPECT_EQ(LinkAt(FirstStory(), 0), "k1/Price/Money 0+5");
        EXPECT_EQ(LinkAt(FirstStory(), 6), "k1/Price/Money 6+5");
        // The first undo brings the text tags back and the second the links made by LinkRange, so
        // the story ends up as it was before either conversion.
        processor->Undo(db_);
        processor->Undo(db_);
        EXPECT_EQ(LinkAt(FirstStory(), 0), "k1/Price/Money 0+5");
        EXPECT_EQ(Text(FirstStory()), "Hello world");
    }
}

// With only a graphic frame there is no text to convert in either direction: both calls still
// report success, the frame stays and no alert is raised.
TEST_F(LinksToTags, ADocumentWithoutStoriesIsLeftAsItWas) {
    EXPECT_EQ(Service<ILayoutDescription>()->OpenDescriptionText(R"({
      "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [612, 792]}], "items": [
        {"type": "frame", "content": "graphic", "bounds": [0, 0, 100, 100]}]}]})", &doc_), 0);
    db_ = doc_.GetDataBase();
    host::ui::Driver()->ClearEvents();
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc_));
    EXPECT_EQ(ConvertVarLinksToTextTags(document.get()), 0);
    EXPECT_EQ(ConvertTextTagsToVarLinks(document.get()), 0);
    EXPECT_EQ(Items().size(), 1u);
    for (const auto& e : host::ui::Driver()->Events()) EXPECT_NE(e.kind, host::ui::UIEvent::Kind::Alert) << e.text;
    EXPECT_EQ(ConvertVarLinksToTextTags(nullptr), 1);
}

}  // namespace

// ---- tag frames ---------------------------------------------------------------

namespace {

// Unlike the fixture above, these tests need an outside plug-in beside the linked one, because
// they look at the calls that the rules module receives.
host::HostOptions TagFrameHostOptions() {
    host::HostOptions options = hosttest::Only(bustest::OutsidePlugInFolder(), {"OutsideRules"});
    options.linkedPlugIns.emplace_back("Corvane", GetPlugIn());
    return options;
}

// A graphic frame at [0, 200, 200, 400] and the tag frames given, each
// "bounds" text and its markup.
std::string TagFrameDocument(const std::vector<std::pair<std::string, std::string>>& tagFrames,
                             int standardFrames = 1) {
    std::string items;
    // The standard frames come first and all share the same bounds, so before_[0] up to
    // before_[standardFrames - 1] are the standard frames and the tag frames follow.
    for (int i = 0; i < standardFrames; ++i)
        items += std::string(i ? "," : "") + R"({"type": "frame", "content": "graphic", "bounds": [0, 200, 200, 400]})";
    // Each entry starts with a comma, so at least one standard frame must come before it. The
    // bounds and markup go into the JSON unescaped; a quotation mark or backslash in them has to
    // be escaped by the caller.
    for (const auto& [bounds, markup] : tagFrames)
        items += R"(, {"type": "frame", "content": "text", "bounds": )" + bounds +
                 R"(, "stroke": "C=0 M=100 Y=0 K=0", "strokeWeight": 10, "strokeAlignment": "inside",
                    "text": {"paragraphs": [{"runs": [{"text": "_KVTTAGGEDTEXT_ )" + markup + R"("}]}]}})";
    return R"({"format": "corvane-layout", "version": 1,
      "swatches": [{"name": "C=0 M=100 Y=0 K=0", "cmyk": [0, 100, 0, 0]}],
      "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [612, 792]}], "items": [)" + items + "]}]}";
}

// Most of these tests go through Open, which loads a description and converts it at once, and then
// compare the result with before_. A test that must prepare the document first does the same steps
// by hand.
class TagFrames : public ::testing::Test {
protected:
    TagFrames() {
        MergeModuleMode = 0;
        host::ui::Driver()->ClearEvents();
        host::ui::Driver()->SetReportStream(nullptr);
        rules_ = bustest::BusTestHost::Control(IID_IRULESMODULE);
    }
    // The items are listed before the conversion, so before_ still has the UIDs of frames it
    // deletes. The recorded calls are cleared last, leaving only those of this conversion. UI
    // events are not cleared here: a test that opens twice must do that itself.
    void Open(const std::string& description) {
        ASSERT_EQ(Service<ILayoutDescription>()->OpenDescriptionText(description, &doc_), 0);
        db_ = doc_.GetDataBase();
        before_ = Items();
        InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc_));
        rules_->ClearCalls();
        ASSERT_EQ(ConvertTextTagsToVarLinks(document.get()), 0);
    }
    std::vector<UID> Items() const { return host::layout::SpreadItems(db_, host::layout::Spreads(db_).at(0)); }
    // Gives "none" both when the manager reports no link and when it succeeds without a block.
    std::string LinkOf(UID item) const {
        void* block = nullptr;
        if (Service<IVNCVDataTagManager>()->GetVarLinkData(UIDRef(db_, item), &block) != 0 || !block) return "none";
        dbLinkRec link{};
        if (DecodeVarLinkRecAndFree(block, true, &link, 0) != 0) return "undecodable";
        return Field(link.key) + "/" + Field(link.extractionRecord);
    }
    // The rule names the rules module was handed with `selector`.
    std::vector<std::string> RuleNames(int32_t selector) const {
        std::vector<std::string> names;
        for (const auto& call : rules_->Calls()) {
            if (call.selector != selector) continue;
            // The name sits in the bytes recorded under 128, with its length in byte 5 and its
            // characters from byte 6. For "Price rule" byte 5 is 10 and the characters take bytes
            // 6 to 15. A call with this selector but no such bytes throws.
            const std::vector<uint8_t>& record = call.behindRecord.at(128);
            names.emplace_back(reinterpret_cast<const char*>(record.data() + 6), record[5]);
        }
        return names;
    }
    std::vector<std::string> AlertTexts() const {
        std::vector<std::string> texts;
        for (const auto& e : host::ui::Driver()->Events())
            if (e.kind == host::ui::UIEvent::Kind::Alert) texts.push_back(e.text);
        return texts;
    }

    hosttest::TestHost host_{TagFrameHostOptions()};
    // Declared after host_ so that this reference is released before the host goes down.
    InterfacePtr<standin::IStandInControl> rules_;
    UIDRef doc_;
    IDataBase* db_ = nullptr;
    std::vector<UID> before_;
};

// The frame list the conversion matches tag frames against: every item that
// is no tag frame, linked or not, once however often it is visited.
TEST_F(TagFrames, TheFrameListHoldsEachStandardFrameOnceAndNoTagFrame) {
    // Opened directly and not through Open, because the conversion would delete the tag frame that
    // the list has to leave out.
    ASSERT_EQ(Service<ILayoutDescription>()->OpenDescriptionText(
                  TagFrameDocument({{"[0, 200, 200, 400]", "<BT><!$k1;Near:x></BT>"}}, 2), &doc_),
              0);
    db_ = doc_.GetDataBase();
    const std::vector<UID> items = Items();
    ASSERT_EQ(items.size(), 3u);
    std::vector<UID> list;
    VNCVCreateFrameListCallback collect(0, &list, PMString());
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc_));
    int32_t itemCount = 0, textCount = 0;
    int16_t stop = 0;
    ASSERT_EQ(WalkDocument(document.get(), &collect, nullptr, 0, 0, 2, 1, 1, &itemCount, &textCount, &stop, 0), 0);
    // The walk does not follow the order of Items(), so the list is sorted by UID before it is
    // compared.
    std::sort(list.begin(), list.end());
    EXPECT_EQ(list, (std::vector<UID>{items[0], items[1]}));
    UIDRef again(db_, items[0]);
    collect.ProcessFrame(again, &stop);
    EXPECT_EQ(list.size(), 2u) << "a second visit adds nothing";
}

TEST_F(TagFrames, ATagFrameWithinTwoPointsIsAppliedAndDeletedAndTwoPointsOffStays) {
    // All four edges are 1.9 points off, just inside the tolerance.
    Open(TagFrameDocument({{"[1.9, 201.9, 201.9, 401.9]", "<BT><!$k1;Near:x></BT>"}}));
    EXPECT_EQ(Items().size(), 1u);
    EXPECT_EQ(LinkOf(before_[0]), "k1/Near");
    EXPECT_TRUE(AlertTexts().empty());

    host::ui::Driver()->ClearEvents();
    // Three edges match exactly and the last is 2 points off. That alone prevents a match, so the
    // tolerance is strictly below 2 on every edge.
    Open(TagFrameDocument({{"[0, 200, 200, 402]", "<BT><!$k1;Far:x></BT>"}}));
    EXPECT_EQ(Items().size(), 2u);
    EXPECT_EQ(LinkOf(before_[0]), "none");
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{
                                "This document contains 1 KVT Tag frame(s) with no corresponding standard frame."});
}

TEST_F(TagFrames, OfTwoStandardFramesTheFirstOfTheWalkWinsAndBtWinsOverPt) {
    // Both standard frames fit the tag frame exactly, so only the order of the walk can decide
    // between them. PT is written first in the markup to show that BT does not win by its
    // position.
    Open(TagFrameDocument({{"[0, 200, 200, 400]", "<PT><!$k1;Pt:x></PT> <BT><!$k1;Bt:x></BT>"}}, 2));
    ASSERT_EQ(Items().size(), 2u);
    // The walk takes a layer's items from the last to the first.
    EXPECT_EQ(LinkOf(before_[1]), "k1/Bt");
    EXPECT_EQ(LinkOf(before_[0]), "none");
}

TEST_F(TagFrames, ARuleTagSetsTheRuleAndKeepsTheLinkAndReadsTheNameWithOrWithoutASpace) {
    // Shows first that a BT tag on its own does set a link, so that the unchanged link below is
    // down to the rule tag.
    Open(TagFrameDocument({{"[0, 200, 200, 400]", "<BT><!$k7;Kept:x></BT>"}}));
    ASSERT_EQ(LinkOf(before_[0]), "k7/Kept");
    for (const char* markup : {"<BR>Price rule</BR>", "<BR> Price rule</BR>"}) {
        SCOPED_TRACE(markup);
        std::string description = TagFrameDocument({{"[0, 200, 200, 400]", markup}});
        // The link has to be on the frame before the conversion runs, which rules out Open here.
        ASSERT_EQ(Service<ILayoutDescription>()->OpenDescriptionText(description, &doc_), 0);
        db_ = doc_.GetDataBase();
        before_ = Items();
        void* block = nullptr;
        dbLinkRec link{};
        // Fills the fields by hand, length byte first: key "k9" and extraction record "E".
        link.key[0] = 2, link.key[1] = 'k', link.key[2] = '9';
        link.extractionRecord[0] = 1, link.extractionRecord[1] = 'E';
        ASSERT_EQ(EncodeVarLinkRec(&link, &block, 0), 0);
        ASSERT_EQ(Service<IVNCVDataTagManager>()->SetVarLinkData(UIDRef(db_, before_[0]), block), 0);
        // Cleared after the link is set, so that RuleNames sees nothing but the calls of the
        // conversion.
        rules_->ClearCalls();
        InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc_));
        ASSERT_EQ(ConvertTextTagsToVarLinks(document.get()), 0);
        // Exactly one call is expected, and the leading space of the second markup must not reach
        // the rule name.
        EXPECT_EQ(RuleNames(2003), std::vector<std::string>{"Price rule"});
        EXPECT_EQ(LinkOf(before_[0]), "k9/E") << "the link stays";
        EXPECT_EQ(Items().size(), 1u);
    }
}

TEST_F(TagFrames, ADocumentRuleTagFrameSendsItsPageRuleAndGoes) {
    // This frame lies over no standard frame, yet it is removed: a PR tag is addressed to the page
    // and needs no match, and the BT tag beside it gives no link.
    Open(TagFrameDocument({{"[0, 0, 72, 72]", "<PR>Page rule</PR> <BT><!$k1;Ignored:x></BT>"}}));
    EXPECT_EQ(RuleNames(2004), std::vector<std::string>{"Page rule"});
    const auto calls = rules_->Calls();
    for (const auto& call : calls)
        if (call.selector == 2004) EXPECT_EQ(call.RecordField<int32_t>(32), 0) << "the first page";
    EXPECT_EQ(Items().size(), 1u);
    EXPECT_EQ(LinkOf(before_[0]), "none");
}

}  // namespace
