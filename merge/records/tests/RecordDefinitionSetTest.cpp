// The user's set of record definitions: the first start, saving through
// "rds.tmp", refused files, import and export, deleting the built-in
// definition and installing carried definitions.
#include <sys/stat.h>

#include "DefinitionSetSupport.h"
#include "records/definitions/RecordDefinitionEdits.h"
#include "records/definitions/RecordDefinitionText.h"

using datatest::DefinitionSet;
using datatest::CarriedText;
using datatest::DefinitionText;
using datatest::ReadText;
using datatest::WriteText;
using recordtest::HandleFrom;
using recordtest::P;
using recordtest::Str;
namespace fs = std::filesystem;

namespace {

constexpr const char* kBuiltIn = "Default Definition";

// A set read back from a file, for checking what was written.
struct FileSet {
    // Parses the file's text into a set of its own, apart from the loaded one, so a test can
    // compare the file with memory. The member initialisers further down run before this body, so
    // a refused text leaves the parser's status beside whatever set it returned, null at the
    // start.
    explicit FileSet(const fs::path& file) {
        MemHandle text = HandleFrom(ReadText(file));
        status = ParseRecordDefinitionText(P("check"), 0, text, nullptr, &set, 0, 0);
    }
    // The set is released with the object, so pointers obtained from Def must not outlive it.
    ~FileSet() { DisposeRecordDefinitionSet(set, nullptr); }
    // Asks for index 0, 1, 2 and so on until no definition comes back. The pointer is reset to
    // null in each pass, because a value left from the pass before would keep the loop running.
    // Without a set the list is empty.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (int32_t i = 0;; ++i) {
            RecordDefinition* d = nullptr;
            GetRecordDefinitionAt(set ? set->head : nullptr, i, &d, 0);
            if (!d) return names;
            names.push_back(Str(d->name));
        }
    }
    // Gives null when the name is not found or the text was refused, so a caller that reads
    // through the result has to know that the name is there.
    RecordDefinition* Def(const std::string& name) const {
        RecordDefinition* d = nullptr;
        FindRecordDefinitionInList(set ? set->head : nullptr, P(name), &d, 0);
        return d;
    }
    int16_t status = -1;
    RecordDefinitionSet* set = nullptr;
};

// Nothing is loaded in advance, so each test decides what lies on the disk before its first load.
// The import fixture below starts from a loaded and saved set instead.
class Definitions : public DefinitionSet {};

// Follows the built-in definition from memory to disk: loading creates an empty file and a dirty
// set, the first save writes the text and clears the flag, and a second save changes nothing.
TEST_F(Definitions, TheFirstStartCreatesTheFileAndTheBuiltInDefinitionWhichTheNextIdleWrites) {
    ASSERT_FALSE(fs::exists(maker));
    ASSERT_EQ(Load(), 0);  // the empty new file reads as 108, which is accepted
    EXPECT_TRUE(fs::is_regular_file(DefinitionsFile()));
    EXPECT_EQ(fs::file_size(DefinitionsFile()), 0u);
    ASSERT_NE(Loaded(), nullptr);
    EXPECT_EQ(std::string(Loaded()->filePath), DefinitionsFile().string());
    EXPECT_EQ(Str(Loaded()->fileName), "Record Definitions");
    // The unary plus turns the field into a temporary value, so the macro does not bind a
    // reference to the field itself. It also promotes a byte to int, which is printed as a number
    // and not as a character.
    EXPECT_EQ(+Loaded()->dirty, 1);
    ASSERT_EQ(Names(), (std::vector<std::string>{kBuiltIn}));
    EXPECT_EQ(Str(loadedName), kBuiltIn);
    EXPECT_EQ(CurrentName(), kBuiltIn);
    EXPECT_EQ(+CurrentRecordDefinition, Def(kBuiltIn));

    const RecordDefinition* d = Def(kBuiltIn);
    EXPECT_EQ(Str(d->signature), "BRENMOORJNT");
    EXPECT_EQ(Str(d->fDelimiter), ",");
    ASSERT_NE(+d->searchCriteria[0], nullptr);
    EXPECT_EQ(Str(d->searchCriteria[0]->name), "Default Search");
    // A null in the second slot shows that exactly one default entry was added. The same is
    // checked for the extraction records below.
    EXPECT_EQ(+d->searchCriteria[1], nullptr);
    ASSERT_NE(+d->extractionRecords[0], nullptr);
    EXPECT_EQ(Str(d->extractionRecords[0]->name), "Default Link");
    EXPECT_EQ(+d->extractionRecords[0]->type, 0);
    EXPECT_EQ(+d->extractionRecords[1], nullptr);
    ASSERT_NE(+d->styleRecords[0], nullptr);
    const StyleRecord* style = d->styleRecords[0];
    EXPECT_EQ(Str(style->name), "Default Style");
    EXPECT_EQ(+style->checkPrice, 1);
    for (const PricePair& pair : style->pairs) {
        EXPECT_EQ(+pair.currency.sizeSymbol, 1);
        EXPECT_EQ(+pair.currency.size, 65536);
        EXPECT_EQ(+pair.currency.offset, 0);
    }

    // The next idle call writes it, through "rds.tmp", which is gone after.
    ASSERT_EQ(SaveRecordDefinitionsIfDirty(0), 0);
    EXPECT_EQ(+Loaded()->dirty, 0);
    EXPECT_FALSE(fs::exists(DefinitionsFile().parent_path() / "rds.tmp"));
    // The status must be 0 before the contents are looked at, because Def would give null for a
    // refused text and the checks below read through it.
    const FileSet written(DefinitionsFile());
    ASSERT_EQ(written.status, 0);
    EXPECT_EQ(written.Names(), (std::vector<std::string>{kBuiltIn}));
    EXPECT_EQ(Str(written.Def(kBuiltIn)->extractionRecords[0]->name), "Default Link");
    const std::string bytes = ReadText(DefinitionsFile());
    EXPECT_EQ(SaveRecordDefinitionsIfDirty(0), 0);  // clean: nothing written
    EXPECT_EQ(ReadText(DefinitionsFile()), bytes);
    // The last argument is the status so far. A nonzero one comes straight back, which lets
    // callers chain these calls and keep the first error.
    EXPECT_EQ(SaveRecordDefinitionsIfDirty(99), 99);
}

// An empty file that was there before the load is refused with 108, unlike the empty file that a
// first start creates for itself. A refusal leaves no set in memory and does not touch the file,
// so a user's own text is not lost.
TEST_F(Definitions, AForeignFileIsRefusedAndRecreateReplacesIt) {
    for (const std::string& foreign : {std::string(), std::string("Dear diary, nothing here is ours.\r\n")}) {
        SCOPED_TRACE(foreign.empty() ? "an existing empty file" : "a foreign file");
        EXPECT_EQ(LoadText(foreign), 108);
        EXPECT_EQ(Loaded(), nullptr);
        EXPECT_EQ(Str(loadedName), "");
        EXPECT_EQ(ReadText(DefinitionsFile()), foreign);
    }
    // With the argument 1 the foreign file is replaced by an empty one. The built-in definition
    // exists in memory at this point and reaches the disk with a later save.
    ASSERT_EQ(Load(1), 0);
    EXPECT_EQ(fs::file_size(DefinitionsFile()), 0u);
    EXPECT_EQ(Names(), (std::vector<std::string>{kBuiltIn}));

    // A file of ours keeps its definitions, and gets the built-in one.
    ClearRecordDefinitionSet(0);
    // "orders" is written first but is listed second, so the order of the names here is not the
    // order of the file. The lookup ignores case and takes the first match, which is why even the
    // exact name "orders" finds "Orders".
    ASSERT_EQ(LoadText(DefinitionText("orders") + DefinitionText("Orders")), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{kBuiltIn, "Orders", "orders"}));
    // Names that differ in case only both stay; a lookup finds the first.
    EXPECT_EQ(Def("ORDERS"), Def("Orders"));
    EXPECT_EQ(Str(Def("orders")->name), "Orders");
}

TEST_F(Definitions, OutsideSingleDefinitionModeTheFirstDefinitionBecomesCurrent) {
    // The mode has to be set before the load, because the load chooses the current definition.
    // With the fixture's own setting the built-in definition becomes current, as the next test
    // shows.
    SingleDefinitionMode = 0;
    ASSERT_EQ(LoadText(DefinitionText("Addresses") + DefinitionText("Zoo")), 0);
    EXPECT_EQ(CurrentName(), "Addresses");
    EXPECT_EQ(Str(loadedName), "Addresses");
    EXPECT_EQ(+CurrentRecordDefinition, Def("Addresses"));
    // Making the current definition current once more has to leave both the name and the pointer
    // as they were.
    ASSERT_EQ(MakeRecordDefinitionCurrent(GetCurrentRecordDefinitionName(), 0), 0);  // its own name again
    EXPECT_EQ(CurrentName(), "Addresses");
    EXPECT_EQ(+CurrentRecordDefinition, Def("Addresses"));
    // The missing entries went to the definition that lacked them.
    ASSERT_NE(+Def("Addresses")->extractionRecords[0], nullptr);
    EXPECT_EQ(Str(Def("Addresses")->extractionRecords[0]->name), "Default Link");
    EXPECT_EQ(Str(Def("Addresses")->searchCriteria[0]->name), "Default Search");
    EXPECT_EQ(+Def("Addresses")->styleRecords[0]->checkPrice, 1);
}

// The first definition in the set and the current one are different here, so the test can tell
// which of them received the missing entries.
TEST_F(Definitions, MissingEntriesGoToTheInspectedDefinitionNotTheCurrentOne) {
    // "Alpha" comes first in the set; the built-in definition is current.
    ASSERT_EQ(LoadText(DefinitionText("Alpha")), 0);
    ASSERT_EQ(Names(), (std::vector<std::string>{"Alpha", kBuiltIn}));
    ASSERT_EQ(CurrentName(), kBuiltIn);
    RecordDefinition* alpha = Def("Alpha");
    ASSERT_NE(+alpha->extractionRecords[0], nullptr);
    EXPECT_EQ(Str(alpha->extractionRecords[0]->name), "Default Link");
    ASSERT_NE(+alpha->searchCriteria[0], nullptr);
    ASSERT_NE(+alpha->styleRecords[0], nullptr);
    EXPECT_EQ(+alpha->styleRecords[0]->checkPrice, 1);
    const RecordDefinition* builtIn = Def(kBuiltIn);
    EXPECT_EQ(+builtIn->extractionRecords[1], nullptr);  // the current one got nothing twice

    // Both paths are given a value first, so that their being empty after the next call means
    // something.
    recordtest::SetC(alpha->databasePath, "/x.idx");
    recordtest::SetC(alpha->databaseFullPath, "/x.csv");
    // The argument 1 clears the two paths of the first definition, although another one is
    // current. The entries exist by now, so none is added and the second extraction slot stays
    // null.
    ASSERT_EQ(EnsureDefaultEntries(1, 0), 0);
    EXPECT_EQ(std::string(alpha->databasePath), "");
    EXPECT_EQ(std::string(alpha->databaseFullPath), "");
    EXPECT_EQ(+alpha->extractionRecords[1], nullptr);
}

TEST_F(Definitions, AFailedSaveLeavesRdsTmpOrTheFileAndTheSetDirty) {
    ASSERT_EQ(Load(), 0);
    const fs::path folder = DefinitionsFile().parent_path();

    // The file cannot be replaced (it is gone): the new text waits in rds.tmp.
    fs::remove(DefinitionsFile());
    // Saving writes rds.tmp first and then puts it in the place of the definitions file. With that
    // file gone the second step fails with 106, and the dirty flag stays set, so a later save
    // tries again.
    EXPECT_EQ(SaveRecordDefinitionsIfDirty(0), 106);
    EXPECT_EQ(+Loaded()->dirty, 1);
    ASSERT_TRUE(fs::is_regular_file(folder / "rds.tmp"));
    EXPECT_NE(ReadText(folder / "rds.tmp").find("\"Default Definition\" recordDefinition;"), std::string::npos);

    // rds.tmp cannot be made: the file stays as it was.
    WriteText(DefinitionsFile(), "old");
    // The file left by the failed save has to go first, as a directory of the same name cannot be
    // created beside it.
    fs::remove(folder / "rds.tmp");
    // A directory with something in it can be neither opened as a file nor removed by a plain
    // delete, so rds.tmp cannot be made. The save stops with 46 before it touches the definitions
    // file.
    fs::create_directories(folder / "rds.tmp" / "in the way");
    EXPECT_EQ(SaveRecordDefinitionsIfDirty(0), 46);
    EXPECT_EQ(ReadText(DefinitionsFile()), "old");
    EXPECT_EQ(+Loaded()->dirty, 1);

    fs::remove_all(folder / "rds.tmp");
    // Once the obstacle is gone the same call succeeds. The set had stayed dirty through both
    // failures, so no further change is needed to have it written.
    EXPECT_EQ(SaveRecordDefinitionsIfDirty(0), 0);
    EXPECT_EQ(+Loaded()->dirty, 0);
}

TEST_F(Definitions, ShutdownSavesChangesTheIdleCallHasNotWrittenYet) {
    ASSERT_EQ(Load(), 0);
    // This save clears the dirty flag left by the first start, so the shutdown below has just the
    // change made by the next line to write.
    ASSERT_EQ(SaveRecordDefinitionsIfDirty(0), 0);
    ASSERT_EQ(LoadRecordDefinitionSlug(P("Late"), P("Late"), CarriedText(DefinitionText("Late")), 0, 0), 0);
    // The set is written before it is released, and the current pointer is cleared with it,
    // because it pointed into that set.
    EXPECT_EQ(SaveAndClearRecordDefinitionSet(0), 0);
    EXPECT_EQ(Loaded(), nullptr);
    EXPECT_EQ(+CurrentRecordDefinition, nullptr);
    const FileSet written(DefinitionsFile());
    EXPECT_EQ(written.Names(), (std::vector<std::string>{kBuiltIn, "Late"}));
}

// ---- import and export --------------------------------------------------------

class Import : public DefinitionSet {
protected:
    // Prepares a set whose contents can be told from defaults: paths and a key field in the
    // built-in definition and a second definition, "Kept". It ends saved and clean, so a dirty
    // flag seen later comes from the test. A failing ASSERT here keeps the test body from running.
    void SetUp() override {
        ASSERT_EQ(Load(), 0);
        RecordDefinition* builtIn = Def(kBuiltIn);
        recordtest::SetC(builtIn->databasePath, "/data/default.idx");
        recordtest::SetC(builtIn->databaseFullPath, "/data/default.csv");
        recordtest::Set(builtIn->keyField, "Mine");
        // Writing into the fields above does not mark the set as changed, but installing a
        // definition does. The save that follows therefore writes the edited built-in definition
        // together with "Kept".
        ASSERT_EQ(LoadRecordDefinitionSlug(P("Kept"), P("Kept"), CarriedText(DefinitionText("Kept")), 0, 0), 0);
        ASSERT_EQ(SaveRecordDefinitionsIfDirty(0), 0);
        before = ReadText(DefinitionsFile());
    }

    // The name is the same for each call, so a second call in one test replaces the text of the
    // first.
    fs::path ImportFile(const std::string& text) {
        const fs::path file = own / "import.ddf";
        WriteText(file, text);
        return file;
    }

    int16_t Run(const fs::path& file) {
        const IDFile chosen(file.string());
        // The name is cleared before the call, so what a test finds there afterwards was put there
        // by this import and not by an earlier one.
        std::memset(importedName, 0, sizeof importedName);
        return ImportRecordDefinitionFile(&cancelled, importedName, &chosen, 0);
    }

    std::string before;
    // Starts at -1, which is neither of the two answers, so a 0 or 1 seen later was really set by
    // the import.
    int16_t cancelled = -1;
    uint8_t importedName[32] = {0};
};

// An import replaces the whole set, but the built-in definition must not disappear. When the file
// lacks it, the previous one is carried over with its settings, here "Mine". The paths are emptied
// in the carried one and in the imported one alike.
TEST_F(Import, AFileWithoutTheBuiltInDefinitionGetsThePreviousOneBackWithoutPaths) {
    const std::string text = DefinitionText("Orders",
                                            "\t/data/orders.idx databasePath;\r\n"
                                            "\t/data/orders.csv databaseFullPath;\r\n"
                                            "\t\"Id\" keyField;\r\n");
    ASSERT_EQ(Run(ImportFile(text)), 0);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{kBuiltIn, "Orders"}));  // "Kept" went with the old set
    const RecordDefinition* orders = Def("Orders");
    EXPECT_EQ(std::string(orders->databasePath), "");
    EXPECT_EQ(std::string(orders->databaseFullPath), "");
    EXPECT_EQ(Str(orders->keyField), "Id");
    const RecordDefinition* builtIn = Def(kBuiltIn);
    EXPECT_EQ(Str(builtIn->keyField), "Mine");
    EXPECT_EQ(std::string(builtIn->databasePath), "");
    EXPECT_EQ(std::string(builtIn->databaseFullPath), "");
    EXPECT_EQ(CurrentName(), kBuiltIn);
    EXPECT_EQ(Str(importedName), kBuiltIn);

    // The file was written at once; the restored definition follows at the next idle call.
    EXPECT_EQ(FileSet(DefinitionsFile()).Names(), (std::vector<std::string>{"Orders"}));
    // Memory is ahead of the file at this point: the file holds "Orders" and the set holds both
    // names. The dirty flag is what makes the next save close the gap.
    EXPECT_EQ(+Loaded()->dirty, 1);
    ASSERT_EQ(SaveRecordDefinitionsIfDirty(0), 0);
    EXPECT_EQ(FileSet(DefinitionsFile()).Names(), (std::vector<std::string>{kBuiltIn, "Orders"}));
}

TEST_F(Import, AFileWithTheBuiltInDefinitionKeepsItsOwn) {
    // The text brings one entry of each of the three kinds, so no default has to be added after
    // the import. That is why the set can be clean straight away.
    const std::string entries = "\t\"Imported\" keyField;\r\n\t\"S\" searchCriteria;\r\n"
                                "\t\"L\" extractionRecord;\r\n\t\"P\" styleRecord;\r\n";
    ASSERT_EQ(Run(ImportFile(DefinitionText(kBuiltIn, entries))), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{kBuiltIn}));
    EXPECT_EQ(Str(Def(kBuiltIn)->keyField), "Imported");
    EXPECT_EQ(+Loaded()->dirty, 0);
    // The set goes on naming the user's own file and not the imported one, so later saves do not
    // write into import.ddf.
    EXPECT_EQ(std::string(Loaded()->filePath), DefinitionsFile().string());
    EXPECT_EQ(Str(Loaded()->fileName), "Record Definitions");
}

TEST_F(Import, AFailedImportLeavesTheSetAndItsFileAsTheyWere) {
    // The addresses are kept and not just the names. A set that was thrown away and rebuilt with
    // the same contents would pass a comparison of names but not this one.
    RecordDefinitionSet* const set = Loaded();
    RecordDefinition* const kept = Def("Kept");
    const fs::path folder = DefinitionsFile().parent_path();
    struct Case {
        const char* what;
        fs::path file;
        int16_t status;
    };
    const fs::path blockedTemp = folder / "rds.tmp";
    // Building the table already writes import.ddf, as ImportFile runs for the first row. The
    // third row holds a path only, and its file is written right after the table.
    const Case cases[] = {
        {"not a definition file", ImportFile("just words\r\n"), 108},
        {"no such file", own / "missing.ddf", 45},
        {"rds.tmp cannot be made", own / "good.ddf", 46},
    };
    WriteText(own / "good.ddf", DefinitionText("Good"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the row that expects 46 needs the obstacle. It is removed after each run, and
        // remove_all does nothing when the path does not exist.
        if (c.status == 46) fs::create_directories(blockedTemp / "in the way");
        EXPECT_EQ(Run(c.file), c.status);
        fs::remove_all(blockedTemp);
        EXPECT_EQ(Loaded(), set);
        EXPECT_EQ(Def("Kept"), kept);
        EXPECT_EQ(Names(), (std::vector<std::string>{kBuiltIn, "Kept"}));
        EXPECT_EQ(Str(Def(kBuiltIn)->keyField), "Mine");
        EXPECT_EQ(std::string(Def(kBuiltIn)->databasePath), "/data/default.idx");
        // The comparison is with the bytes saved in SetUp, so even a rewrite with equivalent
        // contents but other bytes would be noticed.
        EXPECT_EQ(ReadText(DefinitionsFile()), before);
    }
}

// A null file makes the import ask the user. With no answer prepared the chooser counts as
// cancelled, which is no error: the status is 0, cancelled is 1 and the set stays as it was.
TEST_F(Import, WithoutAFileTheUserChoosesOneOrCancels) {
    const fs::path file = ImportFile(DefinitionText("Chosen"));
    // Events recorded earlier are dropped, so the count of one chooser below belongs to this call.
    datatest::ClearShown();
    EXPECT_EQ(ImportRecordDefinitionFile(&cancelled, importedName, nullptr, 0), 0);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(Names(), (std::vector<std::string>{kBuiltIn, "Kept"}));
    const auto choosers = datatest::ShownEvents(host::ui::UIEvent::Kind::Chooser);
    ASSERT_EQ(choosers.size(), 1u);
    EXPECT_EQ(choosers[0].subject, "open chooser");
    EXPECT_EQ(choosers[0].text, "Import Record Definitions");

    datatest::AnswerChooser("open", file.string());
    EXPECT_EQ(ImportRecordDefinitionFile(&cancelled, importedName, nullptr, 0), 0);
    EXPECT_EQ(cancelled, 0);
    // "Kept" is gone and the built-in definition is back, so a chosen file is treated in the same
    // way as one passed by the caller.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Chosen", kBuiltIn}));
}

TEST_F(Import, ExportWritesEveryDefinitionToTheChosenDdfFile) {
    const fs::path target = own / "Export" / "All of them.ddf";
    fs::create_directories(target.parent_path());
    // The target exists with other contents, so the export has to replace it and not merely create
    // it.
    WriteText(target, "an older export");
    // The value 7 is neither of the two answers, so the 1 expected below must have been written by
    // the call. No answer is prepared for the first export, which makes it a cancelled one.
    uint8_t exportCancelled = 7;
    EXPECT_EQ(ExportRecordDefinition(&exportCancelled, 0), 0);
    EXPECT_EQ(exportCancelled, 1);

    datatest::AnswerChooser("save", target.string());
    ASSERT_EQ(ExportRecordDefinition(&exportCancelled, 0), 0);
    EXPECT_EQ(exportCancelled, 0);
    const FileSet exported(target);
    ASSERT_EQ(exported.status, 0);
    EXPECT_EQ(exported.Names(), (std::vector<std::string>{kBuiltIn, "Kept"}));
    // An export keeps the paths, whereas an import empties them.
    EXPECT_EQ(std::string(exported.Def(kBuiltIn)->databasePath), "/data/default.idx");
    EXPECT_EQ(fs::directory_iterator(target.parent_path())->path(), target);  // no rds.tmp left
    EXPECT_EQ(+Loaded()->dirty, 0);

    const auto choosers = datatest::ShownEvents(host::ui::UIEvent::Kind::Chooser);
    // The cancelled export showed a chooser too, so there are two events, and the one that was
    // answered has index 1.
    ASSERT_EQ(choosers.size(), 2u);
    const host::ui::UIEvent& call = choosers[1];
    EXPECT_EQ(call.subject, "save chooser");
    EXPECT_EQ(call.text, "Export Record Definitions");
    EXPECT_EQ(call.defaultName, "Record Definitions.ddf");
    EXPECT_EQ(call.filters, std::vector<std::string>{"DDF Filter (.ddf)"});
    EXPECT_EQ(call.detail, target.string());

    // The folder does not exist, so the export ends with 49, a different status from the 46 of a
    // save whose rds.tmp is blocked.
    datatest::AnswerChooser("save", (own / "no such folder" / "x.ddf").string());
    EXPECT_EQ(ExportRecordDefinition(&exportCancelled, 0), 49);
}

// ---- deleting and installing --------------------------------------------------------

TEST_F(Definitions, DeletingTheBuiltInDefinitionCreatesItAnewAndOthersSimplyGo) {
    ASSERT_EQ(LoadText(DefinitionText("Orders")), 0);
    recordtest::Set(Def(kBuiltIn)->keyField, "Changed");
    // Saving first clears the dirty flag, so the 1 expected after the deletion is caused by the
    // deletion.
    ASSERT_EQ(SaveRecordDefinitionsIfDirty(0), 0);
    RecordDefinitionEdit edit{};
    edit.action = kEditDelete;
    recordtest::Set(edit.name, kBuiltIn);
    // The built-in definition is deleted and made again within the same call. The empty key field
    // shows that it is new, since the old one held "Changed", and the default entries are present
    // again.
    ASSERT_EQ(EditRecordDefinition(&edit, 0), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{kBuiltIn, "Orders"}));
    EXPECT_EQ(Str(Def(kBuiltIn)->keyField), "");
    EXPECT_EQ(Str(Def(kBuiltIn)->extractionRecords[0]->name), "Default Link");
    EXPECT_EQ(+Loaded()->dirty, 1);
    EXPECT_EQ(+CurrentRecordDefinition, Def(kBuiltIn));  // the new one, by its name

    // The name is matched without regard to case, so "orders" deletes "Orders". An ordinary
    // definition is not made again, and deleting a name that does not exist changes nothing and
    // returns 0.
    ASSERT_EQ(DeleteRecordDefinition(P("orders"), 0), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{kBuiltIn}));
    EXPECT_EQ(DeleteRecordDefinition(P("nothing"), 0), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{kBuiltIn}));
}

TEST_F(Definitions, ACarriedDefinitionReplacesTheEntryOfTheInstallName) {
    ASSERT_EQ(LoadText(DefinitionText("Orders")), 0);
    ASSERT_EQ(SaveRecordDefinitionsIfDirty(0), 0);
    // The address is kept for comparison only. After the installation it no longer belongs to a
    // definition in the set and must not be read through.
    RecordDefinition* const old = Def(kBuiltIn);
    const std::string carried = DefinitionText("Catalogue 2024",
                                               "\t/srv/data/catalogue.idx databasePath;\r\n"
                                               "\t\"Sku\" keyField;\r\n"
                                               "\t\"Price\" extractionRecord;\r\n");
    MemHandle text = HandleFrom(carried);
    // The first name selects the definition inside the text and the second is the name it takes in
    // the set. "Catalogue 2024" therefore appears under the built-in name, and no entry called
    // "Catalogue 2024" is added.
    ASSERT_EQ(LoadRecordDefinitionSlug(P("Catalogue 2024"), P(kBuiltIn), text, 0, 0), 0);
    EXPECT_EQ(GetHandleSize(text), static_cast<int32_t>(carried.size()));  // the caller's handle is untouched
    DisposeHandle(text);
    EXPECT_EQ(Names(), (std::vector<std::string>{kBuiltIn, "Orders"}));
    const RecordDefinition* installed = Def(kBuiltIn);
    EXPECT_NE(installed, old);
    EXPECT_EQ(Str(installed->keyField), "Sku");
    EXPECT_EQ(Str(installed->signature), "BRENMOORJNT");
    EXPECT_EQ(std::string(installed->databasePath), "/srv/data/catalogue.idx");
    EXPECT_EQ(Str(installed->extractionRecords[0]->name), "Price");
    // The replaced definition was the current one, so the current pointer has to move to the new
    // one. Otherwise it would go on pointing at the definition that was taken out.
    EXPECT_EQ(+CurrentRecordDefinition, installed);
    EXPECT_EQ(+Loaded()->dirty, 1);

    // An inner name the text lacks installs nothing; a damaged text neither.
    EXPECT_EQ(LoadRecordDefinitionSlug(P("Other"), P("Other"), CarriedText(carried), 0, 0), 0);
    EXPECT_EQ(LoadRecordDefinitionSlug(P("X"), P("X"), CarriedText("no signature here"), 0, 0), 108);
    // A null handle counts as nothing to install and returns 0, as a missing inner name does,
    // while a text without the signature gives 108.
    EXPECT_EQ(LoadRecordDefinitionSlug(P("X"), P("X"), nullptr, 0, 0), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{kBuiltIn, "Orders"}));
}

TEST_F(Definitions, CarriedPathsStayOnlyWhenTheyAreAbsolutePathsOfThisSystem) {
    ASSERT_EQ(Load(), 0);
    // The backslashes are escaped twice, once for C++ and once for the definition format: four of
    // them here are two in the text and one in the path that is read. The two paths stand or fall
    // together, so "D:\a.csv" as the data path also clears the valid "/srv/a.idx".
    const struct {
        const char* index;
        const char* data;
        uint8_t clearFlag;
        bool kept;
    } cases[] = {
        {"/srv/a.idx", "/srv/a.csv", 0, true},
        {"/srv/a.idx", "", 0, true},
        {"/srv/a.idx", "/srv/a.csv", 1, false},  // the caller asked
        {"C:\\\\Data\\\\a.idx", "C:\\\\Data\\\\a.csv", 0, false},
        {"C:/Data/a.idx", "", 0, false},
        {"relative/a.idx", "", 0, false},
        {"/srv/odd\\\\name.idx", "", 0, false},
        {"/srv/a.idx", "D:\\\\a.csv", 0, false},
        {"/srv/with:colon.idx", "", 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        std::string body = std::string("\t\"") + c.index + "\" databasePath;\r\n";
        // The second line is left out when the row has no data path. The field is then empty
        // whatever becomes of the index path, which is why the last check of the loop also looks
        // at c.data[0].
        if (c.data[0]) body += std::string("\t\"") + c.data + "\" databaseFullPath;\r\n";
        // Each pass installs under the same name and replaces the result of the pass before, so a
        // path kept earlier cannot leak into a later row. The list after the loop confirms it with
        // a single "Carried".
        ASSERT_EQ(LoadRecordDefinitionSlug(P("Carried"), P("Carried"), CarriedText(DefinitionText("Carried", body)),
                                           0, c.clearFlag),
                  0);
        const RecordDefinition* d = Def("Carried");
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(std::string(d->databasePath).empty(), !c.kept);
        EXPECT_EQ(std::string(d->databaseFullPath).empty(), !c.kept || !c.data[0]);
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"Carried", kBuiltIn}));
}

TEST_F(Definitions, TheTextOfOneDefinitionGoesIntoAHandle) {
    ASSERT_EQ(LoadText(DefinitionText("Orders", "\t\"Id\" keyField;\r\n")), 0);
    // The handle starts with a value that is not null and must not be used, so the test can see
    // that the call overwrites it in both outcomes: with a real handle for a known name and with
    // null for an unknown one.
    MemHandle text = reinterpret_cast<MemHandle>(1);
    ASSERT_EQ(WriteRecordDefinitionToHandle(P("orders"), &text, 0), 0);
    ASSERT_NE(text, nullptr);
    RecordDefinitionSet* back = nullptr;
    // Parsing the handle again shows that it holds a complete text with a signature and not a mere
    // fragment.
    ASSERT_EQ(ParseRecordDefinitionText(P("back"), 0, text, nullptr, &back, 0, 0), 0);
    EXPECT_EQ(Str(back->head->definition->keyField), "Id");
    DisposeRecordDefinitionSet(back, nullptr);
    text = reinterpret_cast<MemHandle>(1);
    EXPECT_EQ(WriteRecordDefinitionToHandle(P("none"), &text, 0), 0);
    EXPECT_EQ(text, nullptr);
}

TEST_F(Definitions, ResetEmptiesTheSetToTheBuiltInDefinition) {
    ASSERT_EQ(LoadText(DefinitionText("A") + DefinitionText("B")), 0);
    // The set is emptied in memory and marked dirty, so the definitions on the disk are replaced
    // by a later save and not by this call.
    ASSERT_EQ(ReloadRecordDefinitions(0), 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{kBuiltIn}));
    EXPECT_EQ(+Loaded()->dirty, 1);
    // Without a loaded set the set forms do nothing.
    ClearRecordDefinitionSet(0);
    // The made-up address is compared but not read through. Without a set the lookup returns the
    // incoming status, 5 or 0, and leaves the caller's pointer alone, so a caller has to
    // initialise it.
    RecordDefinition* untouched = reinterpret_cast<RecordDefinition*>(1);
    EXPECT_EQ(FindRecordDefinition(P(kBuiltIn), &untouched, 5), 5);
    EXPECT_EQ(FindRecordDefinition(P(kBuiltIn), &untouched, 0), 0);
    EXPECT_EQ(untouched, reinterpret_cast<RecordDefinition*>(1));
    EXPECT_EQ(ReloadRecordDefinitions(0), 0);
    EXPECT_EQ(SaveRecordDefinitionsIfDirty(0), 0);
}

}  // namespace
