// The record engine's sources served by the SQL or HTTP data-source module:
// opening or reusing a source's connection, the user's log-in, the record
// count and closing.
//
// A DataSource keeps at most one SqlDataSource (SQL) or HttpDataSource
// (HTTP), allocated from its registry node's pool; it holds the account, the
// module's two connection handles and copies of the definition's prologue,
// epilogue and row-count statements taken when it was opened. A connection
// runs its prologue once after connecting and its epilogue once when the
// engine replaces it; closing runs no epilogue.
//
// Statuses follow the engine's convention: a non-zero incoming status is
// returned unchanged and nothing is done.
#pragma once

#include <cstdint>
#include <string>

#include "records/sources/ModuleDataConnection.h"
#include "records/sources/RecordEngine.h"

// The module of a data-access mode in effect (1 SQL, 2 HTTP); null for 0.
const DataSourceModule* DataModuleOfMode(int16_t mode);

// The DataSource's account copy and source state for `module`.
SourceAccount* ModuleAccountOf(DataSource* source, const DataSourceModule& module);
SqlDataSource** ModuleStateOf(DataSource* source, const DataSourceModule& module);

// Opens the node's module source for `definition`, or reuses it when
// nothing that matters changed (and `force` is off). A replaced connection
// runs its epilogue first; a new one runs its prologue, whose failure asks
// Abort/Continue: the source status becomes -4 or 1 and the question's text
// is appended to `message` (length-prefixed, may be null). 280/363 the
// module is absent or gives no handles; 281/364 connecting failed; 282/365
// no memory for the source state.
int16_t OpenModuleDataSource(DataSourceNode* node, RecordDefinition* definition,
                             const DataSourceModule& module, uint8_t force, int16_t* sourceStatus, uint8_t* message,
                             int16_t status);

// Lets the user choose the account through the module, starting from the
// account of the loaded definition of `definition`'s name. On success the
// chosen texts (each at most 255 bytes) replace `account`; a cancelled
// log-in sets `cancelled` and leaves `account` alone. 280/363 when the
// module gives no handles, 281/364 when the log-in fails.
int16_t LogInToModuleSource(RecordDefinition* definition, const DataSourceModule& module,
                            SourceAccount* account, uint8_t* cancelled, int16_t status);

// The record count of a module source: its row-count statement run and read
// as a decimal number; 0 when it has none. 285/368 when the statement fails.
int16_t CountModuleSourceRecords(DataSource* source, int32_t* count, int16_t status);

// One value query on the source's open connection: fragment 1 and fragment
// 2 (length-prefixed; fragment 2 may be null) with the replaceable
// parameters; as QueryModuleField.
int16_t QueryModuleSourceValue(SqlDataSource* source, const DataSourceModule& module, const uint8_t* fragment1,
                               const uint8_t* fragment2, const ModuleParamEntry* parameters, int32_t count,
                               std::string* value, int16_t* result, int16_t status);

// Disconnects and releases the source's SQL and HTTP connections (without
// their epilogues) and frees their state.
void CloseModuleDataSources(MemPoolPage** pool, DataSource* source);
