// The document watch: the data preview's document kept from being saved or
// reverted during the print simulation (the definition still stored with
// it), the reload after a revert, the front document's record definition,
// and the observer of the document list attached while documents are open.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "../../records/tests/DataFolderSupport.h"
#include "DocumentFixture.h"
#include "GlobalErrorCode.h"
#include "IApplication.h"
#include "IDocFileHandler.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IDocumentUtils.h"
#include "IServiceRegistry.h"
#include "ISubject.h"
#include "LinkedCorvane.h"
#include "core/docwatch/DocWatchState.h"
#include "core/prefs/AppPrefs.h"
#include "engine/state/VNCVMergeState.h"
#include "links/AttachedData.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/sources/RecordEngine.h"

namespace {

namespace fs = std::filesystem;

// Reads a Pascal string: the first byte is the length and the text follows without a terminator,
// so the bytes 6, 'O', 'r', 'd', 'e', 'r', 's' give "Orders" and a leading 0 gives an empty
// string.
std::string Str(const uint8_t* pstr) { return std::string(reinterpret_cast<const char*>(pstr + 1), pstr[0]); }
// The reverse of Str, in a zero-filled block of 32 bytes. Name copies all 32, so the block must
// not be shorter, and the text may take at most 31 bytes beside its length.
std::vector<uint8_t> P(const std::string& text) {
    std::vector<uint8_t> p(32, 0);
    p[0] = static_cast<uint8_t>(text.size());
    std::memcpy(p.data() + 1, text.data(), text.size());
    return p;
}

class DocWatch : public ::testing::Test, protected datatest::OwnFolders {
protected:
    // By the time this body runs the folders base and host_ exist, so the definitions are loaded
    // inside a running host. The state variables set here are globals that outlive a test, which
    // is why each one is put back to a known value first.
    DocWatch() {
        DetectSettingsBase();
        host::ui::Driver()->SetReportStream(nullptr);
        ClearRecordDefinitionSet(0);
        uint8_t unused = 0, loaded[32] = {};
        EXPECT_EQ(LoadRecordDefinitions(0, &unused, loaded, 0), 0);
        defaultName = Str(loaded);
        // "Orders" and "Other" are in the loaded set. "Gone", which a test below stores in a
        // document, is left out on purpose and serves as the name that cannot be found.
        for (const char* name : {"Orders", "Other"}) {
            RecordDefinition* made = nullptr;
            EXPECT_EQ(InsertNewRecordDefinition(LoadedRecordDefinitionSets, P(name).data(), &made, 0), 0);
        }
        MakeCurrent("Other");
        EngineStatus = 0;
        ResetMergeState();
        DataPreviewOpen = 0;
        DataPreviewClosing = 0;
        DataPreviewDocument = UIDRef();
        AppPrefs().printSimulation = 0;
        AppPrefs().documentCarriesDefinition = 0;
        AppPrefs().docDefinitionSwitchOption = 0;
        fs::create_directories(work);
    }
    // Runs while host_ is still alive, since members are destroyed after this body. The preview
    // document is reset so that the global keeps no reference to a document of a finished test.
    ~DocWatch() override {
        DataPreviewOpen = 0;
        DataPreviewDocument = UIDRef();
        ClearRecordDefinitionSet(0);
        SingleDefinitionMode = 1;
        ReportMissingDefinition = 0;
        EngineStatus = 0;
        ClearGlobalErrorCode();
    }
    static void MakeCurrent(const std::string& name) { MakeRecordDefinitionCurrent(P(name).data(), 0); }
    static std::string Current() { return Str(CurrentRecordDefinitionName); }
    // Operation 2 writes the settings record and operation 1, used by StoredName, reads it. The
    // record starts zeroed, so everything in it but the name is stored as zero. A failed ASSERT
    // leaves this helper only; the calling test runs on.
    static void Name(const UIDRef& document, const std::string& definition) {
        DocumentSettingsRecord record{};
        std::memcpy(record.definitionName, P(definition).data(), 32);
        ASSERT_EQ(SetDocumentAttachedData(document, 2, &record, 0), 1);
    }
    // Gives "(none)" when no record could be read, which keeps that case apart from a record with
    // an empty name, read as "".
    static std::string StoredName(const UIDRef& document) {
        DocumentSettingsRecord record{};
        if (SetDocumentAttachedData(document, 1, &record, 0) != 1) return "(none)";
        return Str(record.definitionName);
    }
    static InterfacePtr<IDocFileHandler> Handler(const UIDRef& doc) {
        InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
        return InterfacePtr<IDocFileHandler>(utils->QueryDocFileHandler(doc));
    }
    static InterfacePtr<IDocumentList> Documents() {
        InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
        return InterfacePtr<IDocumentList>(app, IID_IDOCUMENTLIST);
    }
    // Asks each provider of the after-close signal for interface 0x1B9C00; the first that has it
    // is the observer looked up on the application's subject. If none has it the test fails
    // outright, so that an EXPECT_FALSE on the result cannot pass merely because the watch was
    // never registered.
    static bool ObserverAttached() {
        InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), IID_ISERVICEREGISTRY);
        InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
        InterfacePtr<ISubject> subject(app, IID_ISUBJECT);
        for (int32_t i = 0; registry && i < registry->GetProviderCount(kAfterCloseDocSignal); ++i) {
            InterfacePtr<IPMUnknown> observer(registry->QueryProvider(kAfterCloseDocSignal, i, PMIID{0x1B9C00}));
            if (observer) return subject->IsAttached(observer.get(), kDocumentListProtocol, PMIID{0x1B9C00});
        }
        ADD_FAILURE() << "no document watch";
        return false;
    }
    static std::vector<std::string> Alerts() {
        std::vector<std::string> texts;
        for (const host::ui::UIEvent& e : hosttest::UIEvents(host::ui::UIEvent::Kind::Alert)) texts.push_back(e.text);
        return texts;
    }
    // Expected alert texts are translated from their keys, so the checks do not depend on the
    // wording.
    static std::string Text(const char* key) {
        PMString text(key);
        text.Translate();
        return text.GetUTF8String();
    }

    hosttest::TestHost host_{mergetest::LinkedCorvane(), false};
    fs::path work = own / "documents";
    std::string defaultName;
};

TEST_F(DocWatch, ThePreviewDocumentIsNotSavedOrRevertedDuringThePrintSimulation) {
    hosttest::DocumentFixture doc(0);
    ASSERT_EQ(Handler(doc.Doc())->SaveAs(doc.Doc(), IDFile((work / "preview.indd").string()), 0), 0);
    // With an empty name stored, the "Orders" found further down can only have been written during
    // the refused save.
    Name(doc.Doc(), "");  // it names no definition yet
    // Adding an item leaves the document modified, which is how the test sees that neither the
    // save nor the revert was carried out.
    doc.AddItem();
    DataPreviewOpen = 1;
    DataPreviewDocument = doc.Doc();
    AppPrefs().printSimulation = 1;
    MakeCurrent("Orders");
    host::ui::Driver()->ClearEvents();

    EXPECT_NE(Handler(doc.Doc())->Save(doc.Doc(), 0), 0);
    InterfacePtr<IDocument> document(InstantiateAs<IDocument>(doc.Doc()));
    EXPECT_TRUE(document->IsModified());  // abandoned
    EXPECT_EQ(StoredName(doc.Doc()), "Orders");  // yet the definition is stored
    EXPECT_EQ(Alerts(), std::vector<std::string>{Text("0x1B9D00kVNCVDataPreviewSaveDocErrorKey")});
    // The error of the refused save is cleared so that the revert starts without one and is judged
    // by its own result.
    ClearGlobalErrorCode();
    EXPECT_NE(Handler(doc.Doc())->Revert(doc.Doc(), 0), 0);
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(Alerts().back(), Text("0x1B9D00kVNCVDataPreviewRevertDocErrorKey"));
    EXPECT_EQ(DataPreviewOpen, 1);  // the preview stays open
    ClearGlobalErrorCode();

    // Without the print simulation the save goes through.
    AppPrefs().printSimulation = 0;
    EXPECT_EQ(Handler(doc.Doc())->Save(doc.Doc(), 0), 0);
    EXPECT_FALSE(document->IsModified());
    // The document closes when `doc` leaves scope, after this line, so the preview is marked
    // closed first.
    DataPreviewOpen = 0;
}

TEST_F(DocWatch, AfterARevertTheDocumentsDefinitionIsLoadedAgain) {
    hosttest::DocumentFixture doc(0);
    // Order matters: the name is stored before SaveAs, so the file holds "Orders". "Other" is made
    // current only afterwards, so finding "Orders" at the end shows that the revert loaded it.
    Name(doc.Doc(), "Orders");
    ASSERT_EQ(Handler(doc.Doc())->SaveAs(doc.Doc(), IDFile((work / "revert.indd").string()), 0), 0);
    doc.AddItem();
    MakeCurrent("Other");
    ASSERT_EQ(Handler(doc.Doc())->Revert(doc.Doc(), 0), 0);
    EXPECT_EQ(Current(), "Orders");
}

TEST_F(DocWatch, TheFrontDocumentBringsItsDefinition) {
    hosttest::DocumentFixture a(0), b(0);
    Name(a.Doc(), "Orders");
    Name(b.Doc(), "Gone");
    // The status is cleared before each switch, so a value checked afterwards comes from the last
    // activation alone.
    auto bringToFront = [&](const UIDRef& doc) {
        EngineStatus = 0;
        ASSERT_TRUE(Documents()->ActivateDocument(doc));
    };
    // The named definition comes from the loaded set.
    bringToFront(a.Doc());
    EXPECT_EQ(Current(), "Orders");
    EXPECT_EQ(MergeState.recordDefinitionsChanged, 1);
    // A name that is not loaded: error 64 only with the switch option.
    MakeCurrent("Other");
    bringToFront(b.Doc());
    EXPECT_EQ(EngineStatus, 0);
    EXPECT_EQ(Current(), "Other");
    AppPrefs().docDefinitionSwitchOption = 1;
    // The document `b` is already in front, so `a` goes forward first to make the next activation
    // a real change. It also makes "Orders" current again.
    bringToFront(a.Doc());
    bringToFront(b.Doc());
    EXPECT_EQ(EngineStatus, 64);
    EXPECT_EQ(Str(MissingDefinitionName), "Gone");
    // With documentCarriesDefinition the copy stored inside the document
    // becomes current (under the name of a carried definition), not the
    // definition it names.
    AppPrefs().documentCarriesDefinition = 1;
    MakeCurrent("Other");
    bringToFront(a.Doc());
    EXPECT_EQ(EngineStatus, 0);
    EXPECT_EQ(Current(), defaultName);
    // While the engine merges, nothing switches.
    AppPrefs().documentCarriesDefinition = 0;
    MergeState.mergingFlag = 1;
    MakeCurrent("Other");
    // Again `b` goes first, so that activating `a` is a change which without the merging flag
    // would bring in "Orders".
    bringToFront(b.Doc());
    bringToFront(a.Doc());
    EXPECT_EQ(Current(), "Other");
    MergeState.mergingFlag = 0;
    EngineStatus = 0;
}

// The fixtures are held by pointers so that each document closes at a chosen moment. The open
// count runs 0, 1, 2, 1, 0, and the observer is expected at every count but 0.
TEST_F(DocWatch, TheObserverIsAttachedWhileDocumentsAreOpen) {
    EXPECT_FALSE(ObserverAttached());
    auto first = std::make_unique<hosttest::DocumentFixture>(0);
    EXPECT_TRUE(ObserverAttached());
    auto second = std::make_unique<hosttest::DocumentFixture>(0);
    EXPECT_TRUE(ObserverAttached());
    first.reset();
    EXPECT_TRUE(ObserverAttached());  // one is still open
    second.reset();
    EXPECT_FALSE(ObserverAttached());  // the last close detaches it
}

}  // namespace
