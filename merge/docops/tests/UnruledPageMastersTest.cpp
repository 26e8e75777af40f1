// Detaching the masters of the pages without page rules: what the rules
// module answers, the checks that keep their masters, the master items
// copied onto the pages first and the locked layer locked again.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "BusTestSupport.h"
#include "DocumentFixture.h"
#include "IDocument.h"
#include "IDocumentLayer.h"
#include "ILayerList.h"
#include "IMasterItemSetting.h"
#include "IMasterSpread.h"
#include "IMasterSpreadList.h"
#include "IPageList.h"
#include "IPageMaster.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "StandInControl.h"
#include "bus/ModuleCodes.h"
#include "TestHost.h"
#include "core/prefs/VNCVAppPrefsRec.h"
#include "docops/documents/UnruledPageMasters.h"
#include "engine/run/OutputTypes.h"

namespace {

// Two pages on master "A", whose two items lie on an unlocked and on a
// locked layer; master "B" is used by no page.
constexpr const char* kUnruledPages = R"({
  "format": "corvane-layout", "version": 1,
  "layers": [{"name": "Layer 1"}, {"name": "Locked", "locked": true}],
  "masters": [
    {"prefix": "A", "name": "Master", "pages": [{"size": [612, 792]}], "items": [
      {"type": "frame", "content": "graphic", "layer": "Layer 1", "bounds": [10, 10, 100, 100]},
      {"type": "frame", "content": "graphic", "layer": "Locked", "bounds": [200, 10, 300, 100]}]},
    {"prefix": "B", "name": "Rules", "pages": [{"size": [612, 792]}]}],
  "spreads": [
    {"pages": [{"size": [612, 792], "master": "A-Master"}]},
    {"pages": [{"size": [612, 792], "master": "A-Master"}]}]})";

// What the tests compare before and after. Each spread of kUnruledPages has one page, so index i
// means the same page in both vectors. The defaulted comparison also compares their lengths, so a
// page too many or too few is a mismatch.
struct UnruledPageState {
    std::vector<bool> hasMaster;  // per page
    std::vector<int> items;       // per page
    bool layerLocked;

    bool operator==(const UnruledPageState&) const = default;
};

// GoogleTest finds this by its name and argument and uses it in failure messages, for example
// "master 0 items; master 0 items; locked". Both vectors must have the same length, since one
// index reads both.
void PrintTo(const UnruledPageState& s, std::ostream* os) {
    for (size_t i = 0; i < s.items.size(); ++i) *os << (s.hasMaster[i] ? "master " : "none ") << s.items[i] << " items; ";
    *os << (s.layerLocked ? "locked" : "unlocked");
}

UnruledPageState UnruledStateOf(const hosttest::DocumentFixture& doc) {
    UnruledPageState state{{}, {}, false};
    InterfacePtr<IPageList> pages(InstantiateAs<IPageList>(doc.Doc()));
    for (int32_t i = 0; pages && i < pages->GetPageCount(); ++i) {
        InterfacePtr<IPageMaster> page(InstantiateAs<IPageMaster>(UIDRef(doc.DB(), pages->GetNthPageUID(i))));
        // A page without a master reports kInvalidUID.
        state.hasMaster.push_back(page && page->GetMasterSpreadUID() != kInvalidUID);
    }
    // Two is the number of spreads in kUnruledPages and has to change with it.
    for (int s = 0; s < 2; ++s) {
        InterfacePtr<ISpread> spread(InstantiateAs<ISpread>(UIDRef(doc.DB(), [&] {
            InterfacePtr<ISpreadList> spreads(InstantiateAs<ISpreadList>(doc.Doc()));
            return spreads ? spreads->GetNthSpreadUID(s) : kInvalidUID;
        }())));
        UIDList items(doc.DB());
        // Items that a page merely shows through its master are not counted. That is why a page
        // still on its master has 0 items and a detached one has the 2 that were copied onto it.
        if (spread) spread->GetItemsOnPage(0, &items, false);
        state.items.push_back(items.Length());
    }
    InterfacePtr<ILayerList> layers(InstantiateAs<ILayerList>(doc.Doc()));
    for (int32_t i = 0; layers && i < layers->GetCount(); ++i) {
        InterfacePtr<IDocumentLayer> layer(InstantiateAs<IDocumentLayer>(UIDRef(doc.DB(), layers->GetNthLayerUID(i))));
        // The layer is found by its name in the description. If it were missing, layerLocked would
        // stay false and match neither expected state.
        if (layer && layer->GetName().GetUTF8String() == "Locked") state.layerLocked = layer->IsLocked();
    }
    return state;
}

// Starts the host with the rules module answering every page's rule query
// (2002) with `kinds`, or without a rules module.
testing::AssertionResult StartHost(std::optional<bustest::BusTestHost>& host, bool rulesModule,
                                   const std::vector<int32_t>& kinds) {
    // emplace ends a host that is still held before it starts the new one. The empty list starts
    // the host without plug-ins.
    if (!rulesModule) {
        host.emplace(std::initializer_list<std::string>{});
        return testing::AssertionSuccess();
    }
    host.emplace(std::initializer_list<std::string>{"OutsideRules"});
    // The control belongs to the loaded module, so it can be asked for only after the host has
    // started. A failure is returned with its reason, and the caller's ASSERT_TRUE stops the test
    // there.
    auto rules = bustest::BusTestHost::Control(IID_IRULESMODULE);
    if (!rules) return testing::AssertionFailure() << "no rules module";
    standin::ScriptedAnswer answer;
    answer.result = 0;
    answer.lists.push_back({1, kinds});
    // The scripted answer does not depend on the page, so in one run either every page has rules
    // of the given kinds or none has.
    if (!rules->SetAnswer(2002, answer)) return testing::AssertionFailure() << "the rules module took no answer";
    return testing::AssertionSuccess();
}

// Covers both reasons to keep a master: a page rule that needs it, and an output type that must
// not change the pages.
TEST(UnruledPageMasters, PagesWithoutRulesOfKind23Or24LoseTheirMasterButKeepWhatItShowed) {
    struct Row {
        const char* what;
        bool rulesModule;
        std::vector<int32_t> kinds;  // the module's answer for every page
        int32_t outputType;
        UnruledPageState after;
    };
    const UnruledPageState kept{{true, true}, {0, 0}, true};
    // Master "A" has two items, one of them on the locked layer, so a count of 2 per page shows
    // that the locked one was copied too. The final true shows that the layer did not stay
    // unlocked.
    const UnruledPageState detached{{false, false}, {2, 2}, true};
    // The first three rows hold the output type fixed and vary the rules. The others run without a
    // rules module, which for a built document means detaching, so where the masters stay the
    // output type alone is the cause. A link proof still detaches.
    const Row rows[] = {
        {"a rule of kind 24 on every page", true, {24}, kOutputBuildDocument, kept},
        {"only rules of kind 25", true, {25}, kOutputBuildDocument, detached},
        {"no rules module", false, {}, kOutputBuildDocument, detached},
        {"a shortest-line check", false, {}, kOutputShortestLine, kept},
        {"a longest-line check", false, {}, kOutputLongestLine, kept},
        {"a preflight", false, {}, kOutputPreflight, kept},
        {"a test run", false, {}, kOutputTest, kept},
        {"a preview", false, {}, kOutputPreview, kept},
        {"a link proof", false, {}, kOutputProofLinks, detached},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Declared before the document, so at the end of each row the document closes first. A
        // host for each row also keeps one row's scripted answer out of the next.
        std::optional<bustest::BusTestHost> host;
        ASSERT_TRUE(StartHost(host, row.rulesModule, row.kinds));
        hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{kUnruledPages}};
        // A process-wide setting that has to be in place before the call, which takes its output
        // type from here and not from an argument.
        AppPrefs().outputTypeCode = row.outputType;
        InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
        DetachMastersFromUnruledPages(document.get());
        EXPECT_EQ(UnruledStateOf(doc), row.after);
        // Reached even when the comparison above fails, because EXPECT does not leave the test.
        // Without it the row's output type would carry over into later tests.
        AppPrefs().outputTypeCode = 0;
    }
}

TEST(UnruledPageMasters, AMasterIsAppliedToThePagesWithRulesOnly) {
    struct Row {
        const char* what;
        bool rulesModule;
        std::vector<int32_t> kinds;
        // Counted from 0 in the order of the description: 0 is "A-Master" and 1 is "B-Rules".
        int32_t masterIndex;
        // 0 when the master was applied, 1 when no page was changed.
        int32_t result;
        const char* master;  // of both pages afterwards
    };
    // The pages start on "A-Master", so only a real change can give "B-Rules". The last row has
    // the right kind of rule and fails on the index alone: with two masters, 2 is the first index
    // past the end.
    const Row rows[] = {
        {"pages with a rule of kind 23", true, {23}, 1, 0, "B-Rules"},
        {"pages with rules of other kinds", true, {25}, 1, 1, "A-Master"},
        {"no rules module", false, {}, 1, 1, "A-Master"},
        {"an index as large as the master count", true, {23}, 2, 1, "A-Master"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::optional<bustest::BusTestHost> host;
        ASSERT_TRUE(StartHost(host, row.rulesModule, row.kinds));
        hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{kUnruledPages}};
        EXPECT_EQ(ApplyMasterToRulePages(doc.Doc(), row.masterIndex), row.result);
        InterfacePtr<IPageList> pages(InstantiateAs<IPageList>(doc.Doc()));
        ASSERT_TRUE(pages);
        for (int32_t i = 0; i < pages->GetPageCount(); ++i) {
            InterfacePtr<IPageMaster> page(InstantiateAs<IPageMaster>(UIDRef(doc.DB(), pages->GetNthPageUID(i))));
            InterfacePtr<IMasterSpread> master(
                InstantiateAs<IMasterSpread>(UIDRef(doc.DB(), page ? page->GetMasterSpreadUID() : kInvalidUID)));
            // The conditional yields a std::string, so the texts are compared and not the
            // pointers. "none" would mean that the page has lost its master, which no row expects.
            EXPECT_EQ(master ? master->GetFullName().GetUTF8String() : "none", row.master) << i;
        }
    }
    // The last row's host and document are gone by now, so a null document has to be turned down
    // without the help of either.
    EXPECT_EQ(ApplyMasterToRulePages(UIDRef::gNull, 0), 1);
}

TEST(UnruledPageMasters, ClearingTheMasterItemFlagsForbidsTheirOverride) {
    bustest::BusTestHost host{std::initializer_list<std::string>{}};
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{kUnruledPages}};
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
    InterfacePtr<IMasterSpreadList> masters(document, IID_IMASTERSPREADLIST);
    // Index 0 is master "A", the one with items; "B" has none and would leave nothing to check.
    InterfacePtr<ISpread> master(InstantiateAs<ISpread>(UIDRef(doc.DB(), masters->GetNthMasterSpreadUID(0))));
    ASSERT_TRUE(master);
    UIDList items(doc.DB());
    master->GetItemsOnPage(0, &items, false);
    // Makes sure that the loop below has items to look at, as an empty list would let the test
    // pass without checking anything.
    ASSERT_EQ(items.Length(), 2);
    ClearMasterItemFlags(document.get());
    for (int32_t i = 0; i < items.Length(); ++i) {
        // The settings are fetched after the call and for both items, so the one on the locked
        // layer must have been cleared as well.
        InterfacePtr<IMasterItemSetting> setting(InstantiateAs<IMasterItemSetting>(items.GetRef(i)));
        ASSERT_TRUE(setting);
        EXPECT_FALSE(setting->GetAllowOverride()) << i;
    }
}

}  // namespace
