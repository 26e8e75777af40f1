// Deleting the stories no text frame shows: the question, one undo step per
// story, and a failure in the middle told even when the last one succeeds.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "IActiveContext.h"
#include "ICommandProcessor.h"
#include "IDocument.h"
#include "IStoryList.h"
#include "SessionHelpers.h"
#include "WalkTestSupport.h"
#include "core/actions/ActionDispatch.h"
#include "docops/documents/OrphanedStories.h"
#include "links/tests/DataTagSupport.h"

namespace datatagtest {
namespace {

class OrphanedStories : public DataTagTest {
protected:
    void SetUp() override {
        shown = StoryOfFrame(NewTextFrame(doc.DB()));
        ASSERT_NE(shown, UIDRef::gNull);
        orphans = {story};
        MoreOrphans();
    }
    void TearDown() override { ClearGlobalErrorCode(); }
    // Two more stories shown nowhere (three with the fixture's own while it
    // lasts); the events are cleared.
    void MoreOrphans() {
        for (int i = 0; i < 2; ++i) orphans.push_back(NewStory(doc.DB()));
        host::ui::Driver()->ClearEvents();
    }
    static void Answer(const std::vector<int>& presses) {
        std::string script = "[";
        for (int press : presses)
            script += std::string(script.size() > 1 ? "," : "") + R"({ "alert": { "kind": "question" }, "press": )" +
                      std::to_string(press) + " }";
        hosttest::LoadUIScript(script + "]");
    }
    // Which of the orphans are still stories of the document, and whether
    // the shown story is.
    std::vector<bool> Kept() {
        InterfacePtr<IStoryList> list(InstantiateAs<IStoryList>(doc.Doc()));
        std::vector<bool> kept;
        for (const UIDRef& s : orphans) kept.push_back(list->GetStoryIndex(s.GetUID()) >= 0);
        kept.push_back(list->GetStoryIndex(shown.GetUID()) >= 0);
        return kept;
    }
    InterfacePtr<IDocument> Document() { return InterfacePtr<IDocument>(InstantiateAs<IDocument>(doc.Doc())); }
    int32_t Steps() { return Session<ICommandProcessor>()->GetUndoStepCount(doc.DB()); }

    std::vector<UIDRef> orphans;
    UIDRef shown;
};

TEST_F(OrphanedStories, EachOneIsDeletedInItsOwnStepAndAFailureInTheMiddleIsTold) {
    struct Case {
        const char* what;
        std::vector<int> presses;
        int32_t failAt;  // the deletion (1-based, last story first) that fails; 0 none
        std::vector<bool> kept;
        int32_t newSteps;
        std::vector<std::string> alerts;
    };
    const std::string question = "3 stories of this document are shown in no text frame. Delete them?";
    const Case cases[] = {
        {"Abort", {2}, 0, {true, true, true, true}, 0, {question}},
        {"the second of three fails", {1}, 2, {false, true, false, true}, 2,
         {question, "Some stories that are shown in no text frame could not be deleted."}},
        {"all deleted", {1}, 0, {false, false, false, true}, 3,
         {question, "3 stories that were shown in no text frame were deleted."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Three orphans for each case: those an earlier case left, topped up.
        std::vector<UIDRef> left;
        for (size_t i = 0; i < orphans.size(); ++i)
            if (Kept()[i]) left.push_back(orphans[i]);
        orphans = left;
        while (orphans.size() < 3) orphans.push_back(NewStory(doc.DB()));
        host::ui::Driver()->ClearEvents();
        const int32_t steps = Steps();
        Answer(c.presses);
        walktest::CancelNthCommandOf failing(kDeleteStoryCmdBoss, c.failAt);
        Session<ICommandProcessor>()->InstallInterceptor(&failing);
        DeleteOrphanedStories(Document().get());
        Session<ICommandProcessor>()->DeinstallInterceptor(&failing);
        EXPECT_EQ(Kept(), c.kept);
        EXPECT_EQ(Steps(), steps + c.newSteps);
        EXPECT_EQ(AlertTexts(), c.alerts);
        EXPECT_EQ(GetGlobalErrorCode(), 0);
        EXPECT_EQ(Session<ICommandProcessor>()->GetSequenceDepth(), 0);
    }
}

// The menu item works on the front document.
TEST_F(OrphanedStories, ADocumentWithoutThemSaysSoAndAsksNothing) {
    Answer({1});
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), IID_IACTIVECONTEXT);
    DispatchMenuAction(context.get(), ActionID{0x1B9B36}, nullptr);
    host::ui::Driver()->ClearEvents();
    ASSERT_EQ(Kept(), (std::vector<bool>{false, false, false, true}));
    DeleteOrphanedStories(Document().get());
    EXPECT_EQ(AlertTexts(), std::vector<std::string>{
                                "Every story of this document is shown in a text frame: there is nothing to delete."});
    EXPECT_EQ(Kept().back(), true);
}

}  // namespace
}  // namespace datatagtest
