// Action frames on a merged document: collecting them from their stories,
// evaluating their criteria on the text they show, and omitting pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataTagSupport.h"
#include "IDocument.h"
#include "engine/state/VNCVMergeState.h"
#include "engine/state/records/MergeRecordTables.h"
#include "engine/state/records/MergeTablesLifetime.h"
#include "links/actions/ActionFrameAttrRec.h"
#include "links/actions/ActionFrameList.h"

namespace {

using namespace datatagtest;

// One page per spread; each page's frames hold the texts given (a text of
// several paragraphs is split at "\r").
std::string FramePages(const std::vector<std::vector<std::string>>& pages) {
    std::string spreads;
    for (const auto& frames : pages) {
        std::string items;
        int y = 0;
        for (const std::string& text : frames) {
            std::string paragraphs;
            std::size_t from = 0;
            while (true) {
                const std::size_t cut = text.find('\r', from);
                paragraphs += std::string(paragraphs.empty() ? "" : ",") + R"({"runs": [{"text": ")" +
                              text.substr(from, cut == std::string::npos ? std::string::npos : cut - from) + R"("}]})";
                if (cut == std::string::npos) break;
                from = cut + 1;
            }
            items += std::string(items.empty() ? "" : ",") + R"({"type": "frame", "content": "text", "bounds": [)" +
                     std::to_string(y) + R"(, 0, )" + std::to_string(y + 100) + R"(, 300], "text": {"paragraphs": [)" +
                     paragraphs + "]}}";
            y += 150;
        }
        spreads += std::string(spreads.empty() ? "" : ",") + R"({"pages": [{"size": [612, 792]}], "items": [)" +
                   items + "]}";
    }
    return R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}], "spreads": [)" + spreads +
           "]}";
}

ActionFrameAttrRec FrameRecord(int32_t criterion, const char* arg, int32_t action) {
    ActionFrameAttrRec record;
    record.criteria.push_back({criterion, PMString::FromUTF8(arg, nullptr, PMString::kNoTranslate), 0});
    record.actions.push_back({action, PMString(), 0});
    return record;
}

class ActionFrameListTest : public DataTagTest {
protected:
    ~ActionFrameListTest() override { FreeMergeTables(0); }

    // The merged document's page table: one kept copy entry per page.
    void PageTable(int32_t pages) {
        ASSERT_EQ(AllocMergeTables(0), 0);
        for (int32_t i = 0; i < pages; ++i) {
            VNCVSpreadCopy copy{};
            copy.pageSetIndex = i;
            ASSERT_TRUE(AppendSpreadCopy(copy));
        }
    }
    std::vector<int16_t> OmitFlags() const {
        std::vector<int16_t> flags;
        for (int32_t i = 0; i < MergeState.spreadCopies.count; ++i)
            flags.push_back(MergeState.spreadCopies.entries[i].omitFlags);
        return flags;
    }
    // Collects every story's action frames as the pull does in its second pass.
    int32_t CollectAll(hosttest::DocumentFixture& merged) {
        int32_t total = 0;
        for (int i = 0; i < merged.ItemCount(); ++i) {
            int32_t count = 0;
            EXPECT_EQ(QueueActionFramesOfItem(StoryOfFrame(merged.Item(i)), 1, &count), 0);
            EXPECT_EQ(QueuedActionFrames().size(), static_cast<std::size_t>(count));
            EXPECT_EQ(FlushActionFrameQueue(), 0);
            EXPECT_TRUE(QueuedActionFrames().empty());
            total += count;
        }
        return total;
    }
    InterfacePtr<IDocument> Document(hosttest::DocumentFixture& merged) {
        return InterfacePtr<IDocument>(InstantiateAs<IDocument>(merged.Doc()));
    }
};

TEST_F(ActionFrameListTest, MatchingFramesWhoseFirstActionOmitsMarkTheirPages) {
    hosttest::DocumentFixture merged{hosttest::DocumentFixture::Description{
        FramePages({{"  \r  "}, {"Sold out", "In stock"}, {"  \r  "}, {"Gone"}, {"no record"}})}};
    ASSERT_EQ(merged.ItemCount(), 6);
    PageTable(5);
    // Page 0: the criterion holds, but the first action does not omit.
    ActionFrameAttrRec record = FrameRecord(1, "", 2);
    record.actions.push_back({1, PMString(), 0});
    ASSERT_EQ(SetActionFrameAttrRec(merged.Item(0), &record), 0);
    // Page 1: one of its two frames holds.
    record = FrameRecord(2, "Sold", 1);
    ASSERT_EQ(SetActionFrameAttrRec(merged.Item(1), &record), 0);
    ASSERT_EQ(SetActionFrameAttrRec(merged.Item(2), &record), 0);
    // Page 2: only spaces and returns are empty text.
    record = FrameRecord(1, "", 1);
    ASSERT_EQ(SetActionFrameAttrRec(merged.Item(3), &record), 0);
    // Page 3: "Gone" holds no "Sold"; kind 0 never holds.
    record = FrameRecord(2, "Sold", 1);
    record.criteria.push_back({0, PMString(), 0});
    ASSERT_EQ(SetActionFrameAttrRec(merged.Item(4), &record), 0);

    EXPECT_EQ(CollectAll(merged), 5);
    EXPECT_EQ(ListedActionFrames().size(), 5u);
    EXPECT_EQ(ApplyActionFrames(Document(merged).get()), 0);
    EXPECT_EQ(OmitFlags(), (std::vector<int16_t>{0, 1, 1, 0, 0}));
    EXPECT_TRUE(ListedActionFrames().empty());
    // A second evaluation starts from nothing: no page is marked again.
    MergeState.spreadCopies.entries[1].omitFlags = 0;
    EXPECT_EQ(ApplyActionFrames(Document(merged).get()), 0);
    EXPECT_EQ(OmitFlags(), (std::vector<int16_t>{0, 0, 1, 0, 0}));
    EXPECT_TRUE(AlertTexts().empty());
}

TEST_F(ActionFrameListTest, CountingQueuesNothingAndADocumentCountsAllItsFrames) {
    hosttest::DocumentFixture merged{hosttest::DocumentFixture::Description{FramePages({{"a", "b"}, {"c"}})}};
    ActionFrameAttrRec record = FrameRecord(2, "a", 1);
    ASSERT_EQ(SetActionFrameAttrRec(merged.Item(0), &record), 0);
    ASSERT_EQ(SetActionFrameAttrRec(merged.Item(2), &record), 0);
    // An incomplete record does not make an action frame.
    ASSERT_EQ(Manager()->SetActionFrameData(merged.Item(1), Block({'{', '}'})), 0);
    int32_t count = -1;
    EXPECT_EQ(QueueActionFramesOfItem(StoryOfFrame(merged.Item(0)), 0, &count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(QueuedActionFrames().empty());
    EXPECT_EQ(QueueActionFramesOfItem(StoryOfFrame(merged.Item(1)), 1, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(CountActionFramesOfDocument(Document(merged).get()), 2);
    // What cannot be read as a story gives 1 and leaves the queue as it was.
    EXPECT_EQ(QueueActionFramesOfItem(StoryOfFrame(merged.Item(0)), 1, &count), 0);
    EXPECT_EQ(QueueActionFramesOfItem(UIDRef::gNull, 1, &count), 1);
    EXPECT_EQ(QueuedActionFrames().size(), 1u);
    FlushActionFrameQueue();
    // Without a page table the omission fails and is answered; the list
    // is empty all the same.
    EXPECT_EQ(ApplyActionFrames(Document(merged).get()), 1);
    EXPECT_TRUE(ListedActionFrames().empty());
    EXPECT_EQ(ApplyActionFrames(Document(merged).get()), 0);  // nothing listed
}

}  // namespace
