// The page proof of the front document: the proof document with its pages
// and threaded frames, the alerts when there is nothing to show, the
// temporary file, and text that can never fit.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DocumentFixture.h"
#include "FileUtils.h"
#include "IApplication.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "ISession.h"
#include "ISpread.h"
#include "ISpreadList.h"
#include "ITextUtils.h"
#include "ITransformUtils.h"
#include "IndexBuildTestSupport.h"
#include "InterfacePtr.h"
#include "PersistUtils.h"
#include "UIDList.h"
#include "build/IndexBuildState.h"
#include "dialogs/PlugInDialogs.h"
#include "prefs/TabulonPrefs.h"
#include "proof/PageProof.h"
#include "tags/ItemIndexTags.h"

namespace {

using buildtest::CatalogueDoc;
namespace fs = std::filesystem;

// Counts every open document, the front one and the proof alike; without a document list the count
// is 0.
int32_t OpenDocumentCount() {
    InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
    InterfacePtr<IDocumentList> list(app, IID_IDOCUMENTLIST);
    return list ? list->GetDocCount() : 0;
}

// The host's folder of Tabulon's temporary files.
fs::path ProofTempFolder() {
    // The folder's path is learned by creating a temporary file in it. The probe is removed at
    // once, as one left behind could be taken for a leftover of the proof.
    IDFile probe;
    EXPECT_EQ(FileUtils::CreateUniqueTemporaryFile("IndexTagger", "probe.txt", &probe), 0);
    const fs::path folder = fs::path(probe.GetPath()).parent_path();
    fs::remove(probe.GetPath());
    return folder;
}

bool AnyProofTempFile() {
    // rfind with start position 0 can match only at the beginning of the name, so this tests for
    // the prefix "Tmp". Such a file counts whichever test or run left it.
    for (const auto& entry : fs::directory_iterator(ProofTempFolder()))
        if (entry.path().filename().string().rfind("Tmp", 0) == 0) return true;
    return false;
}

}  // namespace

// A test opens a front document with OpenFront, loads the dialog's answers as a UI script, and
// only then runs the proof, which meets the scripted dialog while it runs. UnexpectedUIEvents is
// compared with an empty string afterwards to show that the UI went as scripted.
class PageProof : public buildtest::BuildTest {
protected:
    // Opens a document of `items` tagged frames on one page as the front
    // document.
    void OpenFront(int items, bool withMfg = true) {
        front_ = std::make_unique<hosttest::DocumentFixture>(hosttest::DocumentFixture::Description{
            buildtest::CatalogueJson({"front.indd", 1, 1, items, 1})});
        for (int i = 0; i < items; ++i) {
            IndexTag tag;
            // Numbers from 1000 up give every entry its own text of equal length, so no two merge
            // and their text order is their number order: item 0 is "Entry 1000", item 99 "Entry
            // 1099".
            tag.level[0] = PMString(("Entry " + std::to_string(1000 + i)).c_str(), PMString::kNoTranslate);
            if (withMfg) tag.manufacturer = PMString("Maker", PMString::kNoTranslate);
            // A failed ASSERT leaves only OpenFront; the calling test goes on with the items
            // tagged so far.
            ASSERT_EQ(SetItemIndexTags(front_->Item(i), {tag}), 0);
        }
    }
    // Returns a single dialog step without the list brackets, so that a test can join it with
    // further steps such as an alert. The type picks the kind of proof; the check box gets state 2
    // for on and 0 for off.
    static std::string ProofDialog(int type, bool tagged = false) {
        return R"({ "dialog": 263, "plugin": "0x13C700", "do": [ { "set": "0x13C764", "select": )" +
               std::to_string(type) + R"( }, { "set": "0x13C765", "state": )" + (tagged ? "2" : "0") +
               R"( }, { "press": "kOKButtonWidgetID" } ] })";
    }
    // The proof document: the front one after the proof.
    static UIDRef ProofDocument() {
        // Without an open document the result is a nil reference, which callers must check before
        // using it.
        InterfacePtr<IDocument> doc(GetFrontDocument());
        return doc ? ::GetUIDRef(doc.get()) : UIDRef();
    }
    std::unique_ptr<hosttest::DocumentFixture> front_;
};

TEST_F(PageProof, TextThatNeedsThreePagesGetsThreeLetterPagesThreadedInOrder) {
    OpenFront(100);
    const IDFile output = IDFile((folder_ / "keep.txt").string());
    // The proof shares the build's state, so a path is planted here that it must neither change
    // nor write to; the end of the test checks both.
    BuildState().outputFile = output;
    hosttest::LoadUIScript("[ " + ProofDialog(0) + " ]");
    RunTabulonPageProof();
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    // The front document and the proof.
    EXPECT_EQ(OpenDocumentCount(), 2);
    const UIDRef proof = ProofDocument();
    ASSERT_FALSE(proof.IsNil());
    InterfacePtr<IDocument> doc(InstantiateAs<IDocument>(proof));
    EXPECT_EQ(doc->GetPageCount(), 3);
    EXPECT_TRUE(doc->IsShownInWindow());
    EXPECT_EQ(doc->GetDocumentName(), PMString("Product Index Proof", PMString::kNoTranslate));

    // Each frame of the story lies on the next page, at the frame's place
    // on its page.
    InterfacePtr<ITextUtils> text(GetExecutionContextSession(), IID_ITEXTUTILS);
    InterfacePtr<ITransformUtils> transform(GetExecutionContextSession(), IID_ITRANSFORMUTILS);
    InterfacePtr<ISpreadList> spreads(InstantiateAs<ISpreadList>(proof));
    // All three proof pages are expected on the last spread, so page indexes 0 to 2 below count
    // within that spread.
    InterfacePtr<ISpread> spread(spreads->QueryNthSpread(spreads->GetSpreadCount() - 1));
    ASSERT_EQ(spread->GetNumPages(), 3);
    UIDList frames(proof.GetDataBase());
    std::vector<UIDRef> chain;
    // The first frame is the placed one: find its story from any frame.
    for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(spread->GetPageBounds(i).Width(), 612);
    // Takes the first item on the spread's first page and asks for its story; an empty page gives
    // a nil reference, which the next check stops on.
    const UIDRef story = [&] {
        UIDList items(proof.GetDataBase());
        spread->GetItemsOnPage(0, &items, false);
        return items.Length() ? text->GetStoryOfFrame(items.GetRef(0)) : UIDRef();
    }();
    ASSERT_FALSE(story.IsNil());
    // The length 1 << 30 is far more than the text of 100 entries, so the range covers the whole
    // story and each of its frames.
    EXPECT_EQ(text->GetFramesOfRange(story, 0, 1 << 30, &frames), 3);
    for (int32_t i = 0; i < frames.Length(); ++i) {
        // The index i is both the frame's place in the thread and the page's place in the spread,
        // so a frame threaded out of order would miss its page's corner. Both rectangles are
        // compared in spread coordinates, to within one point.
        const PMRect bounds = transform->GetItemBounds(frames.GetRef(i), CoordinateSpace::kSpread);
        const PMRect page = spread->GetPageBounds(i);
        EXPECT_NEAR(bounds.Left(), page.Left(), 1) << i;
        EXPECT_NEAR(bounds.Top(), page.Top(), 1) << i;
    }
    // Text runs on past the second frame but not past the third, so three pages are needed and are
    // enough.
    EXPECT_FALSE(text->IsFrameChainOverset(frames.GetRef(2), 0));
    EXPECT_TRUE(text->IsFrameChainOverset(frames.GetRef(1), 0));
    EXPECT_FALSE(AnyProofTempFile());
    // The build's output file is the build's.
    EXPECT_EQ(BuildState().outputFile.GetPath(), output.GetPath());
    EXPECT_FALSE(fs::exists(output.GetPath()));
}

TEST_F(PageProof, NothingToShowGivesTheAlertAndNoDocument) {
    // Each case lacks what its proof type lists: no tagged items at all, tags without a
    // manufacturer for type 1, and for type 3 tags in which OpenFront filled only the first level
    // and the manufacturer.
    struct Case {
        const char* name;
        int items;
        bool withMfg;
        int type;
        const char* key;
    } cases[] = {
        {"no tags", 0, true, 0, kPageProofNoIndexTagsKey},
        {"no manufacturers", 3, false, 1, kPageProofNoIndexTagsKey},
        {"no search keys", 3, true, 3, kPageProofNoSearchKeysKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the alerts of the case before, or the count of one alert below would fail from
        // the second case on.
        host::ui::Driver()->ClearEvents();
        OpenFront(c.items, c.withMfg);
        // Counted after the front document is open, so an equal count later means that the proof
        // left no document of its own.
        const int32_t before = OpenDocumentCount();
        hosttest::LoadUIScript("[ " + ProofDialog(c.type) + ", " + Alert(c.key, 1) + " ]");
        RunTabulonPageProof();
        EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
        EXPECT_EQ(Alerts().size(), 1u);
        EXPECT_EQ(OpenDocumentCount(), before);
        EXPECT_FALSE(AnyProofTempFile());
        // Lets go of this front document before the next case. Otherwise the assignment in
        // OpenFront would build the new fixture while the old one still existed.
        front_.reset();
    }
}

TEST_F(PageProof, ACancelledDialogDoesNothingAndKeepsTheSettings) {
    OpenFront(2);
    TabulonPrefs().proofOutputType = 2;
    // The check step finds 2 in the dialog, so it was filled from the preferences. The choice is
    // then changed to 4 before Cancel, which must leave the stored 2 alone.
    hosttest::LoadUIScript(R"([ { "dialog": 263, "plugin": "0x13C700", "do": [
        { "check": "0x13C764", "select": 2 }, { "set": "0x13C764", "select": 4 },
        { "press": "kCancelButtonWidgetID" } ] } ])");
    RunTabulonPageProof();
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(TabulonPrefs().proofOutputType, 2);
    EXPECT_EQ(OpenDocumentCount(), 1);
}

TEST_F(PageProof, TextThatCanNeverFitStopsAddingPages) {
    // At 900 points a line is taller than the 700-point side of the frame, so not even the first
    // one fits.
    hosttest::DocumentFixture doc(hosttest::DocumentFixture::Description{
        R"({"format": "corvane-layout", "version": 1, "spreads": [{"pages": [{"size": [612, 792]}], "items": [
          {"type": "frame", "content": "text", "bounds": [0, 0, 550, 700],
           "text": {"paragraphs": [{"runs": [{"text": "Wide", "pointSize": 900}]}]}}]}]})"});
    InterfacePtr<ITextUtils> text(GetExecutionContextSession(), IID_ITEXTUTILS);
    // Makes sure that there is overset text to begin with; otherwise FlowOversetText would have
    // nothing to flow and the page count would prove nothing.
    ASSERT_TRUE(text->IsFrameChainOverset(doc.Item(0), 1));
    // New frames get the same size as the first, so they cannot take the text either. Going by the
    // overset alone, the flow would add pages without end.
    FlowOversetText(doc.Doc(), doc.Item(0), PMRect(0, 0, 550, 700));
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
    EXPECT_EQ(document->GetPageCount(), 2);  // one page tried, no text taken: no more
}
