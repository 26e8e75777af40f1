// The spread, page, section and master commands: what each does, that each
// is one undo step that puts the document back exactly, and that a refused
// command changes nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "IApplyMasterCmdData.h"
#include "IBoolData.h"
#include "IIntData.h"
#include "ILayoutDescription.h"
#include "IMasterSpread.h"
#include "IMasterSpreadList.h"
#include "IMasterSpreadUtils.h"
#include "INewMasterSpreadCmdData.h"
#include "INewSpreadCmdData.h"
#include "IOwnerPageUtils.h"
#include "IPageList.h"
#include "IPageMaster.h"
#include "ISectionCmdData.h"
#include "ISectionList.h"
#include "ISpread.h"
#include "ISpreadContentCmdData.h"
#include "ISpreadList.h"
#include "IStringData.h"
#include "ITransformUtils.h"
#include "LayoutTestSupport.h"

using hosttest::DocumentFixture;
using hosttest::Snapshot;
using hosttest::TestHost;
using layouttest::NoPlugIns;
using layouttest::ReadFixture;
using layouttest::Processor;
using layouttest::RunCommand;
using layouttest::Session;

namespace {

// Each test gets a fresh host and a fresh document from the same fixture: one page on the first
// spread, two on the second and one on the third, so PageAt(0) to PageAt(3) exist at the start. A
// test for one undo step takes Snapshot and Steps first, runs its command, checks the tree, then
// hands both to ExpectOneStep. Helpers that take an index depend on the document as it stands, so
// the order of commands in a test matters.
class PageCommands : public ::testing::Test {
protected:
    // Members are built in the order they are declared, not in the order written here, so host_
    // must stay declared above doc_ for the host to be up when the document is made.
    PageCommands() : host_(NoPlugIns()), doc_(DocumentFixture::Description{ReadFixture("three-spreads.json")}) {}

    IDataBase* DB() const { return doc_.DB(); }
    // The index is looked up again on each call, so the same index can name another spread after a
    // command. It must be in range, since the vector access does not check it.
    UID SpreadAt(int i) const { return host::layout::Spreads(DB())[static_cast<std::size_t>(i)]; }
    // Counts pages through the whole document, not within a spread: PageAt(2) is the second page
    // of the second spread until a command adds or removes pages before it. Keep the UID instead
    // where a test must follow one page.
    UID PageAt(int i) const { return host::layout::DocumentPages(DB())[static_cast<std::size_t>(i)]; }
    // Tests compare this count by difference, or with 0 where no command of theirs may have left a
    // step.
    int32_t Steps() const { return Processor()->GetUndoStepCount(DB()); }
    UIDList List(std::initializer_list<UID> uids) const {
        // The list is tied to this document's database, so the UIDs passed in must come from it
        // too.
        UIDList list(DB());
        for (UID uid : uids) list.Append(uid);
        return list;
    }
    std::string Description() const {
        std::string json;
        layouttest::Session<ILayoutDescription>()->WriteDescriptionText(doc_.Doc(), &json);
        return json;
    }
    // `change` made one undo step; undoing it gives `before` back exactly,
    // redoing it gives what it made.
    void ExpectOneStep(const std::map<uint32_t, host::ObjectState>& before, int32_t stepsBefore) {
        // Call this straight after the command under test. A further command in between would
        // raise the count by more than one, and the Undo below would take back that command
        // instead.
        EXPECT_EQ(Steps(), stepsBefore + 1);
        const auto after = Snapshot(DB());
        // Without this check a command that answers success but changes nothing could pass the
        // comparisons below, because both snapshots would be equal anyway.
        EXPECT_NE(after, before);
        // A failed ASSERT leaves this helper but not the test that called it, so the test's later
        // lines still run.
        ASSERT_TRUE(Processor()->Undo(DB()));
        EXPECT_EQ(Snapshot(DB()), before);
        ASSERT_TRUE(Processor()->Redo(DB()));
        // The document is left with the change redone. A test that wants the old state back has to
        // undo once more, as the section and master tests do.
        EXPECT_EQ(Snapshot(DB()), after);
    }

    // Declared first and so destroyed last: the error code is cleared after the document and the
    // host have gone, and an error set by a failing test does not reach the next one.
    layouttest::ClearErrorOnExit clear_;
    TestHost host_;
    DocumentFixture doc_;
};

TEST_F(PageCommands, DuplicateSpreadCopiesPagesMastersItemsAndOverridesAsOneStep) {
    const auto before = Snapshot(DB());
    const int32_t steps = Steps();
    UIDList copies;
    // The empty braces stand for no fill function, as the command needs nothing but its item list.
    // That list is read back after processing and then names the new spread.
    ASSERT_EQ(RunCommand(kDuplicateSpreadCmdBoss, List({SpreadAt(1)}), {}, &copies), 0);
    ASSERT_EQ(copies.Length(), 1);
    const UID copy = copies.At(0);
    ASSERT_EQ(host::layout::Spreads(DB()).size(), 4u);
    // The copy goes to the end, not next to its original: the second of three spreads was copied,
    // and the copy stands at index 3 of 4.
    EXPECT_EQ(SpreadAt(3), copy);
    const std::vector<UID> pages = host::layout::PagesOf(DB(), copy);
    ASSERT_EQ(pages.size(), 2u);
    const std::vector<UID> items = host::layout::SpreadItems(DB(), copy);
    const std::vector<UID> originals = host::layout::SpreadItems(DB(), SpreadAt(1));
    ASSERT_EQ(items.size(), originals.size());
    // Pairing by index relies on SpreadItems giving a copy's items in the same order as the
    // originals'.
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_NE(items[i], originals[i]);
        // Bounds are compared in the space of each item's own spread, so they match although the
        // two spreads lie in different places.
        EXPECT_EQ(host::layout::SpreadBounds(DB(), items[i]), host::layout::SpreadBounds(DB(), originals[i]));
        // The parents themselves are different objects, because each spread has its own layers.
        // What must agree is the document layer they belong to.
        EXPECT_EQ(host::layout::DocLayerOf(DB(), host::layout::Parent(DB(), items[i])),
                  host::layout::DocLayerOf(DB(), host::layout::Parent(DB(), originals[i])));
    }
    // The copy's right page overrides the same master item, with its own copy.
    InterfacePtr<IPageMaster> original(InstantiateAs<IPageMaster>(UIDRef(DB(), PageAt(2))));
    InterfacePtr<IPageMaster> copied(InstantiateAs<IPageMaster>(UIDRef(DB(), pages[1])));
    ASSERT_EQ(copied->GetOverrideCount(), 1);
    EXPECT_EQ(copied->GetNthOverriddenItem(0), original->GetNthOverriddenItem(0));
    // The overridden item lives on the master and is shared by both pages, but the override must
    // be the item on the copied spread. An entry still pointing at originals[1] would fail here.
    EXPECT_EQ(copied->GetNthOverride(0), items[1]);
    EXPECT_EQ(copied->GetMasterSpreadUID(), original->GetMasterSpreadUID());
    ExpectOneStep(before, steps);
}

TEST_F(PageCommands, DeletePagesTakesItsItemsRepairsSectionsAndUndoesAsOneStep) {
    const auto before = Snapshot(DB());
    const int32_t steps = Steps();
    // The second spread's left page, with the items whose owner it is.
    const UID page = PageAt(1);
    // Taken before the deletion, because the checks below need the UIDs of items that will no
    // longer be found on the spread.
    const std::vector<UID> items = host::layout::SpreadItems(DB(), SpreadAt(1));
    ASSERT_EQ(items.size(), 2u);
    ASSERT_EQ(host::layout::OwnerPage(DB(), items[0]), page);  // the background: over both pages, owned by the first
    ASSERT_EQ(RunCommand(kDeletePageCmdBoss, List({page}),
                  [](ICommand* cmd) { InterfacePtr<IBoolData>(cmd, IID_IBOOLDATA)->Set(true); }),
              0);
    EXPECT_FALSE(DB()->IsValidUID(page));
    // The background lies over both pages, yet it goes with the deleted one: ownership decides,
    // not overlap. The folio belongs to the other page and stays.
    EXPECT_FALSE(DB()->IsValidUID(items[0]));
    EXPECT_TRUE(DB()->IsValidUID(items[1]));
    // The right page closed up to x = 0, and its folio with it.
    EXPECT_EQ(host::layout::SpreadBounds(DB(), items[1]), PMRect(38, 740, 188, 760));
    // PageAt now counts without the deleted page: index 1 is the former right page and index 2 is
    // the third spread's page, which was index 3.
    EXPECT_EQ(host::layout::OwnerPage(DB(), items[1]), PageAt(1));
    InterfacePtr<IPageList> list(InstantiateAs<IPageList>(doc_.Doc()));
    EXPECT_EQ(list->GetPageCount(), 3);
    // The second section started at the old page 3, now page 2.
    InterfacePtr<ISectionList> sections(InstantiateAs<ISectionList>(doc_.Doc()));
    // No section is lost, since the deleted page did not start one. The second section still
    // starts at the same page, which has moved down by one index.
    ASSERT_EQ(sections->GetSectionCount(), 2);
    EXPECT_EQ(sections->GetSectionOfPage(PageAt(2)), 1);
    EXPECT_EQ(list->GetPageString(PageAt(2), 1, 0, 1).GetUTF8String(), "Bx");
    ExpectOneStep(before, steps);
}

// The pages of a spread and where they stand are kept between changes: each
// answer is asked for once before a change, so a kept one that the change
// did not drop would show.
TEST_F(PageCommands, PagesTheirPlacesAndItemOwnersFollowEachPageAndItemChangeItsUndoAndRedo) {
    // The test holds on to UIDs from here on, because the index of a page changes with nearly
    // every step below.
    const UID spread = SpreadAt(0);
    const UID first = PageAt(0);
    const UID next = PageAt(1);  // the next spread's first page
    // Right of the one page, where a second page will stand.
    const UIDRef item = layouttest::NewItem(UIDRef(DB(), spread), PMRect(700, 100, 800, 200));
    ASSERT_TRUE(item.GetUID().IsValid());
    InterfacePtr<ISpread> s(InstantiateAs<ISpread>(UIDRef(DB(), spread)));
    InterfacePtr<IPageList> list(InstantiateAs<IPageList>(doc_.Doc()));
    // The item spans x 700 to 800 and the single page ends at 612, so no page holds it and its
    // owner is the spread itself. The label passed in is added to a failure message, which tells
    // the calls apart.
    const auto expectOnePage = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(host::layout::PagesOf(DB(), spread), std::vector<UID>{first});
        EXPECT_EQ(s->GetNumPages(), 1);
        EXPECT_EQ(host::layout::PathBox(DB(), spread), PMRect(0, 0, 612, 792));
        EXPECT_EQ(host::layout::OwnerPage(DB(), item.GetUID()), spread);  // on the pasteboard
        EXPECT_TRUE(host::layout::PagesOfItem(DB(), item.GetUID()).empty());
        EXPECT_EQ(list->GetPageIndex(next), 1);
    };
    // The second page stands from x 612 to 1224 and now covers the item at 700 to 800, so the item
    // gets an owner without having been touched. The next spread's first page moves from index 1
    // to 2.
    const auto expectTwoPages = [&](const char* when) {
        SCOPED_TRACE(when);
        const std::vector<UID> pages = host::layout::PagesOf(DB(), spread);
        // The ASSERT guards the pages[1] reads below. It leaves this lambda and not the whole
        // test.
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_EQ(pages[0], first);
        EXPECT_EQ(s->GetNumPages(), 2);
        EXPECT_EQ(host::layout::PathBox(DB(), spread), PMRect(0, 0, 1224, 792));
        EXPECT_EQ(host::layout::InnerToSpread(DB(), pages[1]).TX(), 612);
        EXPECT_EQ(host::layout::SpreadBounds(DB(), pages[1]), PMRect(612, 0, 1224, 792));
        EXPECT_EQ(host::layout::OwnerPage(DB(), item.GetUID()), pages[1]);
        EXPECT_EQ(host::layout::PagesOfItem(DB(), item.GetUID()), std::vector<UID>{pages[1]});
        EXPECT_EQ(list->GetPageIndex(pages[1]), 1);
        EXPECT_EQ(list->GetPageIndex(next), 2);
    };
    expectOnePage("before");
    ASSERT_EQ(RunCommand(kNewPagesCmdBoss, List({spread})), 0);
    expectTwoPages("a page added");
    ASSERT_TRUE(Processor()->Undo(DB()));
    expectOnePage("undone");
    ASSERT_TRUE(Processor()->Redo(DB()));
    expectTwoPages("redone");

    // Where an item stands follows the item: moved, undone; and a group,
    // whose bounds are its members', follows a member moved in it.
    const UID second = host::layout::PagesOf(DB(), spread)[1];
    auto transforms = Session<ITransformUtils>();
    // 700 - 650 = 50 and 800 - 650 = 150, which puts the item on the first page, between 0 and
    // 612.
    ASSERT_EQ(transforms->MoveItems(UIDList(item), PMPoint(-650, 0)), 0);
    EXPECT_EQ(host::layout::OwnerPage(DB(), item.GetUID()), first);
    EXPECT_EQ(host::layout::PagesOfItem(DB(), item.GetUID()), std::vector<UID>{first});
    ASSERT_TRUE(Processor()->Undo(DB()));
    EXPECT_EQ(host::layout::OwnerPage(DB(), item.GetUID()), second);
    // At x 900 to 950 the partner starts on the second page, like the item, so the group made of
    // them does too.
    const UIDRef partner = layouttest::NewItem(UIDRef(DB(), spread), PMRect(900, 100, 950, 200));
    UIDList members(DB());
    members.Append(item.GetUID());
    members.Append(partner.GetUID());
    UIDList grouped;
    // The item list after the command holds the new group, not the members that were passed in.
    ASSERT_EQ(RunCommand(kGroupCmdBoss, members, {}, &grouped), 0);
    const UID group = grouped.At(0);
    EXPECT_EQ(host::layout::OwnerPage(DB(), group), second);
    EXPECT_EQ(host::layout::OwnerPage(DB(), partner.GetUID()), second);
    ASSERT_EQ(transforms->MoveItems(UIDList(item), PMPoint(-650, 0)), 0);
    // 900 - 850 = 50, so both members are now on the first page. After the first move alone the
    // group would still reach from 50 to 950 across both pages, which is why its owner is checked
    // after the second.
    ASSERT_EQ(transforms->MoveItems(UIDList(partner), PMPoint(-850, 0)), 0);
    EXPECT_EQ(host::layout::OwnerPage(DB(), group), first);
    EXPECT_EQ(host::layout::PagesOfItem(DB(), partner.GetUID()), std::vector<UID>{first});
    // Each move was its own step, so two undos bring both members back and a third, further down,
    // takes the group apart.
    ASSERT_TRUE(Processor()->Undo(DB()));
    ASSERT_TRUE(Processor()->Undo(DB()));
    EXPECT_EQ(host::layout::OwnerPage(DB(), group), second);
    ASSERT_TRUE(Processor()->Undo(DB()));  // the group
    EXPECT_EQ(host::layout::OwnerPage(DB(), item.GetUID()), second);

    // A spread put in front moves every page on by its pages.
    ASSERT_EQ(RunCommand(kNewSpreadCmdBoss, UIDList(doc_.Doc()),
                  [](ICommand* cmd) { InterfacePtr<INewSpreadCmdData>(cmd, IID_INEWSPREADCMDDATA)->Set(2, 0); }),
              0);
    // The two pages of the new front spread push `first` from 0 to 2 and `next` from 2 to 4.
    EXPECT_EQ(list->GetPageIndex(first), 2);
    EXPECT_EQ(list->GetPageIndex(next), 4);
    ASSERT_TRUE(Processor()->Undo(DB()));
    EXPECT_EQ(list->GetPageIndex(first), 0);
    EXPECT_EQ(list->GetPageIndex(next), 2);

    // The page is named by the UID kept from the start. Deleting the left page makes the one added
    // earlier the spread's sole page.
    ASSERT_EQ(RunCommand(kDeletePageCmdBoss, List({first}),
                  [](ICommand* cmd) { InterfacePtr<IBoolData>(cmd, IID_IBOOLDATA)->Set(true); }),
              0);
    // The added page closed up to x = 0, its items with it.
    EXPECT_EQ(host::layout::PathBox(DB(), spread), PMRect(0, 0, 612, 792));
    EXPECT_EQ(host::layout::InnerToSpread(DB(), second).TX(), 0);
    // The item moved with its page by the width of the deleted one: 700 - 612 = 88 and 800 - 612 =
    // 188. In the same way the partner goes from 900 to 288.
    EXPECT_EQ(host::layout::SpreadBounds(DB(), item.GetUID()), PMRect(88, 100, 188, 200));
    // The owner stays the same page although the item now has coordinates where the deleted page
    // used to be. An answer worked out from old page places would be wrong here.
    EXPECT_EQ(host::layout::OwnerPage(DB(), item.GetUID()), second);
    EXPECT_EQ(host::layout::SpreadBounds(DB(), partner.GetUID()), PMRect(288, 100, 338, 200));
    EXPECT_EQ(host::layout::OwnerPage(DB(), partner.GetUID()), second);
}

TEST_F(PageCommands, DeletingTheLastPagesOfASpreadDeletesTheSpreadAndEverythingOnIt) {
    const UID spread = SpreadAt(2);
    // Collected first, because the spread can no longer be asked once it has been deleted.
    const std::vector<UID> owned = host::layout::OwnedObjects(DB(), spread);
    // The third spread has this one page, so no page would be left on it and the spread goes too.
    ASSERT_EQ(RunCommand(kDeletePageCmdBoss, List({PageAt(3)})), 0);
    EXPECT_EQ(host::layout::Spreads(DB()).size(), 2u);
    for (UID uid : owned) EXPECT_FALSE(DB()->IsValidUID(uid));
    // The section that started there is gone; the first stays.
    InterfacePtr<ISectionList> sections(InstantiateAs<ISectionList>(doc_.Doc()));
    EXPECT_EQ(sections->GetSectionCount(), 1);
}

TEST_F(PageCommands, RefusedPageCommandsChangeNothing) {
    const auto before = Snapshot(DB());
    struct Case {
        const char* what;
        ClassID cls;
        UIDList items;
    };
    const std::vector<UID> all = host::layout::DocumentPages(DB());
    UIDList allPages(DB());
    for (UID page : all) allPages.Append(page);
    // The lists are built once, before any command runs. They stay valid through the loop because
    // a refused command must leave each object in place.
    const Case cases[] = {
        {"deleting every page", kDeletePageCmdBoss, allPages},
        {"deleting a page item as a page", kDeletePageCmdBoss, List({host::layout::SpreadItems(DB(), SpreadAt(0))[0]})},
        {"deleting every spread", kDeleteSpreadCmdBoss, List({SpreadAt(0), SpreadAt(1), SpreadAt(2)})},
        {"duplicating a page as a spread", kDuplicateSpreadCmdBoss, List({PageAt(0)})},
        {"deleting a spread with the item delete", kDeleteCmdBoss, List({SpreadAt(0)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A refusal answers 1. RunCommand answers -1 when the command could not be created, so
        // testing for exactly 1 also shows that each command exists and was processed.
        EXPECT_EQ(RunCommand(c.cls, c.items), 1);
        // Cleared after each case so that an error left by one refusal cannot affect the next
        // command.
        ClearGlobalErrorCode();
        EXPECT_EQ(Snapshot(DB()), before);
    }
    // A refused command must not leave an empty undo step either. The count starts at 0, as
    // loading the fixture makes no step.
    EXPECT_EQ(Steps(), 0);
}

TEST_F(PageCommands, ANewSectionRenumbersThePagesAfterItAsOneStep) {
    const auto before = Snapshot(DB());
    const int32_t steps = Steps();
    InterfacePtr<IPageList> list(InstantiateAs<IPageList>(doc_.Doc()));
    ASSERT_EQ(list->GetPageName(PageAt(1)).GetUTF8String(), "2");
    SectionSettings section;
    section.startPage = PageAt(1);
    // With automatic numbering off, startNumber applies: the page at index 1 becomes 5, shown as
    // V, and the one at index 2 becomes 6.
    section.autoNumber = false;
    section.startNumber = 5;
    section.style = kUpperRomanNumberingBoss;
    section.prefix = PMString(u"Part", PMString::kNoTranslate);
    ASSERT_EQ(RunCommand(kNewSectionCmdBoss, UIDList(doc_.Doc()),
                  [&](ICommand* cmd) { InterfacePtr<ISectionCmdData>(cmd, IID_ISECTIONCMDDATA)->Set(-1, section); }),
              0);
    InterfacePtr<ISectionList> sections(InstantiateAs<ISectionList>(doc_.Doc()));
    ASSERT_EQ(sections->GetSectionCount(), 3);
    EXPECT_EQ(list->GetPageName(PageAt(1)).GetUTF8String(), "V");  // the prefix is not included
    EXPECT_EQ(list->GetPageString(PageAt(1), 1, 0, 1).GetUTF8String(), "PartV");
    // The last argument decides the numerals: 1 gives the section's own style, as in "PartV", and
    // 0 gives plain digits, as in "Part6".
    EXPECT_EQ(list->GetPageString(PageAt(2), 1, 0, 0).GetUTF8String(), "Part6");
    // With the middle number set to 1 the answer is the place in the whole document, without
    // prefix: index 2 is the third page.
    EXPECT_EQ(list->GetPageString(PageAt(2), 1, 1, 1).GetUTF8String(), "3");
    EXPECT_EQ(sections->GetPageNumber(PageAt(2)), 6);
    EXPECT_EQ(list->GetPageName(PageAt(3)).GetUTF8String(), "Bx");  // the next section keeps its own numbers
    ExpectOneStep(before, steps);

    // A section continuing the numbering; the first section cannot go.
    ASSERT_TRUE(Processor()->Undo(DB()));
    // The settings are used again with startNumber still 5. That the page below gets number 3
    // shows that an automatically numbered section ignores it and counts on from the page before.
    section.autoNumber = true;
    section.startPage = PageAt(2);
    ASSERT_EQ(RunCommand(kNewSectionCmdBoss, UIDList(doc_.Doc()),
                  [&](ICommand* cmd) { InterfacePtr<ISectionCmdData>(cmd, IID_ISECTIONCMDDATA)->Set(-1, section); }),
              0);
    EXPECT_EQ(sections->GetPageNumber(PageAt(2)), 3);
    // Sections are numbered by where they start: the new one, at page index 2, comes between the
    // first and the one at index 3, so it is section 1.
    EXPECT_TRUE(sections->IsAutoNumbered(1));
    EXPECT_EQ(RunCommand(kDeleteSectionCmdBoss, UIDList(doc_.Doc()),
                  [&](ICommand* cmd) { InterfacePtr<ISectionCmdData>(cmd, IID_ISECTIONCMDDATA)->Set(0, section); }),
              1);
    ClearGlobalErrorCode();
    // The index passed to Set picks the section to delete. Section 1 is the one just added, so the
    // two from the fixture remain.
    ASSERT_EQ(RunCommand(kDeleteSectionCmdBoss, UIDList(doc_.Doc()),
                  [&](ICommand* cmd) { InterfacePtr<ISectionCmdData>(cmd, IID_ISECTIONCMDDATA)->Set(1, section); }),
              0);
    EXPECT_EQ(sections->GetSectionCount(), 2);
}

TEST_F(PageCommands, ApplyMasterAsOneStepAndByNameThroughTheSamePrimitive) {
    // A second master, based on the first.
    UIDList made;
    ASSERT_EQ(RunCommand(kNewMasterSpreadCmdBoss, UIDList(doc_.Doc()),
                  [&](ICommand* cmd) {
                      InterfacePtr<INewMasterSpreadCmdData> data(cmd, IID_INEWMASTERSPREADCMDDATA);
                      // The name comes before the prefix here, while the full name checked below
                      // puts the prefix first: "B" and "Cover" give "B-Cover". The 1 is the number
                      // of master pages.
                      data->Set(PMString(u"Cover", PMString::kNoTranslate), PMString(u"B", PMString::kNoTranslate), 1,
                                -1, host::layout::MasterSpreads(DB())[0]);
                  },
                  &made),
              0);
    const UID cover = made.At(0);
    InterfacePtr<IMasterSpread> naming(InstantiateAs<IMasterSpread>(UIDRef(DB(), cover)));
    EXPECT_EQ(naming->GetFullName().GetUTF8String(), "B-Cover");
    // The same full name again is refused.
    EXPECT_EQ(RunCommand(kNewMasterSpreadCmdBoss, UIDList(doc_.Doc()), [&](ICommand* cmd) {
                  InterfacePtr<INewMasterSpreadCmdData> data(cmd, IID_INEWMASTERSPREADCMDDATA);
                  // This one has no base master, unlike the first, and is refused all the same:
                  // the clash is in the full name alone.
                  data->Set(PMString(u"Cover", PMString::kNoTranslate), PMString(u"B", PMString::kNoTranslate), 1, -1,
                            kInvalidUID);
              }),
              1);
    ClearGlobalErrorCode();

    // Taken after the new master was made, so that the step under test is the applying and nothing
    // else.
    const auto before = Snapshot(DB());
    const int32_t steps = Steps();
    // The right page of the second spread holds an override of the old
    // master; applying another master takes the override away.
    const UID right = PageAt(2);
    InterfacePtr<IPageMaster> applied(InstantiateAs<IPageMaster>(UIDRef(DB(), right)));
    // Read before the command, since the page no longer lists the override afterwards and its UID
    // could not be found.
    const UID overriding = applied->GetNthOverride(0);
    ASSERT_EQ(RunCommand(kApplyMasterCmdBoss, List({PageAt(1), right}),
                  [&](ICommand* cmd) {
                      InterfacePtr<IApplyMasterCmdData>(cmd, IID_IAPPLYMASTERCMDDATA)
                          ->Set(UIDRef(DB(), cover), IApplyMasterCmdData::kRemoveOverrides);
                  }),
              0);
    EXPECT_EQ(applied->GetMasterSpreadUID(), cover);
    EXPECT_EQ(applied->GetMasterPageIndex(), 0);  // one master page: both pages show it
    EXPECT_EQ(applied->GetOverrideCount(), 0);
    EXPECT_FALSE(DB()->IsValidUID(overriding));
    ExpectOneStep(before, steps);

    // By name: "none" for an empty name; an unknown name is refused.
    ASSERT_TRUE(Processor()->Undo(DB()));
    // Sets the name and the override policy on the command and passes back its result, so that
    // refusals can be tested with the same call.
    auto byName = [&](const char16_t* name, int32_t policy) {
        return RunCommand(kApplyMasterByNameCmdBoss, List({right}), [&](ICommand* cmd) {
            InterfacePtr<IStringData>(cmd, IID_ISTRINGDATA)->Set(PMString(name, PMString::kNoTranslate));
            InterfacePtr<IIntData>(cmd, IID_IINTDATA)->Set(policy);
        });
    };
    EXPECT_EQ(byName(u"Q-Nothing", 1), 1);
    ClearGlobalErrorCode();
    // The undo above brought the old master and its override back, so there is something to keep
    // here.
    ASSERT_EQ(byName(u"B-Cover", IApplyMasterCmdData::kKeepOverrides), 0);
    EXPECT_EQ(applied->GetMasterSpreadUID(), cover);
    // The counterpart of the first half, where the same master applied with kRemoveOverrides
    // deleted this item.
    EXPECT_TRUE(DB()->IsValidUID(overriding));  // kept, as an ordinary item
    ASSERT_EQ(byName(u"", 1), 0);
    EXPECT_FALSE(applied->GetMasterSpreadUID().IsValid());
}

TEST_F(PageCommands, MastersAndTheMasterItemTest) {
    auto masters = Session<IMasterSpreadUtils>();
    const UID a = host::layout::MasterSpreads(DB())[0];
    // The tests below pick items by index, so they depend on this order.
    const std::vector<UID> masterItems = host::layout::SpreadItems(DB(), a);  // band, left folio, right folio
    ASSERT_EQ(masterItems.size(), 3u);
    // Three of the four document pages show this master; the last page has none.
    EXPECT_EQ(masters->CountPagesUsing(UIDRef(DB(), a)), 3);
    // The right folio is overridden on page 2; page 0 shows the left master
    // page. The band spans both master pages.
    const UIDRef rightFolio(DB(), masterItems[2]);
    EXPECT_TRUE(masters->IsMasterItemHidden(rightFolio, PageAt(0)));   // another master page
    EXPECT_TRUE(masters->IsMasterItemHidden(rightFolio, PageAt(2)));   // overridden there
    // The left folio is on the master page that page 1 shows, and nothing overrides it there yet.
    // The same question is asked again after the override below and must then be answered the
    // other way.
    EXPECT_FALSE(masters->IsMasterItemHidden(UIDRef(DB(), masterItems[1]), PageAt(1)));
    EXPECT_FALSE(masters->IsMasterItemHidden(UIDRef(DB(), masterItems[0]), PageAt(2)));
    EXPECT_TRUE(masters->IsMasterItemHidden(UIDRef(DB(), masterItems[0]), PageAt(3)));  // page 3 has no master

    // Override everything shown on page 1 (the locked background layer's
    // band is skipped with the locked option).
    const auto before = Snapshot(DB());
    // The utility only makes the command; it has no effect until it is processed below. The two
    // options are combined in one argument.
    InterfacePtr<ICommand> cmd(masters->CreateOverrideCommand(
        List({PageAt(1)}), false, IMasterSpreadUtils::kHonourAllowOverride | IMasterSpreadUtils::kSkipLocked));
    ASSERT_TRUE(cmd);
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd), 0);
    InterfacePtr<IPageMaster> applied(InstantiateAs<IPageMaster>(UIDRef(DB(), PageAt(1))));
    // One override out of three master items: the band is skipped as locked, the right folio is on
    // the other master page, and the left folio remains.
    ASSERT_EQ(applied->GetOverrideCount(), 1);
    EXPECT_EQ(applied->GetNthOverriddenItem(0), masterItems[1]);
    const UID copy = applied->GetNthOverride(0);
    // Where the master page showed it: master page 0 and page 1 both start
    // at x = 0 of their spreads.
    EXPECT_EQ(host::layout::SpreadBounds(DB(), copy), PMRect(36, 740, 200, 760));
    // The override is an item of the document spread, not of the master.
    EXPECT_EQ(host::layout::SpreadOf(DB(), copy), SpreadAt(1));
    EXPECT_TRUE(masters->IsMasterItemHidden(UIDRef(DB(), masterItems[1]), PageAt(1)));
    ASSERT_TRUE(Processor()->Undo(DB()));
    EXPECT_EQ(Snapshot(DB()), before);

    // A derived master comes before its base; its base is its related master.
    UIDList made;
    ASSERT_EQ(RunCommand(kNewMasterSpreadCmdBoss, UIDList(doc_.Doc()),
                  [&](ICommand* c) {
                      // The last argument is the base master, which makes the new one derived from
                      // it.
                      InterfacePtr<INewMasterSpreadCmdData>(c, IID_INEWMASTERSPREADCMDDATA)
                          ->Set(PMString(u"Child", PMString::kNoTranslate), PMString(u"C", PMString::kNoTranslate), 2, -1, a);
                  },
                  &made),
              0);
    UIDList ordered;
    masters->GetOrderedMasterList(DB(), &ordered);
    // Creation order would put the base first, so the derived master in front shows that the list
    // is sorted by dependence.
    EXPECT_EQ(ordered.At(0), made.At(0));
    EXPECT_EQ(ordered.At(1), a);
    EXPECT_TRUE(masters->IsBasedOn(made.GetRef(0), a));
    // The relation has a direction: the base is not based on its derived master.
    EXPECT_FALSE(masters->IsBasedOn(UIDRef(DB(), a), made.At(0)));
    UIDList related;
    masters->GetRelatedMasters(DB(), made.At(0), &related);
    EXPECT_EQ(related.Length(), 1);
    EXPECT_EQ(related.At(0), a);
}

TEST_F(PageCommands, NewSpreadsTakeTheirNeighboursMasterAndSize) {
    UIDList made;
    ASSERT_EQ(RunCommand(kNewSpreadAfterLastCmdBoss, UIDList(doc_.Doc()), {}, &made), 0);
    ASSERT_EQ(host::layout::Spreads(DB()).size(), 4u);
    EXPECT_EQ(SpreadAt(3), made.At(0));
    // Set asks for two pages, at spread index 1, each 300 wide and 400 high. The spread that stood
    // there moves on by one.
    ASSERT_EQ(RunCommand(kNewSpreadCmdBoss, UIDList(doc_.Doc()),
                  [](ICommand* cmd) { InterfacePtr<INewSpreadCmdData>(cmd, IID_INEWSPREADCMDDATA)->Set(2, 1, 300, 400); },
                  &made),
              0);
    EXPECT_EQ(SpreadAt(1), made.At(0));
    const std::vector<UID> pages = host::layout::PagesOf(DB(), made.At(0));
    ASSERT_EQ(pages.size(), 2u);
    // PathBox is in the page's own space, so it starts at 0, 0 even for the second page of a
    // spread.
    EXPECT_EQ(host::layout::PathBox(DB(), pages[1]), PMRect(0, 0, 300, 400));
    InterfacePtr<IPageMaster> applied(InstantiateAs<IPageMaster>(UIDRef(DB(), pages[1])));
    EXPECT_EQ(applied->GetMasterSpreadUID(), host::layout::MasterSpreads(DB())[0]);  // the page before it had A
    // The second page of the new spread shows the second master page, not the first one repeated.
    EXPECT_EQ(applied->GetMasterPageIndex(), 1);
    // One more page on that spread, like its neighbour.
    ASSERT_EQ(RunCommand(kNewPagesCmdBoss, List({made.At(0)})), 0);
    EXPECT_EQ(host::layout::PagesOf(DB(), made.At(0)).size(), 3u);
    // The added page takes 300 by 400 from its neighbours on the spread, not the 612 by 792 of the
    // document's first page.
    EXPECT_EQ(host::layout::PathBox(DB(), host::layout::PagesOf(DB(), made.At(0))[2]), PMRect(0, 0, 300, 400));
    // Out of range: refused.
    EXPECT_EQ(RunCommand(kNewSpreadCmdBoss, UIDList(doc_.Doc()),
                  [](ICommand* cmd) { InterfacePtr<INewSpreadCmdData>(cmd, IID_INEWSPREADCMDDATA)->Set(0, -1); }),
              1);
    // What was refused above is the page count of 0; a position of -1 is accepted with two pages
    // in the next test.
    ClearGlobalErrorCode();
}

TEST_F(PageCommands, SpreadContentMovesOntoAMasterAndTheCopySpreadGoes) {
    // The way a pre-rendered copy is brought back: a new spread showing the
    // master, the content moved onto the master, the copy deleted.
    const UID master = host::layout::MasterSpreads(DB())[0];
    UIDList made;
    ASSERT_EQ(RunCommand(kNewSpreadCmdBoss, UIDList(doc_.Doc()),
                  [](ICommand* cmd) { InterfacePtr<INewSpreadCmdData>(cmd, IID_INEWSPREADCMDDATA)->Set(2, -1); }, &made),
              0);
    const UID copy = made.At(0);
    // At x 700 the frame is right of the first page, so the position check after the move covers
    // more than an item near the origin.
    const UIDRef frame = layouttest::NewItem(UIDRef(DB(), copy), PMRect(700, 10, 800, 60));
    // The item list names just the document. The spread to empty and the one to fill go through
    // the command's data, in that order.
    ASSERT_EQ(RunCommand(kMoveSpreadContentCmdBoss, UIDList(doc_.Doc()),
                  [&](ICommand* cmd) {
                      InterfacePtr<ISpreadContentCmdData>(cmd, IID_ISPREADCONTENTCMDDATA)
                          ->Set(UIDRef(DB(), copy), UIDRef(DB(), master));
                  }),
              0);
    // The frame is found on the master under the UID it had before: it was moved, not copied.
    EXPECT_EQ(host::layout::SpreadOf(DB(), frame.GetUID()), master);
    EXPECT_EQ(host::layout::SpreadBounds(DB(), frame.GetUID()), PMRect(700, 10, 800, 60));
    // Must come after the move, because a deleted spread takes whatever is still on it along.
    ASSERT_EQ(RunCommand(kDeleteSpreadCmdBoss, List({copy})), 0);
    EXPECT_FALSE(DB()->IsValidUID(copy));
    // The frame outlives the spread it was made on, which shows that nothing of it still belonged
    // there.
    EXPECT_TRUE(frame.ExistsInDB());
}

}  // namespace
