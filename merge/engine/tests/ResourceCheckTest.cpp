// The resource check of an output job on a fixture document: missing
// placed files and the missing fonts of placed EPS files on items without
// links, overset stories without links, page-number characters, and the
// request that runs the check through its installed hook.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "IDocument.h"
#include "TextPullSupport.h"
#include "engine/bus/in/requests/DriverRequests.h"
#include "engine/run/LinkCheckHooks.h"
#include "engine/run/output/RequestHooks.h"
#include "engine/walk/ResourceCheckCallbacks.h"
#include "links/AttachedData.h"
#include "memory/Pointers.h"



namespace {

namespace fs = std::filesystem;
using pulltest::TextPull;

// Fixture for the resource check. MergeState, pageNumberCharFound and the request hooks are
// global, so what one test leaves there is visible to the next. A test first loads data with
// UseData, then builds its document with OpenDocument, optionally links an item or the story, runs
// the check and reads the MergeState lists.
class ResourceCheck : public TextPull {
protected:
    ResourceCheck() {
        folder_ = own / "placed";
        fs::create_directories(folder_);
        // The stream is a temporary, so the file is closed and complete at the end of the
        // statement, before a document refers to it. The font names are deliberately not in
        // alphabetical order, which lets a test tell file order from sorted order.
        std::ofstream(folder_ / "fonts.eps") << "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n"
                                                "%%DocumentNeededFonts: NoSuchFontZulu Helvetica NoSuchFontAlpha\n"
                                                "%%EndComments\n";
        std::ofstream(folder_ / "plain.eps") << "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n%%EndComments\n";
        MergeState.linkedFileProblems.clear();
        MergeState.oversetTextFrames.clear();
        MergeState.missingGraphicFonts.clear();
    }
    ~ResourceCheck() override {
        MergeState.linkedFileProblems.clear();
        MergeState.oversetTextFrames.clear();
        MergeState.missingGraphicFonts.clear();
        pageNumberCharFound = 0;
    }
    // Returns one JSON item without a separator; callers join several with a comma. `top` keeps
    // frames apart: 0 gives bounds [300, 0, 350, 50] and 100 gives [300, 100, 350, 150]. The file
    // need not exist, which is how a missing placed file is set up.
    std::string Graphic(const std::string& type, const std::string& file, int top) const {
        return R"({"type": "frame", "content": "graphic", "bounds": [300, )" + std::to_string(top) + ", 350, " +
               std::to_string(top + 50) + R"(], "items": [{"type": ")" + type +
               R"(", "bounds": [0, 0, 10, 10], "file": ")" + (folder_ / file).string() + R"("}]})";
    }
    // Page 1: the graphic frames; page 2: a text frame of `text`, `height`
    // high.
    void OpenDocument(const std::string& graphics, const std::u16string& text, int height) {
        const std::string utf8 = WideString(std::u16string_view(text)).GetUTF8String();
        std::string escaped;
        for (char c : utf8) {
            // JSON does not allow a raw control character inside a string, so the page-number
            // character is written as an escape. Everything else is copied unchanged, so `text`
            // must not hold quotes or backslashes. Comparing single bytes is enough, since bytes
            // of multi-byte UTF-8 characters are 0x80 or higher.
            if (c == 0x18) escaped += "\\u0018";
            else escaped += c;
        }
        doc_ = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{
            R"({"format": "corvane-layout", "version": 1, "layers": [{"name": "Layer 1"}],
              "spreads": [{"pages": [{"size": [612, 792]}], "items": [)" + graphics + R"(]},
                          {"pages": [{"size": [612, 792]}], "items": [
                {"type": "frame", "content": "text", "bounds": [0, 0, 200, )" + std::to_string(height) +
            R"(], "text": {"paragraphs": [{"runs": [{"text": ")" + escaped + R"("}]}]}}]}]})"});
        // Both must be looked up again for each new document, because references into the replaced
        // one no longer apply.
        frame_ = TextFrame();
        story_ = datatagtest::StoryOfFrame(frame_);
    }
    // Returns the first item that has a story, passing over graphic frames. An item without a
    // database marks the end of the items, and the result is then an empty UIDRef.
    UIDRef TextFrame() const {
        for (int32_t i = 0;; ++i) {
            const UIDRef item = doc_->Item(i);
            if (!item.GetDataBase()) return UIDRef();
            if (datatagtest::StoryOfFrame(item).GetDataBase()) return item;
        }
    }
    // Attaches the link to the page item itself, whereas Tag links text in the story. A failed
    // assertion here leaves only this helper, and the calling test runs on.
    void LinkItem(const UIDRef& item) {
        void* block = datatagtest::LinkBlock("1", "City");
        ASSERT_EQ(SetItemAttachedData(item, kItemLevel, kAttachedVarLink, block, GetPtrSize(block), MergeModuleMode),
                  1);
    }
    // Calls the walk directly, so these tests need no installed hook; page-number search is off
    // unless asked for.
    int16_t Check(bool pageNumbers = false) { return CheckDocumentResourcesWalk(doc_->Doc(), false, pageNumbers); }
    static std::string Utf8(const PMString& text) { return text.GetUTF8String(); }
    fs::path folder_;
};

TEST_F(ResourceCheck, AMissingPlacedFileIsListedOnceUnlessItsFrameIsLinked) {
    UseData("k1,Paris,1\r\n");
    OpenDocument(Graphic("image", "gone.png", 0), u"short", 300);
    ASSERT_EQ(Check(), 0);
    ASSERT_EQ(MergeState.linkedFileProblems.size(), 1u);
    const auto& entry = MergeState.linkedFileProblems[0];
    EXPECT_NE(Utf8(entry.name).find("gone.png"), std::string::npos) << Utf8(entry.name);
    EXPECT_EQ(Utf8(entry.detail), "1") << "the frame's page name";
    EXPECT_EQ(entry.valueA, 0);
    EXPECT_EQ(entry.valueB, 1) << "missing";
    EXPECT_TRUE(MergeState.oversetTextFrames.empty());

    // Emptied so that the second expectation sees only what the check adds once the frame is
    // linked.
    MergeState.linkedFileProblems.clear();
    LinkItem(doc_->Item(0));
    ASSERT_EQ(Check(), 0);
    EXPECT_TRUE(MergeState.linkedFileProblems.empty());
}

TEST_F(ResourceCheck, EachMissingFontOfAPlacedEpsIsListedInTheFilesOrder) {
    UseData("k1,Paris,1\r\n");
    OpenDocument(Graphic("eps", "fonts.eps", 0) + "," + Graphic("eps", "plain.eps", 100), u"short", 300);
    ASSERT_EQ(Check(), 0);
    ASSERT_EQ(MergeState.missingGraphicFonts.size(), 2u);
    // Zulu before Alpha shows that the names are not sorted. Helvetica is also named in the file
    // but is not expected here, and plain.eps names no fonts, so two entries remain.
    EXPECT_EQ(Utf8(MergeState.missingGraphicFonts[0].name), "NoSuchFontZulu");
    EXPECT_EQ(Utf8(MergeState.missingGraphicFonts[1].name), "NoSuchFontAlpha");
    for (const auto& entry : MergeState.missingGraphicFonts) {
        EXPECT_EQ(Utf8(entry.detail), "1");
        EXPECT_EQ(entry.valueA, 2);
        EXPECT_EQ(entry.valueB, 1);
    }
    EXPECT_TRUE(MergeState.linkedFileProblems.empty()) << "the files are there";
}

TEST_F(ResourceCheck, AnOversetStoryIsListedOnlyWithoutLinks) {
    UseData("k1,Paris,1\r\n");
    std::u16string longText;
    // 60 repeats of 23 characters make 1380, far more than a frame 200 wide and 20 high can show.
    for (int i = 0; i < 60; ++i) longText += u"many words to overflow ";
    OpenDocument("", longText, 20);
    ASSERT_EQ(Check(), 0);
    ASSERT_EQ(MergeState.oversetTextFrames.size(), 1u);
    EXPECT_EQ(Utf8(MergeState.oversetTextFrames[0].detail), "2") << "the page of the story's frame";

    MergeState.oversetTextFrames.clear();
    ASSERT_EQ(Tag(0, 4, "City"), 0);
    ASSERT_EQ(Check(), 0);
    EXPECT_TRUE(MergeState.oversetTextFrames.empty());
}

TEST_F(ResourceCheck, APageNumberCharacterIsFoundOnlyInAStoryWithoutLinks) {
    UseData("k1,Paris,1\r\n");
    const struct {
        bool link, asked;
        int16_t found;
    } cases[] = {{false, true, 1}, {false, false, 0}, {true, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.link) + std::to_string(c.asked));
        OpenDocument("", u"Page \u0018 of many", 300);
        if (c.link) {
            ASSERT_EQ(Tag(0, 4, "City"), 0);
        }
        // 7 is neither expected result, so a 0 afterwards proves that the check wrote the value.
        pageNumberCharFound = 7;  // building the check clears it
        ASSERT_EQ(Check(c.asked), 0);
        EXPECT_EQ(pageNumberCharFound, c.found);
    }
}

TEST_F(ResourceCheck, TheOutputJobsCheckFillsTheListsThroughTheInstalledHook) {
    UseData("k1,Paris,1\r\n");
    // Starts from empty hooks, so the request can reach the check only through what the next call
    // installs.
    RequestHooks() = DriverRequestHooks{};
    InstallLinkCheckHooks();
    OpenDocument(Graphic("image", "gone.png", 0) + "," + Graphic("eps", "fonts.eps", 100), u"short", 300);
    ASSERT_EQ(CheckDocumentResources(doc_->Doc(), false, false), 0);
    EXPECT_EQ(MergeState.linkedFileProblems.size(), 1u);
    EXPECT_GE(MergeState.missingGraphicFonts.size(), 2u);
    EXPECT_EQ(MergeState.checkedItemCount, 2) << "two placed graphics";
    EXPECT_EQ(MergeState.linkedItemCount, 0);
    // Item 1 is the fonts.eps frame. Linking it raises the linked count to 1 while the checked
    // count stays at 2, so linked graphics are still counted as checked.
    LinkItem(doc_->Item(1));
    int32_t checked = 0, linked = 0;
    CountGraphicLinks(doc_->Doc(), &checked, &linked);
    EXPECT_EQ(checked, 2);
    EXPECT_EQ(linked, 1);
    // The hooks outlive the test, so they are emptied again for the tests that follow.
    RequestHooks() = DriverRequestHooks{};
}

}  // namespace
