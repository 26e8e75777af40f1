// Taking the record definition another document file carries into the front
// document: under the name the user gives in the name dialog, under the
// default name in single-definition mode, after the replace question for a
// name already in the set; and refusing a file that is no document, carries
// no definition or one that cannot be read. The plug-in is linked in, so the
// name dialog the host runs reads the request this code sets.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../../records/tests/DataFolderSupport.h"
#include "DocumentFixture.h"
#include "IApplication.h"
#include "IDocFileHandler.h"
#include "IDocumentList.h"
#include "IDocumentUtils.h"
#include "LinkedCorvane.h"
#include "alerts/MessageKeys.h"
#include "core/DocumentSettingsSeam.h"
#include "engine/state/VNCVMergeState.h"
#include "links/AttachedData.h"
#include "memory/Handles.h"
#include "records/definitions/CurrentRecordDefinition.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/definitions/DocumentRecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"

namespace {

namespace fs = std::filesystem;

// A new document as the test makes it: the document watch stores no
// definition in it.
struct BareDocument : hosttest::DocumentFixture {
    // The base class is constructed before this body runs, so the flag has to be raised inside the
    // base's argument. The comma expression sets it to 1 and then yields 0, the value passed on;
    // the body lowers the flag once the document exists. Raised in the body, it would come too
    // late.
    BareDocument() : hosttest::DocumentFixture((SuppressDefinitionWithDocument = 1, 0)) {
        SuppressDefinitionWithDocument = 0;
    }
};

// Kept outside the fixture because CountRefresh is a free function without access to the test
// object. The constructor sets it back to 0 for each test.
int panelRefreshes = 0;
void CountRefresh() { ++panelRefreshes; }

std::string Str(const uint8_t* pstr) { return std::string(reinterpret_cast<const char*>(pstr + 1), pstr[0]); }

// Writes the length byte and the text and leaves the rest of the field alone, so callers start
// from zeroed storage. In the 32-byte arrays used here the text may have up to 31 bytes.
void SetName(uint8_t* field, const std::string& text) {
    field[0] = static_cast<uint8_t>(text.size());
    std::memcpy(field + 1, text.data(), text.size());
}

// The smallest definition text these tests use. The key field serves as a fingerprint: a
// definition imported from DefinitionText("Alpha", "a") still has key "a" after it is renamed, so
// CurrentKey tells whose content arrived.
std::string DefinitionText(const std::string& name, const std::string& key) {
    return "\"" + name + "\" recordDefinition;\r\n\tBRENMOORJNT signature;\r\n\t\"" + key + "\" keyField;\r\n\r\n";
}

// Returns null when the allocation fails and skips the copy for an empty text. The caller owns the
// handle and has to dispose it.
MemHandle HandleOf(const std::string& text) {
    MemHandle handle = NewHandle(static_cast<int32_t>(text.size()));
    if (handle && !text.empty()) std::memcpy(*handle, text.data(), text.size());
    return handle;
}

class ImportIntoDocument : public ::testing::Test, protected datatest::OwnFolders {
protected:
    ImportIntoDocument() {
        DetectSettingsBase();
        datatest::ClearShown();
        host::ui::Driver()->SetReportStream(nullptr);
        ClearRecordDefinitionSet(0);
        SingleDefinitionMode = 0;
        uint8_t unused = 0, loaded[32] = {};
        EXPECT_EQ(LoadRecordDefinitions(0, &unused, loaded, 0), 0);
        defaultName = Str(loaded);
        // The built-in definition is current at the start, so a refused import can be recognised
        // by CurrentName still giving defaultName.
        EXPECT_EQ(MakeRecordDefinitionCurrent(loaded, 0), 0);
        panelRefreshes = 0;
        LinksPanelRefreshHook = CountRefresh;
        DocumentSettingsCopy = DocumentSettingsRecord{};
        fs::create_directories(work);
        // The front document stays the one each test names: the document
        // watch switches no definition while documents come and go.
        MergeState.mergingFlag = 1;
    }
    // Undoes the global settings while the host is still alive. The hook is removed so that no
    // later refresh counts into this file's counter.
    ~ImportIntoDocument() override {
        MergeState.mergingFlag = 0;
        LinksPanelRefreshHook = nullptr;
        ClearRecordDefinitionSet(0);
        SingleDefinitionMode = 1;
        DocumentSettingsCopy = DocumentSettingsRecord{};
        datatest::ClearShown();
    }

    // Writes a whole new record, so a call without `number` also sets the stored number to 0.
    static void Name(const UIDRef& document, const std::string& definition, int32_t number = 0) {
        DocumentSettingsRecord record{};
        SetName(record.definitionName, definition);
        record.number = number;
        ASSERT_EQ(SetDocumentAttachedData(document, 2, &record, 0), 1);
    }
    // Operation 2 stores the text in the document and operation 1, used by Carried, reads it back.
    // The handle stays this helper's own and is disposed after the call.
    static void Carry(const UIDRef& document, const std::string& text) {
        MemHandle handle = HandleOf(text);
        EXPECT_EQ(GetDocumentAttachedData(document, 2, &handle, 0), 1);
        DisposeHandle(handle);
    }
    // Returns the record's raw bytes, so that comparing two results notices a change in any
    // setting and not just in the name.
    static std::string Settings(const UIDRef& document) {
        DocumentSettingsRecord record{};
        if (SetDocumentAttachedData(document, 1, &record, 0) != 1) return "(none)";
        return std::string(reinterpret_cast<const char*>(&record), sizeof record);
    }
    static std::string StoredName(const UIDRef& document) {
        DocumentSettingsRecord record{};
        if (SetDocumentAttachedData(document, 1, &record, 0) != 1) return "(none)";
        return Str(record.definitionName);
    }
    // The handle received belongs to this helper, which copies the text out and disposes it. The
    // length comes from the handle's size, as the text has no terminator to go by.
    static std::string Carried(const UIDRef& document) {
        MemHandle carried = nullptr;
        if (GetDocumentAttachedData(document, 1, &carried, 0) != 1 || !carried) return "(none)";
        std::string text(reinterpret_cast<const char*>(*carried), static_cast<std::size_t>(GetHandleSize(carried)));
        DisposeHandle(carried);
        return text;
    }
    static std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int32_t i = 0;; ++i) {
            // Reset to null in each round, because a definition that is still null after the call
            // is what ends the loop; the return value is not used.
            RecordDefinition* definition = nullptr;
            GetRecordDefinitionByIndex(i, &definition, 0);
            if (!definition) return names;
            names.push_back(Str(definition->name));
        }
    }
    static std::string CurrentName() { return Str(CurrentRecordDefinitionName); }
    // Refreshes first, so that the pointer read next matches the definition that is current now.
    static std::string CurrentKey() {
        RefreshCurrentRecordDefinition();
        return CurrentRecordDefinition ? Str(CurrentRecordDefinition->keyField) : "(none)";
    }
    // Gives -1 when there is no document list, which cannot be mistaken for a list with no open
    // documents.
    static int OpenDocuments() {
        InterfacePtr<IApplication> application(GetExecutionContextSession()->QueryApplication());
        InterfacePtr<IDocumentList> list(application, IID_IDOCUMENTLIST);
        return list ? list->GetDocCount() : -1;
    }

    // A document file naming `named` and carrying `carried` (each empty:
    // none); the document is closed again.
    IDFile SavedDocument(const std::string& file, const std::string& named, const std::string& carried) {
        BareDocument source;
        if (!named.empty()) Name(source.Doc(), named);
        if (!carried.empty()) Carry(source.Doc(), carried);
        const IDFile path((work / file).string());
        InterfacePtr<IDocumentUtils> utils(GetExecutionContextSession(), IID_IDOCUMENTUTILS);
        InterfacePtr<IDocFileHandler> handler(utils->QueryDocFileHandler(source.Doc()));
        // The constructor of BareDocument has lowered the flag again, so it is raised once more
        // around the save. Otherwise the document watch could store a definition in the file, and
        // "bare.indd" would no longer be a document without one.
        SuppressDefinitionWithDocument = 1;  // saved as the test made it
        EXPECT_EQ(handler->SaveAs(source.Doc(), path, 0), 0);
        SuppressDefinitionWithDocument = 0;
        EXPECT_EQ(handler->Close(source.Doc(), 0, false, IDocFileHandler::kCloseWithoutSaving), 0);
        // The document was closed by the line above, so the fixture gives it up before its
        // destructor runs.
        source.Release();
        return path;
    }

    // The name dialog shows the import title and `proposal`, then takes
    // `typed` (empty: it is cancelled).
    static void NameDialog(const std::string& proposal, const std::string& typed) {
        // The strings go into the JSON script as they are, without escaping, so neither the title
        // nor the arguments may contain quotes or backslashes.
        PMString title("0x1B9B00kVNCVImportDDFNameTitleKey", PMString::kTranslateDuringCall);
        std::string steps = R"([ { "dialog": 253, "do": [ { "check": "0x1B9B66", "text": ")" +
                            title.GetUTF8String() + R"(" }, { "check": "0x1B9B67", "text": ")" + proposal + R"(" }, )";
        // With "Beta" the script sets the field and presses return; with an empty string it
        // presses escape. Both branches must close the same open brackets, since the shared first
        // part leaves them open.
        steps += typed.empty() ? R"({ "key": "escape" } ] } ])"
                               : R"({ "set": "0x1B9B67", "text": ")" + typed + R"(" }, { "key": "return" } ] } ])";
        hosttest::LoadUIScript(steps);
    }
    // Button 1 is yes and button 2 is no. When a name dialog comes first, its script is loaded
    // before this one, in the order the user would meet them.
    static void Answer(bool yes) {
        hosttest::LoadUIScript(std::string(R"([ { "alert": { "kind": "question" }, "press": )") + (yes ? "1" : "2") +
                               " } ]");
    }
    static std::vector<std::string> Shown(const std::string& subject) { return datatest::AlertTexts(subject); }
    // Builds the expected message from the text for the error number, replacing the first "^1"
    // with `value`, here the file's name. A text without the marker is returned unchanged.
    static std::string ErrorText(int16_t number, const std::string& value) {
        uint8_t text[256];
        GetErrorPStr(text, number);
        std::string shown = Str(text);
        if (const std::size_t at = shown.find("^1"); at != std::string::npos) shown.replace(at, 2, value);
        return shown;
    }

    hosttest::TestHost host_{mergetest::LinkedCorvane(), false};
    fs::path work = own / "documents";
    std::string defaultName;
};

TEST_F(ImportIntoDocument, TakesTheCarriedDefinitionUnderTheNameTheUserGives) {
    const IDFile file = SavedDocument("alpha.indd", "Alpha", DefinitionText("Alpha", "a"));
    BareDocument front;
    Name(front.Doc(), "Other", 4711);  // the number is a setting of the front document's own
    // Counted once the front document is open, so a document the import opened and left open would
    // show as one more.
    const int documents = OpenDocuments();

    NameDialog("Alpha", "Beta");
    uint8_t taken[32] = {};
    EXPECT_EQ(ImportRecordDefinitionIntoDocument(file, 1, taken), 0);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    // The two names are kept different on purpose: "Beta" can only come from the dialog, while key
    // "a" below can only come from the file.
    EXPECT_EQ(Str(taken), "Beta");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Beta", defaultName}));
    EXPECT_EQ(CurrentName(), "Beta");
    EXPECT_EQ(CurrentKey(), "a");
    EXPECT_EQ(StoredName(front.Doc()), "Beta");
    DocumentSettingsRecord stored{};
    ASSERT_EQ(SetDocumentAttachedData(front.Doc(), 1, &stored, 0), 1);
    EXPECT_EQ(stored.number, 4711) << "the front document keeps its other settings";
    EXPECT_EQ(Carried(front.Doc()), "(none)") << "only a document of the default name carries it";
    EXPECT_EQ(OpenDocuments(), documents) << "the document opened for it is closed again";
    EXPECT_EQ(panelRefreshes, 1);
    EXPECT_TRUE(Shown("error alert").empty());

    // The same name again: replaced only when the user agrees.
    uint8_t builtIn[32] = {};
    SetName(builtIn, defaultName);
    // Makes the built-in definition current again. With "Beta" still current, the answers no and
    // yes would leave the same name and the loop could not tell them apart.
    ASSERT_EQ(MakeRecordDefinitionCurrent(builtIn, 0), 0);
    for (const bool yes : {false, true}) {
        datatest::ClearShown();
        NameDialog("Alpha", "Beta");
        Answer(yes);
        // The call returns 0 for both answers, so declining the replacement is no failure here,
        // unlike a cancelled name dialog, which returns 1 in the test below. The set stays at two
        // names either way: "Beta" is kept or replaced, not added twice.
        EXPECT_EQ(ImportRecordDefinitionIntoDocument(file, 1, taken), 0);
        EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
        const std::vector<std::string> asked = Shown("question alert");
        ASSERT_EQ(asked.size(), 1u);
        EXPECT_NE(asked[0].find("Database Definition"), std::string::npos) << asked[0];
        EXPECT_NE(asked[0].find("\"Beta\""), std::string::npos) << asked[0];
        EXPECT_EQ(CurrentName(), yes ? "Beta" : defaultName);
        EXPECT_EQ(Names().size(), 2u);
    }
}

TEST_F(ImportIntoDocument, SingleDefinitionModeTakesItUnderTheDefaultNameWithoutAsking) {
    SingleDefinitionMode = 1;
    const IDFile file = SavedDocument("alpha.indd", "Alpha", DefinitionText("Alpha", "a"));
    BareDocument front;
    Name(front.Doc(), defaultName);
    uint8_t taken[32] = {};
    EXPECT_EQ(ImportRecordDefinitionIntoDocument(file, 1, taken), 0);
    // No script is loaded in this test, so any dialog or question would turn up here as
    // unexpected.
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    EXPECT_EQ(Str(taken), defaultName);
    EXPECT_EQ(Names(), (std::vector<std::string>{defaultName}));
    EXPECT_EQ(CurrentKey(), "a");
    EXPECT_TRUE(datatest::ShownEvents(host::ui::UIEvent::Kind::Dialog).empty()) << "no name dialog";
    EXPECT_TRUE(Shown("question alert").empty());
    // The front document names the default definition, so it carries the text as well; in the test
    // above, where it ended up naming "Beta", it carried none.
    EXPECT_NE(Carried(front.Doc()).find("\"a\" keyField"), std::string::npos) << "saved with the front document";
}

// A file that is no document, a document without a carried definition, one
// whose carried text is no record definition, and a cancelled name dialog:
// each is refused with its message (none for the cancel), and the set, the
// current definition and the front document stay as they were.
TEST_F(ImportIntoDocument, ADamagedFileIsRefusedWithItsMessageAndTheDocumentUnchanged) {
    const IDFile garbage((work / "garbage.indd").string());
    datatest::WriteText(garbage.GetPath(), "this is not a document");
    const IDFile bare = SavedDocument("bare.indd", "", "");
    const IDFile foreign = SavedDocument("foreign.indd", "Alpha", "no record definition here\r\n");
    const IDFile fine = SavedDocument("fine.indd", "Alpha", DefinitionText("Alpha", "a"));
    BareDocument front;
    Name(front.Doc(), "Other");
    // The front document has a name and a carried definition of its own, so that a refused import
    // which erased or overwrote either would be noticed.
    Carry(front.Doc(), DefinitionText("Other", "o"));
    const std::string settings = Settings(front.Doc()), carried = Carried(front.Doc());
    const std::vector<std::string> names = Names();
    const int documents = OpenDocuments();

    // The rows point at the files declared above. The first three expect errors 94, 346 and 108;
    // the last uses a good file and cancels the dialog, so it expects no message.
    struct Case {
        const IDFile* file;
        int16_t error;  // 0: no message
        bool cancel;
    } cases[] = {{&garbage, 94, false}, {&bare, 346, false}, {&foreign, 108, false}, {&fine, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file->GetName());
        datatest::ClearShown();
        if (c.cancel) NameDialog("Alpha", "");
        // Only the alert is scripted for the error rows, not a name dialog, so the refusal has to
        // come before the user is asked for a name.
        if (c.error) hosttest::LoadUIScript(R"([ { "alert": { "kind": "error" }, "press": 1 } ])");
        // Starts with length 5, so the 0 expected below must have been written by the call.
        uint8_t taken[32] = {5, 'x'};
        EXPECT_EQ(ImportRecordDefinitionIntoDocument(*c.file, 1, taken), 1);
        EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
        EXPECT_EQ(taken[0], 0);
        const std::vector<std::string> errors = Shown("error alert");
        if (c.error) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0], ErrorText(c.error, c.file->GetName()));
            EXPECT_NE(errors[0], "") << "the message has its text";
        } else {
            EXPECT_TRUE(errors.empty());
        }
        EXPECT_EQ(Names(), names);
        EXPECT_EQ(CurrentName(), defaultName);
        EXPECT_EQ(Settings(front.Doc()), settings);
        EXPECT_EQ(Carried(front.Doc()), carried);
        EXPECT_EQ(OpenDocuments(), documents);
        EXPECT_EQ(panelRefreshes, 0);
    }
    // A refused file leaves the host able to open the next one.
    NameDialog("Alpha", "Alpha");
    // Also shows that the caller may pass null when it does not need the name that was taken.
    EXPECT_EQ(ImportRecordDefinitionIntoDocument(fine, 1, nullptr), 0);
    EXPECT_EQ(CurrentName(), "Alpha");
}

}  // namespace
