// The rules queries of items and pages as the rules module sees them, and
// the count of linked items as the driver manager sees it.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>

#include "BusTestSupport.h"
#include "DocumentFixture.h"
#include "IDocument.h"
#include "StandInControl.h"
#include "bus/ModuleCodes.h"
#include "TestHost.h"
#include "docops/items/ItemRules.h"
#include "docops/items/PagesAndSpreads.h"
#include "links/AttachedData.h"
#include "memory/Pointers.h"

namespace {

TEST(ItemRules, EveryQueryIsOneRequestAndZeroWhenTheModuleFindsNoRule) {
    bustest::BusTestHost host{{"OutsideRules"}};
    hosttest::DocumentFixture doc(1);
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
    auto rules = bustest::BusTestHost::Control(IID_IRULESMODULE);
    ASSERT_TRUE(rules);
    struct Row {
        const char* name;
        int16_t (*query)(const UIDRef&, IDocument*);
        int32_t selector;
    };
    const Row rows[] = {
        {"item rules", [](const UIDRef& item, IDocument*) { return ItemHasRules(item); }, 2001},
        {"item rules of kinds", [](const UIDRef& item, IDocument*) { return ItemHasRulesOfKinds(item); }, 2001},
        {"page rules", [](const UIDRef&, IDocument* d) { return PageHasRules(d, 2); }, 2002},
        {"page rules of kinds", [](const UIDRef&, IDocument* d) { return PageHasRulesOfKinds(d, 2); }, 2002},
    };
    for (bool answered : {false, true}) {
        // The stand-in finds no rule; answered, it reports an empty list.
        if (answered) {
            standin::ScriptedAnswer none;
            none.result = 0;
            ASSERT_TRUE(rules->SetAnswer(2001, none));
            ASSERT_TRUE(rules->SetAnswer(2002, none));
        }
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (answered ? ", answered" : ""));
            rules->ClearCalls();
            EXPECT_EQ(row.query(doc.Item(0), document), 0);
            const auto calls = rules->Calls();
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].selector, row.selector);
            EXPECT_EQ(calls[0].preset, -1018);
            // A page is asked for by its number: index 2 is page 3.
            if (row.selector == 2002) {
                EXPECT_EQ(calls[0].RecordField<int32_t>(32), 3);
            }
        }
    }
}

TEST(ItemRules, AnItemIsLockedOnlyWhenTheModuleAnswersWithAZeroLockWord) {
    struct Row {
        const char* what;
        bool moduleLoaded;
        int32_t result;
        int32_t lockWord;
        int16_t locked;
    };
    const Row rows[] = {
        {"an answer with lock word 0", true, 0, 0, 1},
        {"an answer with lock word 1", true, 0, 1, 0},
        {"a failed request", true, 3, 0, 0},
        {"no rules module", false, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::optional<bustest::BusTestHost> host;
        if (row.moduleLoaded) {
            host.emplace(std::initializer_list<std::string>{"OutsideRules"});
        } else {
            host.emplace(std::initializer_list<std::string>{});
        }
        hosttest::DocumentFixture doc(1);
        if (row.moduleLoaded) {
            auto rules = bustest::BusTestHost::Control(IID_IRULESMODULE);
            ASSERT_TRUE(rules);
            standin::ScriptedAnswer answer;
            answer.result = row.result;
            // The rule record's pointer sits at byte 128 of the request.
            answer.writes.push_back(standin::Write(standin::Target::kBehindRecord, 128, 584, row.lockWord));
            ASSERT_TRUE(rules->SetAnswer(2001, answer));
        }
        EXPECT_EQ(IsItemLocked(doc.Item(0)), row.locked);
    }
}

}  // namespace

namespace {

// Gives the item a frame link (its variable-link block).
void MarkLinked(const UIDRef& item) {
    void* block = NewPtr(4);
    std::memset(block, 1, 4);
    ASSERT_EQ(SetItemAttachedData(item, kItemLevel, kAttachedVarLink, block, 4, 0), 1);
}

TEST(LinkedItems, AreCountedWhenTheDriverManagerTakesThemAndTheyCarryLinks) {
    {
        hosttest::TestHost host{hosttest::Only(hosttest::PlugInFolder(), {})};
        hosttest::DocumentFixture doc(2);
        MarkLinked(doc.Item(0));
        InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
        EXPECT_EQ(CountLinkedItems(document), 0);  // no driver manager
    }
    bustest::BusTestHost host{{"OutsideCopyFit"}};
    hosttest::DocumentFixture doc(3);
    MarkLinked(doc.Item(0));
    MarkLinked(doc.Item(2));
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
    auto manager = bustest::BusTestHost::Control(IID_IDRIVERMANAGERMODULE);
    ASSERT_TRUE(manager);
    EXPECT_EQ(CountLinkedItems(document), 0);  // the manager takes none
    ASSERT_TRUE(manager->SetAnswer(909, standin::AnswerStatus(0, 0)));
    manager->ClearCalls();
    EXPECT_EQ(CountLinkedItems(document), 2);
    EXPECT_EQ(manager->Calls().size(), 3u);  // every item on the page is asked about
    EXPECT_EQ(CountLinkedItems(nullptr), 0);
}

}  // namespace
