// The bar-code definition dialog driven as a user would: the create and
// edit titles with their definitions, the symbology groups, the PDF417
// rows and columns, templates and reset, the refusals that keep the dialog
// open, OK building the symbol in one named step, Cancel changing nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <utility>

#include "DocumentFixture.h"
#include "ICommandProcessor.h"
#include "IScriptArgs.h"
#include "ITextModel.h"
#include "ITextUtils.h"
#include "InterfacePtr.h"
#include "QuadrixTestSupport.h"
#include "SessionHelpers.h"
#include "SymbolTextDecoding.h"
#include "UIRecord.h"
#include "settings/QDXMPrefs.h"
#include "tags/FrameBarcodeDefinition.h"
#include "ui/QDXMMainTBDialog.h"

namespace {

// Fixture with two text frames: frame 0 has no definition and frame 1 has its own. The last-used
// definition in the preferences differs from frame 1's in symbology, options and data, so the
// values a dialog opens with show which of the two it read.
class BarcodeDefinitionDialog : public ::testing::Test {
protected:
    explicit BarcodeDefinitionDialog(host::HostOptions options = quadrixtest::LinkedQuadrix())
        : host_(std::move(options)),
          doc_(quadrixtest::OnePage(R"({"type": "frame", "content": "text", "bounds": [20, 20, 220, 220],
                     "text": {"paragraphs": [{"runs": [{"text": "plain"}]}]}},
                    {"type": "frame", "content": "text", "bounds": [300, 20, 500, 220],
                     "text": {"paragraphs": [{"runs": [{"text": "coded"}]}]}})")) {
        // With the file gone, its existence at the end of a test proves that the dialog wrote it.
        // The record in memory is reset separately in the next line.
        std::filesystem::remove(QuadrixPrefsPath());
        SetDefaultQuadrixPrefs(QuadrixPrefs());
        // A reference into the live preferences, so these lines change what the dialog will read.
        BarcodeDefinition& last = QuadrixPrefs().lastDefinition;
        last.symbology = kSymbologyDataMatrix;
        last.dmEncoding = 2;
        std::strcpy(last.data, "last one");
        BarcodeDefinition own;
        SetDefaultBarcodeDefinition(own);
        own.qrErrorCorrection = 4;
        own.sizeMode = 1;
        std::strcpy(own.data, "its own");
        StoreFrameBarcodeDefinition(doc_.Item(1), own);
    }
    // Wraps the actions in one step for dialog 257 and returns the dialog's result: true after OK,
    // false after Cancel. extraSteps follow that step in the outer list, for alerts raised while
    // the dialog is open, so a text passed here must begin with a comma.
    bool Run(int frame, const std::string& actions, const std::string& extraSteps = "") {
        hosttest::LoadUIScript(R"([ { "dialog": 257, "do": [ )" + actions + " ] } " + extraSteps + " ]");
        return RunBarcodeDefinitionDialog(doc_.Item(frame));
    }
    // Returns the frame's whole story, including the closing paragraph return: "plain" reads back
    // as "plain\r".
    std::string FrameText(int n) const {
        const UIDRef story = hosttest::Session<ITextUtils>()->GetStoryOfFrame(doc_.Item(n));
        InterfacePtr<ITextModel> model(InstantiateAs<ITextModel>(story));
        WideString out;
        model->CopyRange(0, model->TotalLength(), &out);
        return out.GetUTF8String();
    }
    // Title of the latest dialog, or an empty string if none was shown, so a dialog that never
    // opened fails the comparison and does not crash the test.
    static std::string Title() {
        const auto dialogs = hosttest::UIEvents(host::ui::UIEvent::Kind::Dialog);
        return dialogs.empty() ? std::string() : dialogs.back().text;
    }

    // Declared before doc_ because members are built in this order and destroyed in reverse: the
    // host is there for the document's whole life.
    hosttest::TestHost host_;
    hosttest::DocumentFixture doc_;
};

// A host installed without its own fonts: neither 2-D font family exists.
class BarcodeDefinitionDialogWithoutFont : public BarcodeDefinitionDialog {
protected:
    BarcodeDefinitionDialogWithoutFont() : BarcodeDefinitionDialog(WithoutHostFonts()) {}
    // Static because it runs while the base class's arguments are being prepared, before any
    // member of the object exists.
    static host::HostOptions WithoutHostFonts() {
        host::HostOptions options = quadrixtest::LinkedQuadrix();
        options.hostFonts = false;
        return options;
    }
};

}  // namespace

TEST_F(BarcodeDefinitionDialog, APlainFrameOpensToCreateWithTheLastDefinition) {
    InterfacePtr<ICommandProcessor> processor = hosttest::Session<ICommandProcessor>();
    // Steps are counted from here, since building the fixture may already have left some.
    const int32_t steps = processor->GetUndoStepCount(doc_.DB());
    // The first checks find the last-used Data Matrix definition: symbology 1, encoding 2 and
    // "last one". Then the data is replaced and the symbology set to 0, which must bring up the QR
    // group before OK is pressed.
    ASSERT_TRUE(Run(0, R"({ "check": "0x169B77", "select": 1 }, { "check": "0x169B82", "select": 2 },
        { "check": "0x169B79", "text": "last one" }, { "check": "0x169B82", "visible": true },
        { "check": "0x169B91", "visible": false }, { "check": "0x169B9B", "visible": false },
        { "check": "0x169B8E", "enabled": false }, { "check": "0x169BA0", "select": 0 },
        { "set": "0x169B79", "text": "https://example.com/new" }, { "set": "0x169B77", "select": 0 },
        { "check": "0x169B91", "visible": true }, { "press": "kOKButtonWidgetID" })"));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(Title(), "Create Bar Code");
    std::string symbol = FrameText(0);
    // Drops the story's closing return, which is not part of the symbol.
    symbol.pop_back();
    std::string rows;
    // The decoder is given rows ended by CR LF, so the line feeds between the story's rows are
    // widened here and the last row gets its ending in the call below.
    for (char c : symbol) rows += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string read;
    // Decoding the frame's characters checks that the symbol really carries the new data, without
    // tying the test to one exact module pattern.
    ASSERT_TRUE(quadrixtest::DecodeSymbolText(rows + "\r\n", ZXing::BarcodeFormat::QRCode, &read));
    EXPECT_EQ(read, "https://example.com/new");
    const QDXMPrefsRec& p = QuadrixPrefs();
    EXPECT_EQ(p.lastDefinition.symbology, kSymbologyQRCode);
    EXPECT_STREQ(p.lastDefinition.data, "https://example.com/new");
    EXPECT_EQ(p.lastDefinition.dmEncoding, 2);  // the hidden group kept
    EXPECT_GT(p.windowLeft, 0);                 // centred from -1, -1, then stored
    EXPECT_GT(p.windowTop, 0);
    // A 16.16 fixed-point number: 495 is stored as 495 * 65536 = 32440320.
    EXPECT_EQ(p.panelRight, 495 << 16);
    EXPECT_TRUE(std::filesystem::exists(QuadrixPrefsPath()));
    // One undo step, named by the title.
    ASSERT_EQ(processor->GetUndoStepCount(doc_.DB()), steps + 1);
    // Step names are indexed from 0, so the old count is the index of the step just added.
    EXPECT_EQ(processor->GetUndoStepName(doc_.DB(), steps).GetUTF8String(), "Create Bar Code");
    // A single undo must bring back the original text, so the whole build has to sit inside that
    // one step.
    ASSERT_TRUE(processor->Undo(doc_.DB()));
    EXPECT_EQ(FrameText(0), "plain\r");
}

TEST_F(BarcodeDefinitionDialog, ABarCodeFrameOpensToEditItsOwnAndKeepsEveryGroup) {
    // A real position in place of the default -1, -1, so the dialog must open there and not centre
    // itself. It has to be set before Run.
    QuadrixPrefs().windowLeft = 120;
    QuadrixPrefs().windowTop = 90;
    // Rows are set to 10 and then columns to 4, and choosing columns puts rows back to 0, so the
    // order of these two steps matters. Size choice 6 enables the custom size field. Picking
    // template 6 fills the data field, and the template list itself returns to 0.
    ASSERT_TRUE(Run(1, R"({ "check": "0x169B77", "select": 0 }, { "check": "0x169B7D", "select": 4 },
        { "check": "0x169B79", "text": "its own" }, { "check": "0x169B8C", "select": 1 },
        { "check": "0x169B8E", "value": 8 },
        { "set": "0x169B77", "select": 2 }, { "check": "0x169B9B", "visible": true },
        { "check": "0x169B7D", "visible": false },
        { "set": "0x169B9B", "select": 10 }, { "set": "0x169B9D", "select": 4 },
        { "check": "0x169B9B", "select": 0 }, { "check": "0x169B9D", "select": 4 },
        { "set": "0x169B8C", "select": 6 }, { "check": "0x169B8E", "enabled": true },
        { "set": "0x169B8E", "value": 9.5 },
        { "set": "0x169BA0", "select": 6 }, { "check": "0x169BA0", "select": 0 },
        { "check": "0x169B79", "text": "https://example.com" },
        { "press": "kOKButtonWidgetID" })"));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(Title(), "Edit Bar Code");
    BarcodeDefinition stored{};
    // Read back from the frame and not from the preferences, so this proves that the edit was
    // stored with the item.
    ASSERT_EQ(ReadFrameBarcodeDefinition(doc_.Item(1), &stored), 0);
    EXPECT_EQ(stored.symbology, kSymbologyPDF417);
    EXPECT_EQ(stored.qrErrorCorrection, 4);  // the QR group kept
    // The 10 chosen first did not survive the choice of columns.
    EXPECT_EQ(stored.pdf417Rows, 0);
    EXPECT_EQ(stored.pdf417Columns, 4);
    EXPECT_EQ(stored.sizeMode, 6);
    // 9.5 in 16.16 fixed point: 9 * 65536 plus half of 65536, which is 622592.
    EXPECT_EQ(stored.customSize, 9 * 65536 + 32768);
    EXPECT_STREQ(stored.data, "https://example.com");
    EXPECT_EQ(QuadrixPrefs().windowLeft, 120);
    EXPECT_EQ(QuadrixPrefs().windowTop, 90);
    // Editing a frame's own definition also makes it the last-used one, which the next plain frame
    // will open with.
    EXPECT_EQ(QuadrixPrefs().lastDefinition.pdf417Columns, 4);
}

TEST_F(BarcodeDefinitionDialog, ResetClearsTheShownSymbologysOptionsOnly) {
    // Five options are moved away from their defaults before the reset button is pressed. Two of
    // them return to 4 and not to 0, so a reset cannot simply zero the fields. The symbology, the
    // data and the hidden QR group's value of 4 must come through unchanged.
    EXPECT_FALSE(Run(1, R"({ "set": "0x169B77", "select": 1 }, { "set": "0x169B82", "select": 3 },
        { "set": "0x169B84", "select": 7 }, { "set": "0x169B93", "select": 8 }, { "set": "0x169BA4", "select": 2 },
        { "set": "0x169B8C", "select": 0 },
        { "press": "0x169B9E" },
        { "check": "0x169B82", "select": 0 }, { "check": "0x169B84", "select": 0 },
        { "check": "0x169B8C", "select": 4 }, { "check": "0x169B93", "select": 4 }, { "check": "0x169BA4", "select": 0 },
        { "check": "0x169B77", "select": 1 }, { "check": "0x169B7D", "select": 4 },
        { "check": "0x169B79", "text": "its own" },
        { "press": "kCancelButtonWidgetID" })"));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
}

TEST_F(BarcodeDefinitionDialog, RefusedDataKeepsTheDialogOpenAndCancelChangesNothing) {
    // A copy, not a reference: QuadrixPrefs() hands out the live record, which would otherwise be
    // compared with itself.
    const QDXMPrefsRec before = QuadrixPrefs();
    // The four refusals come in the order of the alert steps: no data, 4096 bytes (one over the
    // limit), 4095 bytes, and the editor button. The 4095 bytes pass the length check but are more
    // than a Data Matrix, the symbology in force here, can hold, so only the build fails.
    EXPECT_FALSE(Run(0, R"({ "set": "0x169B79", "text": "" }, { "press": "kOKButtonWidgetID" },
        { "expectFocus": "0x169B79" },
        { "set": "0x169B79", "text": ")" + std::string(4096, 'x') + R"(" }, { "press": "kOKButtonWidgetID" },
        { "set": "0x169B79", "text": ")" + std::string(4095, 'x') + R"(" }, { "press": "kOKButtonWidgetID" },
        { "set": "0x169B79", "text": "for the editor" }, { "press": "0x169BA2" },
        { "press": "kCancelButtonWidgetID" })",
                     R"(, { "alert": { "contains": "Enter the data" }, "press": 1 },
                          { "alert": { "contains": "at most 4,095 bytes" }, "press": 1 },
                          { "alert": { "contains": "could not be built" }, "press": 1 },
                          { "alert": { "contains": "KVT 2D Template Editor.jsxbin\" could not be run" }, "press": 1 })"));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(hosttest::UIEvents(host::ui::UIEvent::Kind::Alert).size(), 4u);
    // The editor gets the field's text as its argument; without the script
    // module it cannot run, and says so.
    std::string handed;
    // The arguments stay in the session after the failed run, which is why they can be read here.
    ASSERT_TRUE(hosttest::Session<IScriptArgs>()->Get("templateData", &handed));
    EXPECT_EQ(handed, "for the editor");
    EXPECT_EQ(FrameText(0), "plain\r");
    // Compares the complete record, so the window position must not be stored on Cancel either.
    EXPECT_EQ(std::memcmp(&before, &QuadrixPrefs(), sizeof before), 0);
    EXPECT_FALSE(std::filesystem::exists(QuadrixPrefsPath()));
    EXPECT_FALSE(HasFrameBarcodeDefinition(doc_.Item(0)));
}

// Without the 2-D font OK is refused with the missing-font alert; the
// dialog stays open on the data field, and Cancel then leaves the frame and
// the preferences as they were.
TEST_F(BarcodeDefinitionDialogWithoutFont, OkIsRefusedWithTheMissingFontAlertAndTheDialogStays) {
    const QDXMPrefsRec before = QuadrixPrefs();
    // The data is short and valid, which leaves the missing font as the only reason for the
    // refusal. The text must still be in the field afterwards, so the user loses nothing.
    EXPECT_FALSE(Run(0, R"({ "set": "0x169B79", "text": "good data" }, { "press": "kOKButtonWidgetID" },
        { "expectFocus": "0x169B79" }, { "check": "0x169B79", "text": "good data" },
        { "press": "kCancelButtonWidgetID" })",
                     R"(, { "alert": { "contains": "\"KVTBarCode2D-Regular\" is not installed", "kind": "error" },
                          "press": 1 })"));
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    // One press of OK gives one alert; a second would mean that the refusal was reported twice.
    EXPECT_EQ(hosttest::UIEvents(host::ui::UIEvent::Kind::Alert).size(), 1u);
    EXPECT_EQ(FrameText(0), "plain\r");
    EXPECT_FALSE(HasFrameBarcodeDefinition(doc_.Item(0)));
    EXPECT_EQ(std::memcmp(&before, &QuadrixPrefs(), sizeof before), 0);
    EXPECT_FALSE(std::filesystem::exists(QuadrixPrefsPath()));
}
