// The data-source module contract: the records the stubs send, the mode in
// effect, the order in which a source uses its module, and the SQL and HTTP
// stand-ins answering over SQLite and a loopback HTTP server.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "BusTestSupport.h"
#include "IMemoryAllocator.h"
#include "UIRecord.h"
#include "bus/ModuleCodes.h"
#include "engine/bus/out/BusJobFlags.h"
#include "engine/bus/in/MergeResultCode.h"
#include "memory/Pointers.h"
#include "records/sources/DataSourceModules.h"
#include "records/settings/JobLog.h"
#include "records/sources/ModuleDataConnection.h"
#include "records/definitions/RecordDefinition.h"

namespace {

namespace fs = std::filesystem;
using standin::ScriptedAnswer;
using standin::Target;

// A counted string: byte 0 holds the length and the text follows from byte 1 without a terminator.
// One length byte allows 255 bytes at most, so a longer text must not be passed to Set. A shorter
// text set over a longer one leaves old bytes behind it, which Text skips by reading only the
// counted length.
struct PString {
    uint8_t bytes[256] = {};
    explicit PString(const std::string& text = {}) { Set(text); }
    void Set(const std::string& text) {
        bytes[0] = static_cast<uint8_t>(text.size());
        std::memcpy(bytes + 1, text.data(), text.size());
    }
    std::string Text() const { return std::string(reinterpret_cast<const char*>(bytes + 1), bytes[0]); }
};

// An account and the statements of one record definition.
struct Definition {
    PString name;
    PString user{"reader"};
    PString password{"s3cret"};
    PString prologue;
    PString epilogue;
    PString rowCount;

    // The result points into this object's buffers and at the module, so the Definition has to
    // outlive it. Each statement is switched on only if its length byte is not 0 at the moment of
    // the call; a test that sets a statement later must call Settings again.
    ModuleSourceSettings Settings(const DataSourceModule& module) {
        ModuleSourceSettings settings;
        settings.module = &module;
        settings.account = {name.bytes, user.bytes, password.bytes};
        settings.prologue = {prologue.bytes[0] != 0, prologue.bytes};
        settings.epilogue = {epilogue.bytes[0] != 0, epilogue.bytes};
        settings.rowCount = {rowCount.bytes[0] != 0, rowCount.bytes};
        return settings;
    }
};

struct Param {
    std::string name;
    std::string value;
};

// A parameter table with the texts it points to.
struct Params {
    std::vector<Param> texts;
    std::vector<ModuleParamEntry> entries;

    // The texts are declared before the entries, so they are in place when the entries are sized
    // and filled. The entries point into this object's own strings, so a Params must not be
    // copied: the copy's entries would still point at the first object's texts.
    Params(std::initializer_list<Param> params) : texts(params), entries(texts.size()) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            entries[i].name = texts[i].name.data();
            entries[i].nameLength = static_cast<int32_t>(texts[i].name.size());
            entries[i].value = texts[i].value.data();
            entries[i].valueLength = static_cast<int32_t>(texts[i].value.size());
        }
    }
    const ModuleParamEntry* data() const { return entries.data(); }
    int32_t size() const { return static_cast<int32_t>(entries.size()); }
};

// A text the module hands back through the pointer and length variables
// whose addresses stand at two record offsets.
standin::ScriptedText TextBehindRecord(uint32_t pointerOffset, uint32_t lengthOffset, std::string text) {
    standin::ScriptedText handed;
    // The tests use offsets 24 and 32 for the source name of selector 805, and 32 and 40 for the
    // statement of selector 809.
    handed.pointerTarget = Target::kBehindRecord;
    handed.pointerIndex = pointerOffset;
    handed.lengthTarget = Target::kBehindRecord;
    handed.lengthIndex = lengthOffset;
    handed.text = std::move(text);
    return handed;
}

// A module's answer: taken, with `status` in the parameter record.
ScriptedAnswer ParamStatus(int16_t status) {
    ScriptedAnswer answer;
    answer.result = 0;
    // The status is two bytes at offset 0, the place where the caller's version number stands on
    // the way in, so an answer overwrites the version.
    answer.writes.push_back(standin::Write(Target::kRecord, 0, 2, status));
    return answer;
}

// The selectors of the module's recorded calls in the order they came. Tests compare the whole
// list, so an extra, missing or misplaced call fails them.
std::vector<int32_t> Selectors(PMIID module) {
    std::vector<int32_t> selectors;
    for (const auto& call : bustest::BusTestHost::Control(module)->Calls()) selectors.push_back(call.selector);
    return selectors;
}

bool NoteContains(PMIID module, const std::string& text) {
    for (const auto& note : bustest::BusTestHost::Control(module)->Notes()) {
        if (note.find(text) != std::string::npos) return true;
    }
    return false;
}

// The texts of the error alerts the host was asked to show, in order.
std::vector<std::string> ErrorAlerts() {
    std::vector<std::string> texts;
    for (const auto& alert : hosttest::UIEvents(host::ui::UIEvent::Kind::Alert)) {
        // An alert of another kind fails the test here, yet its text is still returned. Nothing is
        // cleared, so a second call in the same test returns the earlier texts too.
        EXPECT_EQ(alert.subject, "error alert");
        texts.push_back(alert.text);
    }
    return texts;
}

// The next error alerts are answered with OK, so none counts as unexpected.
void ExpectErrorAlerts(int count) {
    // One script step answers one alert, so the count must match the alerts to come, and the
    // script has to be loaded before the code that shows them.
    for (int i = 0; i < count; ++i) hosttest::LoadUIScript(R"([ { "alert": { "kind": "error" }, "press": 1 } ])");
}

// Tests take this count before and after an operation; equal counts mean that each block allocated
// in between was freed again. It needs a running host session, from which the allocator is
// fetched.
int64_t LiveBlocks() {
    InterfacePtr<IMemoryAllocatorControl> memory(GetExecutionContextSession(), IID_IMEMORYALLOCATORCONTROL);
    return memory->LiveBlocks();
}

// Runs the SQL module against a small SQLite file whose path serves as the data source name. The
// account's user and password stay at their defaults, "reader" and "s3cret".
class SqlSource : public ::testing::Test {
protected:
    // Corvane for the texts of its messages.
    bustest::BusTestHost host{"OutsideSql", "Corvane"};
    fs::path database = fs::path(std::getenv("HOME")) / "people.db";
    Definition definition;

    void SetUp() override {
        // The doubled quote is SQL's escape, so the stored key is O'Brien with one quote. The
        // three rows of each table are what the row count and the statement list are checked
        // against.
        bustest::MakeSqliteDatabase(database,
                                    "CREATE TABLE people (key TEXT, name TEXT);"
                                    "INSERT INTO people VALUES ('A1', 'Ann'), ('O''Brien', 'Pat'), ('B2', 'Bo');"
                                    "CREATE TABLE statements (text TEXT);"
                                    "INSERT INTO statements VALUES ('SELECT 1'), ('SELECT 2'), ('SELECT 3');");
        definition.name.Set(database.string());
    }
    // One field value by <SEARCH_KEY>.
    int16_t Lookup(const ModuleConnection& connection, const char* fragment, const std::string& key,
                   std::string* value, int16_t* result) {
        // Two parameters go with each lookup, even if the fragment names one or none, so the
        // record of a lookup carries a count of 2.
        const Params params{{"<SEARCH_KEY>", key}, {"<RECORD_NUMBER>", "7"}};
        const PString first(fragment);
        // The return value tells whether the module call worked, while the outcome for the field
        // comes back in result. The last argument is an earlier error; 0 lets the query run.
        return QueryModuleField(definition.Settings(kSqlDataModule), connection, first.bytes, nullptr, params.data(),
                                params.size(), value, result, 0);
    }
};

// Takes one connection through its whole life. The temporary table belongs to the SQLite
// connection that created it, so the epilogue can drop it only if it runs on the prologue's
// connection, before the disconnect.
TEST_F(SqlSource, UsesTheModuleInItsFixedOrder) {
    definition.prologue.Set("CREATE TEMP TABLE seen (n INTEGER)");
    definition.epilogue.Set("DROP TABLE seen");
    definition.rowCount.Set("SELECT count(*) FROM people");
    const ModuleSourceSettings settings = definition.Settings(kSqlDataModule);
    // Taken before the connection opens, so that texts the module hands out at any later step are
    // included in the comparison at the end.
    const int64_t blocks = LiveBlocks();

    ModuleConnection connection;
    ASSERT_EQ(OpenModuleConnection(settings, &connection, 0), 0);
    ASSERT_TRUE(connection.open);
    std::string value;
    int16_t result = 1;
    EXPECT_EQ(Lookup(connection, "SELECT name FROM people WHERE key = <SEARCH_KEY>", "B2", &value, &result), 0);
    EXPECT_EQ(result, kFieldValueOk);
    EXPECT_EQ(value, "Bo");
    int32_t count = 0;
    EXPECT_EQ(QueryModuleRowCount(settings, connection, &count, 0), 0);
    EXPECT_EQ(count, 3);
    CloseModuleConnection(settings, &connection, true);
    EXPECT_FALSE(connection.open);

    // 802 obtains the handles and 804 connects. The four 810 calls are the prologue, the lookup,
    // the row count and the epilogue; then 807 disconnects and 808 releases the handles.
    EXPECT_EQ(Selectors(IID_ISQLSOURCEMODULE), (std::vector<int32_t>{802, 804, 810, 810, 810, 810, 807, 808}));
    const auto calls = bustest::BusTestHost::Control(IID_ISQLSOURCEMODULE)->Calls();
    // Offset 80 holds the parameter count. calls[2] is the prologue, and calls[3] the lookup with
    // its two parameters.
    EXPECT_EQ(calls[2].RecordField<int32_t>(80), 0) << "the prologue runs without parameters";
    EXPECT_EQ(calls[3].RecordField<int32_t>(80), 2);
    EXPECT_TRUE(NoteContains(IID_ISQLSOURCEMODULE, "prepare DROP TABLE seen"));
    EXPECT_TRUE(ErrorAlerts().empty());
    EXPECT_EQ(LiveBlocks(), blocks) << "every module text was freed";
}

// Checks that a key is bound as a value and never becomes part of the statement text, whichever
// way the fragment writes its placeholder.
TEST_F(SqlSource, AQuoteInAKeyReachesTheModuleAsAValue) {
    ModuleConnection connection;
    ASSERT_EQ(OpenModuleConnection(definition.Settings(kSqlDataModule), &connection, 0), 0);
    struct Case {
        const char* fragment;
        std::string key;
        int16_t result;
        const char* value;
    } cases[] = {
        {"SELECT name FROM people WHERE key = <SEARCH_KEY>", "O'Brien", kFieldValueOk, "Pat"},
        // A fragment written with the placeholder in quotes works the same.
        {"SELECT name FROM people WHERE key = '<SEARCH_KEY>'", "O'Brien", kFieldValueOk, "Pat"},
        {"SELECT name FROM people WHERE key LIKE '%<SEARCH_KEY>' ORDER BY name", "Brien", kFieldValueOk, "Pat"},
        // What would change a spliced statement is only a key that matches nothing.
        {"SELECT name FROM people WHERE key = '<SEARCH_KEY>'", "x' OR '1'='1", kFieldNoMatch, ""},
        {"SELECT name FROM people WHERE key = <SEARCH_KEY>", "A1; DROP TABLE people", kFieldNoMatch, ""},
        {"SELECT name FROM people WHERE key = <SEARCH_KEY>", "A1", kFieldValueOk, "Ann"},
    };
    for (const Case& c : cases) {
        // The parentheses make a std::string first; the fragment is a plain pointer and could not
        // be added to a literal.
        SCOPED_TRACE(c.fragment + (" with " + c.key));
        // The starting text shows that a lookup without a match really empties the value: the
        // no-match cases expect "" and would find "unchanged" if it were left alone.
        std::string value = "unchanged";
        int16_t result = 1;
        EXPECT_EQ(Lookup(connection, c.fragment, c.key, &value, &result), 0);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(value, c.value);
    }
    for (const auto& note : bustest::BusTestHost::Control(IID_ISQLSOURCEMODULE)->Notes()) {
        // Only the prepared statements are searched, since the bind notes rightly contain the
        // keys. "Brien" covers both the full key and the partial one, and "DROP" the key that
        // holds a second statement.
        if (note.rfind("prepare ", 0) == 0) {
            EXPECT_EQ(note.find("Brien"), std::string::npos) << note;
            EXPECT_EQ(note.find("DROP"), std::string::npos) << note;
        }
    }
    // The bound key has its single quote undoubled, because a bound value needs no SQL escaping.
    EXPECT_TRUE(NoteContains(IID_ISQLSOURCEMODULE, "bind 1 O'Brien"));
    // A placeholder inside a longer quoted literal is turned into a concatenation: '%<SEARCH_KEY>'
    // becomes ('%' || ?1). With "Brien" bound, the pattern is %Brien and finds O'Brien.
    EXPECT_TRUE(NoteContains(IID_ISQLSOURCEMODULE, "prepare SELECT name FROM people WHERE key LIKE ('%' || ?1)"));
    CloseModuleConnection(definition.Settings(kSqlDataModule), &connection, false);
}

// Two levels of failure are kept apart. A bad tag or bad SQL returns 0 and is reported in result,
// so it concerns this field only; a module that fails or does not answer makes the call itself
// return 285.
TEST_F(SqlSource, ValueStatusesTheEngineTellsApart) {
    const ModuleSourceSettings settings = definition.Settings(kSqlDataModule);
    ModuleConnection connection;
    ASSERT_EQ(OpenModuleConnection(settings, &connection, 0), 0);
    std::string value;
    int16_t result = 0;
    // This tag is not in the parameter table that Lookup sends, which gives a bad tag and not a
    // module error.
    EXPECT_EQ(Lookup(connection, "SELECT name FROM people WHERE key = <NO_SUCH_TAG>", "A1", &value, &result), 0);
    EXPECT_EQ(result, kFieldBadTag);
    EXPECT_EQ(Lookup(connection, "SELECT nothing FROM nowhere", "A1", &value, &result), 0);
    EXPECT_EQ(result, kFieldModuleError);
    EXPECT_EQ(Lookup(connection, "SELECT 1; SELECT 2", "A1", &value, &result), 0);
    EXPECT_EQ(result, kFieldModuleError) << "one statement per query";

    auto sql = bustest::BusTestHost::Control(IID_ISQLSOURCEMODULE);
    ASSERT_TRUE(sql->SetAnswer(810, ParamStatus(-9999)));
    EXPECT_EQ(Lookup(connection, "SELECT 1", "A1", &value, &result), 285);
    ASSERT_TRUE(sql->SetAnswer(810, ScriptedAnswer{}));  // not answered
    EXPECT_EQ(Lookup(connection, "SELECT 1", "A1", &value, &result), 285);
    // An error passed in is handed back before anything else is looked at: the fragment and
    // parameters are null, and the module, still set not to answer, would have given 285.
    EXPECT_EQ(QueryModuleField(settings, connection, nullptr, nullptr, nullptr, 0, &value, &result, 17), 17);
}

TEST_F(SqlSource, AFailedConnectReleasesTheHandles) {
    definition.name.Set((fs::path(std::getenv("HOME")) / "missing.db").string());
    ModuleConnection connection;
    EXPECT_EQ(OpenModuleConnection(definition.Settings(kSqlDataModule), &connection, 0), 281);
    EXPECT_FALSE(connection.open);
    // There is no 807, because nothing was connected; the handles from 802 still have to be
    // released by 808.
    EXPECT_EQ(Selectors(IID_ISQLSOURCEMODULE), (std::vector<int32_t>{802, 804, 808}));
    // SQLite by default creates a database file that is missing, which would make a mistyped name
    // look like an empty source.
    EXPECT_FALSE(fs::exists(fs::path(std::getenv("HOME")) / "missing.db")) << "connect creates nothing";
    // An earlier error, here 5, is returned unchanged in place of the connect error 281.
    EXPECT_EQ(OpenModuleConnection(definition.Settings(kSqlDataModule), &connection, 5), 5);
}

TEST_F(SqlSource, APrologueFailureIsShownWithItsText) {
    definition.prologue.Set("NOT SQL AT ALL");
    ModuleConnection connection;
    ExpectErrorAlerts(1);
    // A failing prologue does not fail the open: the user sees the alert, the return value is 0
    // and the connection stays usable. prologueRun therefore says that the prologue was tried, not
    // that it succeeded.
    EXPECT_EQ(OpenModuleConnection(definition.Settings(kSqlDataModule), &connection, 0), 0);
    EXPECT_EQ(ErrorAlerts(),
              std::vector<std::string>{"The SQL prologue of the record definition failed: NOT SQL AT ALL"});
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
    // A reopen keeps its connection: the prologue ran once.
    EXPECT_TRUE(connection.prologueRun);
    CloseModuleConnection(definition.Settings(kSqlDataModule), &connection, false);
}

// The check makes a real connection and takes it down again, without running a statement.
TEST_F(SqlSource, ReachabilityTest) {
    EXPECT_EQ(CheckModuleSourceReachable(kSqlDataModule, definition.Settings(kSqlDataModule).account),
              ModuleSourceCheck::kReachable);
    EXPECT_EQ(Selectors(IID_ISQLSOURCEMODULE), (std::vector<int32_t>{802, 804, 807, 808}));
    // The second call is the connect, 804. Offsets 32, 48 and 64 hold the lengths of name, user
    // and password; "reader" and "s3cret" both have 6 bytes.
    const auto connect = bustest::BusTestHost::Control(IID_ISQLSOURCEMODULE)->Calls()[1];
    EXPECT_EQ(connect.RecordField<int32_t>(32), int32_t(database.string().size()));
    EXPECT_EQ(connect.RecordField<int32_t>(48), 6);
    EXPECT_EQ(connect.RecordField<int32_t>(64), 6);

    // With the earlier calls cleared, an empty list below proves that an empty source name is
    // settled without calling the module.
    bustest::BusTestHost::Control(IID_ISQLSOURCEMODULE)->ClearCalls();
    PString empty;
    EXPECT_EQ(CheckModuleSourceReachable(kSqlDataModule, {empty.bytes, definition.user.bytes, nullptr}),
              ModuleSourceCheck::kNoSourceSet);
    EXPECT_TRUE(Selectors(IID_ISQLSOURCEMODULE).empty());
    definition.name.Set("/no/such/database");
    EXPECT_EQ(CheckModuleSourceReachable(kSqlDataModule, definition.Settings(kSqlDataModule).account),
              ModuleSourceCheck::kNotReachable);
}

// The account is both input and output: the module may replace its texts, and what it returns is
// copied into the caller's buffers, here those of the definition.
TEST_F(SqlSource, ChoosingTheAccountCopiesOnlyWhatTheModuleReturned) {
    const int64_t blocks = LiveBlocks();
    // Starts at 9 so that the 0 checked below must have been written by the call.
    uint8_t cancelled = 9;
    EXPECT_TRUE(ChooseModuleSourceAccount(kSqlDataModule, definition.Settings(kSqlDataModule).account, &cancelled));
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(definition.name.Text(), database.string());
    EXPECT_EQ(definition.user.Text(), "reader");
    EXPECT_EQ(Selectors(IID_ISQLSOURCEMODULE), (std::vector<int32_t>{802, 805, 807, 808}));
    EXPECT_EQ(LiveBlocks(), blocks);

    // A module that hands back a long name and leaves user and password be.
    ScriptedAnswer chosen = ParamStatus(0);
    // Only the name is handed back. Its 300 bytes exceed what a length byte can count, so the copy
    // is cut to 255.
    chosen.texts.push_back(TextBehindRecord(24, 32, std::string(300, 'n')));
    ASSERT_TRUE(bustest::BusTestHost::Control(IID_ISQLSOURCEMODULE)->SetAnswer(805, chosen));
    // The cancelled flag is optional and may be null.
    EXPECT_TRUE(ChooseModuleSourceAccount(kSqlDataModule, definition.Settings(kSqlDataModule).account, nullptr));
    EXPECT_EQ(definition.name.Text(), std::string(255, 'n'));
    EXPECT_EQ(definition.password.Text(), "s3cret");
    EXPECT_EQ(LiveBlocks(), blocks) << "the module's text was freed, the account's own never";
}

TEST_F(SqlSource, ListsStatementsUntilTheModuleEndsTheList) {
    EXPECT_EQ(ListModuleStatements(kSqlDataModule, definition.name.bytes),
              (std::vector<std::string>{"SELECT 1", "SELECT 2", "SELECT 3"}));
    // Three statements take four calls, because the end of the list is learned only from a call
    // that brings no further statement.
    EXPECT_EQ(Selectors(IID_ISQLSOURCEMODULE).size(), 4u);

    // A module that never ends its list is cut off.
    ScriptedAnswer endless = ParamStatus(0);
    endless.texts.push_back(TextBehindRecord(32, 40, "again"));
    ASSERT_TRUE(bustest::BusTestHost::Control(IID_ISQLSOURCEMODULE)->SetAnswer(809, endless));
    const int64_t blocks = LiveBlocks();
    // The scripted answer brings "again" on each call, so only the limit stops the loop. The block
    // count after it shows that these texts are freed too.
    EXPECT_EQ(ListModuleStatements(kSqlDataModule, definition.name.bytes).size(), size_t(kMaxListedStatements));
    EXPECT_EQ(LiveBlocks(), blocks);

    // A status other than 0 ends it.
    ASSERT_TRUE(bustest::BusTestHost::Control(IID_ISQLSOURCEMODULE)->SetAnswer(809, ParamStatus(-1)));
    EXPECT_TRUE(ListModuleStatements(kSqlDataModule, definition.name.bytes).empty());
}

// Pins the byte offsets of the records that both modules receive. The layouts agree up to byte
// 152, and the longer record has one more field of 8 bytes.
TEST(DataSourceRecords, SlotsFitThe152And160ByteRecords) {
    bustest::BusTestHost host({"OutsideSql", "OutsideHttp"});
    for (const DataSourceModule* module : {&kSqlDataModule, &kHttpDataModule}) {
        SCOPED_TRACE(module->recordSize);
        const PMIID iid = module == &kSqlDataModule ? IID_ISQLSOURCEMODULE : IID_IHTTPSOURCEMODULE;
        auto control = bustest::BusTestHost::Control(iid);
        EXPECT_TRUE(ProbeDataModule(*module));
        char* value = nullptr;
        int32_t valueLength = 0;
        int16_t status = 5;
        const Params params{{"<SEARCH_KEY>", "k"}};
        // Handles 1 and 2 and texts of 1 and 2 bytes differ on purpose, so swapped fields would
        // show. The function returns true because the module took the call; that the connection
        // does not exist is told by the status alone.
        EXPECT_TRUE(DataModuleQueryValue(*module, 1, 2, "n", 1, "f1", 2, nullptr, 0, params.data(), 1, &value,
                                         &valueLength, &status));
        EXPECT_NE(status, 0) << "no such connection";
        const auto calls = control->Calls();
        ASSERT_EQ(calls.size(), 2u);
        for (const auto& call : calls) {
            EXPECT_EQ(call.preset, -1);
            EXPECT_FALSE(call.argsGiven);
            ASSERT_EQ(call.record.size(), module->recordSize);
            EXPECT_EQ(call.RecordField<int16_t>(0), 1) << "version";
        }
        EXPECT_EQ(calls[0].selector, module->firstSelector);
        // The probe record is all zero but for the version. Its low byte comes first, so the
        // 16-bit value 1 is a 1 in byte 0 and a 0 in byte 1.
        EXPECT_EQ(calls[0].record, [&] {
            std::vector<uint8_t> probe(module->recordSize, 0);
            probe[0] = 1;
            return probe;
        }());
        const auto& query = calls[1];
        // Selectors count from the module's first one: for SQL that is 800, which makes the query
        // 810.
        EXPECT_EQ(query.selector, module->firstSelector + 10);
        EXPECT_EQ(query.RecordField<uint64_t>(8), 1u);
        EXPECT_EQ(query.RecordField<uint64_t>(16), 2u);
        EXPECT_EQ(query.RecordField<int32_t>(32), 1);
        EXPECT_EQ(query.RecordField<int32_t>(48), 2);
        EXPECT_EQ(query.RecordField<const void*>(56), nullptr);
        // The record carries the address of the caller's own table, and below it the addresses of
        // the caller's result variables, so all of these must stay valid during the call.
        EXPECT_EQ(query.RecordField<const void*>(72), params.data());
        EXPECT_EQ(query.RecordField<int32_t>(80), 1);
        EXPECT_EQ(query.RecordField<char**>(88), &value);
        EXPECT_EQ(query.RecordField<int32_t*>(96), &valueLength);
        // Six pointers, at 104, 112, 120, 128, 136 and 144, must be set even though this caller
        // asks for none of them.
        for (uint32_t report = 104; report < 152; report += 8) {
            EXPECT_NE(query.RecordField<const void*>(report), nullptr) << "report pointer at " << report;
        }
        if (module->recordSize == 160) {
            EXPECT_EQ(query.RecordField<uint64_t>(152), 0u);
        }
    }
    // More than sixteen parameters are refused unsent.
    std::vector<ModuleParamEntry> many(17);
    int16_t status = 0;
    EXPECT_FALSE(DataModuleQueryValue(kSqlDataModule, 1, 2, "", 0, "", 0, nullptr, 0, many.data(), 17, nullptr,
                                      nullptr, &status));
    // The two calls are the probe and the query from the loop above, so the refused one never
    // reached the module.
    EXPECT_EQ(bustest::BusTestHost::Control(IID_ISQLSOURCEMODULE)->Calls().size(), 2u);
}

// Set-up uses the same offsets for the account as the connect does, but leaves the version and
// both handles at 0.
TEST(DataSourceRecords, SetupCarriesTheAccountWithoutAVersionWord) {
    bustest::BusTestHost host({"OutsideSql"});
    PString name("Sales"), user("ann"), password("pw");
    const DataSourceAccount account{name.bytes, user.bytes, password.bytes};
    EXPECT_EQ(SetUpSqlDataModule(account), 0);
    auto sql = bustest::BusTestHost::Control(IID_ISQLSOURCEMODULE);
    const auto call = sql->Calls().at(0);
    EXPECT_EQ(call.selector, 812);
    // This is also what the caller gets if no module answers, as the HTTP set-up at the end shows.
    EXPECT_EQ(call.preset, -1018);
    EXPECT_EQ(call.RecordField<int16_t>(0), 0);
    EXPECT_EQ(call.RecordField<uint64_t>(8), 0u);
    EXPECT_EQ(call.RecordField<uint64_t>(16), 0u);
    // The pointers skip the length byte and lead straight into the account's buffers; the lengths
    // travel in fields of their own, such as 5 for "Sales".
    EXPECT_EQ(call.RecordField<const void*>(24), name.bytes + 1);
    EXPECT_EQ(call.RecordField<int32_t>(32), 5);
    EXPECT_EQ(call.RecordField<const void*>(40), user.bytes + 1);
    EXPECT_EQ(call.RecordField<int32_t>(48), 3);
    EXPECT_EQ(call.RecordField<const void*>(56), password.bytes + 1);
    EXPECT_EQ(call.RecordField<int32_t>(64), 2);
    ScriptedAnswer absent;
    absent.result = -5001;
    ASSERT_TRUE(sql->SetAnswer(812, absent));
    // The module's own result is passed on unchanged, so the caller can tell it from the -1018 of
    // a module that is not loaded.
    EXPECT_EQ(SetUpSqlDataModule(account), -5001);
    EXPECT_EQ(SetUpHttpDataModule(account), -1018) << "no HTTP module loaded";
}

TEST(DataAccessMode, FallsBackToTheDataFileWithoutTheModule) {
    {
        // The inner block ends this host before the next one starts with the SQL module loaded.
        bustest::BusTestHost host({});
        for (int16_t mode : {0, 1, 2, 3, -1}) EXPECT_EQ(ResolveDataAccessMode(mode), 0) << mode;
        EXPECT_FALSE(ProbeSqlDataModule());
        int16_t status = 7;
        uint64_t a = 0, b = 0;
        EXPECT_FALSE(SqlOpenConnection(&a, &b, &status));
        // The status is set to 0 even though no module was there to write it; only the false
        // return tells that the call was not taken.
        EXPECT_EQ(status, 0);
        Definition definition;
        definition.name.Set("x");
        ModuleConnection connection;
        // 363 stands for an absent module, unlike the 364 of an HTTP source that does not answer.
        EXPECT_EQ(OpenModuleConnection(definition.Settings(kHttpDataModule), &connection, 0), 363);
        EXPECT_EQ(CheckModuleSourceReachable(kSqlDataModule, definition.Settings(kSqlDataModule).account),
                  ModuleSourceCheck::kModuleAbsent);
    }
    bustest::BusTestHost host({"OutsideSql"});
    EXPECT_EQ(ResolveDataAccessMode(1), 1);
    // A mode whose module is not loaded falls back to 0, and so does an unknown one such as 7.
    EXPECT_EQ(ResolveDataAccessMode(2), 0);
    EXPECT_EQ(ResolveDataAccessMode(0), 0);
    EXPECT_EQ(ResolveDataAccessMode(7), 0);
    EXPECT_TRUE(ProbeSqlDataModule());
    EXPECT_FALSE(ProbeHttpDataModule());
}

// One flag is switched on in each module's block, and a different one in each, so settings taken
// from the wrong block would show up as a wrong flag.
TEST(DataSourceSettings, ComeFromTheDefinitionsBlocksOfTheModule) {
    auto definition = std::make_unique<RecordDefinition>();
    InitNewRecordDefinition(definition.get());
    definition->sqlPrologue.on = 1;
    definition->reqRowCount.on = 1;
    const ModuleSourceSettings sql = ModuleSourceSettingsOf(*definition, kSqlDataModule);
    // Compares addresses, not texts: the settings point into the definition, which has to outlive
    // them.
    EXPECT_EQ(sql.account.name, definition->odbcDataSourceName);
    EXPECT_EQ(sql.account.password, definition->odbcPassword);
    EXPECT_TRUE(sql.prologue.on);
    EXPECT_EQ(sql.prologue.text, definition->sqlPrologue.text);
    EXPECT_FALSE(sql.rowCount.on);
    const ModuleSourceSettings http = ModuleSourceSettingsOf(*definition, kHttpDataModule);
    EXPECT_EQ(http.account.user, definition->httpUserId);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(http.account.name + 1), http.account.name[0]), "URL");
    EXPECT_FALSE(http.prologue.on);
    EXPECT_TRUE(http.rowCount.on);
    EXPECT_EQ(http.epilogue.text, definition->reqEpilogue.text);
}

// Opens a connection to a loopback server for each test. The server chooses its reply by the exact
// request target, so the replies themselves reveal how the module encoded a key.
class HttpSource : public ::testing::Test {
protected:
    bustest::BusTestHost host{{"OutsideHttp"}};
    bustest::LoopbackHttpServer server{[](const bustest::HttpRequest& request) -> bustest::HttpReply {
        // Connecting sends a HEAD request, which has to succeed for SetUp to get through.
        if (request.method == "HEAD") return {200, ""};
        // Matches only the fully encoded form of "O'Brien & Co"; other lookups fall to the next
        // line, whose 404 the module reports as no match.
        if (request.target == "/lookup?key=O%27Brien%20%26%20Co") return {200, "Pat"};
        if (request.target.rfind("/lookup?key=", 0) == 0) return {404, "none"};
        if (request.target == "/count") return {200, "12"};
        if (request.target == "/refused") return {400, "the key is not allowed"};
        if (request.target == "/broken") return {500, "database offline"};
        return {404, ""};
    }};
    Definition definition;
    ModuleConnection connection;

    void SetUp() override {
        definition.name.Set(server.BaseUrl());
        // Clears a code left by an earlier test, so that a code read later comes from this one.
        SetMergeResultCode(0);
        ASSERT_EQ(OpenModuleConnection(definition.Settings(kHttpDataModule), &connection, 0), 0);
    }
    // Runs before the members are destroyed, so the server is still up while the connection
    // closes.
    void TearDown() override { CloseModuleConnection(definition.Settings(kHttpDataModule), &connection, true); }

    int16_t Query(const char* fragment, const std::string& key, std::string* value) {
        const Params params{{"<SEARCH_KEY>", key}};
        const PString first(fragment);
        int16_t result = 1;
        const int16_t status = QueryModuleField(definition.Settings(kHttpDataModule), connection, first.bytes, nullptr,
                                                params.data(), params.size(), value, &result, 0);
        // Folds both outcomes into one number: an error of the call itself comes first, otherwise
        // the field's result.
        return status ? status : result;
    }
};

TEST_F(HttpSource, ValuesArePercentEncodedIntoTheRequest) {
    std::string value;
    EXPECT_EQ(Query("/lookup?key=<SEARCH_KEY>", "O'Brien & Co", &value), kFieldValueOk);
    EXPECT_EQ(value, "Pat");
    // Unencoded, the & would begin a second query parameter. As x%26admin%3D1 it stays part of the
    // key, which matches nothing.
    EXPECT_EQ(Query("/lookup?key=<SEARCH_KEY>", "x&admin=1", &value), kFieldNoMatch);
    // The slash is encoded, so the key cannot lead to /count, which would have answered 12. The #
    // written in the fragment is not sent with the request.
    EXPECT_EQ(Query("/lookup?key=<SEARCH_KEY>#", "../count", &value), kFieldNoMatch);
    EXPECT_EQ(Query("/lookup?key=<OTHER>", "x", &value), kFieldBadTag);
    const auto requests = server.Requests();
    // Request 0 is the connect and 1 to 3 are the first three lookups; these must exist before
    // they are indexed.
    ASSERT_GE(requests.size(), 4u);
    EXPECT_EQ(requests[0].method, "HEAD") << "connect checks that the source answers";
    EXPECT_EQ(requests[2].target, "/lookup?key=x%26admin%3D1");
    EXPECT_EQ(requests[3].target, "/lookup?key=..%2Fcount");
    EXPECT_NE(requests[1].authorization.find("Basic "), std::string::npos);

    // Settings is built again for the next call, so a statement set after the connection was
    // opened still takes effect.
    definition.rowCount.Set("/count");
    int32_t count = 0;
    EXPECT_EQ(QueryModuleRowCount(definition.Settings(kHttpDataModule), connection, &count, 0), 0);
    EXPECT_EQ(count, 12);
    EXPECT_TRUE(ErrorAlerts().empty());
}

// The body of the reply becomes the message, and the HTTP status decides the code: 400 gives
// -10044 and 500 gives -10047. The later failure replaces the earlier code.
TEST_F(HttpSource, RefusalsAndServerErrorsShowTheirMessageAndRecordTheStatus) {
    std::string value;
    ExpectErrorAlerts(2);
    EXPECT_EQ(Query("/refused", "", &value), kFieldModuleError);
    EXPECT_EQ(ErrorAlerts(), std::vector<std::string>{"the key is not allowed"});
    EXPECT_EQ(GetMergeResultCode(), -10044);
    EXPECT_EQ(Query("/broken", "", &value), kFieldModuleError);
    EXPECT_EQ(ErrorAlerts(), (std::vector<std::string>{"the key is not allowed", "database offline"}));
    EXPECT_EQ(GetMergeResultCode(), -10047);
    EXPECT_EQ(hosttest::UnexpectedUIEvents(), "");
}

TEST_F(HttpSource, InABusJobTheMessagesGoToTheJobLogInstead) {
    const fs::path log = fs::path(std::getenv("HOME")) / "job.log";
    ASSERT_EQ(SetLogFilePath(log.c_str()), 0);
    // The flags are shared by the whole process, so they are put back below; otherwise later tests
    // would log their messages and show no alerts.
    BusJobFlags.automation = 1;
    std::string value;
    EXPECT_EQ(Query("/refused", "", &value), kFieldModuleError);
    EXPECT_EQ(Query("/broken", "", &value), kFieldModuleError);
    // Only the way of reporting changes in a job; the result code is recorded as before.
    EXPECT_EQ(GetMergeResultCode(), -10047);
    BusJobFlags = BusJobFlagBytes{};
    DisposeLogFilePath();
    EXPECT_TRUE(ErrorAlerts().empty()) << "nothing is shown";
    // Binary mode keeps the line ends as written: each message is followed by a carriage return
    // and a line feed.
    std::ifstream in(log, std::ios::binary);
    const std::string logged{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(logged, "the key is not allowed\r\ndatabase offline\r\n");
}

TEST(HttpSourceConnect, OnlyHttpUrlsThatAnswer) {
    bustest::BusTestHost host({"OutsideHttp"});
    Definition definition;
    ModuleConnection connection;
    // Two URLs have other schemes, one is no URL at all, and the last is a proper HTTP URL on a
    // port where no server is expected. All four give the same 364.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/", "not a url", "http://127.0.0.1:1/"}) {
        definition.name.Set(url);
        EXPECT_EQ(OpenModuleConnection(definition.Settings(kHttpDataModule), &connection, 0), 364) << url;
    }
}

}  // namespace
