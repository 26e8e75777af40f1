// The list-box helper over a real dialog's list box: adding at any index,
// unique renames, the two text searches, tags through moves and sorts, the
// kept selected position, and the empty answers without a list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "IControlView.h"
#include "IListBoxController.h"
#include "dialogs/BNXListBoxHelper.h"

namespace {

using toolkittest::WithTestPlugIn;

// kNoTranslate keeps the text from being looked up as a string key, so comparisons see the very
// characters given.
PMString PlainText(const char* text) { return PMString(text, PMString::kNoTranslate); }

class ListBoxHelper : public WithTestPlugIn {
protected:
    // Each test gets a new fixture and so a new dialog, and the exact name lists expected below
    // rely on the list starting empty.
    ListBoxHelper() : dialog_(NewDialog(kListDialogView)), list_(dialog_.get(), 0x1B9B00, kNameListWidget.Get(), 0) {}

    // Index -1 appends, so the elements stand in the order of the names given.
    void Fill(std::initializer_list<const char*> names) {
        for (const char* name : names) list_.AddElement(PlainText(name), kNameTextWidget, -1);
    }
    // Joins the texts in index order, so one comparison checks order, count and content together.
    // An empty list gives an empty string.
    std::string Names() {
        std::string out;
        for (int32_t i = 0; i < list_.GetElementCount(); ++i)
            out += (i ? "," : "") + list_.GetElementText(kNameTextWidget, i).GetUTF8String();
        return out;
    }

    // Must stay declared before list_. Members are initialized in declaration order, and list_
    // takes its pointer from dialog_.get(); destruction runs the other way, so the dialog outlives
    // the helper.
    InterfacePtr<IDialog> dialog_;
    BNXListBoxHelper list_;
};

TEST_F(ListBoxHelper, ElementsGoWhereTheIndexSaysAndRenamesStayUnique) {
    Fill({"b", "c"});
    list_.AddElement(PlainText("a"), kNameTextWidget, 0);
    list_.AddElement(PlainText("d"), kNameTextWidget, 3);   // at the count: appended
    list_.AddElement(PlainText("e"), kNameTextWidget, 99);  // past it: appended
    EXPECT_EQ(Names(), "a,b,c,d,e");
    // The last argument asks for unique texts. Element 1 shows b and element 2 shows c, so
    // renaming 1 to c is refused with -3 and changes nothing.
    EXPECT_EQ(list_.SetElementText(PlainText("c"), kNameTextWidget, 1, true), -3) << "another element shows c";
    EXPECT_EQ(list_.SetElementText(PlainText("b"), kNameTextWidget, 1, true), 0) << "its own text counts not";
    // Without the unique check the same rename succeeds, which leaves c at 1 and 2 for the
    // searches below.
    EXPECT_EQ(list_.SetElementText(PlainText("c"), kNameTextWidget, 1, false), 0);
    // An index past the five elements and an unknown text widget share the answer -2, apart from
    // the -3 of a duplicate.
    EXPECT_EQ(list_.SetElementText(PlainText("x"), kNameTextWidget, 7, false), -2);
    EXPECT_EQ(list_.SetElementText(PlainText("x"), WidgetID{0x7E60FF}, 0, false), -2);
    EXPECT_EQ(Names(), "a,c,c,d,e");
    // The two searches differ on duplicates: this one answers the first match, 1, the next one the
    // last match, 2, and the selection then stands at 2.
    EXPECT_EQ(list_.FindElementByText(kNameTextWidget, PlainText("c")), 1);
    EXPECT_EQ(list_.FindElementIndexByText(kNameTextWidget, PlainText("c"), false), 2) << "the later of two";
    EXPECT_EQ(list_.GetSelectedIndex(), 2);
    EXPECT_EQ(list_.FindElementByText(kNameTextWidget, PlainText("C")), -1) << "exact";
    list_.RemoveElementAt(0);
    // Index 9 is past the four elements left, so nothing is removed.
    list_.RemoveElementAt(9);
    EXPECT_EQ(Names(), "c,c,d,e");
}

TEST_F(ListBoxHelper, TagsFollowTheirElementsThroughMovesAndSorts) {
    Fill({"pear", "Apple", "fig", "apple"});
    // Only the addresses count as tags: &tags[i] belongs to the element that starts at i, wherever
    // it goes later.
    int tags[4] = {0, 1, 2, 3};
    for (int i = 0; i < 4; ++i) list_.SetElementTag(&tags[i], i);
    // Index 4 equals the count. Pear leaves 0 and the others close up, so pear lands at 3, and
    // both the selection and its tag are found there.
    list_.MoveElement(0, 4, true);  // past the end: last
    EXPECT_EQ(Names(), "Apple,fig,apple,pear");
    EXPECT_EQ(list_.GetSelectedIndex(), 3);
    EXPECT_EQ(list_.GetElementTag(3), &tags[0]);
    // Position 1 holds fig now and the lower-case apple after the sort, so an answer of 1 can't
    // come from following the element.
    list_.SelectElement(1, false);
    list_.SortElements(kNameTextWidget, true);
    EXPECT_EQ(Names(), "Apple,apple,fig,pear") << "case-insensitive, equal texts in their order";
    EXPECT_EQ(list_.GetSelectedIndex(), 1) << "the position, not the element";
    // The sorted order is Apple, apple, fig, pear, which started at 1, 3, 2 and 0.
    const int* expected[] = {&tags[1], &tags[3], &tags[2], &tags[0]};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list_.GetElementTag(i), expected[i]) << i;
    // Descending is no plain reversal, which would put apple before Apple. Equal texts keep their
    // order in both directions.
    list_.SortElements(kNameTextWidget, false);
    EXPECT_EQ(Names(), "pear,fig,Apple,apple");
    EXPECT_EQ(list_.GetElementTag(0), &tags[0]);
    // The icon child takes its picture; everything goes with RemoveAll.
    list_.SetElementChildRsrcID(RsrcID{20715}, kNameIconWidget, 2);
    EXPECT_EQ(list_.FindElementChildWidget(2, kNameIconWidget)->GetRsrcID(), RsrcID{20715});
    list_.RemoveAllElements();
    EXPECT_EQ(list_.GetElementCount(), 0);
    // Index 0 carried &tags[0] before the removal, so a tag left behind would show on the new
    // element.
    Fill({"new"});
    EXPECT_EQ(list_.GetElementTag(0), nullptr) << "the store was emptied with the list";
}

// The helper is built with no dialog, so no list can be found. Calls without a result just have to
// return, and the others answer null, 0, -1 or an empty string.
TEST(ListBoxHelperWithoutList, EveryCallAnswersItsEmptyValue) {
    BNXListBoxHelper none(nullptr, 0x1B9B00, 0x7E6070, 0);
    EXPECT_EQ(none.FindListBox(), nullptr);
    EXPECT_EQ(none.GetElementCount(), 0);
    none.AddElement(PlainText("a"), kNameTextWidget, -1);
    none.MoveElement(0, 1, true);
    none.SortElements(kNameTextWidget, true);
    none.SetElementTag(nullptr, 0);
    EXPECT_EQ(none.GetElementText(kNameTextWidget, 0), PMString());
    // The -1 for a missing list differs from the -2 for a bad index or widget and the -3 for a
    // duplicate.
    EXPECT_EQ(none.SetElementText(PlainText("a"), kNameTextWidget, 0, false), -1);
    EXPECT_EQ(none.FindElementByText(kNameTextWidget, PlainText("a")), -1);
    EXPECT_EQ(none.FindElementIndexByText(kNameTextWidget, PlainText("a"), true), -1);
    EXPECT_EQ(none.GetSelectedIndex(), -1);
    EXPECT_EQ(none.GetElementTag(0), nullptr);
    EXPECT_EQ(none.FindElementChildWidget(-1, kNameTextWidget), nullptr);
}

}  // namespace
