// The contract with the outside SQL ("ZVQj", selectors 800..812) and HTTP
// ("ZVQL", 850..862) data-source modules, and the data-access mode.
//
// Each operation has one stub per module. A stub fills a zero-filled
// ModuleParamRecord (152 bytes for SQL, 160 for HTTP), presets the result -1
// and returns true only when the module answered with result 0. It then
// frees the module's report texts and copies the record's status to
// `status` (which stays 0 when the module did not answer; it may be null).
// Texts a stub hands back (handles aside) were allocated by the module and
// are the caller's to free with DisposePtr.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "bus/ModuleCode.h"
#include "bus/ModuleParamRecord.h"

// DataAccessMode values.
inline constexpr int16_t kAccessDataFile = 0;
inline constexpr int16_t kAccessSqlModule = 1;
inline constexpr int16_t kAccessHttpModule = 2;

// One of the two modules, described once so that both share one code path.
struct DataSourceModule {
    ModuleCode code;
    int32_t firstSelector;  // 800 or 850: the probe; the others by offset
    std::size_t recordSize;
    int16_t openFailedStatus;     // engine statuses: 280 / 363
    int16_t connectFailedStatus;  // 281 / 364
    int16_t queryFailedStatus;    // 285 / 368
    int16_t statusBase;           // -9000 / -10000: no match is base - 12, ...
    const char* prologueFailedKey;
    const char* epilogueFailedKey;
    const char* notPresentKey;
};

extern const DataSourceModule kSqlDataModule;
extern const DataSourceModule kHttpDataModule;

// The account of a record definition: data-source name, user, password, each
// a PStr255 (the definition's own buffers).
struct DataSourceAccount {
    unsigned char* name;
    unsigned char* user;
    unsigned char* password;
};

// A text the module handed back, read within the block it was allocated in
// (and its length), then freed; the pointer is cleared.
std::string TakeModuleText(char*& text, int32_t length);

// The mode in effect: 1 when `mode` is 1 and the SQL module answers its
// probe, 2 when it is 2 and the HTTP module answers, else 0. Every reader of
// a definition's data source asks this first.
int16_t ResolveDataAccessMode(int16_t mode);

// The operations, for either module.
bool ProbeDataModule(const DataSourceModule& module);
bool DataModuleOpenConnection(const DataSourceModule& module, uint64_t* handleA, uint64_t* handleB,
                              int16_t* status);
bool DataModuleConnect(const DataSourceModule& module, uint64_t handleA, uint64_t handleB, const char* name,
                       int32_t nameLength, const char* user, int32_t userLength, const char* password,
                       int32_t passwordLength, int16_t* status);
// On status 0 the three pointers and lengths name the account the user
// chose: module texts where the module replaced them, the caller's own where
// it did not. `flag` is set by the module.
bool DataModuleConnectWithPrompt(const DataSourceModule& module, uint64_t handleA, uint64_t handleB, char** name,
                                 int32_t* nameLength, char** user, int32_t* userLength, char** password,
                                 int32_t* passwordLength, uint8_t* flag, int16_t* status);
bool DataModuleDisconnect(const DataSourceModule& module, uint64_t handleA, uint64_t handleB, int16_t* status);
bool DataModuleReleaseConnection(const DataSourceModule& module, uint64_t* handleA, uint64_t* handleB,
                                 int16_t* status);
// Status 0 and an index that is not negative: an entry was returned.
bool DataModuleListStatements(const DataSourceModule& module, const char* name, int32_t nameLength,
                              int32_t* index, char** entry, int32_t* entryLength, int16_t* status);
// `parameters` holds `count` entries (at most 16; more are refused unsent).
// Fragment 2 may be null with length 0.
bool DataModuleQueryValue(const DataSourceModule& module, uint64_t handleA, uint64_t handleB, const char* name,
                          int32_t nameLength, const char* fragment1, int32_t fragment1Length,
                          const char* fragment2, int32_t fragment2Length, const ModuleParamEntry* parameters,
                          int32_t count, char** value, int32_t* valueLength, int16_t* status);
// The module's set-up (812/862, preset -1018) with the account; the result.
// -1018 or -5001 mean that the module is not present.
int16_t CallDataModuleSetup(const DataSourceModule& module, const DataSourceAccount& account);

// The stubs by name.
bool ProbeSqlDataModule();
bool ProbeHttpDataModule();
bool SqlOpenConnection(uint64_t* handleA, uint64_t* handleB, int16_t* status);
bool HttpOpenConnection(uint64_t* handleA, uint64_t* handleB, int16_t* status);
bool SqlConnect(uint64_t handleA, uint64_t handleB, const char* name, int32_t nameLength, const char* user,
                int32_t userLength, const char* password, int32_t passwordLength, int16_t* status);
bool HttpConnect(uint64_t handleA, uint64_t handleB, const char* name, int32_t nameLength, const char* user,
                 int32_t userLength, const char* password, int32_t passwordLength, int16_t* status);
bool SqlConnectWithPrompt(uint64_t handleA, uint64_t handleB, char** name, int32_t* nameLength, char** user,
                          int32_t* userLength, char** password, int32_t* passwordLength, uint8_t* flag,
                          int16_t* status);
bool HttpConnectWithPrompt(uint64_t handleA, uint64_t handleB, char** name, int32_t* nameLength, char** user,
                           int32_t* userLength, char** password, int32_t* passwordLength, uint8_t* flag,
                           int16_t* status);
bool SqlDisconnect(uint64_t handleA, uint64_t handleB, int16_t* status);
bool HttpDisconnect(uint64_t handleA, uint64_t handleB, int16_t* status);
bool SqlReleaseConnection(uint64_t* handleA, uint64_t* handleB, int16_t* status);
bool HttpReleaseConnection(uint64_t* handleA, uint64_t* handleB, int16_t* status);
bool SqlListStatements(const char* name, int32_t nameLength, int32_t* index, char** entry, int32_t* entryLength,
                       int16_t* status);
bool HttpListStatements(const char* name, int32_t nameLength, int32_t* index, char** entry, int32_t* entryLength,
                        int16_t* status);
bool SqlQueryValue(uint64_t handleA, uint64_t handleB, const char* name, int32_t nameLength, const char* fragment1,
                   int32_t fragment1Length, const char* fragment2, int32_t fragment2Length,
                   const ModuleParamEntry* parameters, int32_t count, char** value, int32_t* valueLength,
                   int16_t* status);
// As SqlQueryValue; when the module reports -10044 or -10047 with a message,
// the message (UTF-8) is shown as an error alert and the status is recorded
// as the merge result code.
bool HttpQueryValue(uint64_t handleA, uint64_t handleB, const char* name, int32_t nameLength, const char* fragment1,
                    int32_t fragment1Length, const char* fragment2, int32_t fragment2Length,
                    const ModuleParamEntry* parameters, int32_t count, char** value, int32_t* valueLength,
                    int16_t* status);
int16_t SetUpSqlDataModule(const DataSourceAccount& account);
int16_t SetUpHttpDataModule(const DataSourceAccount& account);
