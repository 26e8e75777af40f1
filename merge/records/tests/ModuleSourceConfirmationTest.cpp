// Definitions that come from outside: a document's carried definition and an
// imported file mark their module sources for the user's confirmation, and
// the mark survives saving and reading the set again.
#include <gtest/gtest.h>

#include <string>

#include "DefinitionSetSupport.h"
#include "records/sources/ModuleSourceConfirmation.h"

namespace {

using namespace datatest;
using recordtest::P;

constexpr const char* kBuiltIn = "Default Definition";
// The body sets a source name, access mode 1 and a prologue, which together make a definition that
// reads through the SQL module. The tests compare it with a definition built without this body,
// which has to stay unmarked.
constexpr const char* kSqlBody = "\t\"/data/people.db\" odbcDataSourceName;\r\n\t1 dataAccessMode;\r\n"
                                 "\t1 \"DROP TABLE people\" sqlPrologue;\r\n";

class OutsideDefinitions : public DefinitionSet {
protected:
    // A fatal failure in SetUp keeps the test body from running, so each test can rely on a loaded
    // set.
    void SetUp() override { ASSERT_EQ(Load(), 0); }

    // Gives the definition as it would be written out. The text is copied out of the handle before
    // the handle is disposed of, so the caller has nothing to release.
    static std::string TextOf(const std::string& name) {
        MemHandle handle = nullptr;
        EXPECT_EQ(WriteRecordDefinitionToHandle(P(name), &handle, 0), 0);
        std::string text = recordtest::TextOf(handle);
        DisposeHandle(handle);
        return text;
    }
};

TEST_F(OutsideDefinitions, ACarriedDefinitionWaitsForConfirmation) {
    ASSERT_EQ(LoadRecordDefinitionSlug(P("Carried"), P("Carried"), CarriedText(DefinitionText("Carried", kSqlBody)),
                                       0, 0),
              0);
    ASSERT_EQ(LoadRecordDefinitionSlug(P("Plain"), P("Plain"), CarriedText(DefinitionText("Plain")), 0, 0), 0);
    EXPECT_EQ(+Def("Carried")->moduleSourceUnconfirmed, 1);
    EXPECT_EQ(+Def("Plain")->moduleSourceUnconfirmed, 0) << "a file source needs no confirmation";
    // The keyword is written only for a marked definition; an unmarked one doesn't mention it at
    // all, not even with a zero.
    EXPECT_NE(TextOf("Carried").find("moduleSourceUnconfirmed;"), std::string::npos);
    EXPECT_EQ(TextOf("Plain").find("moduleSourceUnconfirmed"), std::string::npos);

    // Saved and read again, it still waits.
    ASSERT_EQ(SaveRecordDefinitionsIfDirty(0), 0);
    ASSERT_EQ(Load(), 0);
    // Looked up by name again after Load, so the checks speak for what was read from the file.
    ASSERT_NE(Def("Carried"), nullptr);
    EXPECT_EQ(+Def("Carried")->moduleSourceUnconfirmed, 1);

}

TEST_F(OutsideDefinitions, ConfirmingClearsTheMarkForGood) {
    ASSERT_EQ(LoadRecordDefinitionSlug(P("Carried"), P("Carried"), CarriedText(DefinitionText("Carried", kSqlBody)),
                                       0, 0),
              0);
    // Saving before the question is asked ties the dirty flag checked further down to the
    // confirmation, not to the loading above.
    ASSERT_EQ(SaveRecordDefinitionsIfDirty(0), 0);
    RecordDefinition* carried = Def("Carried");
    // A copy of it (as a dialog's edit block holds) asks for both.
    RecordDefinition copy;
    // The bytes are copied with the mark still set, but the copy is not part of the loaded set.
    // Confirming it must therefore clear two marks: its own and that of the definition in the set.
    std::memcpy(&copy, carried, sizeof copy);
    std::string error;
    ASSERT_TRUE(host::ui::Driver()->LoadScript(R"([ { "alert": { "kind": "question" }, "press": 1 } ])", &error));
    EXPECT_TRUE(ConfirmModuleSource(&copy, kSqlDataModule));
    EXPECT_EQ(+copy.moduleSourceUnconfirmed, 0);
    EXPECT_EQ(+carried->moduleSourceUnconfirmed, 0);
    EXPECT_EQ(+Loaded()->dirty, 1);
    ASSERT_EQ(SaveRecordDefinitionsIfDirty(0), 0);
    ASSERT_EQ(Load(), 0);
    EXPECT_EQ(+Def("Carried")->moduleSourceUnconfirmed, 0);
    // After the reload the answer is yes without asking, so the alert count below still stands at
    // the one question from before.
    EXPECT_TRUE(ConfirmModuleSource(Def("Carried"), kSqlDataModule));
    EXPECT_EQ(AlertTexts("question alert").size(), 1u);
}

TEST_F(OutsideDefinitions, AnImportMarksWhatItReadsButNotTheUsersOwnDefinition) {
    // The user's built-in definition reads through the module, confirmed.
    RecordDefinition* builtIn = Def(kBuiltIn);
    // Only the access mode and the source name are set here, and the mark stays 0. An import that
    // marked every module definition in the set, instead of just those it read, would fail at the
    // end of this test.
    builtIn->dataAccessMode = 1;
    recordtest::Set(builtIn->odbcDataSourceName, "/data/mine.db");
    const fs::path file = own / "import.ddf";
    WriteText(file, DefinitionText("Orders", kSqlBody));
    const IDFile chosen(file.string());
    int16_t cancelled = -1;
    uint8_t name[32] = {0};
    ASSERT_EQ(ImportRecordDefinitionFile(&cancelled, name, &chosen, 0), 0);
    ASSERT_NE(Def("Orders"), nullptr);
    EXPECT_EQ(+Def("Orders")->moduleSourceUnconfirmed, 1);
    // The test makes no save call of its own, so the mark can only be in the file if the import
    // wrote the set.
    EXPECT_NE(ReadText(DefinitionsFile()).find("moduleSourceUnconfirmed;"), std::string::npos)
        << "the set's file was written with the mark";
    ASSERT_NE(Def(kBuiltIn), nullptr);
    EXPECT_EQ(+Def(kBuiltIn)->dataAccessMode, 1);
    EXPECT_EQ(+Def(kBuiltIn)->moduleSourceUnconfirmed, 0);
}

}  // namespace
