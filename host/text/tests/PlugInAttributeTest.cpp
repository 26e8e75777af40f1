// A plug-in's own text attribute: kept with the text, and kept byte for
// byte through a save, an edit and a save again while the plug-in is not
// loaded.
#include "TextTestSupport.h"

#include "TestTextInterfaces.h"

using namespace texttest;
using hosttest::DocumentFixture;
using hosttest::TestHost;

namespace {


InterfacePtr<IPMUnknown> Mark(int32_t number, const char* label) {
    InterfacePtr<ITestMark> mark(CreateObject2<ITestMark>(kTestMarkAttrBoss));
    if (!mark) return {};
    mark->SetNumber(number);
    mark->SetLabel(PMString(label, PMString::kNoTranslate));
    return InterfacePtr<IPMUnknown>(mark, IID_IUNKNOWN);
}

TEST(PlugInAttribute, KeptWithTheTextAlsoWhileItsPlugInIsAbsent) {
    const auto folder = hosttest::TestHome::Current() / "text";
    std::filesystem::create_directories(folder);
    const auto first = folder / "mark-1.indd";
    const auto second = folder / "mark-2.indd";
    {
        TestHost host(WithPlugIn());
        DocumentFixture doc;
        const UIDRef story = NewStory(doc.DB());
        ASSERT_EQ(Insert(story, 0, u"one two three"), 0);
        InterfacePtr<IPMUnknown> mark = Mark(7, "seven");
        ASSERT_TRUE(mark);
        ASSERT_EQ(Apply(story, 0, 3, List({mark})), 0);
        ASSERT_EQ(Apply(story, 4, 3, List({Mark(8, "eight")})), 0);
        ASSERT_EQ(Apply(story, 3, 1, List({Mark(7, "seven")})), 0);  // equal: merges with the first
        EXPECT_EQ(RunLengths(story), (std::vector<int32_t>{4, 3, 7}));
        ASSERT_EQ(SaveAsFile(doc.Doc(), first), 0);
    }
    {
        TestHost host(WithoutPlugIn());
        const UIDRef doc = OpenFile(first);
        ASSERT_TRUE(doc.ExistsInDB());
        const UIDRef story = StoryOf(doc);
        // Nothing answers for the marks, but they still shape the runs.
        EXPECT_EQ(RunLengths(story), (std::vector<int32_t>{4, 3, 7}));
        AttributeBossList overrides;
        ASSERT_TRUE(Strand(story)->GetRunAttributes(0, &overrides, nullptr));
        EXPECT_TRUE(overrides.IsEmpty());
        // Typing inside a marked run and elsewhere keeps the marks in place.
        ASSERT_EQ(Insert(story, 1, u"n"), 0);
        ASSERT_EQ(Insert(story, 8, u"!"), 0);
        EXPECT_EQ(Text(story), u"onne two! three$");
        EXPECT_EQ(RunLengths(story), (std::vector<int32_t>{5, 4, 7}));
        ASSERT_EQ(SaveAsFile(doc, second), 0);
    }
    {
        TestHost host(WithPlugIn());
        const UIDRef doc = OpenFile(second);
        ASSERT_TRUE(doc.ExistsInDB());
        const UIDRef story = StoryOf(doc);
        auto mark = [&](int32_t index) {
            InterfacePtr<ITestMark> found(
                static_cast<ITestMark*>(Strand(story)->QueryAttributeAt(index, kTestMarkAttrBoss, IID_ITESTMARK, nullptr)));
            return found ? found->GetLabel().GetUTF8String() + "/" + std::to_string(found->GetNumber()) : std::string();
        };
        EXPECT_EQ(mark(2), "seven/7");
        EXPECT_EQ(mark(6), "eight/8");
        EXPECT_EQ(mark(10), "");
    }
}

}  // namespace
