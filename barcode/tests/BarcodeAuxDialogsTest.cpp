// The dialogs nothing in the system opens, driven as a user would once
// something does: the export range, the link rule over the real merge
// plug-in and the rules module's stand-in, the progress dialog and the
// preview's image widget.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "DisplayListPort.h"
#include "DocumentFixture.h"
#include "GraphicsPort.h"
#include "IControlView.h"
#include "IDialog.h"
#include "IPanelControlData.h"
#include "UIDriver.h"
#include "IHierarchy.h"
#include "IPlacedContent.h"
#include "QuadrixBusTestSupport.h"
#include "eps/BarcodeTempFiles.h"
#include "tags/FrameBarcodeDefinition.h"
#include "SessionHelpers.h"
#include "UIRecord.h"
#include "settings/QDXMPrefs.h"
#include "ui/QDXMAuxDialogs.h"

namespace fs = std::filesystem;

namespace {

// Reads a Pascal string: the first byte is the length and no terminator follows. The bytes 3, 'S',
// 'k', 'u' give "Sku".
std::string AuxDialogPStrText(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// Runs one dialog under a script made of the given actions and returns whether it was confirmed.
// Any user interface event the script did not foresee fails the test here, so callers need not
// check for it.
bool RunAuxDialogScripted(RsrcID dialog, const std::string& actions) {
    hosttest::LoadUIScript(R"([ { "dialog": )" + std::to_string(dialog.Get()) + R"(, "do": [ )" + actions + " ] } ]");
    const bool confirmed = RunQuadrixDialog(dialog);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    return confirmed;
}

// The rules module's stored link rules (kind 1, the first word of the
// info block), as the merge plug-in stores them.
void StoreLinkRuleName(const std::string& name) {
    uint8_t info[588] = {0};
    const int32_t linkRule = 1;
    std::memcpy(info, &linkRule, sizeof linkRule);
    // The name is stored as a Pascal string: the length at byte 5, the characters from byte 6.
    // "Trim" puts 4 into byte 5 and fills bytes 6 to 9. One length byte limits the name to 255
    // characters, which the 588 bytes can hold.
    info[5] = static_cast<uint8_t>(name.size());
    std::memcpy(info + 6, name.data(), name.size());
    uint8_t request[208] = {0};
    // The request carries the address of `info`, not its bytes, so `info` must live until the call
    // returns. It goes in with memcpy because a byte array promises no alignment for a pointer.
    const uint8_t* pointer = info;
    std::memcpy(request + 128, &pointer, sizeof pointer);
    ModuleCallBlock block{kModulePresetNotHandled, 2003, request, nullptr};
    ASSERT_EQ(CallModule(kCodeRules, 0, &block), 0);
}

}  // namespace

TEST(QuadrixExportDialog, RefusesABackwardRangeAndStoresAForwardOne) {
    quadrixtest::QuadrixPeers peers({});
    // With the old file gone, the one read further down must have been written by this dialog.
    fs::remove(QuadrixPrefsPath());
    // Makes 0x169B63 open unticked, which the script checks first.
    QuadrixPrefs().exportRangeCheckBox = 0;
    // 9 is a value the dialog does not store in its flags, so the zeros expected below prove that
    // it wrote them.
    QDXMExport = {9, 9, 0, 0};
    // Typing turns the range on without taking the focus; from 5 to 3 and
    // 0 to 3 are refused with the from field marked, 2 to nothing with the
    // to field.
    ASSERT_TRUE(RunAuxDialogScripted(kQDXMExportDialogRsrcID, R"(
        { "check": "0x169B5E", "state": 2 }, { "check": "0x169B5F", "state": 0 },
        { "check": "0x169B63", "state": 0 },
        { "set": "0x169B62", "text": "3" }, { "check": "0x169B5F", "state": 2 }, { "expectFocus": "0x0" },
        { "set": "0x169B60", "text": "5" }, { "press": "kOKButtonWidgetID" }, { "expectFocus": "0x169B60" },
        { "set": "0x169B60", "text": "0" }, { "press": "kOKButtonWidgetID" }, { "expectFocus": "0x169B60" },
        { "set": "0x169B60", "text": "2" }, { "set": "0x169B62", "text": "" }, { "press": "kOKButtonWidgetID" },
        { "expectFocus": "0x169B62" },
        { "set": "0x169B60", "text": "3" }, { "set": "0x169B62", "text": "5" }, { "set": "0x169B63", "state": 2 },
        { "press": "kOKButtonWidgetID" })"));
    EXPECT_EQ(QDXMExport.cancelled, 0);
    EXPECT_EQ(QDXMExport.allRecords, 0);
    EXPECT_EQ(QDXMExport.from, 3);
    EXPECT_EQ(QDXMExport.to, 5);
    // The script ticked 0x169B63 with state 2; the preference holds that as 1.
    EXPECT_EQ(QuadrixPrefs().exportRangeCheckBox, 1);
    std::ifstream in(QuadrixPrefsPath(), std::ios::binary);
    // The stream buffer iterator takes the bytes as they are; formatted reading would drop those
    // that look like white space.
    const std::string stored((std::istreambuf_iterator<char>(in)), {});
    // Has to stop the test on a short file, since byte 3134 is read next.
    ASSERT_EQ(stored.size(), sizeof(QDXMPrefsRec));
    EXPECT_EQ(stored[3134], 1);

    // All records: the range fields are emptied; choosing the range again
    // puts the focus into the from field. Cancel only sets the flag.
    EXPECT_FALSE(RunAuxDialogScripted(kQDXMExportDialogRsrcID, R"(
        { "check": "0x169B63", "state": 2 },
        { "set": "0x169B60", "text": "7" }, { "set": "0x169B5E", "state": 2 },
        { "check": "0x169B60", "text": "" }, { "check": "0x169B5F", "state": 0 },
        { "set": "0x169B5F", "state": 2 }, { "expectFocus": "0x169B60" },
        { "press": "kCancelButtonWidgetID" })"));
    EXPECT_EQ(QDXMExport.cancelled, 1);
    // The 7 typed before cancelling has not reached the shared record, which still holds the range
    // confirmed in the first run.
    EXPECT_EQ(QDXMExport.from, 3);
}

TEST(QuadrixLinkRuleDialog, ListsFieldsAndLinkRulesOfThePeers) {
    // The definition is in place before the peers start and is taken away only after they are
    // gone, hence the inner scope.
    quadrixtest::InstallCodesDefinition(true);
    {
        quadrixtest::QuadrixPeers peers({"Corvane", "OutsideRules"});
        // These two names join "None", which stands first in the rule list.
        StoreLinkRuleName("Uppercase");
        StoreLinkRuleName("Trim");
        QDXMLinkRule = {};
        // Preset to 9 so that the 0 after OK is known to come from the dialog.
        QDXMLinkRule.cancelled = 9;
        // The kind-4 field "Photo" is left out; the remembered rule text
        // comes back without its angle brackets.
        ASSERT_TRUE(RunAuxDialogScripted(kQDXMAddLinkRuleDialogRsrcID, R"(
            { "check": "0x169B43", "select": 0 }, { "check": "0x169B43", "selectText": "Batch" },
            { "set": "0x169B43", "selectText": "Sku" }, { "check": "kOKButtonWidgetID", "enabled": true },
            { "check": "0x169B45", "select": 0 }, { "check": "0x169B45", "selectText": "None" },
            { "set": "0x169B45", "selectText": "Trim" },
            { "press": "kOKButtonWidgetID" })"));
        EXPECT_EQ(AuxDialogPStrText(QDXMLinkRule.fieldName), "Sku");
        EXPECT_EQ(AuxDialogPStrText(QDXMLinkRule.ruleName), "Trim");
        EXPECT_EQ(QDXMLinkRule.cancelled, 0);

        // Rules of another kind are left out, for as many as the module
        // answers (1,500 at most).
        standin::ScriptedAnswer other;
        other.result = 0;
        // The 2 differs from the kind 1 that StoreLinkRuleName gives its rules, so the dialog has
        // to skip the answer.
        other.writes.push_back(standin::Write(standin::Target::kBehindRecord, 40, 0, int16_t{2}));
        other.writes.push_back(standin::Write(standin::Target::kBehindRecord, 64, 0, uint16_t{0x5805}));  // "X"
        auto rules = bustest::BusTestHost::Control(IID_IRULESMODULE);
        // The same answer is given to each such request, so the listing meets no end of its own
        // and stops only at its limit.
        ASSERT_TRUE(rules->SetAnswer(2017, other));
        // Forgets the calls of the first dialog, so the count below belongs to the second one
        // alone.
        rules->ClearCalls();
        EXPECT_FALSE(RunAuxDialogScripted(kQDXMAddLinkRuleDialogRsrcID, R"(
            { "check": "0x169B45", "select": 0 }, { "check": "0x169B45", "selectText": "None" },
            { "press": "kCancelButtonWidgetID" })"));
        EXPECT_EQ(QDXMLinkRule.cancelled, 1);
        // Reaching exactly 1,500 shows that skipped rules count towards the limit; otherwise this
        // listing would not end.
        EXPECT_EQ(rules->Calls().size(), 1500u);
    }
    quadrixtest::InstallCodesDefinition(false);
}

// Runs with one peer missing at a time: first the rules module without the merge plug-in, then the
// merge plug-in without the rules module.
TEST(QuadrixLinkRuleDialog, WithoutTheMergePlugInOrTheRulesModuleOnlyNoneAndNoOK) {
    for (bool merge : {false, true}) {
        // The peers are held by pointer because the set is chosen at run time. They are destroyed
        // at the end of each round, before the next set starts.
        std::unique_ptr<quadrixtest::QuadrixPeers> peers =
            merge ? std::make_unique<quadrixtest::QuadrixPeers>(std::initializer_list<std::string>{"Corvane"})
                  : std::make_unique<quadrixtest::QuadrixPeers>(std::initializer_list<std::string>{"OutsideRules"});
        // OK depends on the field list alone: with the merge plug-in there is a field to choose
        // and it is enabled, without it only "None" is left and it is disabled.
        const std::string fields = merge ? R"({ "check": "0x169B43", "selectText": "Default Link" },
                                              { "check": "kOKButtonWidgetID", "enabled": true },)"
                                         : R"({ "check": "0x169B43", "selectText": "None" },
                                              { "check": "kOKButtonWidgetID", "enabled": false },)";
        // The rule list shows "None" in both rounds. Where the rules module is present, this test
        // has stored no rules in it.
        EXPECT_FALSE(RunAuxDialogScripted(kQDXMAddLinkRuleDialogRsrcID, fields + R"(
            { "check": "0x169B45", "selectText": "None" },
            { "press": "kCancelButtonWidgetID" })"));
    }
}

TEST(QuadrixProgressDialog, CancelSetsTheFlag) {
    quadrixtest::QuadrixPeers peers({});
    // Neither 0 nor 1, so the 1 expected below must have been set by the dialog.
    QDXMProgressCancelled = 9;
    EXPECT_FALSE(RunAuxDialogScripted(kQDXMProgressDialogRsrcID, R"({ "check": "0x169B73", "visible": true },
                                                          { "press": "0x169B74" }, { "key": "escape" })"));
    EXPECT_EQ(QDXMProgressCancelled, 1);
    // The three buttons of the preview dialog leave it open: the OK press after them still finds
    // it and confirms.
    EXPECT_TRUE(RunAuxDialogScripted(kQDXMPreviewDialogRsrcID, R"({ "press": "0x169B47" }, { "press": "0x169B48" },
                                                         { "press": "0x169B49" }, { "press": "kOKButtonWidgetID" })"));
}

namespace {

// Frame 0 is an empty graphic frame that can take a placed EPS, frame 1 a text frame. Its sides
// are 400 - 300 = 100 and 160 - 100 = 60, the two values the first test expects in the size
// fields.
class QuadrixLegacyEditor : public ::testing::Test {
protected:
    QuadrixLegacyEditor()
        : host_(quadrixtest::LinkedQuadrix()),
          doc_(quadrixtest::OnePage(R"({"type": "frame", "content": "graphic", "bounds": [300, 100, 400, 160]},
                    {"type": "frame", "content": "text", "bounds": [20, 20, 220, 220],
                     "text": {"paragraphs": [{"runs": [{"text": "words"}]}]}})")) {
        fs::remove(QuadrixPrefsPath());
        // The preferences live in memory beyond a single dialog, so a definition remembered
        // earlier could otherwise show up in the fields.
        SetDefaultQuadrixPrefs(QuadrixPrefs());
    }
    // The frame is a global that refers into this fixture's document. The destructor body runs
    // before the members go, so it is cleared while the document still exists.
    ~QuadrixLegacyEditor() override { QDXMMainDialogFrame = UIDRef::gNull; }
    // Counts the files in the plug-in's temporary folder whose names mark them as its own; other
    // files there do not disturb the tests.
    static std::size_t OwnTempFiles() {
        IDFile folder;
        GetPlugInDataFolder(&folder, kQuadrixTempFolderName);
        std::size_t n = 0;
        std::error_code ec;
        // With the error code a missing folder ends the loop at once and counts as 0 files, where
        // the plain iterator would throw.
        for (auto it = fs::directory_iterator(folder.GetPath(), ec); !ec && it != fs::directory_iterator(); ++it)
            n += IsBarcodeTempFileName(it->path().filename().string()) ? 1 : 0;
        return n;
    }

    hosttest::TestHost host_;
    hosttest::DocumentFixture doc_;
};

}  // namespace

TEST_F(QuadrixLegacyEditor, StoresTheEpsFieldsAndPlacesTheEpsOfAGraphicFrame) {
    // The dialog takes no frame as an argument; it reads this global, which therefore has to be
    // set before it opens.
    QDXMMainDialogFrame = doc_.Item(0);
    // Size mode 0 shows the frame's sides; a custom size is square.
    ASSERT_TRUE(RunAuxDialogScripted(kQDXMMainDialogRsrcID, R"(
        { "check": "0x169B03", "select": 0 }, { "check": "0x169B07", "visible": true },
        { "check": "0x169B0B", "visible": true }, { "check": "0x169B0C", "visible": false },
        { "check": "0x169B0E", "visible": false },
        { "set": "0x169B19", "select": 0 }, { "check": "0x169B1E", "value": 100 }, { "check": "0x169B1F", "value": 60 },
        { "check": "0x169B1B", "visible": false }, { "check": "0x169B1E", "enabled": false },
        { "set": "0x169B03", "select": 1 }, { "check": "0x169B0E", "visible": true },
        { "check": "0x169B07", "visible": false }, { "check": "0x169B14", "visible": false },
        { "set": "0x169B19", "select": 2 }, { "check": "0x169B1B", "visible": true }, { "check": "0x169B1B", "enabled": true },
        { "check": "0x169B1D", "enabled": false }, { "check": "0x169B1E", "visible": false },
        { "set": "0x169B1B", "value": 40 }, { "check": "0x169B1D", "value": 40 },
        { "set": "0x169B0E", "select": 2 }, { "set": "0x169B10", "select": 3 },
        { "set": "0x169B25", "text": "dm commands" },
        { "set": "0x169B05", "text": "K\u00e4se 1" },
        { "press": "kOKButtonWidgetID" })"));
    BarcodeDefinition stored{};
    ASSERT_EQ(ReadFrameBarcodeDefinition(doc_.Item(0), &stored), 0);
    EXPECT_EQ(stored.symbology, kSymbologyDataMatrix);
    EXPECT_EQ(stored.sizeMode, 2);
    // Sizes are stored as fixed-point numbers with the whole part above the lower 16 bits: 40 <<
    // 16 is 2621440.
    EXPECT_EQ(stored.symbolWidth, 40 << 16);
    // The script typed only the width. The height has followed it, as a custom size is square.
    EXPECT_EQ(stored.symbolHeight, 40 << 16);
    EXPECT_EQ(stored.dmEncoding, 2);
    EXPECT_EQ(stored.dmColumnsCode, 3);
    EXPECT_STREQ(stored.dmExtraCommands, "dm commands");
    EXPECT_STREQ(stored.data, "K\xC3\xA4se 1");  // UTF-8, as every reader of the record expects
    InterfacePtr<IHierarchy> node(InstantiateAs<IHierarchy>(doc_.Item(0)));
    // The frame started empty, so its one child is the EPS placed by OK.
    ASSERT_EQ(node->GetChildCount(), 1);
    InterfacePtr<IPlacedContent> content(InstantiateAs<IPlacedContent>(UIDRef(doc_.DB(), node->GetChildUID(0))));
    ASSERT_TRUE(content);
    // Embedding puts the content into the document, which is why the temporary file can already be
    // gone in the next check.
    EXPECT_TRUE(content->IsEmbedded());
    EXPECT_EQ(OwnTempFiles(), 0u);
    // The confirmed definition is also remembered in the preferences, apart from the copy on the
    // frame.
    EXPECT_EQ(QuadrixPrefs().lastDefinition.symbology, kSymbologyDataMatrix);
    EXPECT_TRUE(fs::exists(QuadrixPrefsPath()));

    // Opened again it edits the stored definition; reset clears the shown
    // symbology's options only.
    EXPECT_FALSE(RunAuxDialogScripted(kQDXMMainDialogRsrcID, R"(
        { "check": "0x169B03", "select": 1 }, { "check": "0x169B05", "text": "K\u00e4se 1" },
        { "check": "0x169B0E", "select": 2 }, { "press": "0x169B27" },
        { "check": "0x169B0E", "select": 0 }, { "check": "0x169B10", "select": 0 }, { "check": "0x169B25", "text": "" },
        { "press": "kCancelButtonWidgetID" })"));
    // The last dialog event carries the title. It says "Edit" because the frame already has a
    // definition from the first run.
    EXPECT_EQ(hosttest::UIEvents(host::ui::UIEvent::Kind::Dialog).back().text, "Edit Bar Code");
}

// OK without a frame still confirms the dialog and remembers the definition; it only has nowhere
// to store or place it.
TEST_F(QuadrixLegacyEditor, WithoutItsFrameOKStoresAndPlacesNothing) {
    QDXMMainDialogFrame = UIDRef::gNull;
    ASSERT_TRUE(RunAuxDialogScripted(kQDXMMainDialogRsrcID, R"(
        { "set": "0x169B03", "select": 2 }, { "check": "0x169B14", "visible": true },
        { "check": "0x169B19", "visible": false }, { "set": "0x169B14", "text": "pdf" },
        { "press": "kOKButtonWidgetID" })"));
    EXPECT_FALSE(HasFrameBarcodeDefinition(doc_.Item(0)));
    // The second frame is checked as well, so the dialog cannot have fallen back on some other
    // item of the document.
    EXPECT_FALSE(HasFrameBarcodeDefinition(doc_.Item(1)));
    EXPECT_EQ(QuadrixPrefs().lastDefinition.symbology, kSymbologyPDF417);
    EXPECT_STREQ(QuadrixPrefs().lastDefinition.pdf417ExtraCommands, "pdf");
}

namespace {

// The preview dialog open without a modal loop, so that its image widget
// can be drawn between file changes.
class QuadrixImagePreview : public ::testing::Test {
protected:
    QuadrixImagePreview() : host_(quadrixtest::LinkedQuadrix()) {
        dialog_ = quadrixtest::OpenModelessDialog(kQDXMPreviewDialogRsrcID);
        // A constructor cannot end the test, so it leaves preview_ null and the test asserts on
        // that.
        if (!dialog_) return;
        InterfacePtr<IPanelControlData> widgets(dialog_, IID_IPANELCONTROLDATA);
        preview_ = widgets ? widgets->FindWidget(kQDXMImageFilePreviewWidgetID) : nullptr;
        fs::create_directories(folder_);
        // Carries the extension of a picture but holds plain text, so reading it has to fail on
        // the content and not on the name.
        std::ofstream(folder_ / "not a picture.png") << "plain words";
    }
    // The dialog is closed here because the host member it needs is destroyed only after this
    // body. Removing the folder does no harm if it was not created.
    ~QuadrixImagePreview() override {
        if (dialog_) dialog_->Close();
        fs::remove_all(folder_);
    }

    hosttest::TestHost host_;
    InterfacePtr<IDialog> dialog_;
    // Points to a widget of dialog_, so it may be used only while that dialog is open.
    IControlView* preview_ = nullptr;
    // The process number keeps test runs at the same time out of each other's folder.
    const fs::path folder_ = fs::temp_directory_path() / ("quadrix-preview-" + std::to_string(::getpid()));
};

// The colour space must be RGB before the numbers count, as equal components in another space are
// a different colour. The components are compared with the toolkit's tolerance.
bool PreviewColourIs(const PortColor& c, const PortColor& expected) {
    return c.space == PortColor::kRGB && PMRealEqual(c.v[0], expected.v[0]) && PMRealEqual(c.v[1], expected.v[1]) &&
           PMRealEqual(c.v[2], expected.v[2]);
}

}  // namespace

TEST_F(QuadrixImagePreview, DrawsAReadablePictureCentredAndAnyOtherFileAsARedDiagonal) {
    ASSERT_TRUE(preview_);
    const PMRect frame = preview_->GetFrame();
    const PMReal w = frame.Width(), h = frame.Height();
    const std::string picture = std::string(CORVANE_SOURCE_DIR) + "/host/layout/tests/fixtures/place/picture.png";
    struct Case {
        const char* what;
        std::string file;  // empty: none given
        bool shown;
    };
    // The file last read stays until another is given; a failed one is
    // tried again at the next drawing.
    const Case cases[] = {
        {"no file given", "", false},
        {"a PNG picture", picture, true},
        {"the same picture again", picture, true},
        {"a text file named as a picture", (folder_ / "not a picture.png").string(), false},
        {"a missing file", (folder_ / "gone.png").string(), false},
        {"the picture once more", picture, true},
    };
    // The cases share one widget and their order matters: the picture comes back after two
    // failures, which shows that a failed file leaves nothing behind to block the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // In the first case no file is set at all, so the widget is drawn in the state in which
        // the dialog opened it.
        if (!c.file.empty()) SetQDXMImageFilePreviewFile(preview_, IDFile(c.file));
        DisplayListPort port;
        ASSERT_TRUE(host::ui::Driver()->DrawWidget(preview_, &port));
        const auto paints = port.OpsOf(DisplayOp::kPaint);
        // A picture needs one paint, the background; a failure needs two, the background and the
        // diagonal. Stopping here also guards the access to paints[1] below.
        ASSERT_EQ(paints.size(), c.shown ? 1u : 2u);
        EXPECT_TRUE(paints[0].filled);
        EXPECT_EQ(paints[0].bounds, frame);
        const auto pixels = port.OpsOf(DisplayOp::kPixels);
        if (c.shown) {
            EXPECT_TRUE(PreviewColourIs(paints[0].fill, InterfaceColor(0)));
            ASSERT_EQ(pixels.size(), 1u);
            // The size is compared with the widget's own, cut to whole pixels.
            EXPECT_EQ(pixels[0].width, int32_t(w));
            EXPECT_EQ(pixels[0].height, int32_t(h));
            // The picture is anchored at the middle of the widget: a frame from 10 to 110 across
            // would give 60.
            EXPECT_EQ(pixels[0].origin, PMPoint(frame.Left() + w / 2, frame.Top() + h / 2));
        } else {
            // The background differs as well: interface colour 3 for a failure, 0 behind a
            // picture.
            EXPECT_TRUE(PreviewColourIs(paints[0].fill, InterfaceColor(3)));
            EXPECT_TRUE(pixels.empty());
            const DisplayOp& line = paints[1];
            EXPECT_FALSE(line.filled);
            EXPECT_TRUE(line.stroked);
            EXPECT_TRUE(PreviewColourIs(line.stroke, PortColor::RGB(1, 0, 0)));
            EXPECT_EQ(line.strokeWeight, 2);
            ASSERT_EQ(line.points.size(), 2u);
            // The line runs from the bottom left to the top right corner, each end 2 units inside
            // the frame.
            EXPECT_EQ(line.points[0], PMPoint(frame.Left() + 2, frame.Bottom() - 2));
            EXPECT_EQ(line.points[1], PMPoint(frame.Right() - 2, frame.Top() + 2));
        }
    }
}
