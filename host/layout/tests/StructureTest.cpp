// The layout tree of documents: what a new document holds, the kinds of
// page items and their parts, the hierarchy queries, the item walk of a
// spread with its visitor and layer mask.
#include <gtest/gtest.h>

#include <filesystem>

#include "IAnchorUtils.h"
#include "IAnchoredObjectUtils.h"
#include "ICurrentSpread.h"
#include "IDocFileHandler.h"
#include "IDocument.h"
#include "IDocumentUtils.h"
#include "IGeometryPrefs.h"
#include "IInlineData.h"
#include "ILayerUtils.h"
#include "IOwnerPageUtils.h"
#include "PersistUtils.h"
#include "SessionWorkspace.h"
#include "TestHome.h"
#include "IDocumentLayer.h"
#include "IFrameContentKind.h"
#include "IGraphicFrameData.h"
#include "IHierarchy.h"
#include "ILayerList.h"
#include "IMasterSpread.h"
#include "IMasterSpreadList.h"
#include "IPageItem.h"
#include "IPageItemTypeUtils.h"
#include "IPageList.h"
#include "IPageMaster.h"
#include "ISpread.h"
#include "ISpreadLayer.h"
#include "ISpreadList.h"
#include "ISwatchList.h"
#include "ITextFrameData.h"
#include "ItemManipulator.h"
#include "LayerMask.h"
#include "LayoutTestSupport.h"

using hosttest::DocumentFixture;
using hosttest::TestHost;
using layouttest::NewItem;
using host::layout::Held;
using layouttest::NoPlugIns;

namespace {

// Five pages, two to a spread.
NewDocumentSettings FivePagesInPairs() {
    NewDocumentSettings settings;
    // The odd count leaves the spreads with pages 0 and 1, 2 and 3, and 4 alone; the tests below
    // count on three spreads and on the last one having a single page.
    settings.pageCount = 5;
    settings.pagesPerSpread = 2;
    return settings;
}

// Reads a new document back through its lists and checks them against each other. The ASSERT lines
// guard counts that later lines index by, so a wrong count ends the test there.
TEST(Structure, ANewDocumentHasItsSpreadsPagesMasterLayersAndSwatches) {
    TestHost host(NoPlugIns());
    NewDocumentSettings settings = FivePagesInPairs();
    // The page size fixes the bounds expected below: the second page of a spread starts where the
    // first ends, at x = 500, and runs to 1000, so the two together span 0 to 1000.
    settings.pageWidth = 500;
    settings.pageHeight = 700;
    DocumentFixture doc(0, settings);
    IDataBase* db = doc.DB();

    InterfacePtr<ISpreadList> spreads(InstantiateAs<ISpreadList>(doc.Doc()));
    ASSERT_TRUE(spreads);
    ASSERT_EQ(spreads->GetSpreadCount(), 3);
    InterfacePtr<ISpread> last(spreads->QueryNthSpread(2));
    EXPECT_EQ(last->GetNumPages(), 1);
    InterfacePtr<ISpread> first(spreads->QueryNthSpread(0));
    ASSERT_EQ(first->GetNumPages(), 2);
    EXPECT_EQ(first->GetPageBounds(1), PMRect(500, 0, 1000, 700));
    EXPECT_EQ(first->GetPagesBounds(), PMRect(0, 0, 1000, 700));

    InterfacePtr<IPageList> pages(InstantiateAs<IPageList>(doc.Doc()));
    ASSERT_EQ(pages->GetPageCount(), 5);
    // Page indexes run through the whole document and not per spread: the one page of the last
    // spread is index 0 there but 2 + 2 + 0 = 4 in the list.
    EXPECT_EQ(pages->GetPageIndex(first->GetNthPageUID(1)), 1);
    for (int32_t n = 0; n < pages->GetPageCount(); ++n) EXPECT_EQ(pages->GetPageIndex(pages->GetNthPageUID(n)), n);
    EXPECT_EQ(pages->GetPageIndex(last->GetNthPageUID(0)), 4);
    EXPECT_EQ(pages->GetPageIndex(spreads->GetNthSpreadUID(0)), -1);

    InterfacePtr<ILayerList> layers(InstantiateAs<ILayerList>(doc.Doc()));
    ASSERT_EQ(layers->GetCount(), 2);
    InterfacePtr<IDocumentLayer> pagesLayer(layers->QueryNthLayer(0));
    EXPECT_TRUE(pagesLayer->IsPagesLayer());
    InterfacePtr<IDocumentLayer> layer1(layers->QueryNthLayer(1));
    EXPECT_EQ(layer1->GetName().GetUTF8String(), "Layer 1");
    // The pages layer stands first in the list, yet the active layer is the one after it, so new
    // items do not land among the pages.
    EXPECT_EQ(layers->GetActiveLayerUID(), layers->GetNthLayerUID(1));
    EXPECT_EQ(layers->FindByName(PMString(u"Layer 1")), layers->GetNthLayerUID(1));
    EXPECT_FALSE(layers->FindByName(PMString(u"")).IsValid());  // the pages layer has no name to find

    InterfacePtr<IMasterSpreadList> masters(InstantiateAs<IMasterSpreadList>(doc.Doc()));
    ASSERT_EQ(masters->GetMasterSpreadCount(), 1);
    const UID master = masters->GetNthMasterSpreadUID(0);
    InterfacePtr<IMasterSpread> naming(InstantiateAs<IMasterSpread>(UIDRef(db, master)));
    EXPECT_EQ(naming->GetFullName().GetUTF8String(), "A-Master");
    EXPECT_EQ(masters->FindMasterSpread(PMString(u"A-Master")), master);
    EXPECT_EQ(masters->FindMasterSpread(PMString(u"Master")), master);
    for (int32_t i = 0; i < 5; ++i) {
        InterfacePtr<IPageMaster> applied(InstantiateAs<IPageMaster>(UIDRef(db, pages->GetNthPageUID(i))));
        EXPECT_EQ(applied->GetMasterSpreadUID(), master);
        // A page takes the master page at its own place in the spread. Page 4 stands alone in the
        // third spread, so it gets 4 % 2 = 0, the first master page.
        EXPECT_EQ(applied->GetMasterPageIndex(), i % 2) << "page " << i;
    }

    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
    InterfacePtr<ISwatchList> swatches(InstantiateAs<ISwatchList>(document->GetDocWorkSpace()));
    for (const char* name : {"None", "Registration", "Paper", "Black", "Cyan", "Magenta", "Yellow"}) {
        EXPECT_TRUE(swatches->FindSwatch(PMString(name, PMString::kNoTranslate)).IsValid()) << name;
    }
    // Each spread has one spread layer per document layer, in the list's order.
    for (int32_t s = 0; s < 3; ++s) {
        InterfacePtr<IHierarchy> spread(InstantiateAs<IHierarchy>(UIDRef(db, spreads->GetNthSpreadUID(s))));
        ASSERT_EQ(spread->GetChildCount(), 2);
        // Child 1 of the spread belongs to entry 1 of the layer list, hence the same index on both
        // sides of the comparison.
        InterfacePtr<ISpreadLayer> sl(InstantiateAs<ISpreadLayer>(UIDRef(db, spread->GetChildUID(1))));
        EXPECT_EQ(sl->GetDocLayerUID(), layers->GetNthLayerUID(1));
        EXPECT_FALSE(sl->IsPagesLayer());
    }
    EXPECT_FALSE(db->IsModified());
}

// Makes items of several kinds and asks the frame data, the hierarchy, the type utilities and the
// page item's own kind about them; their answers must agree.
TEST(Structure, FramesAreTextOrGraphicFramesWithTheirContentAsFirstChild) {
    TestHost host(NoPlugIns());
    DocumentFixture doc;
    IDataBase* db = doc.DB();
    const UIDRef spread(db, host::layout::Spreads(db).front());
    const UIDRef text = NewItem(spread, PMRect(0, 0, 144, 144), IFrameContentKind::kText);
    const UIDRef graphic = NewItem(spread, PMRect(200, 0, 300, 100), IFrameContentKind::kGraphic);
    // Its parent is the graphic frame and not the spread, which makes it the frame's content and
    // puts it one level deeper than the other three items.
    const UIDRef picture = NewItem(graphic, PMRect(0, 0, 50, 50), IFrameContentKind::kGraphic, kImageItemBoss);
    const UIDRef shape = NewItem(spread, PMRect(0, 200, 10, 210), IFrameContentKind::kUnassigned);
    ASSERT_TRUE(text.ExistsInDB() && graphic.ExistsInDB() && picture.ExistsInDB() && shape.ExistsInDB());

    InterfacePtr<ITextFrameData> textData(InstantiateAs<ITextFrameData>(text));
    ASSERT_TRUE(textData->HasTextContent());
    const UID content = textData->GetTextContentUID();
    EXPECT_EQ(db->GetClass(content), kMultiColumnItemBoss);
    InterfacePtr<IHierarchy> textNode(InstantiateAs<IHierarchy>(text));
    // The same UID has to come back from the text frame data, from child 0 of the hierarchy and
    // from the graphic frame data, since a text frame answers to both frame interfaces.
    EXPECT_EQ(textNode->GetChildUID(0), content);
    InterfacePtr<IGraphicFrameData> textFrame(InstantiateAs<IGraphicFrameData>(text));
    EXPECT_TRUE(textFrame->IsGraphicFrame());
    EXPECT_EQ(textFrame->GetTextContentUID(), content);

    InterfacePtr<IGraphicFrameData> graphicFrame(InstantiateAs<IGraphicFrameData>(graphic));
    EXPECT_EQ(graphicFrame->GetTextContentUID(), kInvalidUID);
    EXPECT_EQ(graphicFrame->GetContentUID(), picture.GetUID());

    auto types = layouttest::Session<IPageItemTypeUtils>();
    EXPECT_TRUE(types->IsTextFrame(text));
    EXPECT_TRUE(types->HasTextContent(UIDRef(db, content)));
    EXPECT_FALSE(types->IsTextFrame(graphic));
    EXPECT_TRUE(types->IsGraphicFrame(graphic));
    EXPECT_TRUE(types->IsGraphicItem(graphic));
    EXPECT_TRUE(types->IsGraphicItem(picture));
    EXPECT_FALSE(types->IsGraphicItem(text));
    EXPECT_TRUE(types->IsEmptyFrame(shape));
    EXPECT_FALSE(types->IsEmptyFrame(graphic));
    EXPECT_TRUE(types->AreSiblings(text, graphic));
    EXPECT_FALSE(types->AreSiblings(text, picture));

    InterfacePtr<IPageItem> kind(InstantiateAs<IPageItem>(text));
    EXPECT_EQ(kind->GetKind(), IPageItem::kTextFrame);
    InterfacePtr<IPageItem> placed(InstantiateAs<IPageItem>(picture));
    EXPECT_EQ(placed->GetKind(), IPageItem::kPlacedContent);
    // The text content is no page item: a filtered descendant search skips it.
    InterfacePtr<IHierarchy> spreadNode(InstantiateAs<IHierarchy>(spread));
    UIDList found;
    spreadNode->GetDescendents(&found, IID_IPAGEITEM);
    // The four are text, graphic, picture and shape, so the search reaches nested items and does
    // not stop at the frames.
    EXPECT_EQ(found.Length(), 4);
    EXPECT_FALSE(found.Contains(content));
    EXPECT_TRUE(found.Contains(picture.GetUID()));

    InterfacePtr<IHierarchy> pictureNode(InstantiateAs<IHierarchy>(picture));
    // The picture is nested in a frame, yet its spread and spread layer are still found from it.
    // It is its own geometry owner and does not pass that question on to the frame around it.
    EXPECT_EQ(pictureNode->GetSpreadUID(), spread.GetUID());
    EXPECT_EQ(pictureNode->GetGeometryOwnerUID(), picture.GetUID());
    InterfacePtr<ISpreadLayer> layer(InstantiateAs<ISpreadLayer>(UIDRef(db, pictureNode->GetSpreadLayerUID())));
    ASSERT_TRUE(layer);
    EXPECT_FALSE(layer->IsPagesLayer());
}

// Collects what the walk visits; skips the members of groups it is told to.
class Collector : public ItemManipulator {
public:
    explicit Collector(bool intoGroups) : intoGroups_(intoGroups) {}
    // Returning 1 lets the walk go on into the item's members, 0 passes them over. Neither ends
    // the walk: after a page, which gets 0 in both modes, the following items are still visited.
    int32_t ManipulateItem(const UIDRef& item) override {
        visited.push_back(item.GetUID());
        return item.GetDataBase()->GetClass(item.GetUID()) == kPageBoss ? 0 : (intoGroups_ ? 1 : 0);
    }
    std::vector<UID> visited;

private:
    bool intoGroups_;
};

// Leaves out one document layer. The walk hands over a spread layer, so the comparison goes
// through GetDocLayerUID; skipped_ has to be the UID of a document layer and not of a spread
// layer.
class SkipLayer : public LayerMask {
public:
    explicit SkipLayer(UID skipped) : skipped_(skipped) {}
    int32_t IncludeLayer(ISpreadLayer* layer) override { return layer->GetDocLayerUID() == skipped_ ? 1 : 0; }

private:
    UID skipped_;
};

TEST(Structure, TheSpreadWalkVisitsLayersInOrderAndMembersOnlyWhenAsked) {
    TestHost host(NoPlugIns());
    DocumentFixture doc;
    IDataBase* db = doc.DB();
    const UID spreadUID = host::layout::Spreads(db).front();
    const UIDRef spread(db, spreadUID);
    const UIDRef a = NewItem(spread, PMRect(0, 0, 10, 10));
    const UIDRef b = NewItem(spread, PMRect(20, 0, 30, 10));
    UIDList grouped;
    UIDList both(db);
    both.Append(a.GetUID());
    both.Append(b.GetUID());
    ASSERT_EQ(layouttest::RunCommand(kGroupCmdBoss, both, {}, &grouped), 0);
    const UIDRef c = NewItem(spread, PMRect(40, 0, 50, 10));
    InterfacePtr<ISpread> s(InstantiateAs<ISpread>(spread));
    const std::vector<UID> pages = host::layout::PagesOf(db, spreadUID);

    Collector shallow(false);
    ASSERT_TRUE(s->WalkItems(&shallow, nullptr));
    // The page comes first because its layer is the first in the list, then the group, then c,
    // which was made after it; a and b do not appear.
    EXPECT_EQ(shallow.visited, (std::vector<UID>{pages[0], grouped.At(0), c.GetUID()}));
    Collector deep(true);
    ASSERT_TRUE(s->WalkItems(&deep, nullptr));
    // Members follow right after their group and before the next item.
    EXPECT_EQ(deep.visited, (std::vector<UID>{pages[0], grouped.At(0), a.GetUID(), b.GetUID(), c.GetUID()}));
    // A mask that answers 1 leaves its layer out.
    SkipLayer skipPages(host::layout::DocLayers(db).front());
    Collector masked(true);
    ASSERT_TRUE(s->WalkItems(&masked, &skipPages));
    // The five visits of the deep walk less the page make four, and the group moves to the front.
    // With a null mask, as in the walks above, no layer is left out.
    EXPECT_EQ(masked.visited.size(), 4u);
    EXPECT_EQ(masked.visited.front(), grouped.At(0));

    // Items on the page, and the page itself first when asked for.
    UIDList onPage;
    s->GetItemsOnPage(0, &onPage, true);
    // Three entries are the page, the group and c: the group counts as one item and its members
    // are not listed apart.
    EXPECT_EQ(onPage.Length(), 3);
    EXPECT_EQ(onPage.At(0), pages[0]);
}

TEST(Structure, PagesByIndexTheCurrentSpreadLayersOfItemsAndAnchors) {
    TestHost host(NoPlugIns());
    DocumentFixture doc(0, FivePagesInPairs());
    IDataBase* db = doc.DB();
    auto owners = layouttest::Session<IOwnerPageUtils>();
    int32_t spread = 0, page = 0;
    // Spread 0 holds indexes 0 and 1 and spread 1 holds 2 and 3, so index 3 is the second page of
    // the second spread.
    ASSERT_TRUE(owners->GetPageByIndex(db, 3, &spread, &page));
    EXPECT_EQ(spread, 1);
    EXPECT_EQ(page, 1);
    // Five pages end at index 4. On failure both outputs are set to -1, so values from the earlier
    // call cannot be mistaken for an answer.
    EXPECT_FALSE(owners->GetPageByIndex(db, 5, &spread, &page));
    EXPECT_EQ(spread, -1);
    EXPECT_EQ(page, -1);

    InterfacePtr<ICurrentSpread> current(InstantiateAs<ICurrentSpread>(doc.Doc()));
    const std::vector<UID> spreads = host::layout::Spreads(db);
    EXPECT_EQ(current->GetCurrentSpreadUID(), spreads[0]);
    EXPECT_TRUE(current->SetCurrentSpread(spreads[2]));
    EXPECT_EQ(current->GetCurrentSpreadUID(), spreads[2]);
    // A master spread cannot be made the current one; the call says so by returning false.
    EXPECT_FALSE(current->SetCurrentSpread(host::layout::MasterSpreads(db)[0]));

    auto layers = layouttest::Session<ILayerUtils>();
    const UIDRef frame = NewItem(UIDRef(db, spreads[1]), PMRect(0, 0, 50, 50), IFrameContentKind::kText);
    const UID layer = host::layout::ActiveLayer(db);
    EXPECT_EQ(layers->GetItemLayerUID(frame), layer);
    // The frame's parent is the spread layer of the active document layer, although the spread
    // itself was given as the place to create it.
    EXPECT_EQ(layers->GetActiveSpreadLayerUID(UIDRef(db, spreads[1])), host::layout::Parent(db, frame.GetUID()));
    EXPECT_TRUE(layers->IsOnOutputLayer(frame));

    // An item anchored in the frame's text: the anchor utilities step out.
    const UID holder = host::layout::AnchorItem(db, frame.GetUID(), 4, kInvalidUID);
    // The anchored item hangs below the holder that AnchorItem made at text index 4, not directly
    // below the frame; the calls below must find their way from it to the frame, its spread and
    // its page.
    const UIDRef anchored(db, host::layout::CreatePageItem(db, kSplineItemBoss, holder, -1, PMRect(0, 0, 5, 5)));
    EXPECT_EQ(layouttest::Session<IAnchorUtils>()->GetAnchoringItem(anchored), frame);
    EXPECT_EQ(layouttest::Session<IAnchorUtils>()->GetAnchoringItem(frame), UIDRef::gNull);
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(anchored));
    EXPECT_EQ(layouttest::Session<IAnchoredObjectUtils>()->GetAnchorFrame(node), frame);
    EXPECT_EQ(node->GetSpreadUID(), spreads[1]);
    EXPECT_EQ(owners->GetOwnerPageUID(anchored), host::layout::PagesOf(db, spreads[1])[0]);
    InterfacePtr<IInlineData> data(InstantiateAs<IInlineData>(UIDRef(db, holder)));
    EXPECT_EQ(data->GetAnchorIndex(), 4);

    // The preferred bounds are the session's, kept with its workspace.
    InterfacePtr<IGeometryPrefs> prefs(InstantiateAs<IGeometryPrefs>(GetSessionWorkspace()));
    ASSERT_TRUE(prefs);
    prefs->SetPreferredBounds(BoundsKind::kStroke);
    EXPECT_EQ(prefs->GetPreferredBounds(), BoundsKind::kStroke);
    prefs->SetPreferredBounds(BoundsKind(9));  // no such kind: unchanged
    EXPECT_EQ(prefs->GetPreferredBounds(), BoundsKind::kStroke);
    prefs->SetPreferredBounds(BoundsKind::kPath);
    EXPECT_EQ(prefs->GetPreferredBounds(), BoundsKind::kPath);
}

// Saves a document with a damaged hierarchy, opens it again and expects a refusal with a message.
TEST(Structure, ADocumentFileWhoseLayoutGoesRoundInCirclesIsRefused) {
    TestHost host(NoPlugIns());
    const auto folder = hosttest::TestHome::Current() / "layout";
    std::filesystem::create_directories(folder);
    const auto file = folder / "circle.indd";
    {
        // The inner scope destroys the fixture, the held node and the handler before the file is
        // opened below.
        DocumentFixture doc(2);
        // A frame made a child of itself, past the commands.
        Held<host::layout::HierarchyImpl> node(doc.DB(), doc.Item(0).GetUID(), IID_IHIERARCHY);
        node->InsertChild(doc.Item(1).GetUID(), -1);
        InterfacePtr<IDocumentUtils> utils = layouttest::Session<IDocumentUtils>();
        InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(doc.Doc()));
        ASSERT_EQ(handler->SaveAs(doc.Doc(), IDFile(file.string()), 0), 0);
    }
    InterfacePtr<IDocumentUtils> utils = layouttest::Session<IDocumentUtils>();
    UIDRef doc;
    // OpenDocument returns 1 for the failure, leaves doc null and keeps the reason for
    // GetLastErrorMessage.
    EXPECT_EQ(utils->OpenDocument(IDFile(file.string()), 0, false, &doc), 1);
    EXPECT_EQ(doc, UIDRef::gNull);
    const std::string message = utils->GetLastErrorMessage().GetUTF8String();
    // rfind with position 0 tests only whether the text starts this way; the part that names the
    // object is left open.
    EXPECT_EQ(message.rfind("\"circle.indd\" cannot be opened: the file is damaged: object ", 0), 0u) << message;
    // The expected failure must not stay behind in the global error code for tests that run after
    // this one.
    ClearGlobalErrorCode();
}

}  // namespace
