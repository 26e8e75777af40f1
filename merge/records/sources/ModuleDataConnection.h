// How the record engine uses a data-source module for one data source: the
// fixed order of open, connect, prologue, value and row-count queries,
// epilogue, disconnect and release; and the three set-up services of the
// data dialogs (reachability test, interactive choice, statement lists).
//
// Statuses follow the record engine's convention: a non-zero incoming status
// is returned unchanged and nothing is done.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "records/sources/DataSourceModules.h"

// A statement the definition enables or not (prologue, epilogue, row count):
// a flag and a PStr255 text.
struct ModuleStatement {
    bool on = false;
    const unsigned char* text = nullptr;
};

struct ModuleSourceSettings {
    const DataSourceModule* module = nullptr;
    DataSourceAccount account{};
    ModuleStatement prologue;
    ModuleStatement epilogue;
    ModuleStatement rowCount;
};

struct RecordDefinition;

// The account block of `definition` that `module` uses (SQL or HTTP); the
// pointers lead into the definition.
DataSourceAccount DataSourceAccountOf(RecordDefinition& definition, const DataSourceModule& module);
// The account, prologue, epilogue and row-count statements of `definition`
// for `module`.
ModuleSourceSettings ModuleSourceSettingsOf(RecordDefinition& definition, const DataSourceModule& module);

// An open connection: the module's two handles.
struct ModuleConnection {
    uint64_t handleA = 0;
    uint64_t handleB = 0;
    bool open = false;
    bool prologueRun = false;
};

// Opens and connects with the definition's account; on a failed connect the
// connection is released again. Then runs the prologue once (when enabled;
// its value is freed unread; a failure shows the prologue alert and the
// connection stays). The module's open failure or absence gives 280/363, a
// failed connect 281/364.
int16_t OpenModuleConnection(const ModuleSourceSettings& settings, ModuleConnection* connection, int16_t status);

// Runs a statement alone (fragment 1; no fragment 2, no parameters); its
// value is freed unread. True when the module answered with status 0. Shows
// nothing: the caller decides what a failure means.
bool RunModuleStatement(const ModuleSourceSettings& settings, const ModuleConnection& connection,
                        const unsigned char* statement);

// Result codes of a field value.
inline constexpr int16_t kFieldValueOk = 0;
inline constexpr int16_t kFieldBadTag = -1;
inline constexpr int16_t kFieldNoMatch = -2;
inline constexpr int16_t kFieldNoData = -3;
inline constexpr int16_t kFieldModuleError = -6;

// Queries one field value: fragment 1 is the extraction record's fragment,
// fragment 2 the search criteria's (PStr255 or null), with the replaceable
// parameters. `result` gets a field-value code; on kFieldValueOk `value`
// holds the text. A query the module did not answer, or a status it does
// not tell apart, gives 285/368.
int16_t QueryModuleField(const ModuleSourceSettings& settings, const ModuleConnection& connection,
                         const unsigned char* fragment1, const unsigned char* fragment2,
                         const ModuleParamEntry* parameters, int32_t count, std::string* value, int16_t* result,
                         int16_t status);

// Runs the row-count statement and reads its value as a decimal number.
int16_t QueryModuleRowCount(const ModuleSourceSettings& settings, const ModuleConnection& connection,
                            int32_t* count, int16_t status);

// Ends the connection: with `runEpilogue` (the engine replaces the
// connection) the epilogue runs first, once; then disconnect and release.
// Shutting all sources down passes false.
void CloseModuleConnection(const ModuleSourceSettings& settings, ModuleConnection* connection, bool runEpilogue);

// What the reachability test found.
enum class ModuleSourceCheck {
    kReachable,
    kNoSourceSet,     // the data-source name is empty: nothing was sent
    kModuleAbsent,    // open was not answered
    kNotReachable,    // open or connect failed
};

// Open, connect with the account, disconnect, release.
ModuleSourceCheck CheckModuleSourceReachable(const DataSourceModule& module, const DataSourceAccount& account);

// Lets the user choose the account through the module: open, connect with
// prompt starting from the account, copy each returned text (cut to 255
// bytes) into the account, disconnect, release. Only texts the module
// returned are freed. True when the module answered with status 0; `flag`
// (may be null) receives the module's flag byte; `opened` (may be null)
// tells whether the module handed out connection handles at all.
bool ChooseModuleSourceAccount(const DataSourceModule& module, const DataSourceAccount& account, uint8_t* flag,
                               bool* opened = nullptr);

// The statement entries for the data-source name (index 0, 1, ... while the
// status stays 0 and the index is not negative), at most kMaxListedStatements.
inline constexpr int32_t kMaxListedStatements = 1000;
std::vector<std::string> ListModuleStatements(const DataSourceModule& module, const unsigned char* sourceName);
