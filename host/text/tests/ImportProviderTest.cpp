// The host's text import providers as callers find them: by format name in
// the service registry, asked about a stream, importing it into a new
// story whose text is then moved over a range of another story.
#include "TextTestSupport.h"

#include <fstream>

#include "IImportProvider.h"
#include "IServiceRegistry.h"

using namespace texttest;
using hosttest::DocumentFixture;
using hosttest::TestHost;

namespace {

// Looks up import providers by format name, has them rate streams and imports streams into new
// stories of the fixture's document. The tests go through Provider(), which walks the service
// registry, and hand the provider found a memory or file stream. One test carries the imported
// text on into a second story by a move command. Another checks that a refused stream leaves the
// story count and the global error code as they were.
class ImportProviderTest : public ::testing::Test {
protected:
    // Must stay declared before doc: members are built in this order and destroyed in reverse, so
    // the document lives wholly within the host's lifetime.
    TestHost host{NoPlugIns()};
    DocumentFixture doc;

    // The first provider offering the format, as the callers look it up.
    InterfacePtr<IImportProvider> Provider(const char* format) {
        // A null registry or provider ends its loop through the loop condition, so a failed lookup
        // falls through to the empty pointer below.
        InterfacePtr<IServiceRegistry> registry = Session<IServiceRegistry>();
        for (int32_t i = 0; registry && i < registry->GetProviderCount(kImportProviderService); ++i) {
            InterfacePtr<IImportProvider> provider(static_cast<IImportProvider*>(
                registry->QueryProvider(kImportProviderService, i, IID_IIMPORTPROVIDER)));
            for (int32_t f = 0; provider && f < provider->GetFormatCount(); ++f) {
                if (provider->GetFormatName(f).GetUTF8String() == format) return provider;
            }
        }
        return {};
    }
};

TEST_F(ImportProviderTest, TheThreeFiltersAreFoundByNameAndJudgeStreams) {
    InterfacePtr<IImportProvider> rtf = Provider("RTF Import Filter");
    InterfacePtr<IImportProvider> tagged = Provider("InDesign Tagged Text");
    InterfacePtr<IImportProvider> text = Provider("Text Import Filter");
    ASSERT_TRUE(rtf && tagged && text);
    EXPECT_FALSE(Provider("No Such Filter"));

    auto stream = NewMemoryImportStream("<ASCII-MAC>\n<pstyle:A>x");
    // The answer is graded, not yes or no: for these same bytes the tagged text filter says 2, the
    // plain text filter 1 and the RTF filter 0.
    EXPECT_EQ(tagged->CanImportThisStream(stream.get()), 2);
    EXPECT_EQ(rtf->CanImportThisStream(stream.get()), 0);
    EXPECT_EQ(text->CanImportThisStream(stream.get()), 1);
    // The stream was rewound after each question.
    char first = 0;
    ASSERT_EQ(stream->Read(&first, 1), 1);
    EXPECT_EQ(first, '<');
    auto rtfStream = NewMemoryImportStream("{\\rtf1 a}");
    EXPECT_EQ(rtf->CanImportThisStream(rtfStream.get()), 2);
}

TEST_F(ImportProviderTest, ImportedStoryMovedOverARangeReplacesExactlyIt) {
    const UIDRef target = NewStory(doc.DB());
    ASSERT_EQ(Insert(target, 0, u"Dear NAME, hello"), 0);
    auto stream = NewMemoryImportStream("<ASCII-WIN>\r\n<vsn:5><cstyle:Strong>Ann Lee<cstyle:>\r\n");
    UIDRef scratch;
    std::string error;
    ASSERT_EQ(Provider("InDesign Tagged Text")->ImportIntoNewStory(doc.DB(), stream.get(), &scratch, &error), 0) << error;
    ASSERT_TRUE(scratch.GetDataBase());
    EXPECT_EQ(Text(scratch), u"Ann Lee\r$");
    // The caller drops the paragraph mark the file ended with.
    const int32_t length = Model(scratch)->TotalLength() - 2;
    // Replaces the 4 characters at index 5, "NAME", with the 7 of "Ann Lee". The length is 7
    // because the scratch story holds 9: the name, the paragraph mark and the closing mark.
    ASSERT_EQ(Process(Session<ITextUtils>()->BuildMoveTextCmd(scratch, 0, length, target, 5, 4)), 0);
    EXPECT_EQ(Text(target), u"Dear Ann Lee, hello$");
    EXPECT_NE(Strand(target)->GetStyleAt(6, nullptr), Strand(target)->GetStyleAt(0, nullptr));  // the imported style came along
    // The moved text now fills 5 to 11, so 6 lies inside it and 12 is the comma after it, which
    // must keep the target's own style.
    EXPECT_EQ(Strand(target)->GetStyleAt(12, nullptr), Strand(target)->GetStyleAt(0, nullptr));
    // The move takes only text out of the scratch story; the story itself remains and needs its
    // own delete command.
    EXPECT_EQ(Process(Session<ITextUtils>()->BuildDeleteStoryCmd(UIDList(scratch))), 0);
}

TEST_F(ImportProviderTest, RefusedStreamsMakeNoStory) {
    InterfacePtr<IStoryList> stories(InstantiateAs<IStoryList>(doc.Doc()));
    ASSERT_TRUE(stories);
    const int32_t count = stories->GetStoryCount();
    auto bad = NewMemoryImportStream("<ASCII-MAC><unclosed");
    // Starts with a database set, so the comparison with gNull below shows that the failed import
    // reset it.
    UIDRef story = UIDRef(doc.DB(), kInvalidUID);
    std::string error;
    EXPECT_NE(Provider("InDesign Tagged Text")->ImportIntoNewStory(doc.DB(), bad.get(), &story, &error), 0);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(story, UIDRef::gNull);
    EXPECT_EQ(stories->GetStoryCount(), count);
    EXPECT_EQ(GetGlobalErrorCode(), 0);
}

TEST_F(ImportProviderTest, TextFilterReadsFiles) {
    const auto path = hosttest::TestHome::Current() / "import.txt";
    // Binary mode keeps "\r\n" as written on every platform. The unnamed stream closes at the end
    // of the statement, so the file is complete before it is read.
    std::ofstream(path, std::ios::binary) << "one\r\ntwo\n";
    auto stream = NewFileImportStream(IDFile(path.string()));
    ASSERT_TRUE(stream);
    UIDRef story;
    ASSERT_EQ(Provider("Text Import Filter")->ImportIntoNewStory(doc.DB(), stream.get(), &story), 0);
    // Both "\r\n" and a lone "\n" become a single "\r".
    EXPECT_EQ(Text(story), u"one\rtwo\r$");
    EXPECT_FALSE(NewFileImportStream(IDFile((hosttest::TestHome::Current() / "missing.txt").string())));
}

}  // namespace
