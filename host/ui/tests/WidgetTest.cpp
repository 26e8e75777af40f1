// The widget model: finding widgets, what their data interfaces keep and
// what they tell observers, drop-down and list-box selections that follow
// their items, and list elements built from their resource.
#include <vector>

#include "IBoolData.h"
#include "IControlView.h"
#include "IDropDownListController.h"
#include "IEditBoxAttributes.h"
#include "IEditBoxSelection.h"
#include "IIntData.h"
#include "IListBoxController.h"
#include "IListControlData.h"
#include "IObserver.h"
#include "IPanelControlData.h"
#include "IStringListControlData.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "ITextValue.h"
#include "ITreeViewController.h"
#include "ITriStateControlData.h"
#include "IWidgetParent.h"
#include "Implements.h"
#include "IntNodeID.h"
#include "UITestSupport.h"

namespace {

using uitest::UITest;

// Records what it hears.
class Listener : public Implements<IObserver> {
public:
    // One notification. The subject is not kept, so a record never holds a widget alive.
    struct Heard {
        MessageID change;
        ProtocolID protocol;
    };
    std::vector<Heard> heard;

    void Update(MessageID change, ISubject*, ProtocolID protocol, IPMUnknown*) override {
        // Appended as they arrive, so tests can check the order by index.
        heard.push_back({change, protocol});
    }
    // Left empty because the tests attach the listener themselves and the fixture's destructor
    // detaches it.
    void AutoAttach() override {}
    void AutoDetach() override {}
    // The same IID is passed when attaching and detaching.
    PMIID GetObserverIID() const override { return IID_IOBSERVER; }
};

// Works on the name dialog, which is created but not opened. Tests that need another dialog build
// their own and leave this one alone.
class Widgets : public UITest {
protected:
    // panel_ is queried from dialog_, so dialog_ must stay declared before it.
    Widgets() : dialog_(NewDialog(kNameDialogView)), panel_(dialog_, IID_IPANELCONTROLDATA) {}
    ~Widgets() override {
        // Runs before the members go, so the subjects are still alive. Detaching comes before the
        // release, or a subject could be left pointing at a deleted listener.
        for (auto& [subject, protocol] : attached_) subject->DetachObserver(listener_, protocol, IID_IOBSERVER);
        listener_->Release();
    }

    template <class T>
    InterfacePtr<T> Get(WidgetID id, PMIID iid) const {
        // Empty when the widget lacks the interface, so a test that calls through it relies on the
        // dialog's resource.
        return InterfacePtr<T>(panel_->FindWidget(id), iid);
    }
    void Listen(WidgetID id, PMIID protocol) {
        InterfacePtr<ISubject> subject(panel_->FindWidget(id), IID_ISUBJECT);
        // The protocol is the number of the data interface's IID, so a test names only the IID it
        // wants to hear about.
        subject->AttachObserver(listener_, ProtocolID{protocol.Get()}, IID_IOBSERVER);
        attached_.emplace_back(subject, ProtocolID{protocol.Get()});
    }

    InterfacePtr<IDialog> dialog_;
    InterfacePtr<IPanelControlData> panel_;
    // Starts with the one reference that the destructor releases.
    Listener* listener_ = new Listener;
    // Holds each subject until it is detached, including those of dialogs that are local to a test
    // and gone by then.
    std::vector<std::pair<InterfacePtr<ISubject>, ProtocolID>> attached_;
};

TEST_F(Widgets, FindWidgetSearchesNestedPanelsDownToTheDepthGiven) {
    ASSERT_TRUE(panel_->FindWidget(kChoiceWidget));                // inside the inner panel
    EXPECT_EQ(panel_->FindWidget(kChoiceWidget, 1), nullptr);     // the dialog's own widgets only
    // Depth 1 covers the dialog's own widgets and depth 2 adds those of the inner panel, where
    // this one sits.
    EXPECT_TRUE(panel_->FindWidget(kChoiceWidget, 2));
    EXPECT_EQ(panel_->FindWidget(WidgetID{0x7E5099}), nullptr);
    InterfacePtr<IWidgetParent> parent(panel_->FindWidget(kChoiceWidget), IID_IWIDGETPARENT);
    // The search upwards starts in the inner panel and has to pass it to reach the dialog.
    InterfacePtr<IDialog> found(static_cast<IDialog*>(parent->QueryParentFor(IID_IDIALOG)));
    EXPECT_EQ(found.get(), dialog_.get());
}

TEST_F(Widgets, APanelRefusesAWidgetThatAlreadyHasAPlaceOrHoldsThePanel) {
    IControlView* inner = panel_->FindWidget(WidgetID{0x7E5018});
    InterfacePtr<IPanelControlData> innerPanel(inner, IID_IPANELCONTROLDATA);
    EXPECT_FALSE(innerPanel->AddWidget(panel_->FindWidget(kBoxWidget)));  // already in the dialog
    InterfacePtr<IControlView> dialogView(dialog_, IID_ICONTROLVIEW);
    EXPECT_FALSE(innerPanel->AddWidget(dialogView));  // would hold its own parent
    const int32_t at = panel_->GetIndex(panel_->FindWidget(kBoxWidget));
    // A counted pointer, because the removal below takes the box out of the panel, which may have
    // held the last other reference.
    InterfacePtr<IControlView> box(panel_->FindWidget(kBoxWidget), IID_ICONTROLVIEW);
    panel_->RemoveWidget(at);
    EXPECT_TRUE(innerPanel->AddWidget(box, 0));  // free again, so it can move
    // Index 0 was asked for, so the box stands before the widgets already there.
    EXPECT_EQ(innerPanel->GetWidget(0), box.get());
}

TEST_F(Widgets, VisibilityFollowsThePanelsAbove) {
    IControlView* inner = panel_->FindWidget(WidgetID{0x7E5018});
    IControlView* choice = panel_->FindWidget(kChoiceWidget);
    EXPECT_TRUE(choice->IsVisible());
    inner->Hide();
    // The widget itself was never hidden; the answer takes in the panels above it, which is why
    // showing the inner panel is enough to bring it back.
    EXPECT_FALSE(choice->IsVisible());
    inner->Show();
    EXPECT_TRUE(choice->IsVisible());
}

TEST_F(Widgets, StatesNotifyTheirObserversEvenWhenUnchanged) {
    Listen(kBoxWidget, IID_ITRISTATECONTROLDATA);
    auto box = Get<ITriStateControlData>(kBoxWidget, IID_ITRISTATECONTROLDATA);
    box->Select();
    box->Select();
    // The third state has a message of its own, apart from those for on and off.
    box->SetState(ITriStateControlData::kUnknown);
    box->SetState(ITriStateControlData::kUnselected, true, false);  // no notification asked for
    // The box is already off after the silent change, yet this still notifies.
    box->Deselect();
    // Five calls less the silent one. Asserted first, because the lines below index the list.
    ASSERT_EQ(listener_->heard.size(), 4u);
    EXPECT_EQ(listener_->heard[0].change, kTrueStateMessage);
    EXPECT_EQ(listener_->heard[1].change, kTrueStateMessage);
    EXPECT_EQ(listener_->heard[2].change, kUnknownStateMessage);
    EXPECT_EQ(listener_->heard[3].change, kFalseStateMessage);
    EXPECT_EQ(listener_->heard[3].protocol, ProtocolID{IID_ITRISTATECONTROLDATA.Get()});
}

TEST_F(Widgets, RadioButtonsOfOnePanelExcludeEachOther) {
    InterfacePtr<IDialog> dialog = NewDialog(RsrcID{341});
    InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
    InterfacePtr<ITriStateControlData> first(panel->FindWidget(WidgetID{0x7E5043}), IID_ITRISTATECONTROLDATA);
    InterfacePtr<ITriStateControlData> second(panel->FindWidget(WidgetID{0x7E5044}), IID_ITRISTATECONTROLDATA);
    EXPECT_TRUE(first->IsSelected());
    second->Select();
    // Selecting the second clears the first without a call on it.
    EXPECT_FALSE(first->IsSelected());
    EXPECT_TRUE(second->IsSelected());
    // Leaves the panel with no button on, which is allowed.
    second->Deselect();  // turning one off turns no other on
    EXPECT_FALSE(first->IsSelected());
}

TEST_F(Widgets, EditBoxesCutToTheirLimitAndClampTheSelection) {
    auto text = Get<ITextControlData>(kNameWidget, IID_ITEXTCONTROLDATA);
    auto limits = Get<IEditBoxAttributes>(kNameWidget, IID_IEDITBOXATTRIBUTES);
    auto selection = Get<IEditBoxSelection>(kNameWidget, IID_IEDITBOXSELECTION);
    EXPECT_EQ(limits->GetMaxNumChars(), 20);
    text->SetString(PMString("abcdefghijklmnopqrstuvwxyz", PMString::kNoTranslate));
    // 26 letters are cut to the limit of 20, which ends at "t".
    EXPECT_EQ(text->GetString().GetUTF8String(), "abcdefghijklmnopqrst");
    EXPECT_FALSE(text->GetString().IsTranslatable());
    selection->Select(0, IEditBoxSelection::kSelectAll);
    int32_t start = -1, end = -1;
    selection->GetSelection(&start, &end);
    EXPECT_EQ(start, 0);
    // kSelectAll is brought down to the length of the text, not kept as given.
    EXPECT_EQ(end, 20);
    // Ends given in the wrong order are swapped, so 12 and 3 become 3 and 12.
    selection->Select(12, 3);
    selection->GetSelection(&start, &end);
    EXPECT_EQ(start, 3);
    EXPECT_EQ(end, 12);
    // Lowering the limit cuts the text already there, and the old selection from 3 to 12 no longer
    // fits.
    limits->SetMaxNumChars(5);
    EXPECT_EQ(text->GetString().GetUTF8String(), "abcde");
    selection->GetSelection(&start, &end);  // new text: the caret at its end
    EXPECT_EQ(start, 5);
    EXPECT_EQ(end, 5);
}

TEST_F(Widgets, NumericEditsReadDecimalsAndKeepTheirRange) {
    auto number = Get<ITextValue>(kNumberWidget, IID_ITEXTVALUE);
    auto text = Get<ITextControlData>(kNumberWidget, IID_ITEXTCONTROLDATA);
    EXPECT_EQ(text->GetString().GetUTF8String(), "10");
    struct Case {
        const char* text;
        double value;
        // The value times 65536, so 12.5 gives 819200 and 3 gives 196608.
        int32_t fixed;
        bool error;
    };
    // Blanks around a number and a leading sign are accepted; an exponent, a comma and an empty
    // text are errors that read as 0. -0.00001 times 65536 is about -0.66, which rounds to -1
    // instead of being cut to 0. It is also below the range, yet reads back unchanged, so reading
    // does not clamp.
    const Case cases[] = {
        {"12.5", 12.5, 819200, false},     {" -0.00001 ", -0.00001, -1, false}, {"+3", 3, 196608, false},
        {"1e3", 0, 0, true},               {"12,5", 0, 0, true},                {"", 0, 0, true},
        {"abc", 0, 0, true},
    };
    for (const Case& c : cases) {
        text->SetString(PMString(c.text, PMString::kNoTranslate));
        // Reset for each case, so an earlier error cannot carry over.
        bool error = false;
        EXPECT_EQ(number->GetTextAsValue(&error), c.value) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(number->GetTextAsFixed(), c.fixed) << c.text;
    }
    // Writing does clamp, unlike reading.
    number->SetTextFromValue(250);
    EXPECT_EQ(text->GetString().GetUTF8String(), "100");  // the resource's range is 0..100
    // The way back from fixed: 819200 / 65536 = 12.5.
    number->SetTextFromFixed(819200);
    EXPECT_EQ(text->GetString().GetUTF8String(), "12.5");
}

TEST_F(Widgets, DropDownSelectionFollowsItsItems) {
    // The selection change is heard under this protocol too, not just changes to the items.
    Listen(kChoiceWidget, IID_ISTRINGLISTCONTROLDATA);
    auto items = Get<IStringListControlData>(kChoiceWidget, IID_ISTRINGLISTCONTROLDATA);
    auto list = Get<IDropDownListController>(kChoiceWidget, IID_IDROPDOWNLISTCONTROLLER);
    ASSERT_EQ(items->Length(), 3);
    list->Select(1);  // Green
    // Put in before the selected item, so the selection moves from 1 to 2 and stays on "Green".
    // The final false keeps this quiet, as in the removals below.
    items->AddString(PMString("<Old>", PMString::kNoTranslate), 0, true, false);
    EXPECT_EQ(list->GetSelected(), 2);
    EXPECT_EQ(items->GetString(list->GetSelected()).GetUTF8String(), "Green");
    items->AddString(PMString("Last", PMString::kNoTranslate));  // kEnd appends
    EXPECT_EQ(items->GetString(4).GetUTF8String(), "Last");
    // "Blue" was at 2 and has moved up by one.
    EXPECT_EQ(items->GetIndex(PMString("Blue")), 3);
    list->EnableItem(4, false);
    EXPECT_FALSE(list->IsItemEnabled(4));
    EXPECT_TRUE(list->IsItemEnabled(3));
    // Taking the first item out shifts the rest down: "Green" goes from 2 to 1 and the disabled
    // "Last" from 4 to 3.
    items->RemoveString(0, true, false);
    EXPECT_EQ(list->GetSelected(), 1);
    EXPECT_FALSE(list->IsItemEnabled(3));  // the disabled item moved with it
    items->RemoveString(1, true, false);   // the selected item goes
    EXPECT_EQ(list->GetSelected(), IDropDownListController::kNoSelection);
    // Past the end, so it is refused; as the count below shows, it notifies nobody.
    EXPECT_FALSE(list->Select(9));
    items->Clear(true, false);
    EXPECT_EQ(items->Length(), 0);
    // An index outside the list gives an empty text, even when the list has no items.
    EXPECT_EQ(items->GetString(0).GetUTF8String(), "");
    ASSERT_EQ(listener_->heard.size(), 2u);  // the Select and the appended item notified
    EXPECT_EQ(listener_->heard[0].change, kPopupChangedMessage);
    EXPECT_EQ(listener_->heard[1].change, kStringListChangedMessage);
}

TEST_F(Widgets, ListBoxElementsComeFromTheirResourceAndKeepTheSelection) {
    InterfacePtr<IDialog> dialog = NewDialog(RsrcID{341});
    InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
    IControlView* listBox = panel->FindWidget(WidgetID{0x7E5042});
    InterfacePtr<IListControlData> elements(listBox, IID_ILISTCONTROLDATA);
    InterfacePtr<IListBoxController> selection(listBox, IID_ILISTBOXCONTROLLER);
    ASSERT_TRUE(elements && selection);
    for (const char* name : {"alpha", "beta", "gamma"}) {
        InterfacePtr<IControlView> element(elements->CreateElement());
        ASSERT_TRUE(element);
        // Each new element carries the ID from its resource, so elements share one ID and are told
        // apart by index.
        EXPECT_EQ(element->GetWidgetID(), WidgetID{0x7E5040});
        InterfacePtr<IPanelControlData> cells(element, IID_IPANELCONTROLDATA);
        // The text lies in a cell inside the element, so it is looked up there and not in the
        // dialog.
        InterfacePtr<ITextControlData> text(cells->FindWidget(WidgetID{0x7E5041}), IID_ITEXTCONTROLDATA);
        text->SetString(PMString(name, PMString::kNoTranslate));
        EXPECT_TRUE(elements->Insert(element));
        EXPECT_FALSE(elements->Insert(element));  // one list at a time
    }
    ASSERT_EQ(elements->Length(), 3);
    // An element carries an integer (the list helpers keep a tag index there).
    InterfacePtr<IIntData> tag(elements->GetElement(1), IID_IINTDATA);
    ASSERT_TRUE(tag);
    tag->Set(7);
    // Fetches the element again, so the number must be kept by the element and not by the first
    // pointer.
    EXPECT_EQ(InterfacePtr<IIntData>(elements->GetElement(1), IID_IINTDATA)->Get(), 7);
    InterfacePtr<IBoolData> option(listBox, IID_ILISTBOXOPTION);
    ASSERT_TRUE(option);
    option->Set(true);
    selection->Select(2);
    // Move the selected element to the top, holding it while it is out.
    InterfacePtr<IControlView> moving(elements->GetElement(2), IID_ICONTROLVIEW);
    elements->Remove(2);
    // Removing the selected element clears the selection; it does not pass to a neighbour.
    EXPECT_EQ(selection->GetSelected(), -1);
    EXPECT_TRUE(elements->Insert(moving, 0));
    EXPECT_EQ(elements->GetIndex(moving), 0);
    // The order is now gamma, alpha, beta, so this picks gamma and the next call picks alpha.
    selection->Select(0);
    selection->Select(1);  // single selection: the first one goes
    EXPECT_EQ(selection->GetSelectedItems(), std::vector<int32_t>{1});
    // Gamma leaves from above the selected alpha, which moves from 1 to 0.
    elements->Remove(0);
    EXPECT_EQ(selection->GetSelected(), 0);  // follows its element
    elements->Clear();
    EXPECT_EQ(elements->Length(), 0);
    // Emptying the list drops the selection as well.
    EXPECT_EQ(selection->GetSelected(), -1);
}

TEST_F(Widgets, ScriptedListSelectionTellsTheObserversItCameFromTheUser) {
    InterfacePtr<IDialog> dialog = NewDialog(RsrcID{341});
    InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
    IControlView* listBox = panel->FindWidget(WidgetID{0x7E5042});
    InterfacePtr<IListControlData> elements(listBox, IID_ILISTCONTROLDATA);
    for (int i = 0; i < 2; ++i) {
        InterfacePtr<IControlView> element(elements->CreateElement());
        elements->Insert(element);
    }
    InterfacePtr<ISubject> subject(listBox, IID_ISUBJECT);
    // Attached by hand, because Listen looks only in the fixture's own dialog.
    subject->AttachObserver(listener_, ProtocolID{IID_ILISTCONTROLDATA.Get()}, IID_IOBSERVER);
    // Recorded here so that the destructor detaches this subject too.
    attached_.emplace_back(subject, ProtocolID{IID_ILISTCONTROLDATA.Get()});
    // The list has elements 0 and 1, so the first choice works and the second names an element
    // that is not there.
    Script(R"([ { "dialog": 341, "do": [ { "set": "0x7E5042", "select": 1 }, { "set": "0x7E5042", "select": 2 },
                                         { "press": "kOKButtonWidgetID" } ] } ])");
    dialog->Open();
    // One scripted choice sends two messages, the general one first and then the one for the user.
    // The failed choice sends none.
    ASSERT_EQ(listener_->heard.size(), 2u);
    EXPECT_EQ(listener_->heard[0].change, kListSelectionChangedMessage);
    EXPECT_EQ(listener_->heard[1].change, kListSelectionChangedByUserMessage);
    // Steps and actions are counted from 1 in the report, while elements are counted from 0.
    EXPECT_EQ(Unexpected(), "problem: step 1, action 2: widget 0x7E5042 has no element 2\n");
}

TEST_F(Widgets, TreeViewRowsComeFromTheAdapterDepthFirst) {
    InterfacePtr<IDialog> dialog = NewDialog(kTreeDialogView);
    ASSERT_TRUE(dialog);
    InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
    InterfacePtr<ITreeViewController> tree(panel->FindWidget(kTreeViewWidget), IID_ITREEVIEWCONTROLLER);
    ASSERT_TRUE(tree);
    // The rows are made by Refresh; a new tree view has none.
    EXPECT_EQ(tree->GetRowCount(), 0);
    tree->Refresh();
    std::vector<std::string> rows;
    for (int32_t i = 0; i < tree->GetRowCount(); ++i) {
        InterfacePtr<IPanelControlData> cells(tree->GetRowWidget(i), IID_IPANELCONTROLDATA);
        InterfacePtr<ITextControlData> text(cells->FindWidget(kRowTextWidget), IID_ITEXTCONTROLDATA);
        rows.push_back(text->GetString().GetUTF8String());
    }
    // Rows 10 and 11 are children of 1, so they come straight after it and before its sibling 2.
    EXPECT_EQ(rows, (std::vector<std::string>{"Row 0", "Row 1", "Row 10", "Row 11", "Row 2"}));
    // The row is a place in the whole list, not among siblings: 0, 1, 10, 11 puts node 11 at row
    // 3.
    EXPECT_EQ(tree->FindRow(IntNodeID::Create(11)), 3);
    // A node the adapter does not list answers -1.
    EXPECT_EQ(tree->FindRow(IntNodeID::Create(7)), -1);

    Script(R"([ { "dialog": 350, "do": [ { "set": "0x7E5050", "select": 2 }, { "check": "0x7E5050", "select": 2 },
                                         { "press": "kOKButtonWidgetID" } ] } ])");
    // The script closes the dialog, but the pointers held here keep the tree usable for the calls
    // below.
    dialog->Open();
    EXPECT_EQ(Unexpected(), "");
    tree->Select(IntNodeID::Create(2), false);  // single selection
    // Compares the whole list, so whatever the script had selected must be gone.
    EXPECT_EQ(tree->GetSelectedItems(), std::vector<NodeID>{IntNodeID::Create(2)});
    // Keeping the selection through a refresh works by node and not by row widget.
    tree->Refresh();  // the selection keeps the nodes that are still rows
    EXPECT_TRUE(tree->IsSelected(IntNodeID::Create(2)));
    tree->DeselectAll(false);
    EXPECT_TRUE(tree->GetSelectedItems().empty());
}

}  // namespace
