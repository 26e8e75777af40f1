// Reordering the rows of the plug-in's list box by dragging: the fixed
// default row, the landing positions, and the move told to the observers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DragDropPlay.h"
#include "IBoolData.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "ISession.h"
#include "ResourceLocator.h"
#include "IControlView.h"
#include "IListControlData.h"
#include "IObserver.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "Implements.h"
#include "InterfacePtr.h"
#include "QuadrixTestSupport.h"
#include "UIDriver.h"
#include "UIRecord.h"
#include "dialogs/WidgetValues.h"
#include "ui/QDXMAuxDialogs.h"
#include "ui/QDXMListDragDrop.h"

namespace {

// The first ID finds the list in the dialog's panel, the second the text inside one row's own
// panel.
constexpr WidgetID kReorderList{0x169B4A};
constexpr WidgetID kRowText{0x169B4C};

// What the list's observers were told.
class MoveRecorder : public Implements<IObserver> {
public:
    // Records a move when the message and the protocol match and the data offers the move
    // interface; other notices are dropped, so the size of `moves` counts real moves.
    void Update(MessageID change, ISubject*, ProtocolID protocol, IPMUnknown* data) override {
        InterfacePtr<IQDXMListRowMove> move(data, IID_IQDXMLISTROWMOVE);
        if (change == kQDXMListRowMovedMessage && protocol == kQDXMListRowMoveProtocol && move)
            moves.emplace_back(move->OldIndex(), move->NewIndex());
    }
    // The fixture attaches and detaches the recorder itself, so the automatic hooks have nothing
    // to do.
    void AutoAttach() override {}
    void AutoDetach() override {}
    // Must agree with the interface ID passed to AttachObserver and DetachObserver.
    PMIID GetObserverIID() const override { return IID_IOBSERVER; }
    std::vector<std::pair<int32_t, int32_t>> moves;
};

class QuadrixListDrag : public ::testing::Test {
protected:
    QuadrixListDrag() : host_(quadrixtest::LinkedQuadrix()) {
        // The preview dialog holds the list; it stays open for the drags.
        dialog_ = quadrixtest::OpenModelessDialog(kQDXMPreviewDialogRsrcID);
        // A constructor cannot end the test, so a dialog that fails to open leaves `list_` null.
        // Each test asserts `list_` before it drags.
        if (!dialog_) return;
        InterfacePtr<IPanelControlData> widgets(dialog_, IID_IPANELCONTROLDATA);
        list_ = widgets ? widgets->FindWidget(kReorderList) : nullptr;
        InterfacePtr<IListControlData> rows(list_, IID_ILISTCONTROLDATA);
        // Rows are inserted in order and named after their starting index, so the texts later show
        // where each one has gone.
        for (int i = 0; rows && i < 4; ++i) {
            InterfacePtr<IControlView> row(rows->CreateElement());
            InterfacePtr<IPanelControlData> parts(row, IID_IPANELCONTROLDATA);
            SetWidgetTextTranslatable(parts, kRowText, PMString(("row " + std::to_string(i)).c_str(), PMString::kNoTranslate), false);
            rows->Insert(row.get());
        }
        InterfacePtr<ISubject> subject(list_, IID_ISUBJECT);
        if (subject) subject->AttachObserver(recorder_.get(), kQDXMListRowMoveProtocol, IID_IOBSERVER);
    }
    // The recorder is detached with the same protocol and ID it was attached with, and before the
    // dialog that holds the list is closed.
    ~QuadrixListDrag() override {
        InterfacePtr<ISubject> subject(list_, IID_ISUBJECT);
        if (subject) subject->DetachObserver(recorder_.get(), kQDXMListRowMoveProtocol, IID_IOBSERVER);
        if (dialog_) dialog_->Close();
    }
    void SetDefaultRow(bool on) {
        InterfacePtr<IBoolData> flag(list_, IID_IQDXMLISTDEFAULTROW);
        ASSERT_TRUE(flag);
        flag->Set(on);
    }
    // Row `row` dropped at `y` (rows are 18 points high).
    host::ui::DragOutcome Drag(int32_t row, PMReal y) {
        host::ui::DragRequest request;
        request.source = list_;
        request.row = row;
        request.targetList = list_;
        request.listY = y;
        return host::ui::Driver()->Drag(request);
    }
    // Reads the texts from the list's present elements on each call, so the result shows the order
    // after the latest drag.
    std::vector<std::string> Rows() const {
        std::vector<std::string> out;
        InterfacePtr<IListControlData> rows(list_, IID_ILISTCONTROLDATA);
        for (int32_t i = 0; rows && i < rows->Length(); ++i) {
            InterfacePtr<IPanelControlData> parts(rows->GetElement(i), IID_IPANELCONTROLDATA);
            out.push_back(GetWidgetText(parts, kRowText).GetUTF8String());
        }
        return out;
    }

    hosttest::TestHost host_;
    InterfacePtr<IDialog> dialog_;
    IControlView* list_ = nullptr;
    InterfacePtr<MoveRecorder> recorder_{new MoveRecorder};
};

}  // namespace

// `before` counts the rows as they stood when the drag began. Taking the row out moves those
// behind it up by one, so a row going down lands at before - 1: row 0 before 3 ends at 2. Going up
// needs no correction: row 3 before 0 ends at 0.
TEST(QuadrixListDropPosition, LandsBeforeTheDropRowCountingTheRowTakenOut) {
    struct Case {
        int32_t row, before, count, expected;
    };
    // `before` may equal the count, meaning past the end: row 1 before 4 ends at 3. Values below 0
    // or above the count give -1, as does an empty list.
    const Case cases[] = {{0, 3, 4, 2}, {0, 0, 4, 0}, {3, 0, 4, 0}, {1, 4, 4, 3},
                          {2, 2, 4, 2}, {0, 5, 4, -1}, {0, -1, 4, -1}, {0, 0, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(ListDropPosition(c.row, c.before, c.count), c.expected) << c.row << " before " << c.before;
}

TEST_F(QuadrixListDrag, RowZeroDroppedBeforeRowThreeEndsAtTwo) {
    ASSERT_TRUE(list_);
    const host::ui::DragOutcome out = Drag(0, 50);  // between rows 2 and 3
    EXPECT_TRUE(out.started);
    EXPECT_EQ(out.response, "move");
    EXPECT_EQ(out.target.dropBefore, 3);
    EXPECT_TRUE(out.dropped);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"row 1", "row 2", "row 0", "row 3"}));
    // One drop sends one notice, with the final index 2 and not the drop mark 3.
    ASSERT_EQ(recorder_->moves.size(), 1u);
    EXPECT_EQ(recorder_->moves[0], (std::pair<int32_t, int32_t>{0, 2}));
    // Past the end, without a default row: the row becomes the last.
    Drag(0, 200);
    // The list has changed since the first drag, so index 0 is now "row 1", and that is the row
    // which goes to the end.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"row 2", "row 0", "row 3", "row 1"}));
    EXPECT_TRUE(hosttest::UIEvents(host::ui::UIEvent::Kind::Alert).empty());
}

// With the flag set, the last row is fixed in two ways: it cannot be picked up, and nothing can be
// dropped below it.
TEST_F(QuadrixListDrag, TheDefaultRowStaysLast) {
    ASSERT_TRUE(list_);
    SetDefaultRow(true);
    // Refused at the start, so no drag takes place.
    const host::ui::DragOutcome last = Drag(3, 2);
    EXPECT_FALSE(last.started);
    const host::ui::DragOutcome below = Drag(1, 200);
    // Here the drag does begin and the list accepts it; the refusal comes at the drop, which
    // leaves the rows alone and sends no notice.
    EXPECT_TRUE(below.accepted);
    EXPECT_FALSE(below.dropped);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"row 0", "row 1", "row 2", "row 3"}));
    EXPECT_TRUE(recorder_->moves.empty());
    const auto alerts = hosttest::UIEvents(host::ui::UIEvent::Kind::Alert);
    // One alert for each refused drag, in the order of the drags.
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].text, "The default row stays last and cannot be moved.");
    EXPECT_EQ(alerts[1].text, "A row cannot be moved below the default row.");
    // Above the default row a row still moves.
    Drag(0, 50);
    // Landing directly above the default row is the lowest place still allowed.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"row 1", "row 2", "row 0", "row 3"}));
}
