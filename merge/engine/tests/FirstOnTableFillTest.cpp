// The first-on tables filled from a document: frame links on the page (a
// group's members for the page of the group), never first-on links
// themselves, an unknown name finds nothing, and spreads find links too.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DocumentFixture.h"
#include "IHierarchy.h"
#include "InterfacePtr.h"
#include "engine/firston/FirstOnLinkTracker.h"
#include "links/AttachedData.h"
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

}  // namespace
