// The link-key walkers and smart tags: each distinct key once with the
// separator only between keys, frame mode 2 listing text and graphic
// frames, and smart tags keeping tabs and line breaks (not spaces) out of
// links while counting them and their highest numeric key.
#include <gtest/gtest.h>

#include "TextPullSupport.h"
#include "engine/text/VNCVLinkKeyCallbacks.h"
#include "engine/text/VNCVSmartTagsCallback.h"
#include "links/AttachedData.h"
#include "memory/Pointers.h"

namespace {

using pulltest::TextPull;

class LinkKeyWalkers : public TextPull {
protected:
    std::string Keys(int32_t allowDuplicates, const char* separator = ", ") {
        PMString out;
        VNCVCollectTextLinkKeysCallback keys(0, PMString(), &out, PMString(separator, PMString::kNoTranslate),
                                             allowDuplicates);
        EXPECT_EQ(keys.GetStatus(), 0);
        InterfacePtr<ITextModel> model = Model();
        int32_t start = 0, length = model->TotalLength() - 1;
        int16_t stop = 0;
        keys.ProcessStory(model.get(), &start, &length, frame_, &stop);
        return out.GetUTF8String();
    }
};

TEST_F(LinkKeyWalkers, AKeyIsListedUnlessItEqualsAnEarlierOne) {
    struct Case {
        std::vector<std::string> keys;
        int32_t allowDuplicates;
        std::string expected;
    } cases[] = {
        {{"12", "123"}, 0, "12, 123"},
        {{"123", "12"}, 0, "123, 12"},  // 12 is part of 123, yet a key of its own
        {{"12", "12", "3"}, 0, "12, 3"},
        {{"12", "12"}, 1, "12, 12"},
        {{"5"}, 0, "5"},  // the first key goes in without a separator
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        std::u16string text;
        for (std::size_t i = 0; i < c.keys.size(); ++i) text += u"XXXX ";
        Open(text);
        for (std::size_t i = 0; i < c.keys.size(); ++i)
            ASSERT_EQ(Tag(static_cast<int32_t>(i * 5), 4, "City", c.keys[i]), 0);
        EXPECT_EQ(Keys(c.allowDuplicates), c.expected);
    }
}

TEST_F(LinkKeyWalkers, FrameModeTwoListsTextAndGraphicFramesAlike) {
    hosttest::DocumentFixture doc{hosttest::DocumentFixture::Description{R"({
      "format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
      "spreads": [{"pages": [{"size": [612, 792]}], "items": [
        {"type": "frame", "content": "text", "bounds": [0, 0, 100, 100]},
        {"type": "frame", "content": "graphic", "bounds": [200, 200, 250, 250]}]}]})"}};
    const char* keys[] = {"txt", "pic"};
    for (int i = 0; i < 2; ++i) {
        void* block = datatagtest::LinkBlock(keys[i], "City");
        ASSERT_EQ(SetItemAttachedData(doc.Item(i), kItemLevel, kAttachedVarLink, block, GetPtrSize(block),
                                      MergeModuleMode),
                  1);
    }
    const struct {
        int32_t mode;
        std::string expected;
    } cases[] = {{2, "txt/pic"}, {0, "txt"}, {1, "pic"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        PMString out;
        VNCVCollectFrameLinkKeysCallback frames(0, PMString(), c.mode, &out, PMString("/", PMString::kNoTranslate),
                                                0);
        ASSERT_EQ(frames.GetStatus(), 0);
        int16_t stop = 0;
        for (int i = 0; i < 2; ++i) {
            UIDRef item = doc.Item(i);
            frames.ProcessFrame(item, &stop);
        }
        EXPECT_EQ(out.GetUTF8String(), c.expected);
    }
}

TEST_F(LinkKeyWalkers, SmartTagsTrimTabsAndLineBreaksButNotSpacesAndCountTheLinks) {
    UseData("k1,Paris,1\r\n");
    Open(u"A\t XX \r\rB\t\tC");
    ASSERT_EQ(Tag(1, 6, "City", "7"), 0);   // "\t XX \r"
    ASSERT_EQ(Tag(9, 2, "City", "12"), 0);  // "\t\t": nothing but tabs
    ASSERT_EQ(Tag(11, 1, "City", "x"), 0);  // "C"
    int32_t count = 0, highest = 0;
    VNCVSmartTagsCallback smart(0, &count, &highest, PMString());
    ASSERT_EQ(smart.GetStatus(), 0);
    InterfacePtr<ITextModel> model = Model();
    int32_t start = 0, length = model->TotalLength() - 1;
    int16_t stop = 0;
    smart.ProcessStory(model.get(), &start, &length, frame_, &stop);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(highest, 12);
    EXPECT_EQ(TagAt(2), "2+4");  // " XX ": the spaces stay inside
    EXPECT_EQ(TagAt(1), "none");
    EXPECT_EQ(TagAt(6), "none");
    EXPECT_EQ(TagAt(9), "none");  // the tab-only link lost its attribute
    EXPECT_EQ(TagAt(10), "none");
    EXPECT_EQ(TagAt(11), "11+1");
    EXPECT_EQ(Text(), u"A\t XX \r\rB\t\tC");  // no character changed
}

}  // namespace
