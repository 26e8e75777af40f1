// The first-on tables filled from a document: frame links on the page (a
// group's members for the page of the group), links in text, in table
// cells and on anchored frames for the page of the frame that shows them,
// never first-on links themselves, an unknown name finds nothing, and
// spreads find links too.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "DocumentFixture.h"
#include "IHierarchy.h"
#include "IOwnedItemStrand.h"
#include "ISession.h"
#include "ITextModel.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "engine/walk/FirstOnLinkTracker.h"
#include "links/AttachedData.h"
#include "links/datatags/DataTagAttrFactory.h"
#include "links/datatags/IVNCVDataTagManager.h"
#include "memory/Pointers.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/settings/MergeModuleMode.h"
// The definition-set support reads no fixture files here.
#ifndef RECORDS_FIXTURE_DIR
#define RECORDS_FIXTURE_DIR ENGINE_FIXTURE_DIR
#endif
#include "records/tests/DefinitionSetSupport.h"

namespace {

std::vector<uint8_t> P(const std::string& text) {
    std::vector<uint8_t> bytes(text.size() + 1);
    bytes[0] = static_cast<uint8_t>(text.size());
    std::memcpy(bytes.data() + 1, text.data(), text.size());
    return bytes;
}

void Link(const UIDRef& item, const std::string& key, const std::string& record) {
    dbLinkRec link{};
    const auto k = P(key);
    std::memcpy(link.key, k.data(), k.size());
    const auto r = P(record);
    std::memcpy(link.extractionRecord, r.data(), r.size());
    void* block = nullptr;
    ASSERT_EQ(EncodeVarLinkRec(&link, &block, 0), 0);
    ASSERT_EQ(SetItemAttachedData(item, kItemLevel, kAttachedVarLink, block, GetPtrSize(block), MergeModuleMode), 1);
}

std::string Key(const dbLinkRec& link) { return std::string(reinterpret_cast<const char*>(link.key + 1), link.key[0]); }

class FirstOnTableFill : public datatest::DefinitionSet {};

TEST_F(FirstOnTableFill, FrameLinksOnThePageAreCandidatesButFirstOnLinksNever) {
    ASSERT_EQ(LoadText(datatest::DefinitionText("Shop", "\t\"Plain\" extractionRecord;\r\n"
                                                        "\t\"Other\" extractionRecord;\r\n"
                                                        "\t\"Chain\" extractionRecord;\r\n\t\t1 0 0 \"\" magicKey;\r\n"
                                                        "\t\"Spread\" extractionRecord;\r\n\t\t2 0 0 \"\" magicKey;\r\n")),
              0);
    ASSERT_EQ(MakeRecordDefinitionCurrent(recordtest::P("Shop"), 0), 0);
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{R"({
      "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
      "spreads": [
        {"pages": [{"size": [612, 792]}], "items": [
          {"type": "frame", "content": "graphic", "bounds": [200, 200, 250, 250]},
          {"type": "frame", "content": "graphic", "bounds": [10, 10, 40, 40]},
          {"type": "frame", "content": "graphic", "bounds": [20, 20, 30, 30]},
          {"type": "group", "items": [{"type": "frame", "content": "graphic", "bounds": [100, 50, 150, 90]}]}]},
        {"pages": [{"size": [612, 792]}], "items": [
          {"type": "frame", "content": "graphic", "bounds": [300, 300, 350, 350]}]}]})"}};
    Link(doc.Item(0), "far", "Plain");
    Link(doc.Item(1), "chain", "Chain");   // the top-left item, but a first-on link
    Link(doc.Item(2), "spread", "Spread");  // likewise
    InterfacePtr<IHierarchy> group(InstantiateAs<IHierarchy>(doc.Item(3)));
    ASSERT_TRUE(group);
    ASSERT_EQ(group->GetChildCount(), 1);
    Link(UIDRef(doc.DB(), group->GetChildUID(0)), "grouped", "Other");
    Link(doc.Item(4), "page2", "Plain");

    FirstOnLinkTracker tracker(doc.Doc());
    dbLinkRec out{};
    ASSERT_TRUE(tracker.FindOnPage(0, 0, 0, nullptr, &out));
    EXPECT_EQ(Key(out), "grouped");  // a group's member counts for its page
    ASSERT_TRUE(tracker.FindOnPage(0, 3, 0, nullptr, &out));
    EXPECT_EQ(Key(out), "far");
    ASSERT_TRUE(tracker.FindOnPage(0, 0, 0, P("Plain").data(), &out));
    EXPECT_EQ(Key(out), "far");
    EXPECT_FALSE(tracker.FindOnPage(0, 0, 0, P("Chain").data(), &out));  // never a candidate
    EXPECT_FALSE(tracker.FindOnPage(0, 0, 0, P("Unknown").data(), &out));
    ASSERT_TRUE(tracker.FindOnPage(1, 0, 0, nullptr, &out));
    EXPECT_EQ(Key(out), "page2");
    ASSERT_TRUE(tracker.FindOnSpread(1, 2, 1, nullptr, &out));
    EXPECT_EQ(Key(out), "page2");
    EXPECT_EQ(tracker.PageTables().size(), 2u);
}

TEST_F(FirstOnTableFill, WithoutARecordDefinitionNothingIsFoundAndNothingKept) {
    hosttest::DocumentFixture doc{1};
    FirstOnLinkTracker tracker(doc.Doc());
    EXPECT_FALSE(tracker.FindOnPage(0, 0, 0, nullptr, nullptr));
    EXPECT_TRUE(tracker.PageTables().empty());
}

std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(ENGINE_FIXTURE_DIR) + "/" + name);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Tags [start, start + length) of `story` with a link keyed `key`; `owner`
// replaces the current mode's product word when given.
void TagText(ITextModel* story, int32_t start, int32_t length, const std::string& key, const std::string& record,
             const char* owner = nullptr) {
    PMString keys[4];
    FillTagDataKeyNames(keys, MergeModuleMode);
    if (owner) keys[0] = PMString(owner, PMString::kNoTranslate);
    dbLinkRec link{};
    std::memcpy(link.key, P(key).data(), key.size() + 1);
    std::memcpy(link.extractionRecord, P(record).data(), record.size() + 1);
    void* block = nullptr;
    ASSERT_EQ(EncodeVarLinkRec(&link, &block, 0), 0);
    InterfacePtr<IVNCVDataTagManager> tags(GetExecutionContextSession(), IID_IVNCVDATATAGMANAGER);
    ASSERT_TRUE(tags);
    ASSERT_EQ(tags->ApplyDataTag(story, keys, block, start, length), 0);
}

// first-on-text.json: frame t1 on page 1 shows "AAAA BBBB", a table of
// cells "xx" and "yy", an anchored graphic frame and " end"; frame t2 at
// the foot of page 1 shows "Line one" and threads "Line two" into a frame
// on page 2. A graphic frame on page 1 lies left of t1, below its first
// line.
struct TextLinksDocument {
    TextLinksDocument() {
        InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
        main = InterfacePtr<ITextModel>(InstantiateAs<ITextModel>(utils->GetStoryOfFrame(doc.Item(1))));
        threaded = InterfacePtr<ITextModel>(InstantiateAs<ITextModel>(utils->GetStoryOfFrame(doc.Item(2))));
    }
    // Where the n-th table cell's text starts in t1's story.
    int32_t CellStart(int cell) const {
        int32_t start = 0, length = 0;
        main->GetStoryThreadSpan(0, &start, &length);
        int32_t at = start + length;
        for (int i = 0; i < cell; ++i) {
            main->GetStoryThreadSpan(at, &start, &length);
            at = start + length;
        }
        return at;
    }
    // The graphic frame anchored in t1's text (the table is anchored
    // before it).
    UIDRef AnchoredFrame() const {
        InterfacePtr<IOwnedItemStrand> strand(
            static_cast<IOwnedItemStrand*>(main->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
        const UID holder = strand ? strand->GetOwnedUID(10) : kInvalidUID;
        InterfacePtr<IHierarchy> anchor(InstantiateAs<IHierarchy>(UIDRef(doc.DB(), holder)));
        return anchor && anchor->GetChildCount() == 1 ? UIDRef(doc.DB(), anchor->GetChildUID(0)) : UIDRef::gNull;
    }

    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{Fixture("first-on-text.json")}};
    InterfacePtr<ITextModel> main, threaded;
};

// The key found on page `page`, or "-" for none.
std::string Found(FirstOnLinkTracker& tracker, int32_t page, int16_t corner = 0, int16_t order = 0) {
    dbLinkRec out{};
    return tracker.FindOnPage(page, corner, order, nullptr, &out) ? Key(out) : "-";
}

class FirstOnTextLinks : public FirstOnTableFill {
protected:
    FirstOnTextLinks() {
        EXPECT_EQ(LoadText(datatest::DefinitionText("Shop", "\t\"Plain\" extractionRecord;\r\n"
                                                            "\t\"Chain\" extractionRecord;\r\n"
                                                            "\t\t1 0 0 \"\" magicKey;\r\n")),
                  0);
        EXPECT_EQ(MakeRecordDefinitionCurrent(recordtest::P("Shop"), 0), 0);
    }
};

TEST_F(FirstOnTextLinks, EachLinkCountsForThePageOfTheFrameThatShowsIt) {
    struct Row {
        const char* what;
        std::function<void(TextLinksDocument&)> place;
        const char* onPage1;
        const char* onPage2;
    };
    const Row rows[] = {
        {"main text", [](TextLinksDocument& d) { TagText(d.main.get(), 5, 4, "text", "Plain"); }, "text", "-"},
        {"table cell", [](TextLinksDocument& d) { TagText(d.main.get(), d.CellStart(1), 2, "cell", "Plain"); },
         "cell", "-"},
        {"anchored frame", [](TextLinksDocument& d) { Link(d.AnchoredFrame(), "anchored", "Plain"); }, "anchored",
         "-"},
        {"threaded text on the next page",
         [](TextLinksDocument& d) { TagText(d.threaded.get(), 9, 8, "second", "Plain"); }, "-", "second"},
        // One link over both frames of the thread counts once, where it starts.
        {"link across two frames", [](TextLinksDocument& d) { TagText(d.threaded.get(), 0, 17, "across", "Plain"); },
         "across", "-"},
        {"first-on link in text", [](TextLinksDocument& d) { TagText(d.main.get(), 5, 4, "chain", "Chain"); }, "-",
         "-"},
        {"another mode's tag",
         [](TextLinksDocument& d) { TagText(d.main.get(), 5, 4, "other", "Plain", "Vendora"); }, "-", "-"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TextLinksDocument d;
        ASSERT_TRUE(d.main && d.threaded);
        ASSERT_TRUE(d.AnchoredFrame().GetUID().IsValid());
        row.place(d);
        FirstOnLinkTracker tracker(d.doc.Doc());
        EXPECT_EQ(Found(tracker, 0), row.onPage1);
        EXPECT_EQ(Found(tracker, 1), row.onPage2);
    }
}

// Text links and frame links meet in one coordinate space: the text link
// "BBBB" (at about 136, 111 on the page) lies higher than the graphic frame
// (10, 200), the frame further left; the cell "yy" (the table stands in
// the first line, at about 244, 104) lies highest and furthest right.
TEST_F(FirstOnTextLinks, TextAndFrameLinksCompareByWhereTheyStandOnThePage) {
    TextLinksDocument d;
    ASSERT_TRUE(d.main);
    Link(d.doc.Item(0), "frame", "Plain");
    TagText(d.main.get(), 5, 4, "text", "Plain");
    {
        FirstOnLinkTracker tracker(d.doc.Doc());
        EXPECT_EQ(Found(tracker, 0, 0, 0), "text");   // top-left, vertical first
        EXPECT_EQ(Found(tracker, 0, 0, 1), "frame");  // top-left, horizontal first
        EXPECT_EQ(Found(tracker, 0, 3, 0), "frame");  // bottom-right, vertical first
        EXPECT_EQ(Found(tracker, 0, 2, 1), "text");   // top-right, horizontal first
    }
    TagText(d.main.get(), d.CellStart(1), 2, "cell", "Plain");
    FirstOnLinkTracker tracker(d.doc.Doc());
    EXPECT_EQ(Found(tracker, 0, 0, 0), "cell");
    EXPECT_EQ(Found(tracker, 0, 2, 1), "cell");
    EXPECT_EQ(Found(tracker, 0, 0, 1), "frame");
    dbLinkRec out{};
    ASSERT_TRUE(tracker.FindOnSpread(0, 2, 0, nullptr, &out));  // the spread table holds text links too
    EXPECT_EQ(Key(out), "cell");
}

}  // namespace
