// The front document's definition: the document rule, the check before an
// action, and taking a definition another document carries.
#include <gtest/gtest.h>

#include <algorithm>

#include "DocumentFixture.h"
#include "LinkDataSupport.h"
#include "core/DocumentSettingsSeam.h"
#include "engine/state/VNCVMergeState.h"
#include "links/AttachedData.h"
#include "records/definitions/DefinitionWithDocument.h"
#include "records/definitions/DocumentRecordDefinition.h"

namespace {

using linktest::LinkData;
using recordtest::P;
using recordtest::Set;
using recordtest::Str;

// These tests check how a document's stored definition name and the definition text it carries
// decide which record definition is current. A test gives a document a name with Name, a
// definition text with Carry, or both, then calls the document rule, the check before an action or
// the command. It compares status, current name, stored name and set contents. The engine's
// settings are globals shared by all tests, so the fixture sets the ones it depends on before each
// test and puts them back afterwards.
int panelRefreshes = 0;
// The hook takes no arguments, so the count has to live outside the fixture; the constructor
// zeroes it for each test.
void CountRefresh() { ++panelRefreshes; }

class DocumentDefinition : public LinkData {
protected:
    DocumentDefinition() {
        defaultName = name;  // the loaded set's current one is the built-in definition
        panelRefreshes = 0;
        LinksPanelRefreshHook = CountRefresh;
        ReportMissingDefinition = 0;
        EngineStatus = 0;
        DocumentSettingsCopy = DocumentSettingsRecord{};
    }
    ~DocumentDefinition() override {
        // This runs before the base destructors, so nothing they do can reach the counter through
        // the hook.
        LinksPanelRefreshHook = nullptr;
        ReportMissingDefinition = 0;
        SingleDefinitionMode = 1;
        EngineStatus = 0;
        DocumentSettingsCopy = DocumentSettingsRecord{};
    }
    // Despite its name, the call reads with selector 1 and writes with selector 2, returning 1 on
    // success. "(none)" therefore means the settings could not be read, which differs from a
    // stored but empty name.
    static std::string StoredName(const hosttest::DocumentFixture& d) {
        DocumentSettingsRecord record{};
        if (SetDocumentAttachedData(d.Doc(), 1, &record, 0) != 1) return "(none)";
        return Str(record.definitionName);
    }
    // Writes a record that is zero except for the name. The ASSERT on failure leaves only this
    // helper, not the test that called it.
    static void Name(const hosttest::DocumentFixture& d, const std::string& definition) {
        DocumentSettingsRecord record{};
        Set(record.definitionName, definition);
        ASSERT_EQ(SetDocumentAttachedData(d.Doc(), 2, &record, 0), 1);
    }
    static void Carry(const hosttest::DocumentFixture& d, const std::string& definition, const std::string& key,
                      const std::string& extra = "") {
        const std::string text =
            datatest::DefinitionText(definition, "\t\"" + key + "\" keyField;\r\n" + extra);
        datatest::CarriedText handle(text);
        // The call wants the address of a handle, so it gets a copy; the CarriedText object still
        // disposes its own handle on return.
        MemHandle h = handle;
        ASSERT_EQ(GetDocumentAttachedData(d.Doc(), 2, &h, 0), 1);
    }
    // Counts exact matches, so an install that added a second entry instead of replacing the first
    // would give 2.
    int DefaultEntries() const {
        const std::vector<std::string> names = Names();
        return static_cast<int>(std::count(names.begin(), names.end(), defaultName));
    }

    std::string defaultName;
};

TEST_F(DocumentDefinition, ADocumentWithoutSettingsGetsTheCurrentName) {
    hosttest::DocumentFixture doc{0};
    ReloadDocumentRecordDefinition(doc.Doc());
    EXPECT_EQ(StoredName(doc), "(none)");  // the rule writes nothing
    EXPECT_EQ(CurrentName(), defaultName);
    int16_t flags = 0;
    // Unlike the reload above, this check before an action does write the current name into the
    // front document.
    EXPECT_EQ(LoadDocumentRecordDefinition(&flags), 0);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(StoredName(doc), defaultName);
    EXPECT_EQ(Names(), (std::vector<std::string>{defaultName}));
}

TEST_F(DocumentDefinition, SingleDefinitionModeInstallsEachCarriedDefinitionUnderTheDefaultName) {
    SingleDefinitionMode = 1;
    hosttest::DocumentFixture first{0};
    Name(first, "Alpha");
    // The extra statements give this definition the module source that the moduleSourceUnconfirmed
    // check below depends on; Beta has none.
    Carry(first, "Alpha", "a", "\t1 dataAccessMode;\r\n\t\"dsn\" odbcDataSourceName;\r\n");
    hosttest::DocumentFixture second{0};
    Name(second, "Beta");
    Carry(second, "Beta", "b");

    ReloadDocumentRecordDefinition(first.Doc());
    EXPECT_EQ(CurrentName(), defaultName);
    EXPECT_EQ(Str(Current()->keyField), "a");
    EXPECT_EQ(+Current()->moduleSourceUnconfirmed, 1) << "a carried module source must wait for confirmation";
    EXPECT_EQ(StoredName(first), defaultName);
    // While a merge runs, the definition it started with stays.
    MergeState.mergeRunning = 1;
    ReloadDocumentRecordDefinition(second.Doc());
    MergeState.mergeRunning = 0;
    EXPECT_EQ(Str(Current()->keyField), "a");
    // Two reloads but one refresh: the call made during the merge neither installed Beta nor
    // notified the panel.
    EXPECT_EQ(panelRefreshes, 1);
    ReloadDocumentRecordDefinition(second.Doc());
    EXPECT_EQ(Str(Current()->keyField), "b");
    EXPECT_EQ(DefaultEntries(), 1);
    EXPECT_EQ(Names().size(), 1u);
    EXPECT_EQ(panelRefreshes, 2);
}

TEST_F(DocumentDefinition, AMissingDefinitionIsReportedOrStopsTheAction) {
    SingleDefinitionMode = 0;
    hosttest::DocumentFixture doc{0};
    Name(doc, "Missing");
    ReloadDocumentRecordDefinition(doc.Doc());
    EXPECT_EQ(EngineStatus, 0);
    ReportMissingDefinition = 1;
    // The same reload as before, but with reporting on it sets the status and the missing name;
    // the current definition stays in both cases.
    ReloadDocumentRecordDefinition(doc.Doc());
    EXPECT_EQ(EngineStatus, 64);
    EXPECT_EQ(Str(MissingDefinitionName), "Missing");
    EXPECT_EQ(CurrentName(), defaultName);

    // Forgets earlier alerts, so the count of one below belongs to the next call alone.
    datatest::ClearShown();
    int16_t flags = 0;
    EXPECT_EQ(LoadDocumentRecordDefinition(&flags), -1);
    EXPECT_EQ(flags, 0);
    ASSERT_EQ(datatest::AlertTexts("error alert").size(), 1u);
    uint8_t error[256];
    GetErrorPStr(error, 105);
    std::string expected = Str(error);
    // Builds the expected text from the message itself, so the test does not depend on its
    // wording: the two characters "^1" become "Missing".
    if (const std::size_t at = expected.find("^1"); at != std::string::npos) expected.replace(at, 2, "Missing");
    EXPECT_EQ(datatest::AlertTexts("error alert")[0], expected);
}

TEST_F(DocumentDefinition, TheMissingDefinitionQuestion) {
    SingleDefinitionMode = 0;
    hosttest::DocumentFixture doc{0};
    Name(doc, "Alpha");
    Carry(doc, "Alpha", "a");
    int16_t flags = 0;
    // Abort must leave the set as it was; Continue, scripted further down, installs the carried
    // definition and sets flags to 1.
    enginetest::Answer({false});
    EXPECT_EQ(LoadDocumentRecordDefinition(&flags), -1);
    EXPECT_EQ(flags, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{defaultName}));

    enginetest::Answer({true});
    EXPECT_EQ(LoadDocumentRecordDefinition(&flags), 0);
    EXPECT_EQ(flags, 1);
    EXPECT_EQ(CurrentName(), "Alpha");
    EXPECT_EQ(Str(Current()->keyField), "a");
    // One question for each of the two calls, the refused and the accepted.
    EXPECT_EQ(enginetest::Questions().size(), 2u);

    // Now in the set: the document rule makes it current without asking.
    ASSERT_EQ(MakeRecordDefinitionCurrent(P(defaultName), 0), 0);
    ReloadDocumentRecordDefinition(doc.Doc());
    EXPECT_EQ(CurrentName(), "Alpha");
}

TEST_F(DocumentDefinition, TheCommandTakesTheSourceDocumentsDefinition) {
    SingleDefinitionMode = 0;
    hosttest::DocumentFixture source{0};
    hosttest::DocumentFixture target{0};
    uint8_t taken[32];
    EXPECT_EQ(LoadRecordDefinitionForCommand(UIDRef::gNull, target.Doc(), 0, taken), -1);
    Name(source, "Alpha");
    // A name alone is not enough: with no carried text the command fails with -6002, while a null
    // source gives -1.
    EXPECT_EQ(LoadRecordDefinitionForCommand(source.Doc(), target.Doc(), 0, taken), -6002);

    Carry(source, "Alpha", "a");
    EXPECT_EQ(LoadRecordDefinitionForCommand(source.Doc(), target.Doc(), 0, taken), 0);
    EXPECT_EQ(Str(taken), "Alpha");
    EXPECT_EQ(CurrentName(), "Alpha");
    EXPECT_EQ(StoredName(target), "Alpha");
    EXPECT_EQ(panelRefreshes, 1);
    // In the set already and not forced: nothing more.
    EXPECT_EQ(LoadRecordDefinitionForCommand(source.Doc(), target.Doc(), 0, taken), 0);
    EXPECT_EQ(panelRefreshes, 1);

    // In single-definition mode it goes in under the default name.
    SingleDefinitionMode = 1;
    // The third argument, 1, forces the install even though Alpha is already in the set.
    EXPECT_EQ(LoadRecordDefinitionForCommand(source.Doc(), target.Doc(), 1, taken), 0);
    EXPECT_EQ(CurrentName(), defaultName);
    EXPECT_EQ(Str(Current()->keyField), "a");
    EXPECT_EQ(StoredName(target), defaultName);
}

TEST_F(DocumentDefinition, ActiveNameAndThePreviewGuard) {
    EXPECT_EQ(Str(GetActiveRecordDefinitionName()), defaultName);
    // The override changes only the name reported as active. The checks here are EXPECTs, so a
    // failure still reaches the lines that turn the override and the preview flag off again.
    DefinitionOverrideOn = 1;
    Set(OverrideDefinitionName, "Kept");
    EXPECT_EQ(Str(GetActiveRecordDefinitionName()), "Kept");
    DefinitionOverrideOn = 0;
    EXPECT_EQ(WarnCannotChangeDefinitionDuringPreview(1), 0);
    DataPreviewOpen = 1;
    EXPECT_EQ(WarnCannotChangeDefinitionDuringPreview(0), 1);
    DataPreviewOpen = 0;
}

}  // namespace
