// Module sources through the record engine, with the real SQL stand-in over
// SQLite and the HTTP stand-in over a loopback server: the order in which a
// source uses its module, reuse and replacement of a connection, the
// prologue's question, shared nodes, counts, closing, field values and the
// definitions that wait for the user's confirmation.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BusTestSupport.h"
#include "DataFolderSupport.h"
#include "FieldValueSupport.h"
#include "RecordTextSupport.h"
#include "bus/ModuleCodes.h"
#include "core/AlertSeam.h"
#include "core/PrefsSeam.h"
#include "engine/bus/out/BusJobFlags.h"
#include "memory/Pointers.h"
#include "records/sources/DataSources.h"
#include "records/sources/FieldValues.h"
#include "records/definitions/RecordDefinition.h"
#include "records/sources/RecordEngine.h"

namespace {

namespace fs = std::filesystem;
using enginetest::ExpectFieldValue;
using enginetest::FetchFieldValue;
using enginetest::FetchedValue;
using enginetest::RegistryNodes;
using recordtest::P;
using recordtest::Set;
using recordtest::Str;
using standin::ScriptedAnswer;
using standin::Target;

std::vector<std::string> AlertTexts(const std::string& subject) { return datatest::AlertTexts(subject); }

// The next questions take these answers (1 the first button).
void Press(std::initializer_list<int> buttons) {
    // Builds a JSON array with one step for each button, so Press({2}) gives a single question
    // step with "press": 2. The size check leaves out the comma while the string holds only the
    // opening bracket.
    std::string steps = "[";
    for (int button : buttons) {
        if (steps.size() > 1) steps += ",";
        steps += R"({ "alert": { "kind": "question" }, "press": )" + std::to_string(button) + " }";
    }
    std::string error;
    EXPECT_TRUE(host::ui::Driver()->LoadScript(steps + "]", &error)) << error;
}

// The call itself returns 0 and the failure sits in the record it was given. A caller that looks
// only at the result would take this answer for a success.
ScriptedAnswer ParamStatus(int16_t status) {
    ScriptedAnswer answer;
    answer.result = 0;
    answer.writes.push_back(standin::Write(Target::kRecord, 0, 2, status));
    return answer;
}

// Members are initialised in the order they are declared, so the host is up before HOME is read
// and before the definition is allocated. The constructor body then fills the database and the
// definition. Sources opened by a test live in a global registry, so the fixture has to shut them
// down itself.
class ModuleSources : public ::testing::Test {
protected:
    bustest::BusTestHost host{{"OutsideSql", "OutsideHttp", "Corvane"}};
    fs::path database = fs::path(std::getenv("HOME")) / "engine-people.db";
    RecordDefinition* definition = NewDefinition("People");
    ExtractionRecord name{};

    ModuleSources() {
        // The rows are chosen for the value tests: B2 has a row with an empty city, while a key
        // such as Z9 has no row at all. Those two cases must give different codes.
        bustest::MakeSqliteDatabase(database,
                                    "CREATE TABLE people (key TEXT, name TEXT, city TEXT);"
                                    "INSERT INTO people VALUES ('A1', 'Ann', 'Paris'), ('B2', 'Bo', ''),"
                                    " ('C3', 'Cy', 'Rome');");
        Set(definition->odbcDataSourceName, database.string());
        Set(definition->odbcUserId, "reader");
        Set(definition->odbcPassword, "s3cret");
        definition->dataAccessMode = kAccessSqlModule;
        Set(name.name, "name");
        name.sqlFragment.on = 1;
        Set(name.sqlFragment.text, "SELECT name FROM people WHERE key = <SEARCH_KEY>");
        // Shown alerts, bus flags and the engine status are global, so whatever an earlier test
        // left in them is cleared before this one starts.
        datatest::ClearShown();
        BusJobFlags = BusJobFlagBytes{};
        EngineStatus = 0;
    }
    ~ModuleSources() override {
        // A connection left in the registry could be reused by the next test and change its call
        // sequence. The body of a destructor runs before the members are destroyed, so the host is
        // still there to take the closing calls.
        ShutdownDataSources(0);
        DisposePtr(definition);
        BusJobFlags = BusJobFlagBytes{};
        datatest::ClearShown();
    }

    static RecordDefinition* NewDefinition(const std::string& named) {
        // The block starts out zeroed and belongs to the caller, who must release it with
        // DisposePtr. The fixture does so in its destructor, a test with a second definition does
        // it itself.
        auto* made = static_cast<RecordDefinition*>(NewPtrClear(sizeof(RecordDefinition)));
        InitNewRecordDefinition(made);
        Set(made->name, named);
        return made;
    }

    // Both statuses start at -99, so one that GetRecord leaves unwritten can't pass for the 0 that
    // most tests expect.
    struct Opened {
        int16_t status = -99;
        int16_t sourceStatus = -99;
        DataSource* source = nullptr;
        std::string message;
    };
    // Opens quietly unless told otherwise; only the log-in test passes quiet as 0. The message
    // starts as "unchanged", which shows when GetRecord has written nothing to it.
    Opened Open(RecordDefinition* which, uint8_t quiet = 1, uint8_t force = 0) {
        Opened opened;
        P message("unchanged");
        opened.status =
            GetRecord(which, quiet, 0, force, &opened.source, &opened.sourceStatus, nullptr, message, 0, nullptr);
        opened.message = Str(message);
        return opened;
    }

    // The selectors the module received, without the mode probes.
    static std::vector<int32_t> Calls(PMIID module) {
        // The tests compare whole sequences of selectors. Leaving out the mode probes keeps those
        // lists independent of how often the engine asks for the mode.
        std::vector<int32_t> selectors;
        for (const auto& call : bustest::BusTestHost::Control(module)->Calls())
            if (call.selector != 800 && call.selector != 850) selectors.push_back(call.selector);
        return selectors;
    }
    static std::vector<std::string> Statements() {
        std::vector<std::string> prepared;
        // Only notes that begin with "prepare " count, and those 8 characters are cut off:
        // "prepare DROP TABLE seen" becomes "DROP TABLE seen".
        for (const auto& note : bustest::BusTestHost::Control(IID_ISQLSOURCEMODULE)->Notes())
            if (note.rfind("prepare ", 0) == 0) prepared.push_back(note.substr(8));
        return prepared;
    }
    static void Forget() {
        bustest::BusTestHost::Control(IID_ISQLSOURCEMODULE)->ClearCalls();
        bustest::BusTestHost::Control(IID_IHTTPSOURCEMODULE)->ClearCalls();
    }

    static FetchedValue Lookup(DataSource* source, const LinkFieldRequest& request) {
        return FetchFieldValue(source, request);
    }
    // The request is handed the caller's pointers, so the key and the extraction record must stay
    // alive until the lookup is done. A null extraction record is allowed and has a case of its
    // own among the value codes.
    LinkFieldRequest ByKey(const uint8_t* key, const ExtractionRecord* extraction) const {
        LinkFieldRequest request;
        request.key = key;
        request.extractionRecord = extraction;
        return request;
    }
};

TEST_F(ModuleSources, AConnectionRunsItsStatementsInTheirOrder) {
    Set(definition->sqlPrologue.text, "CREATE TEMP TABLE seen (n INTEGER)");
    definition->sqlPrologue.on = 1;
    Set(definition->sqlEpilogue.text, "DROP TABLE seen");
    definition->sqlEpilogue.on = 1;
    Set(definition->sqlRowCount.text, "SELECT count(*) FROM people");
    definition->sqlRowCount.on = 1;

    Opened opened = Open(definition);
    ASSERT_EQ(opened.status, 0);
    ASSERT_EQ(opened.sourceStatus, kSourceReady);
    ASSERT_NE(opened.source, nullptr);
    // Opening runs one statement, the prologue. The epilogue and the row count are switched on
    // too, but wait for their own occasion.
    EXPECT_EQ(Calls(IID_ISQLSOURCEMODULE), (std::vector<int32_t>{802, 804, 810}));
    EXPECT_EQ(Statements(), (std::vector<std::string>{"CREATE TEMP TABLE seen (n INTEGER)"}));

    // Unchanged: the connection is reused, its prologue does not run again.
    EXPECT_EQ(Open(definition).source, opened.source);
    EXPECT_EQ(Calls(IID_ISQLSOURCEMODULE).size(), 3u);

    P key("C3");
    const FetchedValue value = Lookup(opened.source, ByKey(key, &name));
    EXPECT_EQ(value.status, 0);
    EXPECT_EQ(value.result, kFieldValueOk);
    EXPECT_EQ(value.text, "Cy");
    int32_t count = -1;
    EXPECT_EQ(GetRecordCount(opened.source, 0, &count, 0), 0);
    EXPECT_EQ(count, 3);
    // The two added 810 calls are the lookup and the count, in that order. Neither of them
    // connects again.
    EXPECT_EQ(Calls(IID_ISQLSOURCEMODULE), (std::vector<int32_t>{802, 804, 810, 810, 810}));

    // A changed prologue: the old connection's epilogue, then a new
    // connection with the new prologue.
    Set(definition->sqlPrologue.text, "CREATE TEMP TABLE seen2 (n INTEGER)");
    Forget();
    Opened replaced = Open(definition);
    ASSERT_EQ(replaced.status, 0);
    ASSERT_NE(replaced.source, nullptr);
    // The first 810 is the old epilogue, 807 and 808 close the old connection, and 802, 804 and
    // 810 set up the new one. The epilogue has to come before the closing, because the temporary
    // table it drops exists only in the old connection.
    EXPECT_EQ(Calls(IID_ISQLSOURCEMODULE), (std::vector<int32_t>{810, 807, 808, 802, 804, 810}));
    const std::vector<std::string> statements = Statements();
    // Only the last two statements are compared, so it makes no difference whether Forget also
    // drops the notes from earlier statements.
    ASSERT_GE(statements.size(), 2u);
    EXPECT_EQ(statements[statements.size() - 2], "DROP TABLE seen");
    EXPECT_EQ(statements.back(), "CREATE TEMP TABLE seen2 (n INTEGER)");

    // Closing runs no epilogue.
    Forget();
    EXPECT_EQ(ResetDataSourceRegistry(0), 0);
    EXPECT_EQ(Calls(IID_ISQLSOURCEMODULE), (std::vector<int32_t>{807, 808}));
    EXPECT_EQ(EngineWork.registry, nullptr);
    EXPECT_TRUE(AlertTexts("question alert").empty());
}

TEST_F(ModuleSources, AFailedPrologueAsksAbortOrContinue) {
    Set(definition->sqlPrologue.text, "NOT SQL AT ALL");
    definition->sqlPrologue.on = 1;

    Press({2});  // Abort
    Opened aborted = Open(definition);
    // Abort is the user's choice and not an error: the status stays 0, and the caller learns of it
    // from the source status and the null source.
    EXPECT_EQ(aborted.status, 0);
    EXPECT_EQ(aborted.sourceStatus, kSourceAborted);
    EXPECT_EQ(aborted.source, nullptr);
    std::vector<std::string> questions = AlertTexts("question alert");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("NOT SQL AT ALL"), std::string::npos);
    // The caller gets the same text that the user saw in the question.
    EXPECT_EQ(aborted.message, questions[0]);

    // The prologue did not run, so the next call connects anew.
    Forget();
    Press({1});  // Continue
    Opened continued = Open(definition);
    EXPECT_EQ(continued.status, 0);
    EXPECT_EQ(continued.sourceStatus, kSourceContinued);
    EXPECT_NE(continued.source, nullptr);
    // The list starts with 807 and 808, so the aborted connection was still open when this call
    // began. It is closed and not reused, and the prologue gets a fresh connection to run in.
    EXPECT_EQ(Calls(IID_ISQLSOURCEMODULE), (std::vector<int32_t>{807, 808, 802, 804, 810}));

    // A job that came over the bus takes Continue unasked.
    datatest::ClearShown();
    // No press is scripted for this opening. The alert list was cleared just above, so a question
    // put to the user would show up in it.
    BusJobFlags.automation = 1;
    Opened automated = Open(definition);
    EXPECT_EQ(automated.sourceStatus, kSourceContinued);
    EXPECT_NE(automated.source, nullptr);
    EXPECT_TRUE(AlertTexts("question alert").empty());
}

TEST_F(ModuleSources, AccountsShareANodeOnlyWhenNameUserAndPasswordMatch) {
    Opened first = Open(definition);
    ASSERT_NE(first.source, nullptr);
    RecordDefinition* other = NewDefinition("Other");
    // Copies data source name, user and password in one go, 3 times 256 bytes. This relies on the
    // three fields lying next to each other in RecordDefinition; a field put between them would
    // break the test.
    std::memcpy(other->odbcDataSourceName, definition->odbcDataSourceName, 256 * 3);
    other->dataAccessMode = kAccessSqlModule;
    EXPECT_EQ(Open(other).source, first.source);
    EXPECT_EQ(RegistryNodes(), 1);

    Set(other->odbcPassword, "other");
    Opened password = Open(other);
    ASSERT_NE(password.source, nullptr);
    EXPECT_NE(password.source, first.source);
    // The password is set back first, so that the user name is the only difference from the first
    // account.
    Set(other->odbcPassword, "s3cret");
    Set(other->odbcUserId, "writer");
    Opened user = Open(other);
    ASSERT_NE(user.source, nullptr);
    EXPECT_NE(user.source, first.source);
    EXPECT_NE(user.source, password.source);
    // The three nodes are reader with s3cret, reader with other, and writer with s3cret. Changing
    // a definition's account does not remove the node it used before.
    EXPECT_EQ(RegistryNodes(), 3);
    DisposePtr(other);
}

TEST_F(ModuleSources, WithoutASourceNameTheUserLogsInUnlessQuiet) {
    // A zero length byte makes the Pascal string empty.
    definition->odbcDataSourceName[0] = 0;
    Opened quiet = Open(definition, 1);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.sourceStatus, kSourceNone);
    EXPECT_TRUE(Calls(IID_ISQLSOURCEMODULE).empty());

    // The stand-in's log-in hands back what it was offered: still no name.
    Opened asked = Open(definition, 0);
    EXPECT_EQ(asked.status, 0);
    EXPECT_EQ(asked.sourceStatus, kSourceNone);
    // The log-in, 805, takes the place of the plain connect, 804. As no name comes back, the
    // connection is closed again with 807 and 808 and the caller gets no source.
    EXPECT_EQ(Calls(IID_ISQLSOURCEMODULE), (std::vector<int32_t>{802, 805, 807, 808}));

    // A failed log-in is an error; no handles at all is another.
    Forget();
    // The two failures are scripted in this order on purpose. The answer for 805 stays in place,
    // but once 802 fails as well, the engine stops there with 280 and never gets to the log-in.
    ASSERT_TRUE(bustest::BusTestHost::Control(IID_ISQLSOURCEMODULE)->SetAnswer(805, ParamStatus(-9043)));
    EXPECT_EQ(Open(definition, 0).status, 281);
    ASSERT_TRUE(bustest::BusTestHost::Control(IID_ISQLSOURCEMODULE)->SetAnswer(802, ParamStatus(-9043)));
    EXPECT_EQ(Open(definition, 0).status, 280);
}

TEST_F(ModuleSources, ConnectFailuresAreReported) {
    Set(definition->odbcDataSourceName, (fs::path(std::getenv("HOME")) / "missing.db").string());
    Opened failed = Open(definition);
    EXPECT_EQ(failed.status, 281);
    EXPECT_EQ(failed.source, nullptr);
    // After a failed connect, 808 still follows but 807 does not: there are handles to give back,
    // but no connection to end.
    EXPECT_EQ(Calls(IID_ISQLSOURCEMODULE), (std::vector<int32_t>{802, 804, 808}));
    // An incoming status passes unchanged, and nothing is sent.
    Forget();
    DataSource* source = nullptr;
    int16_t sourceStatus = 0;
    EXPECT_EQ(GetRecord(definition, 1, 0, 0, &source, &sourceStatus, nullptr, nullptr, 281, nullptr), 281);
    // This looks at the raw call list and not at Calls, so it also rules out a mode probe.
    EXPECT_TRUE(bustest::BusTestHost::Control(IID_ISQLSOURCEMODULE)->Calls().empty());
}

TEST_F(ModuleSources, HttpSourcesCountThroughTheModuleAndAreClosed) {
    // The server answers by path. Any path the test does not expect gets an empty body with code
    // 200, so a wrong path shows up as a wrong count or value and not as a failed request.
    bustest::LoopbackHttpServer server([](const bustest::HttpRequest& request) {
        if (request.target == "/count") return bustest::HttpReply{200, "42"};
        if (request.target.rfind("/name/", 0) == 0) return bustest::HttpReply{200, "Ann"};
        return bustest::HttpReply{200, ""};
    });
    definition->dataAccessMode = kAccessHttpModule;
    Set(definition->httpDataSourceName, server.BaseUrl());
    definition->reqRowCount.on = 1;
    Set(definition->reqRowCount.text, "/count");
    name.reqFragment.on = 1;
    Set(name.reqFragment.text, "/name/<SEARCH_KEY>");

    Opened opened = Open(definition);
    ASSERT_EQ(opened.status, 0);
    ASSERT_NE(opened.source, nullptr);
    ASSERT_NE(opened.source->http, nullptr);
    int32_t count = -1;
    EXPECT_EQ(GetRecordCount(opened.source, 0, &count, 0), 0);
    // The body "42" of the reply to /count has been turned into a number.
    EXPECT_EQ(count, 42);
    P key("A 1/?");
    EXPECT_EQ(Lookup(opened.source, ByKey(key, &name)).text, "Ann");
    // One 860 belongs to the count and one to the lookup. The definition has no prologue request,
    // so nothing is sent between connecting and the count.
    EXPECT_EQ(Calls(IID_IHTTPSOURCEMODULE), (std::vector<int32_t>{852, 854, 860, 860}));
    const std::vector<bustest::HttpRequest> requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    // In the key "A 1/?" the space becomes %20, the slash %2F and the question mark %3F. Left as
    // they are, the slash would start a new path segment and the question mark a query.
    EXPECT_EQ(requests.back().target, "/name/A%201%2F%3F") << "the key goes in as a value, never as a path";

    Forget();
    EXPECT_EQ(ResetDataSourceRegistry(0), 0);
    EXPECT_EQ(Calls(IID_IHTTPSOURCEMODULE), (std::vector<int32_t>{857, 858}));
}

TEST_F(ModuleSources, ValueCodesOfAModuleSource) {
    Opened opened = Open(definition);
    ASSERT_NE(opened.source, nullptr);
    auto& prefs = EnginePrefs();
    // Gives each kind of missing value a text of its own, so the cases below can check the
    // substitute along with the code. The preferences are global, which is why the test puts them
    // back to their defaults at its end.
    prefs.missingData[0][kMissingNoData] = {1, {}};
    prefs.missingData[0][kMissingNoMatch] = {1, {}};
    prefs.missingData[0][kMissingBadTag] = {1, {}};
    Set(prefs.missingData[0][kMissingNoData].text, "no data");
    Set(prefs.missingData[0][kMissingNoMatch].text, "no match");
    Set(prefs.missingData[0][kMissingBadTag].text, "bad tag");

    ExtractionRecord city = name;
    Set(city.sqlFragment.text, "SELECT city FROM people WHERE key = <SEARCH_KEY>");
    ExtractionRecord broken = name;
    Set(broken.sqlFragment.text, "SELECT nothing FROM nowhere");
    ExtractionRecord unknownTag = name;
    Set(unknownTag.sqlFragment.text, "SELECT name FROM people WHERE key = <NO_SUCH_TAG>");
    ExtractionRecord off = name;
    off.sqlFragment.on = 0;
    P a1("A1"), b2("B2"), z9("Z9");
    // The case for B2 finds a row with an empty city and gives kFieldNoData; the one for Z9 finds
    // no row and gives kFieldNoMatch. A fragment that is switched off, a missing extraction record
    // and an unknown tag all end in kFieldBadTag. The module's own error has no substitute text
    // among the preferences set above, so its expected text is null.
    struct Case {
        const char* what;
        const uint8_t* key;
        const ExtractionRecord* extraction;
        int16_t result;
        const char* text;
    } cases[] = {
        {"a value", a1, &name, kFieldValueOk, "Ann"},
        {"an empty field", b2, &city, kFieldNoData, "no data"},
        {"no row", z9, &name, kFieldNoMatch, "no match"},
        {"a tag the module does not know", a1, &unknownTag, kFieldBadTag, "bad tag"},
        {"no fragment", a1, &off, kFieldBadTag, "bad tag"},
        {"no extraction record", a1, nullptr, kFieldBadTag, "bad tag"},
        {"the module's own error", a1, &broken, kFieldModuleError, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectFieldValue(Lookup(opened.source, ByKey(c.key, c.extraction)), c.result, c.text);
    }
    // The extraction record's own string goes before the preference: with nodata at 3, the empty
    // city gives "-" and not "no data".
    ExtractionRecord own = city;
    own.nodata = 3;
    Set(own.nodatastring, "-");
    EXPECT_EQ(Lookup(opened.source, ByKey(b2, &own)).text, "-");

    // A status the engine does not know, or no answer, is an error.
    auto sql = bustest::BusTestHost::Control(IID_ISQLSOURCEMODULE);
    // Both answers below end in status 285, an error of the call. The cases in the table are told
    // apart by their field result instead.
    ASSERT_TRUE(sql->SetAnswer(810, ParamStatus(-9999)));
    EXPECT_EQ(Lookup(opened.source, ByKey(a1, &name)).status, 285);
    ASSERT_TRUE(sql->SetAnswer(810, ScriptedAnswer{}));
    EXPECT_EQ(Lookup(opened.source, ByKey(a1, &name)).status, 285);
    EnginePrefs() = EnginePreferences{};
}

TEST_F(ModuleSources, ParametersReachTheModuleAsBoundValues) {
    Opened opened = Open(definition);
    ASSERT_NE(opened.source, nullptr);
    ExtractionRecord echo = name;
    // Each tag is joined into one string with bars between, so a single value shows what every
    // parameter held.
    Set(echo.sqlFragment.text,
        "SELECT <RECORD_NUMBER> || '|' || <SEQUENCE_NUMBER> || '|' || <SEARCH_KEY> || '|' || <DDF_NAME>");
    SearchCriteria criteria{};
    criteria.prefixOn = 1;
    Set(criteria.prefix, "p-");
    criteria.sqlFragment.on = 1;
    // This fragment is added to the end of the extraction record's own, which is why it starts
    // with the joining operator and is no statement by itself.
    Set(criteria.sqlFragment.text, "|| '|' || <SEARCH_CRITERIA_NAME>");
    // The quotes in the key would end a string literal if the key were put into the SQL text. As a
    // bound value it comes back unaltered.
    P key("x' OR '1'='1"), definitionName("People"), criteriaName("Crit");
    LinkFieldRequest request = ByKey(key, &echo);
    request.useCriteria = 1;
    request.criteria = &criteria;
    request.definitionName = definitionName;
    request.criteriaName = criteriaName;
    const FetchedValue value = Lookup(opened.source, request);
    EXPECT_EQ(value.result, kFieldValueOk);
    // The record number is -1, as the request sets none. The sequence number tag gives the key as
    // it was passed, while the search key tag gives it with the prefix "p-" in front. The
    // definition name and the criteria name follow.
    EXPECT_EQ(value.text, "-1|x' OR '1'='1|p-x' OR '1'='1|People|Crit");
    // The text handed over for preparing must not contain the key, which shows that it travelled
    // apart from the statement.
    for (const std::string& statement : Statements()) EXPECT_EQ(statement.find("OR '1'"), std::string::npos);
}

// The base constructor has already filled in a working definition, so the mark is all that stands
// between it and a connection. The prologue is there so that a yes leads to a statement that can
// be seen in the calls.
class UnconfirmedSources : public ModuleSources {
protected:
    UnconfirmedSources() {
        definition->moduleSourceUnconfirmed = 1;
        definition->sqlPrologue.on = 1;
        Set(definition->sqlPrologue.text, "CREATE TEMP TABLE t (n INTEGER)");
    }
};

TEST_F(UnconfirmedSources, NothingRunsWithoutTheUsersYes) {
    // Unanswered, the question's default is No.
    Opened declined = Open(definition);
    // Declining is not an error either: the status is 0 and there is simply no source.
    EXPECT_EQ(declined.status, 0);
    EXPECT_EQ(declined.sourceStatus, kSourceNone);
    EXPECT_EQ(declined.source, nullptr);
    EXPECT_TRUE(Calls(IID_ISQLSOURCEMODULE).empty());
    const std::vector<std::string> questions = AlertTexts("question alert");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("People"), std::string::npos);
    // The question names the definition and the database, so the user can judge what would be
    // opened, but it leaves out the password.
    EXPECT_NE(questions[0].find(database.string()), std::string::npos);
    EXPECT_EQ(questions[0].find("s3cret"), std::string::npos);
    // A no is not remembered. The mark stays, and a later opening asks again.
    EXPECT_EQ(definition->moduleSourceUnconfirmed, 1);

    // The dialogs' state makes no module call either.
    uint8_t has = 0, ready = 1;
    EXPECT_EQ(GetDataFileAndIndexState(definition, &has, &ready, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(has, 1);
    EXPECT_EQ(ready, 0);
    EXPECT_TRUE(Calls(IID_ISQLSOURCEMODULE).empty());

    // A job that came over the bus is not asked, and gets no source.
    datatest::ClearShown();
    // This differs from the prologue question, where a job from the bus goes on as if Continue had
    // been pressed. Here the missing answer counts as a no.
    BusJobFlags.automation = 1;
    EXPECT_EQ(Open(definition).sourceStatus, kSourceNone);
    EXPECT_TRUE(AlertTexts("question alert").empty());
    EXPECT_TRUE(Calls(IID_ISQLSOURCEMODULE).empty());
    BusJobFlags = BusJobFlagBytes{};

    Press({1});  // Yes
    Opened confirmed = Open(definition);
    EXPECT_EQ(confirmed.sourceStatus, kSourceReady);
    EXPECT_NE(confirmed.source, nullptr);
    // The yes is stored in the definition that was opened, and the same call goes on to connect
    // and run the prologue.
    EXPECT_EQ(definition->moduleSourceUnconfirmed, 0);
    EXPECT_EQ(Calls(IID_ISQLSOURCEMODULE), (std::vector<int32_t>{802, 804, 810}));
    // Asked once only.
    EXPECT_EQ(Open(definition).source, confirmed.source);
    EXPECT_EQ(AlertTexts("question alert").size(), 1u);
}

TEST_F(ModuleSources, TheDialogsStateNeverHandsOutThePassword) {
    uint8_t has = 0, ready = 0;
    SourceAccount sql, http;
    // The fill byte shows what the call writes. The password must come back as 256 zero bytes, so
    // it has to be cleared and not just left alone, while the HTTP account must keep its fill.
    std::memset(&sql, 0x55, sizeof sql);
    std::memset(&http, 0x55, sizeof http);
    EXPECT_EQ(GetDataFileAndIndexState(definition, &has, &ready, nullptr, reinterpret_cast<uint8_t*>(&sql),
                                       reinterpret_cast<uint8_t*>(&http), 0),
              0);
    EXPECT_EQ(has, 1);
    EXPECT_EQ(ready, 1);
    EXPECT_EQ(Str(sql.dataSourceName), database.string());
    EXPECT_EQ(Str(sql.userId), "reader");
    EXPECT_EQ(std::vector<uint8_t>(sql.password, sql.password + 256), std::vector<uint8_t>(256, 0));
    EXPECT_EQ(http.dataSourceName[0], 0x55) << "only the account of the mode in effect is written";
    // The check connects for real to find out whether the source is ready, then closes again, so
    // it leaves no connection behind.
    EXPECT_EQ(Calls(IID_ISQLSOURCEMODULE), (std::vector<int32_t>{802, 804, 807, 808}));

    // Not reachable: has a source, not ready; no handles at all: 280.
    Set(definition->odbcDataSourceName, (fs::path(std::getenv("HOME")) / "missing.db").string());
    // With the same missing database GetRecord returns 281. Here it is an ordinary answer, with
    // status 0 and ready at 0, and only the failure to get handles is passed on as an error.
    EXPECT_EQ(GetDataFileAndIndexState(definition, &has, &ready, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_EQ(has, 1);
    EXPECT_EQ(ready, 0);
    ASSERT_TRUE(bustest::BusTestHost::Control(IID_ISQLSOURCEMODULE)->SetAnswer(802, ParamStatus(-9043)));
    EXPECT_EQ(GetDataFileAndIndexState(definition, &has, &ready, nullptr, nullptr, nullptr, 0), 280);
}

}  // namespace
