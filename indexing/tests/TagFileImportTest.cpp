// The import of a tag-markup file into a story range: styled through the
// host's Tagged Text filter, unstyled as the Tagged Text's characters, one
// undo step, and every failure leaving the story as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "DocumentFixture.h"
#include "GlobalErrorCode.h"
#include "ICommandProcessor.h"
#include "ISession.h"
#include "ITextModel.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "TabulonTestSupport.h"
#include "UIDriver.h"
#include "UIRecord.h"
#include "WideString.h"
#include "import/TagFileImport.h"
#include "text/TextStyles.h"

namespace {

constexpr char kStyledStory[] = R"({"format": "corvane-layout", "version": 1,
  "paragraphStyles": [{"name": "Heading", "pointSize": 18}, {"name": "Body", "pointSize": 10}],
  "characterStyles": [{"name": "Strong", "fontStyle": "Bold"}],
  "spreads": [{"pages": [{"size": [612, 792]}], "items": [
    {"type": "frame", "content": "text", "bounds": [36, 36, 336, 300],
     "text": {"paragraphs": [{"style": "Body", "runs": [{"text": "Hello "}, {"text": "big", "style": "Strong"},
                                                           {"text": " world"}]},
                     {"style": "Body", "runs": [{"text": "Second line", "style": "Strong"}]}]}}]}]})";

constexpr char kOriginal[] = "Hello big world\rSecond line";

class TagFileImport : public ::testing::Test {
protected:
    TagFileImport() : host_(tabulontest::LinkedTabulon()), doc_(hosttest::DocumentFixture::Description{kStyledStory}) {
        InterfacePtr<ITextUtils> utils(GetExecutionContextSession(), IID_ITEXTUTILS);
        story_ = utils->GetStoryOfFrame(doc_.Item(0));
        model_ = InterfacePtr<ITextModel>(InstantiateAs<ITextModel>(story_));
        host::ui::Driver()->SetReportStream(nullptr);
        host::ui::Driver()->ClearEvents();
    }
    void TearDown() override { ClearGlobalErrorCode(); }

    std::string File(const std::string& name, const std::string& bytes) {
        const std::string path = std::string(std::getenv("HOME")) + "/" + name;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }
    std::string Text() const {
        WideString text;
        model_->CopyRange(0, model_->TotalLength() - 1, &text);
        return PMString(text).GetUTF8String();
    }
    std::string Para(int32_t at) const { return ParaStyleNameAt(model_.get(), at).GetUTF8String(); }
    std::string Char(int32_t at) const { return CharStyleNameAt(model_.get(), at).GetUTF8String(); }
    static std::vector<std::string> AlertTexts() {
        std::vector<std::string> texts;
        for (const host::ui::UIEvent& e : hosttest::UIEvents(host::ui::UIEvent::Kind::Alert)) texts.push_back(e.text);
        return texts;
    }
    static std::string Message(const char* key) {
        return PMString(key, PMString::kTranslateDuringCall).GetUTF8String();
    }

    hosttest::TestHost host_;
    hosttest::DocumentFixture doc_;
    UIDRef story_;
    InterfacePtr<ITextModel> model_;
};

TEST_F(TagFileImport, StyledImportReplacesTheWordsAndResetsTheRestInOneUndoStep) {
    ASSERT_EQ(Text(), kOriginal);
    ASSERT_EQ(Char(6), "Strong");
    const std::string path = File("heading.kvt", "@Heading:Tools");
    InterfacePtr<ICommandProcessor> commands(GetExecutionContextSession(), IID_ICOMMANDPROCESSOR);
    const int32_t steps = commands->GetUndoStepCount(doc_.DB());
    EXPECT_EQ(ImportTagFile(story_, path, 1, 0, 9), 0u);  // "Hello big"
    EXPECT_TRUE(AlertTexts().empty());
    // The styled paragraph ends with its own return, as the file's last line.
    EXPECT_EQ(Text(), "Tools\r world\rSecond line");
    EXPECT_EQ(Para(0), "Heading");
    // The rest of the story has the root styles.
    EXPECT_EQ(Para(13), "[No paragraph style]");
    EXPECT_EQ(Char(13), "[No character style]");
    EXPECT_EQ(commands->GetUndoStepCount(doc_.DB()), steps + 1);
    ASSERT_TRUE(commands->Undo(doc_.DB()));
    EXPECT_EQ(Text(), kOriginal);
    EXPECT_EQ(Para(13), "Body");
    EXPECT_EQ(Char(6), "Strong");

    // The whole story: each paragraph with its own style.
    EXPECT_EQ(ImportTagFile(story_, File("two.kvt", "@Heading:Title\n@Body:Text"), 1, -1, -1), 0u);
    EXPECT_EQ(Text(), "Title\rText\r");
    EXPECT_EQ(Para(0), "Heading");
    EXPECT_EQ(Para(7), "Body");
}

TEST_F(TagFileImport, UnstyledImportInsertsTheTaggedTextAsCharacters) {
    const std::string path = File("heading.kvt", "@Heading:Tools");
    EXPECT_EQ(ImportTagFile(story_, path, 0, 6, 3), 0u);
    EXPECT_EQ(Text().rfind("Hello <ASCII-MAC>", 0), 0u) << Text();
    EXPECT_NE(Text().find("<pstyle:Heading>Tools world"), std::string::npos) << Text();
    EXPECT_EQ(Para(0), "Body");  // nothing reset

    // An insertion point stays one: nothing of the story is replaced.
    const std::string before = Text();
    const std::string small = File("small.kvt", "xyz");  // under 11 bytes: no header
    EXPECT_EQ(ImportTagFile(story_, small, 0, 0, 0), 0u);
    EXPECT_EQ(Text(), "xyz" + before);
    // -1 and -1: the whole story; tag files are Mac text.
    EXPECT_EQ(ImportTagFile(story_, File("mac.kvt", "caf\x8E"), 0, -1, -1), 0u);
    EXPECT_EQ(Text(), "caf\xC3\xA9");
}

TEST_F(TagFileImport, FailuresShowTheirMessageAndChangeNothing) {
    struct Case {
        std::string path;
        int16_t styled;
        const char* key;
    } cases[] = {
        {std::string(std::getenv("HOME")) + "/missing.kvt", 1, kTabulonTagsFileOpenErrorKey},
        {std::string(std::getenv("HOME")), 1, kTabulonTagsFileOpenErrorKey},  // a folder
        {File("p", "x") + std::string(1100, 'x'), 0, kTabulonTagsFileOpenErrorKey},  // path too long
        // The host's importer refuses a character that does not exist.
        {File("bad.kvt", "@Heading:ok<0x110000>"), 1, kTabulonTagsImportErrorKey},
    };
    for (const Case& c : cases) {
        host::ui::Driver()->ClearEvents();
        EXPECT_EQ(ImportTagFile(story_, c.path, c.styled, 6, 3), 0xFFFFFFFFu);
        ASSERT_EQ(AlertTexts().size(), 1u);
        EXPECT_EQ(AlertTexts()[0], Message(c.key));
        EXPECT_EQ(Text(), kOriginal);
        EXPECT_EQ(Para(0), "Body");
        EXPECT_EQ(Char(6), "Strong");
    }
}

}  // namespace
