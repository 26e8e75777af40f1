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
#include "IHierarchy.h"
#include "docops/items/ItemRules.h"
#include "docops/items/ItemVariability.h"
#include "engine/tests/bus/QueryCallSupport.h"
#include "links/VarLinkRec.h"
#include "records/settings/MergeModuleMode.h"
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
    // The lambdas bring item and page queries to one signature, each ignoring the argument it does
    // not need. Having no captures, they convert to plain function pointers.
    const Row rows[] = {
        {"item rules", [](const UIDRef& item, IDocument*) { return ItemHasRules(item); }, 2001},
        {"item rules of kinds", [](const UIDRef& item, IDocument*) { return ItemHasRulesOfKinds(item); }, 2001},
        {"page rules", [](const UIDRef&, IDocument* d) { return PageHasRules(d, 2); }, 2002},
        {"page rules of kinds", [](const UIDRef&, IDocument* d) { return PageHasRulesOfKinds(d, 2); }, 2002},
    };
    // The unanswered round has to come first, because the scripted answers stay set afterwards. In
    // the second round the module reports success but writes nothing, which must not count as a
    // rule.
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
            // Cleared for each row, so that the check for exactly one request holds.
            rules->ClearCalls();
            EXPECT_EQ(row.query(doc.Item(0), document), 0);
            const auto calls = rules->Calls();
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].selector, row.selector);
            // The request goes out holding -1018 and not 0, so an untouched one differs from the
            // scripted success.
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
    // The failed request carries lock word 0, which would mean locked had it succeeded, so that
    // row shows that the result counts as well as the word.
    const Row rows[] = {
        {"an answer with lock word 0", true, 0, 0, 1},
        {"an answer with lock word 1", true, 0, 1, 0},
        {"a failed request", true, 3, 0, 0},
        {"no rules module", false, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row needs a fresh host with its own set of modules, and the optional lets the
        // choice be made at run time. Declared before the document, the host is destroyed after
        // it.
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
            // The reply puts the row's lock word at byte 584 of the rule record, which is reached
            // through a pointer in the request.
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
    // Four bytes of 1, not an encoded link record; the count takes the block as a link all the
    // same.
    void* block = NewPtr(4);
    std::memset(block, 1, 4);
    ASSERT_EQ(SetItemAttachedData(item, kItemLevel, kAttachedVarLink, block, 4, 0), 1);
}

TEST(LinkedItems, AreCountedWhenTheDriverManagerTakesThemAndTheyCarryLinks) {
    {
        // This host sits in a block of its own, so it is gone before the second one starts.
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
    // With status 0 the manager takes the items. Until then the same two linked items counted as
    // none.
    ASSERT_TRUE(manager->SetAnswer(909, standin::AnswerStatus(0, 0)));
    manager->ClearCalls();
    // Two of three: the manager takes the middle item as well, but that one carries no link.
    EXPECT_EQ(CountLinkedItems(document), 2);
    EXPECT_EQ(manager->Calls().size(), 3u);  // every item on the page is asked about
    EXPECT_EQ(CountLinkedItems(nullptr), 0);
}

}  // namespace

namespace {

// Top-level items: a group of two graphic frames; graphic frames showing
// files named as generated content and one whose name falls a letter short;
// a plain frame; a thread of two text frames.
constexpr const char* kVariabilityLayout = R"({
  "format": "corvane-layout", "version": 1,
  "pageSetup": {"width": 612, "height": 792, "pagesPerSpread": 1},
  "layers": [{"name": "Layer 1"}],
  "spreads": [{"pages": [{"size": [612, 792]}], "items": [
    {"type": "group", "items": [
      {"type": "frame", "content": "graphic", "bounds": [10, 10, 50, 50]},
      {"type": "frame", "content": "graphic", "bounds": [60, 10, 100, 50]}]},
    {"type": "frame", "content": "graphic", "bounds": [110, 10, 150, 50],
     "items": [{"type": "image", "bounds": [0, 0, 40, 40], "file": "/data/qXwCode.png"}]},
    {"type": "frame", "content": "graphic", "bounds": [160, 10, 200, 50],
     "items": [{"type": "image", "bounds": [0, 0, 40, 40], "file": "/data/PLOTWISP-7.eps"}]},
    {"type": "frame", "content": "graphic", "bounds": [210, 10, 250, 50],
     "items": [{"type": "image", "bounds": [0, 0, 40, 40], "file": "/data/qxw/plotwis.png"}]},
    {"type": "frame", "content": "graphic", "bounds": [260, 10, 300, 50]},
    {"id": "t1", "type": "frame", "content": "text", "bounds": [10, 100, 200, 150],
     "text": {"paragraphs": [{"runs": [{"text": "A story on two frames"}]}]}},
    {"type": "frame", "content": "text", "bounds": [10, 200, 200, 250], "threadFrom": "t1"}]}]
})";

// Holds a layout whose seven top items each stand for one case, with helpers that link or mark an
// item. Both helpers write to the store of the current MergeModuleMode instead of a fixed one. The
// host is declared before the document because the document needs it.
class ItemVariability : public ::testing::Test {
protected:
    static void Link(const UIDRef& item) {
        dbLinkRec link{};
        // The name is stored with its length in front: byte 0 holds 4 and bytes 1 to 4 hold City.
        link.extractionRecord[0] = 4;
        std::memcpy(link.extractionRecord + 1, "City", 4);
        // EncodeVarLinkRec provides the block, so its length is not known here and is asked for
        // with GetPtrSize.
        void* block = nullptr;
        ASSERT_EQ(EncodeVarLinkRec(&link, &block, 0), 0);
        // The store takes the block over.
        ASSERT_EQ(SetItemAttachedData(item, kItemLevel, kAttachedVarLink, block, GetPtrSize(block), MergeModuleMode),
                  1);
    }
    // Four zero bytes are enough, since the presence of the block makes the mark.
    static void Mark(const UIDRef& item) {
        void* zeros = NewPtr(4);
        std::memset(zeros, 0, 4);
        ASSERT_EQ(SetItemAttachedData(item, kItemLevel, kAttachedVariableItem, zeros, 4, MergeModuleMode), 1);
    }
    UIDRef Child(const UIDRef& group, int32_t index) const {
        InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(group));
        return node ? UIDRef(doc.DB(), node->GetChildUID(index)) : UIDRef::gNull;
    }
    // ProcessGroupItems with the link-check callbacks, and 548 as a driver
    // asks it.
    static int16_t Variable(const UIDRef& item) {
        const int16_t answer = ItemHoldsVariableContent(item);
        // The 9 is neither of the two answers, so the comparison fails if 548 writes nothing back.
        uint8_t out = 9;
        EXPECT_EQ(querytest::SendToMerge(548, &item, &out), 0);
        EXPECT_EQ(out, answer) << "548 answers what ProcessGroupItems found";
        return answer;
    }

    bustest::BusTestHost host{{"OutsideRules"}};
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{kVariabilityLayout}};
};

TEST_F(ItemVariability, LinksMarksRulesAndGeneratedFilesMakeAnItemVariable) {
    // The indices follow the order of the top items in the layout. The two frames inside the group
    // are not among them and are reached through Child.
    const UIDRef group = doc.Item(0), qxw = doc.Item(1), plotwisp = doc.Item(2), shortName = doc.Item(3),
                 plain = doc.Item(4), first = doc.Item(5), second = doc.Item(6);
    struct Row {
        const char* what;
        UIDRef item;
        int16_t variable;
    };
    // The row's text goes into the failure message, because the rows share one line and its number
    // would not tell which case failed.
    const auto check = [](std::initializer_list<Row> rows) {
        for (const Row& row : rows) EXPECT_EQ(Variable(row.item), row.variable) << row.what;
    };
    // Nothing is linked or marked yet, so a file name is what makes an item variable here. The
    // plotwis name is one letter short, and the name of its folder does not count.
    check({{"a group of plain frames", group, 0},
           {"a file whose name begins with qXw", qxw, 1},
           {"a file whose name begins with PLOTWISP", plotwisp, 1},
           {"a file named plotwis, in a folder named qxw", shortName, 0},
           {"a plain frame", plain, 0},
           {"a text frame whose thread carries no link", first, 0},
           {"no item", UIDRef::gNull, 0}});

    Link(group);
    EXPECT_EQ(Variable(group), 1) << "a group's own link";
    // A null block of length 0 removes the link. It has to go before the next step, or the group
    // would be variable by its own link and the member's link would prove nothing.
    ASSERT_EQ(SetItemAttachedData(group, kItemLevel, kAttachedVarLink, nullptr, 0, MergeModuleMode), 1);
    EXPECT_EQ(Variable(group), 0) << "its link removed";

    Link(Child(group, 1));
    Mark(plain);
    // The link goes on the second frame, so the first one can be variable just through the thread
    // they share.
    Link(second);
    check({{"a group with a linked frame", group, 1},
           {"a marked frame", plain, 1},
           {"the first frame of a thread whose second frame is linked", first, 1},
           {"the linked frame itself", second, 1}});

    // An item rule the module answers for, with the word at byte 584 at 0,
    // makes every item variable; with another word it makes none.
    auto rules = bustest::BusTestHost::Control(IID_IRULESMODULE);
    ASSERT_TRUE(rules);
    // The result is 0 in both rounds, so the word alone decides.
    for (const int32_t word : {0, 1}) {
        standin::ScriptedAnswer answer;
        answer.result = 0;
        answer.writes.push_back(standin::Write(standin::Target::kBehindRecord, 128, 584, word));
        ASSERT_TRUE(rules->SetAnswer(2001, answer));
        // The group's first frame has no link, mark or file of its own, so the rule is what makes
        // it variable: word 0 gives 1, and word 1 gives 0.
        EXPECT_EQ(Variable(Child(group, 0)), word == 0 ? 1 : 0) << "rule word " << word;
    }
}

}  // namespace
