// The whole-document pass runner: one named sequence around the frame walk
// and the story pass, ended on every way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "GlobalErrorCode.h"
#include "ICommandProcessor.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "TestHost.h"
#include "UIDriver.h"
#include "UIRecord.h"
#include "DocumentFixture.h"
#include "core/tests/LinkedCorvane.h"
#include "docops/documents/DocumentPasses.h"
#include "docops/suites/DocumentLinkPasses.h"
#include "engine/convert/ItemLinkOperations.h"
#include "PersistUtils.h"
#include "WalkTestSupport.h"

namespace {

constexpr const char* kPassSequenceKey = "0x1B9B00kVNCVPriceDocumentStringKey";
constexpr const char* kPassFailureKey = "0x1B9B00kVNCVErrorMergeSequenceFailed";

// Runs the passes with callbacks that write what happens into one log, so the order of frames,
// stories and the last step can be read from it. Alerts and the global error code show how the
// sequence ended.
class DocumentPassRunner : public ::testing::Test {
protected:
    DocumentPassRunner() { host::ui::Driver()->ClearEvents(); }
    // Clears the error code while the host still exists, since the members are destroyed only
    // after TearDown. A code left set would carry over into the next test.
    void TearDown() override { ClearGlobalErrorCode(); }

    // Builds a full set of callbacks for a test to use as is or to replace in part. The factories
    // log their own call before any visit, which marks where each phase begins. They capture this
    // fixture, so they must not outlive it.
    DocumentPassCallbacks Recording() {
        DocumentPassCallbacks callbacks;
        callbacks.makeFrameCallback = [this](int32_t count) -> std::unique_ptr<VNCVFrameCallback> {
            log.push_back("frames for " + std::to_string(count));
            return std::make_unique<walktest::RecordingFrameCallback>(walktest::WalkNames(), &log);
        };
        callbacks.makeStoryCallback = [this](int32_t total) -> std::unique_ptr<VNCVStoryCallback> {
            // The factory is told how much there is to visit; a total of 0 is logged differently,
            // so a test looking for "stories" also proves that the document had text.
            log.push_back(total > 0 ? "stories" : "no text");
            return std::make_unique<walktest::RecordingStoryCallback>(walktest::WalkNames(), &log);
        };
        callbacks.afterStories = [this](IDocument*) { log.push_back("after"); };
        return callbacks;
    }
    int32_t UndoSteps() {
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
        return processor->GetUndoStepCount(doc.DB());
    }
    size_t AlertCount() { return hosttest::UIEvents(host::ui::UIEvent::Kind::Alert).size(); }

    hosttest::TestHost host{hosttest::Only(hosttest::PlugInFolder(), {})};
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{walktest::Fixture("walk.json")}};
    std::vector<std::string> log;
};

TEST_F(DocumentPassRunner, FramesThenStoriesThenTheLastStepInOneSequence) {
    RunDocumentPass(kPassSequenceKey, kPassFailureKey, Recording());
    // Stops here if the log is too short, since front() and back() below need entries.
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log.front().rfind("frames for ", 0), 0u);
    EXPECT_NE(log.front(), "frames for 0");
    // This entry divides the log: frame visits are counted before it and story visits after it.
    const auto stories = std::find(log.begin(), log.end(), "stories");
    ASSERT_NE(stories, log.end());
    EXPECT_GT(std::count_if(log.begin(), stories, [](const std::string& e) { return e.rfind("F:", 0) == 0; }), 0);
    EXPECT_GT(std::count_if(stories, log.end(), [](const std::string& e) { return e.rfind("S:", 0) == 0; }), 0);
    EXPECT_EQ(log.back(), "after");
    EXPECT_EQ(AlertCount(), 0u);
    EXPECT_EQ(GetGlobalErrorCode(), 0);
}

TEST_F(DocumentPassRunner, ACallbackThatCannotBeBuiltEndsThePassAndOnlyTheStoryOneIsTold) {
    DocumentPassCallbacks noFrames = Recording();
    // This replacement logs nothing, so the empty log below shows that neither the story factory
    // nor the last step was reached.
    noFrames.makeFrameCallback = [](int32_t) { return std::unique_ptr<VNCVFrameCallback>(); };
    RunDocumentPass(kPassSequenceKey, kPassFailureKey, noFrames);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(AlertCount(), 0u);

    DocumentPassCallbacks noStories = Recording();
    noStories.makeStoryCallback = [](int32_t) { return std::unique_ptr<VNCVStoryCallback>(); };
    RunDocumentPass(kPassSequenceKey, kPassFailureKey, noStories);
    EXPECT_EQ(std::count(log.begin(), log.end(), "after"), 0);
    // Unlike a missing frame callback, a missing story callback is reported with one alert. The
    // frames have already been visited by then, but the last step is left out.
    EXPECT_EQ(AlertCount(), 1u);
    EXPECT_EQ(GetGlobalErrorCode(), 0) << "the sequence was ended";
}

TEST(DocumentPassRunnerWithoutADocument, EndsItsEmptySequenceWithoutAnAlert) {
    hosttest::TestHost host{hosttest::Only(hosttest::PlugInFolder(), {})};
    host::ui::Driver()->ClearEvents();
    // Set only if the factory runs. Without a document the pass must stop before it builds any
    // callback.
    bool built = false;
    DocumentPassCallbacks callbacks;
    callbacks.makeFrameCallback = [&built](int32_t) {
        built = true;
        return std::unique_ptr<VNCVFrameCallback>();
    };
    RunDocumentPass(kPassSequenceKey, kPassFailureKey, callbacks);
    EXPECT_FALSE(built);
    EXPECT_TRUE(hosttest::UIEvents(host::ui::UIEvent::Kind::Alert).empty());
    EXPECT_EQ(GetGlobalErrorCode(), 0);
}

// Calls RunItemLinkCallbacks directly, first on a group and then on a single text frame, to follow
// the visiting order and what becomes of a failure.
TEST_F(DocumentPassRunner, AnItemsVisitGoesFromTheLastChildToTheFirstAndAFailingChildEndsIt) {
    const UIDRef group = walktest::FindItem(doc, "g1");
    ASSERT_TRUE(group.ExistsInDB());
    walktest::RecordingFrameCallback frames(walktest::WalkNames(), &log);
    walktest::RecordingStoryCallback stories(walktest::WalkNames(), &log);
    // Reduces the log to the frame visits, so the order of children can be compared without the
    // story entries between them.
    const auto framesSeen = [this] {
        std::vector<std::string> seen;
        for (const std::string& entry : log)
            if (entry.rfind("F:", 0) == 0) seen.push_back(entry);
        return seen;
    };
    EXPECT_EQ(RunItemLinkCallbacks(group, &frames, &stories), 0);
    EXPECT_EQ(framesSeen(), (std::vector<std::string>{"F:g1b", "F:g1a"}));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front().rfind("S:", 0), 0u) << "the text frame's story before the frame";

    // The last child fails: its sibling is not visited, and the group's own
    // result stays 0.
    log.clear();
    // The child visited first fails with 7. That ends the walk before "g1a", yet the caller of the
    // group sees 0.
    frames.onItem = [](const std::string& name, UIDRef*, int16_t*) { return name == "g1b" ? 7 : 0; };
    EXPECT_EQ(RunItemLinkCallbacks(group, &frames, &stories), 0);
    EXPECT_EQ(framesSeen(), (std::vector<std::string>{"F:g1b"}));
    // The item's own failure is its result.
    log.clear();
    // The callback still returns 0 for this item, so the same visit succeeds here and returns 5
    // once the callback fails for it.
    EXPECT_EQ(RunItemLinkCallbacks(walktest::FindItem(doc, "t2"), &frames, &stories), 0);
    frames.onItem = [](const std::string&, UIDRef*, int16_t*) { return 5; };
    EXPECT_EQ(RunItemLinkCallbacks(walktest::FindItem(doc, "t2"), &frames, &stories), 5);
}

// The two link passes of the menu on a document of the real plug-in.
class LinkPasses : public ::testing::Test {
protected:
    LinkPasses() { host::ui::Driver()->ClearEvents(); }
    int32_t UndoSteps() {
        InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
        return processor->GetUndoStepCount(doc->DB());
    }

    hosttest::TestHost host{mergetest::LinkedCorvane()};
    std::unique_ptr<hosttest::DocumentFixture> doc;
};

TEST_F(LinkPasses, EachPassIsOneUndoStepAndWithoutADocumentEndsItsEmptySequenceSilently) {
    RemoveLinkInfo();
    SearchReplacePlaceholders();
    EXPECT_TRUE(hosttest::UIEvents(host::ui::UIEvent::Kind::Alert).empty());
    EXPECT_EQ(GetGlobalErrorCode(), 0);
    InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    // Depth 0 shows that the sequences opened without a document were closed again; an open one
    // would take in later commands.
    EXPECT_EQ(processor->GetSequenceDepth(), 0);

    doc = std::make_unique<hosttest::DocumentFixture>(
        hosttest::DocumentFixture::Description{walktest::Fixture("walk.json")});
    struct Case {
        void (*pass)();
        const char* step;
    };
    for (const Case& c : {Case{RemoveLinkInfo, "Remove Link Information"},
                          Case{SearchReplacePlaceholders, "Search and Replace Placeholders"}}) {
        // Read before the pass because the document keeps its earlier steps; only the difference
        // of one belongs to this pass.
        const int32_t steps = UndoSteps();
        c.pass();
        EXPECT_EQ(UndoSteps(), steps + 1) << c.step;
        // Steps are numbered from 0, so with three steps the newest is number 2. Its name is
        // translated before it is compared with the readable text.
        PMString name = processor->GetUndoStepName(doc->DB(), UndoSteps() - 1);
        name.Translate();
        EXPECT_EQ(name.GetUTF8String(), c.step);
        EXPECT_EQ(processor->GetSequenceDepth(), 0);
    }
    EXPECT_TRUE(hosttest::UIEvents(host::ui::UIEvent::Kind::Alert).empty());
}

}  // namespace
