// Quadrix's 'Zvq6' service as the merge plug-in reaches it: through the
// merge plug-in's routes, with the argument records it fills. The reply
// record is never written; every selector copes with null arguments.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "CmdUtils.h"
#include "DocumentFixture.h"
#include "ICommandProcessor.h"
#include "IDocFileHandler.h"
#include "IDocument.h"
#include "IDocumentUtils.h"
#include "IFontManager.h"
#include "ISelectionUtils.h"
#include "ITextAttributeUtils.h"
#include "ITextFontUtils.h"
#include "ITextModel.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "QuadrixBusTestSupport.h"
#include "SessionHelpers.h"
#include "UIRecord.h"
#include "eps/BarcodeTempFiles.h"
#include "suites/QDXMSuites.h"
#include "tags/FrameBarcodeDefinition.h"
#include "text/TextBarcodeCommands.h"

namespace fs = std::filesystem;
using quadrixtest::QuadrixMessage;

namespace {

class BarcodeService : public ::testing::Test {
protected:
    BarcodeService()
        : peers_({"Corvane"}),
          doc_(quadrixtest::OnePage(R"({"type": "frame", "content": "text", "bounds": [20, 20, 220, 220],
                     "text": {"paragraphs": [{"runs": [{"text": "coded text"}]}]}},
                    {"type": "frame", "content": "graphic", "bounds": [300, 100, 400, 160]},
                    {"type": "frame", "content": "text", "bounds": [20, 300, 220, 400],
                     "text": {"paragraphs": [{"runs": [{"text": "plain", "pointSize": 30}]}]}})")) {
        // Frame 0 holds a definition in a text frame, frame 1 one in a graphic frame, and frame 2
        // none. The tests below refer to them by these numbers.
        BarcodeDefinition text;
        SetDefaultBarcodeDefinition(text);
        text.sizeMode = 1;
        std::strcpy(text.data, "text form");
        EXPECT_EQ(StoreFrameBarcodeDefinition(doc_.Item(0), text), 0);
        BarcodeDefinition graphic;
        SetDefaultBarcodeDefinition(graphic);
        graphic.symbology = kSymbologyDataMatrix;
        graphic.sizeMode = 0;
        // 30 in 16.16 fixed point, chosen to differ from both sides of the frame, which are 100
        // and 60. A size taken from the frame can thus be told from the stored one.
        graphic.symbolWidth = graphic.symbolHeight = 30 << 16;
        std::strcpy(graphic.data, "graphic form");
        EXPECT_EQ(StoreFrameBarcodeDefinition(doc_.Item(1), graphic), 0);
    }
    // Starts from zeros, so a failed read yields an empty definition besides the reported failure.
    static BarcodeDefinition Stored(const UIDRef& frame) {
        BarcodeDefinition d{};
        EXPECT_EQ(ReadFrameBarcodeDefinition(frame, &d), 0);
        return d;
    }
    static fs::path TempFolder() {
        IDFile folder;
        GetPlugInDataFolder(&folder, kQuadrixTempFolderName);
        return folder.GetPath();
    }
    // With the error code, a folder that does not exist counts as zero files instead of throwing.
    static std::size_t TempFileCount() {
        std::error_code ec;
        std::size_t n = 0;
        for (auto it = fs::directory_iterator(TempFolder(), ec); !ec && it != fs::directory_iterator(); ++it) ++n;
        return n;
    }
    UIDRef StoryOf(int n) const { return hosttest::Session<ITextUtils>()->GetStoryOfFrame(doc_.Item(n)); }
    // Takes in the story's closing paragraph end, which is why the expected texts finish in "\r".
    std::string TextOf(int n) const {
        InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(StoryOf(n)));
        WideString out;
        model->CopyRange(0, model->TotalLength(), &out);
        return out.GetUTF8String();
    }

    quadrixtest::QuadrixPeers peers_;
    hosttest::DocumentFixture doc_;
};

// The arguments of one 1330 call, by the merge plug-in's layout.
struct UpdateFrameCall {
    UIDRef frame;
    uint8_t writeEps = 0, store = 0;
    std::string data;
    bool withData = false;
    // The results start at values the service does not give in these tests (9, -7, "/untouched"),
    // so a result that was not written can be recognised.
    uint8_t holds = 9, sizeModeFive = 9;
    IDFile eps{"/untouched"};
    int32_t version = -7;
    uint32_t length = 0;

    // Slots 1 to 3 are inputs, 4 and 5 the data and its length, 6 to 9 results. The slots hold
    // pointers into this object, so it must live until the call returns. Without `withData` slots
    // 4 and 5 stay unset, which is not the same as passing an empty string.
    int32_t Send(QuadrixMessage& m) {
        length = static_cast<uint32_t>(data.size());
        m.Set(1, &frame).Set(2, &writeEps).Set(3, &store).Set(6, &holds).Set(7, &eps).Set(8, &version).Set(9,
                                                                                                        &sizeModeFive);
        if (withData) m.Set(4, data.data()).Set(5, &length);
        return m.Send(1330);
    }
};

}  // namespace

// The selectors answered run from 1330 to 1338, and the cases include the neighbours on both
// sides, 1329 and 1339. Each is sent with and without an argument record.
TEST_F(BarcodeService, OnlyItsNineSelectorsAreAnsweredAndTheReplyStaysUntouched) {
    struct Case {
        int32_t selector;
        bool handled;
    };
    const Case cases[] = {{1329, false}, {1339, false}, {0, false}, {401, false}, {1330, true}, {1331, true},
                          {1332, true},  {1333, true},  {1334, true}, {1335, true}, {1336, true}, {1337, true},
                          {1338, true}};
    // An alert may come up while the selectors run without useful arguments; the script answers it
    // so that it does not stop the loop.
    hosttest::LoadUIScript(R"([ { "alert": { "contains": "could not be run" }, "press": 1 } ])");
    for (const Case& c : cases) {
        for (bool withArgs : {true, false}) {
            QuadrixMessage m;
            m.withArgs = withArgs;
            const int32_t result = m.Send(c.selector);
            if (c.handled)
                EXPECT_NE(result, kModulePresetNotHandled) << c.selector;
            else
                EXPECT_EQ(result, kModulePresetNotHandled) << c.selector;
            EXPECT_TRUE(m.ReplyUntouched()) << c.selector;
        }
    }
    // Without arguments the frame calls have nothing to work on.
    QuadrixMessage none;
    none.withArgs = false;
    // The result for missing arguments is not uniform: -1 for building bar-code text and for
    // reading data, 1 for plain text.
    EXPECT_EQ(none.Send(1334), -1);
    EXPECT_EQ(none.Send(1338), -1);
    EXPECT_EQ(none.Send(1335), 1);
}

// With both flags off the call is a query: it fills in the results but leaves the tag block and
// the temporary folder as they were.
TEST_F(BarcodeService, AnUpdateWithoutFlagsOrDataOnlyReports) {
    BarcodeDefinition five = Stored(doc_.Item(0));
    // Size mode 5 has a result of its own, so one frame is given that mode to see it become 1.
    five.sizeMode = 5;
    ASSERT_EQ(StoreFrameBarcodeDefinition(doc_.Item(0), five), 0);
    const std::vector<uint8_t> before = quadrixtest::TagBlockOf(doc_.Item(0));
    const std::size_t files = TempFileCount();
    struct Case {
        int frame;
        uint8_t holds, sizeModeFive;
        int32_t version;
    };
    // For frame 2, which has no definition, the two flags are written as 0 but the version keeps
    // its -7. A caller must look at `holds` before using the version.
    const Case cases[] = {{0, 1, 1, 4}, {1, 1, 0, 4}, {2, 0, 0, -7}};
    for (const Case& c : cases) {
        QuadrixMessage m;
        UpdateFrameCall call;
        call.frame = doc_.Item(c.frame);
        EXPECT_EQ(call.Send(m), 0) << c.frame;
        EXPECT_EQ(call.holds, c.holds) << c.frame;
        EXPECT_EQ(call.sizeModeFive, c.sizeModeFive) << c.frame;
        EXPECT_EQ(call.version, c.version) << c.frame;
        EXPECT_EQ(call.eps.GetPath(), "/untouched") << c.frame;
    }
    EXPECT_EQ(quadrixtest::TagBlockOf(doc_.Item(0)), before);
    EXPECT_EQ(TempFileCount(), files);
}

// The data field holds 4095 bytes and a terminator. The euro sign takes three: after 4094 letters
// it would end at 4097, so it is dropped whole; after 4092 it ends at exactly 4095 and stays, and
// only the "b" is lost.
TEST_F(BarcodeService, StoredDataIsCutAtACharacterBoundary) {
    struct Case {
        std::string data;
        std::size_t stored;
    };
    const std::string euro = "\xE2\x82\xAC";
    const Case cases[] = {
        {std::string(5000, 'a'), 4095},
        {std::string(4094, 'a') + euro + "b", 4094},  // the euro sign does not fit whole
        {std::string(4092, 'a') + euro + "b", 4095},
        {"short", 5},
    };
    for (const Case& c : cases) {
        QuadrixMessage m;
        UpdateFrameCall call;
        call.frame = doc_.Item(0);
        call.store = 1;
        call.data = c.data;
        call.withData = true;
        EXPECT_EQ(call.Send(m), 0);
        const BarcodeDefinition stored = Stored(doc_.Item(0));
        EXPECT_EQ(std::strlen(stored.data), c.stored) << c.data.size();
        EXPECT_EQ(std::string(stored.data), c.data.substr(0, c.stored));
    }
    // Flags set without data: the data becomes empty.
    QuadrixMessage m;
    UpdateFrameCall call;
    call.frame = doc_.Item(0);
    // Storing without data is not ignored: it empties the data the definition had.
    call.store = 1;
    EXPECT_EQ(call.Send(m), 0);
    EXPECT_STREQ(Stored(doc_.Item(0)).data, "");
}

// In size mode 0 the symbol's size comes from the frame. Its sides are 100 and 60, so the EPS is a
// square of 60, the largest that fits.
TEST_F(BarcodeService, TheEpsOfASizeModeZeroFrameIsItsSquareWhileTheStoredSizeStays) {
    QuadrixMessage m;
    UpdateFrameCall call;
    call.frame = doc_.Item(1);
    call.writeEps = 1;
    call.store = 1;
    call.data = "record 1";
    call.withData = true;
    ASSERT_EQ(call.Send(m), 0);
    ASSERT_NE(call.eps.GetPath(), "/untouched");
    EXPECT_EQ(fs::path(call.eps.GetPath()).parent_path(), TempFolder());
    // Opened as binary so that the "\r" line ends of the EPS arrive unchanged for the search
    // below.
    std::ifstream in(call.eps.GetPath(), std::ios::binary);
    const std::string eps((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(eps.find("%%BoundingBox: 0 0 60 60\r"), std::string::npos);
    const BarcodeDefinition stored = Stored(doc_.Item(1));
    // The 60 was used for the EPS alone; the definition keeps its 30.
    EXPECT_EQ(stored.symbolWidth, 30 << 16);
    EXPECT_EQ(stored.symbolHeight, 30 << 16);
    EXPECT_STREQ(stored.data, "record 1");

    // A frame without a definition writes nothing and names no file.
    const std::size_t files = TempFileCount();
    QuadrixMessage plain;
    UpdateFrameCall none;
    none.frame = doc_.Item(2);
    none.writeEps = 1;
    none.store = 1;
    none.data = "x";
    none.withData = true;
    EXPECT_EQ(none.Send(plain), 0);
    EXPECT_EQ(none.holds, 0);
    EXPECT_EQ(none.eps.GetPath(), "/untouched");
    EXPECT_EQ(TempFileCount(), files);
    EXPECT_FALSE(HasFrameBarcodeDefinition(doc_.Item(2)));
}

TEST_F(BarcodeService, AnEpsThatCannotBeWrittenIsAFailureAndNamesNoFile) {
    // A file where the temporary folder belongs: nothing can be created in it.
    const fs::path folder = TempFolder();
    // The folder has to go first, because a file cannot be created under the name of an existing
    // folder.
    fs::remove_all(folder);
    std::ofstream(folder) << "in the way";
    QuadrixMessage m;
    UpdateFrameCall call;
    call.frame = doc_.Item(1);
    call.writeEps = 1;
    call.store = 1;
    call.data = "unwritten";
    call.withData = true;
    // Storing and writing the EPS do not depend on each other: the call fails for the file, yet
    // the new data is in the frame and `holds` is set. A caller that sees 1 must not assume that
    // the frame is unchanged.
    EXPECT_EQ(call.Send(m), 1);
    EXPECT_EQ(call.eps.GetPath(), "/untouched");
    EXPECT_EQ(call.holds, 1);
    EXPECT_STREQ(Stored(doc_.Item(1)).data, "unwritten");  // the definition is stored all the same
    // Takes the obstacle away again, so that later tests can have their folder.
    fs::remove(folder);
}

// Both files lie in the same folder, so the clearing must go by more than the place. The file with
// a name of the user's own choosing survives.
TEST_F(BarcodeService, ClearingTempFilesRemovesOnlyThePlugInsOwn) {
    IDFile own;
    ASSERT_EQ(MakeBarcodeTempFile(&own, kSymbologyQRCode), 0);
    std::ofstream(own.GetPath()) << "%!PS";
    const fs::path users = TempFolder() / "notes.txt";
    std::ofstream(users) << "mine";
    QuadrixMessage m;
    EXPECT_EQ(m.Send(1331), 0);
    EXPECT_FALSE(fs::exists(own.GetPath()));
    EXPECT_TRUE(fs::exists(users));
}

TEST_F(BarcodeService, EditOpensTheDefinitionDialogWithTheCaretAtTheStoryStart) {
    InterfacePtr<ISelectionUtils> selection = hosttest::Session<ISelectionUtils>();
    // The selection starts at 3 with length 4, so a caret found at 0 afterwards must have been put
    // there by the call.
    ASSERT_TRUE(selection->SelectTextRange(StoryOf(0), 3, 4));
    // Inside the dialog the caret is at the start already.
    hosttest::LoadUIScript(R"([ { "dialog": 257, "do": [ { "press": "kCancelButtonWidgetID" } ] } ])");
    QuadrixMessage m;
    const UIDRef frame = doc_.Item(0);
    EXPECT_EQ(m.Set(1, &frame).Send(1332), 0);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    const auto dialogs = hosttest::UIEvents(host::ui::UIEvent::Kind::Dialog);
    // Opened and closed once.
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0].subject, "dialog 0x169B00/257");
    EXPECT_EQ(dialogs[0].text, "Edit Bar Code");
    InterfacePtr<IQDXMSuiteText> text(QueryQDXMSelectionSuite<IQDXMSuiteText>());
    ASSERT_TRUE(text);
    int32_t start = -1, length = -1;
    UIDRef story;
    text->GetTextSelection(start, length, story);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(story, StoryOf(0));

    // A null frame takes the selection's; a graphic frame opens nothing.
    hosttest::LoadUIScript(R"([ { "dialog": 257, "do": [ { "press": "kCancelButtonWidgetID" } ] } ])");
    // No frame is set, so the service takes the one the selection is in, frame 0 from the step
    // before. The events add up: two more make four.
    QuadrixMessage fromSelection;
    EXPECT_EQ(fromSelection.Send(1332), 0);
    EXPECT_EQ(hosttest::UIEvents(host::ui::UIEvent::Kind::Dialog).size(), 4u);
    QuadrixMessage graphic;
    const UIDRef picture = doc_.Item(1);
    // A graphic frame gives success as well, so the unchanged event count is the only sign that no
    // dialog came up.
    EXPECT_EQ(graphic.Set(1, &picture).Send(1332), 0);
    EXPECT_EQ(hosttest::UIEvents(host::ui::UIEvent::Kind::Dialog).size(), 4u);
}

TEST_F(BarcodeService, RemoveTakesDefinitionAndMarkerInOneNamedStepAndKeepsTheContent) {
    // Kept to show that removing the definition leaves the text alone.
    const std::string text = TextOf(0);
    QuadrixMessage m;
    const UIDRef frame = doc_.Item(0);
    InterfacePtr<ICommandProcessor> processor = hosttest::Session<ICommandProcessor>();
    EXPECT_EQ(m.Set(1, &frame).Send(1333), 0);
    EXPECT_FALSE(HasFrameBarcodeDefinition(frame));
    EXPECT_FALSE(quadrixtest::HasBarcodeMarker(frame));
    EXPECT_EQ(TextOf(0), text);
    // Steps are counted from 0, so the latest is at count - 1.
    EXPECT_EQ(processor->GetUndoStepName(doc_.DB(), processor->GetUndoStepCount(doc_.DB()) - 1).GetUTF8String(),
              "Remove Bar Code");
    // A single undo brings back both definition and marker. Were they removed in separate steps,
    // one of them would still be missing here.
    ASSERT_TRUE(processor->Undo(doc_.DB()));
    EXPECT_TRUE(HasFrameBarcodeDefinition(frame));
    EXPECT_TRUE(quadrixtest::HasBarcodeMarker(frame));
}

TEST_F(BarcodeService, BuildingTextNeedsFrameDataAndLength) {
    const UIDRef frame = doc_.Item(0);
    const char data[] = "HELLO";
    // Counts the letters without the terminator, since the data travels as a pointer and a length.
    const int32_t length = 5;
    struct Case {
        bool frame, data, length;
    };
    // Each case leaves out one of the three required arguments and expects the same -1.
    for (const Case& c : {Case{false, true, true}, Case{true, false, true}, Case{true, true, false}}) {
        QuadrixMessage m;
        if (c.frame) m.Set(1, &frame);
        if (c.data) m.Set(2, data);
        if (c.length) m.Set(3, &length);
        EXPECT_EQ(m.Send(1334), -1);
    }
    // Not encoded, stored: the data itself in the frame and its definition.
    const uint8_t off = 0, on = 1;
    int16_t stop = 9;
    QuadrixMessage m;
    m.Set(1, &frame).Set(2, data).Set(3, &length).Set(4, &off).Set(5, &on).Set(6, &off).Set(7, &stop);
    EXPECT_EQ(m.Send(1334), 0);
    // The text replaces the old content, but the story keeps its closing paragraph end.
    EXPECT_EQ(TextOf(0), "HELLO\r");
    EXPECT_STREQ(Stored(frame).data, "HELLO");
    // The result started at 9, so the 0 was written by the call.
    EXPECT_EQ(stop, 0);
}

TEST_F(BarcodeService, PlainTextReplacesAllButTheParagraphEndIn12PointDefaultFont) {
    const UIDRef frame = doc_.Item(2);
    const PMString text("fresh words", PMString::kNoTranslate);
    const PMString empty;
    const UIDRef nowhere = UIDRef::gNull;
    struct Case {
        const UIDRef* frame;
        const PMString* text;
        int32_t result;
    };
    // An empty text, a null frame reference and a missing text pointer all give 1, and the frame
    // keeps its old words.
    for (const Case& c : {Case{&frame, &empty, 1}, Case{&nowhere, &text, 1}, Case{&frame, nullptr, 1}}) {
        QuadrixMessage m;
        m.Set(1, c.frame).Set(2, c.text);
        EXPECT_EQ(m.Send(1335), c.result);
        EXPECT_EQ(TextOf(2), "plain\r");
    }
    QuadrixMessage m;
    EXPECT_EQ(m.Set(1, &frame).Set(2, &text).Send(1335), 0);
    EXPECT_EQ(TextOf(2), "fresh words\r");
    PMReal size = 0;
    ASSERT_TRUE(GetPointSizeAt(StoryOf(2), 3, &size));
    // The old text was set in 30 point, so 12 shows that the new text does not inherit its
    // formatting.
    EXPECT_EQ(size, 12.0);
    PMString family;
    hosttest::Session<ITextFontUtils>()->GetFontFamilyOfRange(StoryOf(2), 3, 0, &family, nullptr);
    InterfacePtr<IFontManager> fonts = hosttest::Session<IFontManager>();
    EXPECT_EQ(family.GetUTF8String(), fonts->GetDefaultFontFamily().GetUTF8String());
}

// The call gives two separate results, one for the installed font and one for the font file beside
// the document. It returns 0 even when either reports a problem, so callers must read both.
TEST_F(BarcodeService, TheFontCheckMapsItsResults) {
    const auto folder = hosttest::TestHome::Current() / "service fonts";
    fs::create_directories(folder / "Document Fonts");
    InterfacePtr<IDocFileHandler> handler(hosttest::Session<IDocumentUtils>()->QueryDocFileHandler(doc_.Doc()));
    // The document must be saved first: the file is looked for in the "Document Fonts" folder next
    // to it, and an unsaved document has no such place.
    ASSERT_EQ(handler->SaveAs(doc_.Doc(), IDFile((folder / "fonts.indd").string()), 0), 0);
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc_.Doc()));
    const fs::path fontFile = folder / "Document Fonts" / "KVTBarCode2D-Regular.otf";
    struct Case {
        int64_t bytes;  // -1: no file
        int16_t file;
    };
    // No file gives -6085. A file of 9999 bytes is too small and gives -6086, while 10000 is
    // enough. The content is just repeated letters, so here the size decides.
    for (const Case& c : {Case{-1, -6085}, Case{9999, -6086}, Case{10000, 0}}) {
        fs::remove(fontFile);
        if (c.bytes >= 0) std::ofstream(fontFile, std::ios::binary) << std::string(static_cast<size_t>(c.bytes), 'f');
        int16_t font = 7, file = 7;
        QuadrixMessage m;
        EXPECT_EQ(m.Set(1, document.get()).Set(2, &font).Set(3, &file).Send(1336), 0);
        EXPECT_EQ(font, 0);
        EXPECT_EQ(file, c.file) << c.bytes;
    }
    // Someone else's font under our family's name.
    InterfacePtr<IFontManager> fonts = hosttest::Session<IFontManager>();
    ASSERT_EQ(fonts->AddFontFolder(BARCODE_OTHER_NOTICE_FONT_DIR), 1);
    int16_t font = 7;
    QuadrixMessage m;
    // Without a document and a file slot the font check still runs. The family name alone does not
    // satisfy it: this font has the name but gives -6086.
    EXPECT_EQ(m.Set(2, &font).Send(1336), 0);
    EXPECT_EQ(font, -6086);
    // The folder is taken out again so that the foreign font is not found by later tests.
    ASSERT_TRUE(fonts->RemoveFontFolder(BARCODE_OTHER_NOTICE_FONT_DIR));
}

TEST_F(BarcodeService, FrameDataIsReadOnlyFromABarcodeFrame) {
    struct Case {
        int frame;
        int32_t result;
        const char* data;
    };
    // For the frame without a definition the call fails and leaves the caller's string as it was,
    // so old text must not be taken for a result when -1 comes back.
    for (const Case& c : {Case{0, 0, "text form"}, Case{1, 0, "graphic form"}, Case{2, -1, "unchanged"}}) {
        PMString data("unchanged", PMString::kNoTranslate);
        const UIDRef frame = doc_.Item(c.frame);
        QuadrixMessage m;
        EXPECT_EQ(m.Set(1, &frame).Set(2, &data).Send(1338), c.result);
        EXPECT_EQ(data.GetUTF8String(), c.data);
    }
    PMString data("unchanged", PMString::kNoTranslate);
    QuadrixMessage m;
    // Without a frame the call fails too; unlike editing, it does not fall back on the selection.
    EXPECT_EQ(m.Set(2, &data).Send(1338), -1);
}
