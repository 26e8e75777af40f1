// "Convert Text Tags to Variable Links": the text tags of every story become
// text links; a tag frame lying over a page item gives that item its frame
// link and is deleted; a tag frame over nothing stays and is counted in one
// alert; the whole conversion is one undo step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ICommandProcessor.h"
#include "IDocument.h"
#include "ILayoutDescription.h"
#include "ITextModel.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "LayoutModel.h"
#include "TestHost.h"
#include "UIDriver.h"
#include "WideString.h"
#include "core/tests/LinkedCorvane.h"
#include "engine/convert/LinkConversions.h"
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

template <class T>
InterfacePtr<T> Service() {
    return InterfacePtr<T>(GetExecutionContextSession(), T::kDefaultIID);
}

std::string Text(const UIDRef& story) {
    InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
    WideString text;
    if (model) model->CopyRange(0, model->TotalLength() - 1, &text);
    return text.GetUTF8String();
}

std::string Field(const uint8_t* pstr) { return std::string(reinterpret_cast<const char*>(pstr + 1), pstr[0]); }

class TextTagConversion : public ::testing::Test {
protected:
    TextTagConversion() {
        MergeModuleMode = 0;
        host::ui::Driver()->ClearEvents();
        host::ui::Driver()->SetReportStream(nullptr);
        EXPECT_EQ(Service<ILayoutDescription>()->OpenDescriptionText(kDescription, &doc_), 0);
        db_ = doc_.GetDataBase();
    }
    std::vector<UID> Items() const { return host::layout::SpreadItems(db_, host::layout::Spreads(db_).at(0)); }
    UIDRef StoryOf(UID frame) const { return Service<ITextUtils>()->GetStoryOfFrame(UIDRef(db_, frame)); }
    // The link of the tag at `at` of the story: "key/record/style", or "none".
    std::string LinkAt(const UIDRef& story, int32_t at) {
        InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
        PMString keys[4];
        FillTagDataKeyNames(keys, MergeModuleMode);
        int32_t start = at, length = 0, tagStart = -1, tagLength = -1;
        void* data = nullptr;
        Service<IVNCVDataTagManager>()->GetDataTagAt(model.get(), keys, &start, &length, &data, &tagStart, &tagLength);
        if (tagStart < 0 || !data) return "none";
        return Describe(data) + " " + std::to_string(tagStart) + "+" + std::to_string(tagLength);
    }
    static std::string Describe(void* block) {
        dbLinkRec link{};
        if (DecodeVarLinkRecAndFree(block, true, &link, 0) != 0) return "undecodable";
        return Field(link.key) + "/" + Field(link.extractionRecord) + "/" + Field(link.styleRecord);
    }

    hosttest::TestHost host_{mergetest::LinkedCorvane()};
    UIDRef doc_;
    IDataBase* db_ = nullptr;
};

TEST_F(TextTagConversion, StoriesGetTextLinksAndTagFramesBecomeFrameLinks) {
    ASSERT_NE(db_, nullptr);
    const std::vector<UID> before = Items();
    ASSERT_EQ(before.size(), 4u);
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc_));
    ASSERT_EQ(ConvertTextTagsToVarLinks(document.get()), 0);

    // The markup is gone, the contents carry the links.
    const UIDRef story = StoryOf(before[0]);
    EXPECT_EQ(Text(story), "Hello World at 1.00");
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
    ASSERT_EQ(Service<IVNCVDataTagManager>()->GetVarLinkData(UIDRef(db_, before[1]), &block), 0);
    EXPECT_EQ(Describe(block), "k1/Picture/");
    block = nullptr;
    EXPECT_NE(Service<IVNCVDataTagManager>()->GetVarLinkData(UIDRef(db_, before[3]), &block), 0);
    int alerts = 0;
    for (const auto& e : host::ui::Driver()->Events()) {
        if (e.kind != host::ui::UIEvent::Kind::Alert) continue;
        ++alerts;
        EXPECT_EQ(e.text, "This document contains 1 KVT Tag frame(s) with no corresponding standard frame.");
    }
    EXPECT_EQ(alerts, 1);

    // One undo step takes it all back.
    InterfacePtr<ICommandProcessor> processor = Service<ICommandProcessor>();
    ASSERT_EQ(processor->GetUndoStepCount(db_), 1);
    processor->Undo(db_);
    EXPECT_EQ(Items().size(), 4u);
    EXPECT_EQ(Text(StoryOf(before[0])), "Hello <!$k1;Name:World> at <!$k1; Price; ; Money; : >1.00<!!>");
}

TEST_F(TextTagConversion, WithoutADocumentNothingHappens) { EXPECT_EQ(ConvertTextTagsToVarLinks(nullptr), 1); }

}  // namespace
