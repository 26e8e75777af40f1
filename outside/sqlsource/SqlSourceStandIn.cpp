// The SQL data-source module ("ZVQj"), served over SQLite, an embedded
// database that needs no server: the data-source name is the path of an
// existing database file (or ":memory:"); SQLite has no use for user and
// password.
//
// A value query runs fragment 1 (and fragment 2) as one statement with the
// replaceable parameters bound as statement parameters, and answers the
// first column of the first row. Statement entries for the set-up popups are
// the rows of an optional table "statements" (column "text").
#include <sqlite3.h>

#include <memory>
#include <string>

#include "DataSourceSupport.h"
#include "SqlStatement.h"
#include "StandIn.h"
#include "bus/ModuleCodes.h"

using standin::SelectorSpec;

namespace {

class SqlConnection : public standin::DataSourceConnection {
public:
    ~SqlConnection() override { Close(); }
    void Close() override {
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }
    sqlite3* db = nullptr;
};

using Statement = std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)>;

std::string_view ColumnText(sqlite3_stmt* statement) {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    return std::string_view(bytes ? bytes : "", static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
}

// A plain path (no URI forms), an existing database only.
int OpenDatabase(const std::string& name, int flags, sqlite3** db) {
    if (name.empty() || name.find('\0') != std::string::npos) return SQLITE_CANTOPEN;
    const int opened = sqlite3_open_v2(name.c_str(), db, flags, nullptr);
    if (opened == SQLITE_OK) sqlite3_busy_timeout(*db, 5000);
    return opened;
}

std::unique_ptr<standin::DataSourceConnection> Create() { return std::make_unique<SqlConnection>(); }

int16_t Connect(standin::DataSourceConnection& base, const std::string& name, const std::string&,
                const std::string&, std::string* message) {
    auto& connection = static_cast<SqlConnection&>(base);
    connection.Close();
    const int opened = OpenDatabase(name, SQLITE_OPEN_READWRITE, &connection.db);
    if (opened != SQLITE_OK) {
        *message = connection.db ? sqlite3_errmsg(connection.db) : sqlite3_errstr(opened);
        connection.Close();
        return kSqlModuleError;
    }
    standin::AddNote("connect " + name);
    return 0;
}

int16_t Query(standin::DataSourceConnection& base, const standin::DataSourceQuery& query, std::string* value,
              std::string* message) {
    auto& connection = static_cast<SqlConnection&>(base);
    if (!connection.db) return *message = "not connected", kSqlModuleError;
    SqlBoundStatement bound;
    std::string badTag;
    const int16_t composed = ComposeSqlStatement(query.fragment1, query.fragment2, query.parameters, &bound, &badTag);
    if (composed != 0) return *message = badTag.empty() ? "empty statement" : "unknown tag " + badTag, composed;

    standin::AddNote("prepare " + bound.text);
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(connection.db, bound.text.c_str(), static_cast<int>(bound.text.size()), &raw, &tail) !=
        SQLITE_OK) {
        return *message = sqlite3_errmsg(connection.db), kSqlModuleError;
    }
    Statement statement(raw, sqlite3_finalize);
    if (!statement) return *message = "empty statement", kSqlEmptyStatement;
    if (tail && std::string_view(tail).find_first_not_of(" \t\r\n;") != std::string_view::npos) {
        return *message = "one statement per query", kSqlModuleError;
    }
    for (std::size_t i = 0; i < bound.values.size(); ++i) {
        standin::AddNote("bind " + std::to_string(i + 1) + " " + bound.values[i]);
        sqlite3_bind_text(statement.get(), static_cast<int>(i + 1), bound.values[i].data(),
                          static_cast<int>(bound.values[i].size()), SQLITE_TRANSIENT);
    }
    const int stepped = sqlite3_step(statement.get());
    if (stepped == SQLITE_ROW) {
        *value = std::string(ColumnText(statement.get()));
        return 0;
    }
    if (stepped != SQLITE_DONE) return *message = sqlite3_errmsg(connection.db), kSqlModuleError;
    // A statement without result columns (a prologue) ran; one with them found nothing.
    if (sqlite3_column_count(statement.get()) > 0) return *message = "no matching row", kSqlNoMatch;
    value->clear();
    return 0;
}

bool List(const std::string& sourceName, int32_t index, std::string* entry) {
    sqlite3* db = nullptr;
    bool found = false;
    if (OpenDatabase(sourceName, SQLITE_OPEN_READONLY, &db) == SQLITE_OK) {
        sqlite3_stmt* raw = nullptr;
        sqlite3_prepare_v2(db, "SELECT text FROM statements ORDER BY rowid LIMIT 1 OFFSET ?1", -1, &raw, nullptr);
        Statement statement(raw, sqlite3_finalize);
        if (statement) {
            sqlite3_bind_int(statement.get(), 1, index);
            if (sqlite3_step(statement.get()) == SQLITE_ROW) {
                *entry = std::string(ColumnText(statement.get()));
                found = true;
            }
        }
    }
    sqlite3_close_v2(db);
    return found;
}

const standin::DataSourceBackend kBackend{800, kSqlModuleError, "SQLite", &Create, &Connect, &Query, &List};

bool Handle(const SelectorSpec&, const ModuleRequest& request) { return standin::ServeDataSourceCall(kBackend, request); }

}  // namespace

const standin::StandInDefinition& standin::ThisStandIn() {
    static const StandInDefinition definition{
        kCodeSqlSource,
        standin::DataSourceSelectors(800, kSqlParamRecordSize),
        std::nullopt,
        &Handle,
        &standin::ResetDataSourceConnections,
    };
    return definition;
}

DEFINE_STANDIN_PLUGIN("OutsideSql")
