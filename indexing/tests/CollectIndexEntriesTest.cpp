// The collection of index entries from real documents: pages in order, the
// caller's running numbers, groups, inline items, layer scope and the
// search keys of the merge plug-in's price mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>
#include <string>
#include <vector>

#include "DocumentFixture.h"
#include "IDocument.h"
#include "IHierarchy.h"
#include "IMemoryAllocator.h"
#include "IMultiColumnTextFrame.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "TabulonTestSupport.h"
#include "UIRecord.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleReplyRecord.h"
#include "collect/CollectIndexEntries.h"
#include "collect/SearchKeys.h"
#include "memory/Pointers.h"
#include "prefs/TabulonPrefs.h"
#include "tags/ItemIndexTags.h"

namespace {

// The texts are the stem followed by a running number, so "i0-" with a count of 3 gives "i0-0",
// "i0-1" and "i0-2". A count of 0 gives an empty list. All tags of one call share the same page
// text.
IndexTagList LevelTags(const std::string& stem, int count, const std::string& page = "") {
    IndexTagList tags;
    for (int i = 0; i < count; ++i) {
        IndexTag tag;
        tag.level[0] = PMString((stem + std::to_string(i)).c_str(), PMString::kNoTranslate);
        tag.pageText = PMString(page.c_str(), PMString::kNoTranslate);
        tags.push_back(tag);
    }
    return tags;
}

// Each frame is a 60 by 60 square with bounds in the order left, top, right, bottom. The extra
// text is spliced in right after the bounds, so it must begin with its own comma.
std::string FrameJson(const std::string& id, int left, int top, const std::string& extra = "") {
    return R"({"id": ")" + id + R"(", "type": "frame", "bounds": [)" + std::to_string(left) + ", " +
           std::to_string(top) + ", " + std::to_string(left + 60) + ", " + std::to_string(top + 60) + "]" + extra +
           "}";
}

// The head text is placed before the spreads and must end with its own comma, as the layer list in
// the layer test does.
std::string DocJson(const std::vector<std::string>& spreads, const std::string& head = "") {
    std::string json = R"({"format": "corvane-layout", "version": 1, )" + head + R"("spreads": [)";
    for (std::size_t i = 0; i < spreads.size(); ++i) json += (i ? ", " : "") + spreads[i];
    return json + "]}";
}

// The spread has a single page 612 wide and 792 high, so the number of such spreads before an item
// also fixes its page number.
std::string OnePageSpread(const std::string& items = "") {
    return R"({"pages": [{"size": [612, 792]}], "items": [)" + items + "]}";
}

// Every UID of the database whose item's parent is an anchored object.
std::vector<UIDRef> AnchoredItems(IDataBase* db) {
    std::vector<UIDRef> found;
    // The scan stops below UID 4096, which is enough for these small documents; an anchored object
    // with a higher UID would not be found.
    for (UID uid = UID(1); uid.Get() < 4096; uid = UID(uid.Get() + 1)) {
        if (!db->IsValidUID(uid) || db->GetClass(uid) != kInlineBoss) continue;
        InterfacePtr<IHierarchy> anchor(InstantiateAs<IHierarchy>(UIDRef(db, uid)));
        // The class test finds the anchor object, but the tags belong on the item inside it, which
        // is its first child.
        if (anchor && anchor->GetChildCount() > 0) found.emplace_back(db, anchor->GetChildUID(0));
    }
    return found;
}

// Keeps the order of the entries, so a test that does not want to depend on the walking order has
// to sort the result itself.
std::vector<std::string> Levels(const IndexEntryList& entries) {
    std::vector<std::string> out;
    for (const IndexEntry& e : entries) out.push_back(e.tag.level[0].GetUTF8String());
    return out;
}

}  // namespace

class CollectEntries : public ::testing::Test {
protected:
    // The preferences outlive a single test, so each test starts by putting them back to their
    // defaults.
    CollectEntries() : host_(tabulontest::LinkedTabulon()) { SetDefaultTabulonPrefs(); }
    // The list starts empty on each call, but context_ is passed on, so item numbers continue from
    // one call to the next within a test.
    IndexEntryList Collect(const hosttest::DocumentFixture& doc, int32_t scope = 0, bool searchKeys = false) {
        IndexEntryList entries;
        CollectIndexEntries(doc.Doc(), entries, searchKeys, true, scope, context_);
        return entries;
    }
    hosttest::TestHost host_;
    IndexCollectionContext context_;
};

// Three items on page 4 carry three, two and no tags. Five entries must result, with one item
// number shared by the tags of one item.
TEST_F(CollectEntries, EachTagOfAnItemGivesAnEntryWithTheItemsNumberAndPage) {
    const std::string spread4 = OnePageSpread(FrameJson("three", 36, 36) + ", " + FrameJson("two", 136, 36) + ", " +
                                              FrameJson("none", 236, 36));
    hosttest::DocumentFixture doc(hosttest::DocumentFixture::Description{
        DocJson({OnePageSpread(), OnePageSpread(), OnePageSpread(), spread4})});
    ASSERT_EQ(doc.ItemCount(), 3);
    std::map<UID, int> tagCount;
    for (int i = 0; i < 3; ++i) {
        // The last item stays untagged to show that it neither gives an entry nor uses up a
        // number.
        const int count = i == 0 ? 3 : i == 1 ? 2 : 0;
        ASSERT_EQ(SetItemIndexTags(doc.Item(i), LevelTags("i" + std::to_string(i) + "-", count, i == 0 ? "4a" : "")),
                  0);
        tagCount[doc.Item(i).GetUID()] = count;
    }
    context_.documentNumber = 3;
    // The caller chooses where numbering starts: the first tagged item gets 7, the second 8, and
    // the context is left at 9 for whatever is collected next.
    context_.itemNumber = 7;
    const IndexEntryList entries = Collect(doc);
    ASSERT_EQ(entries.size(), 5u);
    std::map<UID, std::vector<int32_t>> numbers;
    for (const IndexEntry& e : entries) {
        EXPECT_EQ(e.documentNumber, 3);
        ASSERT_EQ(e.pages.size(), 1u);
        // Each of the four spreads has one page, so the fourth spread holds page 4.
        EXPECT_EQ(e.pages[0].pageNumber, 4);
        EXPECT_EQ(e.pages[0].pageLabel.GetUTF8String(), "4");
        EXPECT_EQ(e.pages[0].pageText.GetUTF8String(), e.tag.pageText.GetUTF8String());
        EXPECT_EQ(e.frameKind.GetUTF8String(), "Rectangle");
        numbers[e.tag.item.GetUID()].push_back(e.itemNumber);
    }
    ASSERT_EQ(numbers.size(), 2u);
    // The test does not assume which item is walked first. It takes the items of the first and
    // last entries and requires 7 for the one and 8 for the other.
    const auto& first = numbers[entries.front().tag.item.GetUID()];
    const auto& second = numbers[entries.back().tag.item.GetUID()];
    // Compares with as many copies of 7 as the item has entries, so the check holds whether this
    // item has two tags or three.
    EXPECT_EQ(first, std::vector<int32_t>(first.size(), 7));
    EXPECT_EQ(second, std::vector<int32_t>(second.size(), 8));
    EXPECT_EQ(context_.itemNumber, 9);  // the untagged item took no number
    EXPECT_EQ(numbers.count(doc.Item(2).GetUID()), 0u);
    EXPECT_EQ(first.size() + second.size(), 5u);
    // Only the tags of item 0 were given the page text "4a", so the expected text depends on which
    // item came first.
    EXPECT_EQ(entries[0].pages[0].pageText.GetUTF8String(), entries[0].tag.item == doc.Item(0) ? "4a" : "");
}

// The frame runs from x 580 to 640 and so crosses the edge between the pages at 612. Its single
// tag gives one entry for page 1 and one for page 2.
TEST_F(CollectEntries, AnItemOnTwoPagesOfASpreadIsCollectedForEachPage) {
    const std::string spread = R"({"pages": [{"size": [612, 792]}, {"size": [612, 792]}], "items": [)" +
                               FrameJson("wide", 580, 100) + "]}";
    hosttest::DocumentFixture doc(hosttest::DocumentFixture::Description{DocJson({spread})});
    ASSERT_EQ(SetItemIndexTags(doc.Item(0), LevelTags("wide", 1)), 0);
    const IndexEntryList entries = Collect(doc);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].pages[0].pageNumber, 1);
    EXPECT_EQ(entries[1].pages[0].pageNumber, 2);
    // The item takes a new number on each page it is collected for, even though it is the same
    // item with the same tag.
    EXPECT_EQ(entries[0].itemNumber + 1, entries[1].itemNumber);
}

// Members of nested groups are walked once each.
TEST_F(CollectEntries, AGroupsFramesAreCollectedUnderTheGroupOnce) {
    const std::string inner = R"({"id": "inner", "type": "group", "items": [)" + FrameJson("deep", 236, 36) + "]}";
    const std::string group = R"({"id": "g", "type": "group", "items": [)" + FrameJson("a", 36, 36) + ", " +
                              FrameJson("b", 136, 36) + ", " + inner + "]}";
    hosttest::DocumentFixture doc(hosttest::DocumentFixture::Description{DocJson({OnePageSpread(group)})});
    // Only the outer group counts as an item of the document, so its members have to be reached
    // through the hierarchy.
    ASSERT_EQ(doc.ItemCount(), 1);
    const UIDRef g = doc.Item(0);
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(g));
    ASSERT_TRUE(node && node->GetChildCount() == 3);
    const UIDRef a(doc.DB(), node->GetChildUID(0)), b(doc.DB(), node->GetChildUID(1));
    InterfacePtr<IHierarchy> innerNode(InstantiateAs<IHierarchy>(UIDRef(doc.DB(), node->GetChildUID(2))));
    ASSERT_TRUE(innerNode && innerNode->GetChildCount() == 1);
    ASSERT_EQ(SetItemIndexTags(a, LevelTags("a", 1)), 0);
    ASSERT_EQ(SetItemIndexTags(b, LevelTags("b", 1)), 0);
    ASSERT_EQ(SetItemIndexTags(UIDRef(doc.DB(), innerNode->GetChildUID(0)), LevelTags("deep", 1)), 0);
    const IndexEntryList entries = Collect(doc);
    // The order is checked here without sorting: members come in child order, and those of the
    // inner group at the place of that group.
    EXPECT_EQ(Levels(entries), (std::vector<std::string>{"a0", "b0", "deep0"}));
    for (const IndexEntry& e : entries) {
        // The outer group takes one number and its members share it, including the one in the
        // nested group. The frame kind likewise describes the outer group and not the rectangle
        // that carries the tag.
        EXPECT_EQ(e.itemNumber, 1);
        EXPECT_EQ(e.frameKind.GetUTF8String(), "Group");
    }
    // The tag still points at the member itself, not at the group through which it was found.
    EXPECT_EQ(entries[0].tag.item, a);
}

// A story over pages 2 and 3 (two frames on page 2, one on page 3), with an
// item anchored in the text of the first frame.
TEST_F(CollectEntries, AnInlineItemIsCollectedOnlyWithItsOwnPageAndOnce) {
    // The anchored item sits at index 2, where the text holds the object replacement character
    // after "a" at 0 and "b" at 1.
    const std::string text =
        R"(, "content": "text", "text": {"paragraphs": [{"runs": [{"text": "ab\uFFFCcd efgh ijkl mnop qrst uvwx yz ab cd ef gh ij kl mn op qr st uv wx yz"}]}]}, "anchored": [{"index": 2, "item": {"type": "frame", "bounds": [0, 0, 10, 10]}}])";
    // The frames s1, s2 and s3 are threaded into one story. A walk that took all inline items of
    // the story at every frame would report the anchored one three times, and once on the wrong
    // page.
    const std::string page2 = OnePageSpread(FrameJson("s1", 36, 36, text) + ", " +
                                            FrameJson("s2", 136, 36, R"(, "content": "text", "threadFrom": "s1")"));
    const std::string page3 = OnePageSpread(FrameJson("s3", 36, 36, R"(, "content": "text", "threadFrom": "s2")"));
    hosttest::DocumentFixture doc(hosttest::DocumentFixture::Description{DocJson({OnePageSpread(), page2, page3})});
    const std::vector<UIDRef> anchored = AnchoredItems(doc.DB());
    ASSERT_EQ(anchored.size(), 1u);
    ASSERT_EQ(SetItemIndexTags(anchored[0], LevelTags("inline", 1)), 0);
    const IndexEntryList entries = Collect(doc);
    ASSERT_EQ(entries.size(), 1u);
    // Page 2 is the page of s1, which shows the start of the story and with it the anchor.
    EXPECT_EQ(entries[0].pages[0].pageNumber, 2);
    EXPECT_EQ(entries[0].tag.item, anchored[0]);
    EXPECT_EQ(entries[0].frameKind.GetUTF8String(), "Text Frame");  // the frame it was found through
}

// Scope 0 takes every layer, 1 only the layer "Aux" and 2 everything outside it. Asking for scope
// 1 in a document without that layer must raise an error and collect nothing.
TEST_F(CollectEntries, LayerScopeNeedsTheAuxiliaryLayer) {
    const std::string layers = R"("layers": [{"name": "Layer 1"}, {"name": "Aux"}], )";
    const std::string items = FrameJson("base", 36, 36) + ", " + FrameJson("aux", 136, 36, R"(, "layer": "Aux")");
    {
        hosttest::DocumentFixture doc(hosttest::DocumentFixture::Description{DocJson({OnePageSpread(items)}, layers)});
        for (int i = 0; i < 2; ++i) ASSERT_EQ(SetItemIndexTags(doc.Item(i), LevelTags("i" + std::to_string(i), 1)), 0);
        // Sorts the texts so that the comparison does not depend on the order in which the two
        // frames are walked.
        const auto level = [&](int32_t scope) {
            std::vector<std::string> out = Levels(Collect(doc, scope));
            std::sort(out.begin(), out.end());
            return out;
        };
        EXPECT_EQ(level(0), (std::vector<std::string>{"i00", "i10"}));
        const std::vector<std::string> onAux = level(1), offAux = level(2);
        ASSERT_EQ(onAux.size(), 1u);
        ASSERT_EQ(offAux.size(), 1u);
        // One entry for each scope and different texts together show that the two scopes split the
        // items between them, without saying which item has which index.
        EXPECT_NE(onAux, offAux);
        EXPECT_TRUE(hosttest::UIEvents(host::ui::UIEvent::Kind::Alert).empty());
    }
    hosttest::DocumentFixture plain(hosttest::DocumentFixture::Description{DocJson({OnePageSpread(FrameJson("x", 36, 36))})});
    ASSERT_EQ(SetItemIndexTags(plain.Item(0), LevelTags("x", 1)), 0);
    // Scope 0 does not need the layer, so a document without it is collected with no alert.
    EXPECT_EQ(Collect(plain, 0).size(), 1u);
    EXPECT_TRUE(hosttest::UIEvents(host::ui::UIEvent::Kind::Alert).empty());
    hosttest::LoadUIScript(R"([ { "alert": { "kind": "error" }, "press": 1 } ])");
    IndexEntryList entries(1);  // an entry of an earlier document stays
    CollectIndexEntries(plain.Doc(), entries, false, false, 1, context_);
    EXPECT_EQ(entries.size(), 1u);  // nothing added
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    const auto alerts = hosttest::UIEvents(host::ui::UIEvent::Kind::Alert);
    ASSERT_EQ(alerts.size(), 1u);
    // The message has to name both the missing layer and the document, each in quotation marks.
    EXPECT_NE(alerts[0].text.find("\"Aux\""), std::string::npos) << alerts[0].text;
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(plain.Doc()));
    ASSERT_TRUE(document);
    const std::string name = document->GetDocumentName().GetUTF8String();
    ASSERT_FALSE(name.empty());
    EXPECT_NE(alerts[0].text.find("\"" + name + "\""), std::string::npos) << alerts[0].text;
    // A caret left in the text would mean that a placeholder of the message had not been filled
    // in.
    EXPECT_EQ(alerts[0].text.find("^"), std::string::npos) << alerts[0].text;
}

namespace {

// A stand-in of the price mode's receiver: item keys by UID (591), data
// tags as [start, end) with their keys (592); every answer allocates its
// texts as the merge plug-in does, for the caller to release.
struct PriceModeStandIn {
    std::map<uint32_t, std::string> itemKeys;
    std::vector<std::tuple<int32_t, int32_t, std::string>> textTags;
    std::vector<int32_t> selectors;
    std::vector<int32_t> positions;
};
// The transport is a plain function with no place for test data, so it finds its answers here. The
// pointer must be set for as long as AnswerAsPriceMode can be called.
PriceModeStandIn* gPriceMode = nullptr;

// Writes a length byte followed by the characters without a terminator, so "R-100" becomes 5 and
// then its five characters. The key may have at most 255 bytes, and the buffer needs one byte more
// than the key. A null buffer is left alone.
void PutKey(void* buffer, const std::string& key) {
    auto* p = static_cast<uint8_t*>(buffer);
    if (!p) return;
    p[0] = static_cast<uint8_t>(key.size());
    std::memcpy(p + 1, key.data(), key.size());
}

char* AllocatedText(const char* text) {
    // NewPtr takes the block from the host's allocator, so a text the caller does not release
    // shows up in the live block count. The extra byte is for the terminator.
    char* copy = static_cast<char*>(NewPtr(static_cast<uint32_t>(std::strlen(text) + 1)));
    std::strcpy(copy, text);
    return copy;
}

// Whether something was found is told by the status in the reply record, 0 for found and 1 for not
// found. The block's result and the return value are 0 in both cases, so they say nothing about
// it.
int32_t AnswerAsPriceMode(ModuleCallBlock* block) {
    auto* reply = static_cast<ModuleReplyRecord*>(block->record);
    auto* args = static_cast<ModuleArgsRecord*>(block->args);
    gPriceMode->selectors.push_back(block->selector);
    block->result = 0;
    reply->status = 1;
    const UIDRef item = *static_cast<UIDRef*>(args->param[0]);
    if (block->selector == 591) {
        // The text is handed out before the lookup, so the caller gets a block to release even
        // when the item has no key.
        if (args->param[9]) *static_cast<char**>(args->param[9]) = AllocatedText("aux");
        auto found = gPriceMode->itemKeys.find(item.GetUID().Get());
        if (found == gPriceMode->itemKeys.end()) return 0;
        PutKey(args->param[2], found->second);
        reply->status = 0;
    } else if (block->selector == 592) {
        const int32_t from = *static_cast<int32_t*>(args->param[1]);
        gPriceMode->positions.push_back(from);
        if (args->param[11]) *static_cast<char**>(args->param[11]) = AllocatedText("aux");
        if (args->param[12]) *static_cast<char**>(args->param[12]) = AllocatedText("tagged");
        for (const auto& [start, end, key] : gPriceMode->textTags) {
            // Picks the first tag that starts at or after the asked position. This finds the
            // nearest one only if textTags is in ascending order: from position 3 the tag at 0 is
            // passed over and the one at 8 is given.
            if (start < from) continue;
            PutKey(args->param[4], key);
            *static_cast<int32_t*>(args->param[15]) = start;
            *static_cast<int32_t*>(args->param[16]) = end;
            // Without a match the status stays 1 and start and end are not written, though both
            // texts have been allocated.
            reply->status = 0;
            break;
        }
    }
    return 0;
}

}  // namespace

// In this mode the entries come from keys given by the transport: one lookup for each item, and
// for text a series of queries that move through the story.
TEST_F(CollectEntries, SearchKeyModeAsksThePriceModeAndReleasesItsTexts) {
    const std::string text =
        R"(, "content": "text", "text": {"paragraphs": [{"runs": [{"text": "one two three four"}]}]})";
    hosttest::DocumentFixture doc(hosttest::DocumentFixture::Description{
        DocJson({OnePageSpread(FrameJson("t", 36, 36, text) + ", " + FrameJson("r", 236, 36))})});
    ASSERT_EQ(doc.ItemCount(), 2);
    const UIDRef rectangle = doc.Item(1);
    ASSERT_EQ(SetItemIndexTags(rectangle, LevelTags("ignored", 1)), 0);  // tags do not count here
    PriceModeStandIn priceMode;
    priceMode.itemKeys[rectangle.GetUID().Get()] = "R-100";
    // In "one two three four" the range 0 to 3 is "one" and 8 to 13 is "three". The text is 18
    // characters long, so the tag at 500 lies beyond it and must not become an entry.
    priceMode.textTags = {{0, 3, "K-1"}, {8, 13, "K-2"}, {500, 504, "past the frame"}};
    gPriceMode = &priceMode;
    SetSearchKeyTransport(AnswerAsPriceMode);
    InterfacePtr<IMemoryAllocatorControl> memory(GetExecutionContextSession(), IID_IMEMORYALLOCATORCONTROL);
    ASSERT_TRUE(memory);
    // The live blocks are counted right before and right after collecting, so blocks that the test
    // itself holds cancel out.
    const int64_t liveBefore = memory->LiveBlocks();
    const IndexEntryList entries = Collect(doc, 0, true);
    const int64_t liveAfter = memory->LiveBlocks();
    // The transport is taken away before the checks, because it reads the local priceMode and the
    // next test counts on there being none.
    SetSearchKeyTransport(nullptr);
    gPriceMode = nullptr;

    std::vector<std::string> levels = Levels(entries);
    std::sort(levels.begin(), levels.end());
    EXPECT_EQ(levels, (std::vector<std::string>{"K-1", "K-2", "R-100"}));
    // Entries made from keys belong to no tagged item, so their item reference has no database.
    for (const IndexEntry& e : entries) EXPECT_FALSE(e.tag.item.GetDataBase()) << e.tag.level[0].GetUTF8String();
    // The price mode is asked for an item key once for the text frame and once for the rectangle,
    // though only the rectangle has one.
    EXPECT_EQ(std::count(priceMode.selectors.begin(), priceMode.selectors.end(), 591), 2);
    // Each query starts where the last tag ended: 0 finds the tag ending at 3, 3 finds the one
    // ending at 13, and 13 finds the one at 500, which ends the search.
    EXPECT_EQ(priceMode.positions, (std::vector<int32_t>{0, 3, 13}));
    EXPECT_EQ(liveAfter, liveBefore);
}

TEST_F(CollectEntries, SearchKeyModeFindsNothingWithoutTheMergePlugIn) {
    hosttest::DocumentFixture doc(hosttest::DocumentFixture::Description{DocJson({OnePageSpread(FrameJson("r", 36, 36))})});
    ASSERT_EQ(SetItemIndexTags(doc.Item(0), LevelTags("tag", 2)), 0);
    EXPECT_TRUE(Collect(doc, 0, true).empty());
    // The same document gives two entries in the ordinary mode, so the empty result above comes
    // from the missing transport and not from missing tags.
    EXPECT_EQ(Collect(doc, 0, false).size(), 2u);
}

// Without a document the front document is walked; entries of earlier
// documents stay unless the list is to be emptied first.
TEST_F(CollectEntries, NoDocumentMeansTheFrontDocument) {
    hosttest::DocumentFixture doc(hosttest::DocumentFixture::Description{DocJson({OnePageSpread(FrameJson("r", 36, 36))})});
    ASSERT_EQ(SetItemIndexTags(doc.Item(0), LevelTags("front", 1)), 0);
    // The two blank entries play the part of an earlier document. The new entry must be appended
    // after them, at index 2.
    IndexEntryList entries(2);
    CollectIndexEntries(UIDRef::gNull, entries, false, false, 0, context_);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].tag.item, doc.Item(0));
    // With the fourth argument true the three entries are dropped first, so only the one just
    // collected remains.
    CollectIndexEntries(UIDRef::gNull, entries, false, true, 0, context_);
    EXPECT_EQ(entries.size(), 1u);
}
