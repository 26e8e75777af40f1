// The natural order of index texts, the entry orders and the grouping of
// equal entries, and page lists with ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "IndexEntryTestSupport.h"
#include "output/PageList.h"
#include "sort/CompareNatural.h"
#include "sort/EntryOrders.h"

// Declared ahead of the unnamed namespace, because inside it the name would get internal linkage
// and the call could not be linked. When the result is false, `failure` supplies the text for the
// test's message.
bool SortNaturalTextsWithDebugChecks(std::string* failure);

namespace {

using namespace indextest;

// Reduces a comparison to -1, 0 or 1, so the tests rely on its sign and not its size, and can
// negate it to check the opposite direction.
int SignOf(int32_t v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

TEST(CompareNatural, TableOfCases) {
    struct Case {
        const char* a;
        const char* b;
        bool caseSensitive;
        // The expected sign for a against b. For "a9" and "a10" the letters tie and 9 is less than
        // 10, giving -1, where plain text would compare "9" with "1". For "a1b" and "a01" the
        // chunks 1 and 01 tie by value, and the "b" left over puts "a1b" last although both texts
        // have three characters.
        int natural;
    } cases[] = {
        {"Item 9", "Item 10", false, -1},
        {"a9", "a10", false, -1},
        {"abc1", "abc01", false, -1},      // equal chunks: the shorter text first
        {"7", "007", false, -1},           // equal as chunks, not as texts
        {"a1b", "a01", false, 1},          // the text left over comes last
        {"a01", "a1b", false, -1},
        {"x123456789012345678901234567890", "x123456789012345678901234567891", false, -1},  // no overflow
        {"x999999999999999999999999999999", "x1000000000000000000000000000000", false, -1},
        {"x00000000000000000000000000042", "x43", false, -1},
        {"Tools", "tools", false, 0},  // equal under the case switch
        {"Tools", "tools", true, -1},
        {"same", "same", true, 0},
        {"9a", "a9", false, -1},  // a digit chunk against letters: the first characters
        {"", "a", false, -1},
        {"", "", false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SignOf(CompareNatural(T(c.a), T(c.b), c.caseSensitive)), c.natural) << c.a << " / " << c.b;
        // The swapped pair must give the opposite sign. An order that fails this is not fit for
        // std::sort.
        EXPECT_EQ(SignOf(CompareNatural(T(c.b), T(c.a), c.caseSensitive)), -c.natural) << c.b << " / " << c.a;
    }
    // Plain text order puts "Item 10" first.
    IndexSortRules plain;
    // Natural order is the default, as the untouched rules in the last check show. Switched off,
    // the "1" of "10" comes before "9".
    plain.naturalSort = false;
    EXPECT_GT(plain.CompareText(T("Item 9"), T("Item 10")), 0);
    EXPECT_LT(IndexSortRules().CompareText(T("Item 9"), T("Item 10")), 0);
}

// std::sort has undefined behaviour when its comparison is not a strict weak order, and mixing
// digit values, case and tie-breaks can easily break one. So the properties are checked directly,
// over pairs and triples of texts.
TEST(CompareNatural, IsAStrictOrderOverRandomTexts) {
    // A fixed seed gives the same texts in each run, so a failure can be repeated. The raw numbers
    // are used because the standard fixes them for this generator, but not the results of its
    // distributions.
    std::mt19937 random(7);
    // The pieces are chosen to collide: leading zeros, both cases, and digits that join up, as "7"
    // and "007" become the single number 7007. With 0 to 3 pieces to a text, empty and repeated
    // texts turn up as well.
    const char* pieces[] = {"0", "00", "7", "007", "10", "9", "a", "A", "b", "B", " ", "-", "x1", "99999999999"};
    std::vector<PMString> texts;
    for (int i = 0; i < 400; ++i) {
        std::string text;
        const int parts = static_cast<int>(random() % 4);
        for (int p = 0; p < parts; ++p) text += pieces[random() % std::size(pieces)];
        texts.push_back(T(text.c_str()));
    }
    for (const bool cs : {false, true}) {
        const auto cmp = [&](const PMString& a, const PMString& b) { return SignOf(CompareNatural(a, b, cs)); };
        // Triples grow with the cube, 120 * 120 * 120 being 1,728,000 for each case setting, so
        // this part takes the first 120 texts. The sort below uses all 400.
        for (std::size_t i = 0; i < 120; ++i)
            for (std::size_t j = 0; j < 120; ++j) {
                ASSERT_EQ(cmp(texts[i], texts[i]), 0);  // irreflexive as a less-than
                const int ij = cmp(texts[i], texts[j]);
                ASSERT_EQ(ij, -cmp(texts[j], texts[i]));
                // A tie is allowed just for texts that are equal under the case setting. "7" and
                // "007" have the same value but must still be told apart, or their order would
                // depend on the input.
                if (ij == 0) {
                    ASSERT_EQ(texts[i].Compare(cs, texts[j]), 0) << texts[i].GetUTF8String();
                }
                // Transitivity: when i comes before j and j before k, i must come before k. The
                // loop is skipped unless i comes before j.
                for (std::size_t k = 0; k < 120 && ij < 0; ++k) {
                    if (cmp(texts[j], texts[k]) < 0) {
                        ASSERT_LT(cmp(texts[i], texts[k]), 0)
                            << texts[i].GetUTF8String() << " " << texts[j].GetUTF8String() << " "
                            << texts[k].GetUTF8String();
                    }
                }
            }
        std::vector<PMString> sorted = texts;
        std::sort(sorted.begin(), sorted.end(), [&](const PMString& a, const PMString& b) { return cmp(a, b) < 0; });
        EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(),
                                   [&](const PMString& a, const PMString& b) { return cmp(a, b) < 0; }));
    }
}

TEST(CompareNatural, SortsUnderTheLibrarysDebugChecks) {
    std::string failure;
    EXPECT_TRUE(SortNaturalTextsWithDebugChecks(&failure)) << failure;
}

TEST(IndexGrouping, EqualEntriesMergeTheirPages) {
    const IndexSortRules rules;
    // Page 3 of two documents: equal labels give one page, different two.
    IndexEntryList same = {Entry({"A", "B", "C", "D"}, "", Page(3, "3")), Entry({"A", "B", "C", "D"}, "", Page(3, "3"))};
    // Sorts the list in place and returns the indices of the entries that stand for a group.
    // Results must be looked up through these indices, because positions from before the call no
    // longer hold.
    std::vector<int32_t> survivors = SortAndGroupEntries(same, IndexGrouping::kLevels, rules);
    ASSERT_EQ(survivors.size(), 1u);
    EXPECT_EQ(same[survivors[0]].pages.size(), 1u);

    // Both pages have the number 3, so it is the label that makes them two pages.
    IndexEntryList differ = {Entry({"A", "B", "C", "D"}, "", Page(3, "3")),
                             Entry({"A", "B", "C", "D"}, "", Page(3, "B-3"))};
    survivors = SortAndGroupEntries(differ, IndexGrouping::kLevels, rules);
    ASSERT_EQ(survivors.size(), 1u);
    EXPECT_EQ(differ[survivors[0]].pages.size(), 2u);

    // Key texts missing: left out of that index.
    IndexEntryList mixed = {Entry({}, "Acme"), Entry({"Tools"})};
    survivors = SortAndGroupEntries(mixed, IndexGrouping::kLevels, rules);
    ASSERT_EQ(survivors.size(), 1u);
    EXPECT_EQ(mixed[survivors[0]].tag.level[0], T("Tools"));
    // The same list is grouped a second time. The entry without a manufacturer or without levels
    // is left out of the survivors but not removed from the list, so "Acme" can still be found
    // here.
    survivors = SortAndGroupEntries(mixed, IndexGrouping::kMfg, rules);
    ASSERT_EQ(survivors.size(), 1u);
    EXPECT_EQ(mixed[survivors[0]].tag.manufacturer, T("Acme"));
}

TEST(IndexGrouping, MergedPagesKeepTheirOrderAtAnySize) {
    // Many entries of one key: each merged page goes in front of the ones
    // before it, so the list ends reversed behind the survivor's first.
    IndexEntryList entries;
    for (int32_t p = 1; p <= 500; ++p) entries.push_back(Entry({"Saw"}, "", Page(p)));
    IndexSortRules rules;
    // Orders equal entries by page number, so page 1 survives and the others merge in rising
    // order. With three pages the list would grow from 1 to 2, 1 and then to 3, 2, 1.
    rules.pageSortMode = 2;
    const std::vector<int32_t> survivors = SortAndGroupEntries(entries, IndexGrouping::kLevels, rules);
    ASSERT_EQ(survivors.size(), 1u);
    const std::vector<PageRef>& pages = entries[survivors[0]].pages;
    ASSERT_EQ(pages.size(), 500u);
    EXPECT_EQ(pages.front().pageNumber, 500);
    EXPECT_EQ(pages[498].pageNumber, 2);
    EXPECT_EQ(pages.back().pageNumber, 1);
}

TEST(IndexGrouping, SortedEntriesFollowTheEntryOrders) {
    std::mt19937 random(11);
    const char* texts[] = {"", "Item 9", "Item 10", "item 10", "Saw", "saw", "Acme", "a01", "a1b", " Space"};
    IndexEntryList entries;
    for (int i = 0; i < 300; ++i) {
        // The ten texts include an empty one, so keys with gaps occur, and there are enough
        // repeats for many entries to tie on part of their key.
        IndexEntry e = Entry({texts[random() % 10], texts[random() % 10], texts[random() % 10], texts[random() % 10]},
                             texts[random() % 10], Page(static_cast<int32_t>(random() % 40)));
        entries.push_back(e);
    }
    for (const bool natural : {true, false}) {
        for (const IndexGrouping grouping : {IndexGrouping::kLevels, IndexGrouping::kMfg, IndexGrouping::kCombined}) {
            IndexSortRules rules;
            rules.naturalSort = natural;
            // A fresh copy for each round, since grouping changes the list in place. The combined
            // order works on entries already split into manufacturer and product parts.
            IndexEntryList sorted = grouping == IndexGrouping::kCombined ? PrepareCombinedEntries(entries) : entries;
            // The survivors are not needed: the whole list must be in order, merged and left-out
            // entries included.
            SortAndGroupEntries(sorted, grouping, rules);
            // Grouping puts pages in front of the survivors: the texts' order
            // is checked without them.
            for (IndexEntry& e : sorted) e.pages.clear();
            const auto less = [&](const IndexEntry& a, const IndexEntry& b) {
                return grouping == IndexGrouping::kLevels ? LessByLevels(a, b, rules)
                       : grouping == IndexGrouping::kMfg  ? LessByMfg(a, b, rules)
                                                          : LessCombined(a, b, rules);
            };
            EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), less)) << natural;
        }
    }
    // Equal texts: the first pages decide, by label in natural order.
    IndexEntryList pages = {Entry({"x"}, "", Page(1, "p10")), Entry({"x"}, "", Page(2, "p9")),
                            Entry({"x"}, "", Page(3, "p100"))};
    IndexSortRules rules;
    // By value the labels run p9, p10, p100, so p9 survives and the other two go in front of it in
    // turn, giving p100, p10, p9. Plain text order would have made p10 the survivor.
    rules.pageSortMode = 1;
    const std::vector<int32_t> survivors = SortAndGroupEntries(pages, IndexGrouping::kLevels, rules);
    ASSERT_EQ(survivors.size(), 1u);
    ASSERT_EQ(pages[survivors[0]].pages.size(), 3u);
    EXPECT_EQ(pages[survivors[0]].pages[2].pageLabel, T("p9"));  // the survivor's own
    EXPECT_EQ(pages[survivors[0]].pages[0].pageLabel, T("p100"));
}

// Three entries become four. The first has both a manufacturer and levels and is split in two,
// manufacturer part first; the other two have one kind of key and stay single. The order of the
// input is kept.
TEST(IndexGrouping, CombinedPreparationSplitsAndOrdersManufacturerFirst) {
    const IndexEntryList prepared = PrepareCombinedEntries({Entry({"Drills", "Cordless"}, "Bosch", Page(4)),
                                                            Entry({"Bosch"}, "", Page(2)), Entry({}, "Makita")});
    ASSERT_EQ(prepared.size(), 4u);
    EXPECT_EQ(prepared[0].tag.manufacturer, T("Bosch"));
    EXPECT_TRUE(prepared[0].tag.level[0].IsEmpty());
    EXPECT_EQ(prepared[0].pages.size(), 1u);
    EXPECT_TRUE(prepared[1].tag.manufacturer.IsEmpty());
    EXPECT_EQ(prepared[1].tag.level[1], T("Cordless"));
    // The manufacturer entry Bosch and the product entry Bosch: the
    // manufacturer first, whichever page comes first.
    const IndexSortRules rules;
    // The manufacturer entry has page 4 and the product entry page 2, so deciding by page would
    // turn this round. The last check makes sure that an entry does not come before itself.
    EXPECT_TRUE(LessCombined(prepared[0], prepared[2], rules));
    EXPECT_FALSE(LessCombined(prepared[2], prepared[0], rules));
    EXPECT_FALSE(LessCombined(prepared[0], prepared[0], rules));
}

TEST(IndexGrouping, PageReferenceOrders) {
    IndexSortRules rules;
    const IndexEntry a = Entry({"x"}, "", Page(10, "A10")), b = Entry({"x"}, "", Page(9, "a9"));
    rules.pageSortMode = 0;  // label text: "A10" before "a9"
    EXPECT_TRUE(ComparePageRefs(a, b, rules));
    // The letters must tie regardless of case for 9 and 10 to decide. If "A" came before "a", this
    // would be true.
    rules.pageSortMode = 1;  // label, numbers by value
    EXPECT_FALSE(ComparePageRefs(a, b, rules));
    rules.pageSortMode = 2;  // page number
    EXPECT_FALSE(ComparePageRefs(a, b, rules));
    // The swapped pair shows that the mode really orders the pages and does not just answer false
    // both ways.
    EXPECT_TRUE(ComparePageRefs(b, a, rules));
}

TEST(PageList, RangesSeparatorsAndPageTexts) {
    IndexWriterSettings s;
    // Written once in front of the whole list, even an empty one, which is why the last case
    // expects a single space.
    s.pageNumberPrefix = " ";
    s.pageNumberSeparator = ", ";
    s.pageRangeSeparator = "-";
    struct Case {
        std::vector<PageRef> pages;
        bool ranges;
        // With 0 the page number is written, with 1 its label: two pages numbered 7 give "7, 7" or
        // "vii, B7".
        int32_t labelMode;
        // Pages are put in order first, so 9, 5, 4, 6 gives 4-6 and 9. A page with a text of its
        // own comes in front, shows that text instead of a number, and does not count towards a
        // range: with 3 taken out, 1 and 2 are too few for one. The same text on two pages is
        // written once.
        std::string expected;
    } cases[] = {
        {{Page(9), Page(5), Page(4), Page(6)}, true, 0, " 4-6, 9"},
        {{Page(4), Page(5)}, true, 0, " 4, 5"},
        {{Page(4), Page(5), Page(6)}, false, 0, " 4, 5, 6"},
        {{Page(1), Page(2), Page(3, "3", "see chart")}, true, 0, " see chart, 1, 2"},  // a range needs three
        {{Page(1), Page(2), Page(3), Page(5, "5", "see chart")}, true, 0, " see chart, 1-3"},
        {{Page(1), Page(2, "2", "see chart"), Page(2), Page(3), Page(4, "4", "see chart")}, true, 0,
         " see chart, 1-3"},
        {{Page(7, "vii"), Page(7, "B7")}, true, 1, " vii, B7"},
        {{Page(7, "vii"), Page(7, "B7")}, true, 0, " 7, 7"},
        {{Page(2), Page(3), Page(4), Page(5), Page(8), Page(9)}, true, 0, " 2-5, 8, 9"},
        {{}, true, 0, " "},
    };
    for (Case& c : cases) {
        // The settings object is shared by the cases, so both fields are set in each round and
        // nothing carries over from the one before.
        s.pageRanges = c.ranges;
        s.pageLabelMode = c.labelMode;
        IndexTextOutput out;
        WritePageList(out, c.pages, s);
        EXPECT_EQ(out.Text(), c.expected);
    }
}

}  // namespace
