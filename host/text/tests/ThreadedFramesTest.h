// A fixture of three text frames threaded into one story: each frame holds
// two 12 pt lines of a few words.
#pragma once

#include "TextTestSupport.h"

#include "IHierarchy.h"
#include "IStoryFrameList.h"

namespace texttest {

// Builds a chain of three frames on a fresh document for tests of text that flows from frame to
// frame. The frames are made while the fixture is constructed, so doc has to stay declared above
// them. SetUp joins first to second, then second to third, and only then reads the story from
// first and checks that it lists three frames.
class ThreadedFramesTest : public ::testing::Test {
protected:
    hosttest::TestHost host{NoPlugIns()};
    hosttest::DocumentFixture doc;
    UIDRef first = NewFrame(doc.DB(), PMRect(0, 0, 120, 32));
    UIDRef second = NewFrame(doc.DB(), PMRect(0, 100, 120, 132));
    UIDRef third = NewFrame(doc.DB(), PMRect(0, 200, 120, 232));
    UIDRef story;

    void SetUp() override {
        ASSERT_TRUE(first.ExistsInDB() && second.ExistsInDB() && third.ExistsInDB());
        ASSERT_EQ(Process(Session<ITextUtils>()->BuildThreadCmd(first, second)), 0);
        ASSERT_EQ(Process(Session<ITextUtils>()->BuildThreadCmd(second, third)), 0);
        story = StoryOfFrame(first);
        ASSERT_TRUE(story.ExistsInDB());
        InterfacePtr<IStoryFrameList> frames(InstantiateAs<IStoryFrameList>(story));
        ASSERT_EQ(frames->GetFrameCount(), 3);
    }
    IDataBase* DB() { return doc.DB(); }
    // Answers the UID of the frame's first hierarchy child, or kInvalidUID when the frame has no
    // hierarchy.
    UID TextItemUID(const UIDRef& frame) {
        InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(frame));
        return node ? node->GetChildUID(0) : kInvalidUID;
    }
    int32_t Total() { return Model(story)->TotalLength(); }
};

}  // namespace texttest
