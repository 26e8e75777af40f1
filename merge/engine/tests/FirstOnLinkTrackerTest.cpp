// The first-on tracker: which link each corner and order picks, ties within
// 1e-8, named entries, and tables that are filled once, or again after a
// failed fill; spreads are answered like pages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/walk/FirstOnLinkTracker.h"

namespace {

std::vector<uint8_t> PStr(const std::string& text) {
    std::vector<uint8_t> bytes(text.size() + 1);
    bytes[0] = static_cast<uint8_t>(text.size());
    std::memcpy(bytes.data() + 1, text.data(), text.size());
    return bytes;
}

struct Placed {
    const char* extraction;
    const char* key;
    double left, top;
};

void Offer(FirstOnTable& table, const std::vector<Placed>& links) {
    for (const Placed& placed : links) {
        dbLinkRec link{};
        const auto key = PStr(placed.key);
        std::memcpy(link.key, key.data(), key.size());
        const auto name = PStr(placed.extraction);
        std::memcpy(link.extractionRecord, name.data(), name.size());
        OfferFirstOnCandidate(table, name.data(), PMRect(placed.left, placed.top, placed.left + 20, placed.top + 10),
                              link);
    }
}

std::string Key(const dbLinkRec& link) { return std::string(reinterpret_cast<const char*>(link.key + 1), link.key[0]); }

std::string Pick(const FirstOnTable& table, int16_t corner, int16_t order, const std::string& name = "") {
    dbLinkRec out{};
    const auto wanted = PStr(name);
    if (!SelectFirstOnLink(table, corner, order, wanted.data(), &out)) return "<none>";
    return Key(out);
}

TEST(FirstOnLinks, EachCornerAndOrderPicksItsLink) {
    // Four corners, and two links that vertical and horizontal order tell apart.
    FirstOnTable table;
    Offer(table, {{"Name", "TL", 10, 10}, {"Name", "TR", 300, 10}, {"Name", "BL", 10, 400}, {"Name", "BR", 300, 400}});
    struct Case {
        int16_t corner, order;
        const char* key;
    } corners[] = {{0, 0, "TL"}, {0, 1, "TL"}, {1, 0, "BL"}, {1, 1, "BL"},
                   {2, 0, "TR"}, {2, 1, "TR"}, {3, 0, "BR"}, {3, 5, "BR"}};
    for (const Case& c : corners) {
        SCOPED_TRACE(std::to_string(c.corner) + "/" + std::to_string(c.order));
        EXPECT_EQ(Pick(table, c.corner, c.order), c.key);
    }

    FirstOnTable orders;
    // High-left against low-right, and so on: the primary coordinate decides.
    Offer(orders, {{"Name", "upper", 100, 5}, {"Name", "lefter", 5, 100}, {"Name", "lower", 200, 300},
                   {"Name", "righter", 300, 200}});
    struct Case2 {
        int16_t corner, order;
        const char* key;
    } ordered[] = {
        {0, 0, "upper"},  {0, 1, "lefter"},   // top-left
        {1, 0, "lower"},  {1, 1, "lefter"},   // bottom-left
        {2, 0, "upper"},  {2, 1, "righter"},  // top-right
        {3, 0, "lower"},  {3, 1, "righter"},  // bottom-right
    };
    for (const Case2& c : ordered) {
        SCOPED_TRACE(std::to_string(c.corner) + "/" + std::to_string(c.order));
        EXPECT_EQ(Pick(orders, c.corner, c.order), c.key);
    }
}

TEST(FirstOnLinks, CoordinatesWithin1e8AreEqualAndTheSecondaryDecides) {
    FirstOnTable table;
    Offer(table, {{"Name", "right", 50, 10}, {"Name", "left", 20, 10 + 5e-9}, {"Name", "far", 1, 10 + 1e-6}});
    EXPECT_EQ(Pick(table, 0, 0), "left");  // same top: further left wins; 1e-6 is not a tie
    EXPECT_EQ(Pick(table, 2, 0), "right");
    FirstOnTable same;
    Offer(same, {{"Name", "first", 20, 10}, {"Name", "second", 20 + 5e-9, 10 + 5e-9}});
    EXPECT_EQ(Pick(same, 0, 0), "first");  // a full tie keeps the earlier link
    EXPECT_EQ(Pick(same, 3, 1), "first");
}

TEST(FirstOnLinks, NamesSelectAnEntryAndAnUnknownNameFindsNothing) {
    FirstOnTable table;
    Offer(table, {{"Price", "P1", 100, 100}, {"Code", "C1", 10, 10}, {"Price", "P0", 50, 50}});
    EXPECT_EQ(Pick(table, 0, 0), "C1");           // any name: best over all entries
    EXPECT_EQ(Pick(table, 0, 0, "Price"), "P0");  // the named entry only
    EXPECT_EQ(Pick(table, 3, 0, "Price"), "P1");
    EXPECT_EQ(Pick(table, 0, 0, "price"), "<none>");  // names compare exactly
    EXPECT_EQ(Pick(table, 0, 0, "Missing"), "<none>");
    // A corner outside 0..3 answers found but copies nothing.
    dbLinkRec out{};
    out.key[0] = 9;
    EXPECT_TRUE(SelectFirstOnLink(table, 7, 0, nullptr, &out));
    EXPECT_EQ(FirstOnSlot(7, 0), -1);
    EXPECT_EQ(Pick(FirstOnTable{}, 0, 0), "<none>");
}

TEST(FirstOnLinks, TablesAreFilledOnceAndAFailedFillIsTriedAgain) {
    int fills = 0;
    bool fail = true;
    FirstOnLinkTracker tracker(UIDRef(), [&](const UIDRef&, FirstOnTable& table) {
        ++fills;
        if (fail) return false;
        Offer(table, {{"Name", table.kind == 2 ? "page" : "spread", 10.0 * table.index, 10}});
        return true;
    });
    dbLinkRec out{};
    out.key[0] = 3;
    EXPECT_FALSE(tracker.FindOnPage(2, 0, 0, nullptr, &out));
    EXPECT_EQ(out.key[0], 0);  // cleared
    EXPECT_TRUE(tracker.PageTables().empty());
    fail = false;
    EXPECT_TRUE(tracker.FindOnPage(2, 0, 0, nullptr, &out));
    EXPECT_EQ(Key(out), "page");
    EXPECT_TRUE(tracker.FindOnPage(2, 3, 1, nullptr, &out));
    EXPECT_EQ(fills, 2);  // kept for the merge
    EXPECT_TRUE(tracker.FindOnSpread(0, 0, 0, nullptr, &out));
    EXPECT_EQ(Key(out), "spread");  // spreads are filled too
    ASSERT_EQ(tracker.SpreadTables().size(), 1u);
    EXPECT_EQ(tracker.SpreadTables()[0].kind, 3);
}

}  // namespace
