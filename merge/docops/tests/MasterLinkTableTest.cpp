// The master link table: a master's own links, those it shows of the
// master it is based on, and the answers for masters it does not hold.
#include <gtest/gtest.h>

#include "IDocument.h"
#include "IMasterSpreadList.h"
#include "ISpread.h"
#include "docops/documents/MasterLinkTable.h"
#include "links/tests/DataTagSupport.h"

namespace datatagtest {
namespace {

// "A" carries a link on its second item; "B" is based on "A"; "C" and "D"
// carry none.
constexpr const char* kMasterPages = R"({
  "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
  "masters": [
    {"prefix": "A", "name": "Master", "pages": [{"size": [612, 792]}], "items": [
      {"type": "frame", "content": "graphic", "bounds": [10, 10, 100, 100]},
      {"type": "frame", "content": "graphic", "bounds": [200, 10, 300, 100]}]},
    {"prefix": "B", "name": "Child", "basedOn": "A-Master", "pages": [{"size": [612, 792]}], "items": [
      {"type": "frame", "content": "graphic", "bounds": [10, 10, 100, 100]}]},
    {"prefix": "C", "name": "Plain", "pages": [{"size": [612, 792]}], "items": [
      {"type": "frame", "content": "graphic", "bounds": [10, 10, 100, 100]}]},
    {"prefix": "D", "name": "Empty", "pages": [{"size": [612, 792]}]}],
  "spreads": [{"pages": [{"size": [612, 792], "master": "B-Child"}]}]})";

// Opens a document with four masters and looks up flags in a table built from it. Masters are
// addressed by their position in kMasterPages, so 0 is "A" and 3 is "D".
class MasterLinkTableTest : public ::testing::Test {
protected:
    UID Master(int32_t index) const {
        InterfacePtr<IMasterSpreadList> masters(InstantiateAs<IMasterSpreadList>(doc.Doc()));
        return masters ? masters->GetNthMasterSpreadUID(index) : kInvalidUID;
    }
    // The item at a position on the master's first page, or a null reference when the page has
    // fewer items.
    UIDRef MasterItem(int32_t master, int32_t index) const {
        InterfacePtr<ISpread> spread(InstantiateAs<ISpread>(UIDRef(doc.DB(), Master(master))));
        UIDList items(doc.DB());
        if (spread) spread->GetItemsOnPage(0, &items, false);
        return index < items.Length() ? items.GetRef(index) : UIDRef::gNull;
    }

    // Declared before the document: members are built in this order and destroyed in reverse, so
    // the host is there for the document's whole life.
    hosttest::TestHost host_{Options()};
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{kMasterPages}};
    MasterLinkTable table;
};

TEST_F(MasterLinkTableTest, AMasterIsLinkedByItsOwnItemsOrThoseOfTheMasterItIsBasedOn) {
    InterfacePtr<IVNCVDataTagManager> manager = Session<IVNCVDataTagManager>();
    // The link has to be set before the table is built, since the flag is looked up in the table
    // alone.
    ASSERT_EQ(manager->SetVarLinkData(MasterItem(0, 1), LinkBlock("key")), 0);
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
    // A real UID of the document that belongs to an item and not to a master.
    const UID unknown = doc.Item(0).GetUID();
    EXPECT_EQ(GetMasterLinkFlag(table, nullptr), 0);
    const UID first = Master(0);
    EXPECT_EQ(GetMasterLinkFlag(table, &first), 0) << "an empty table";
    EXPECT_EQ(BuildMasterLinkTable(document.get(), &table), 0);
    const struct {
        const char* what;
        UID master;
        int16_t flag;
    } cases[] = {
        {"its own link", Master(0), 1},
        {"based on a linked master", Master(1), 1},
        {"no link", Master(2), 0},
        {"no items", Master(3), 0},
        {"no master", unknown, 0},
    };
    // "B" has an item of its own without a link; its 1 comes only from "A", on which it is based.
    for (const auto& c : cases) EXPECT_EQ(GetMasterLinkFlag(table, &c.master), c.flag) << c.what;
    // A fresh table forgets the flags: the master that just answered 1 answers 0 again.
    table = {};
    EXPECT_EQ(GetMasterLinkFlag(table, &first), 0) << "emptied";
}

}  // namespace
}  // namespace datatagtest
