/*
 * Carries one data-source module connection from opening to release and turns the module's own
 * statuses into the engine's codes. Settings built from a definition hold pointers into it, and
 * opening fills a ModuleConnection that later queries and the close call take along with those
 * settings. Value queries, the row count and the prologue and epilogue statements all pass through
 * one query helper, which takes over the returned text. The reachability test and the account
 * choice open and end connections of their own, while the statement listing calls the module
 * without opening one here.
 */
#include "records/sources/ModuleDataConnection.h"

#include <charconv>
#include <string_view>

#include "alerts/Alerts.h"
#include "bus/ModuleCodes.h"
#include "memory/Pointers.h"
#include "records/definitions/RecordDefinition.h"
#include "strings/PMStringConversions.h"

namespace {

// Views a length-prefixed text without copying it: byte 0 is the length, so the bytes 3, a, b, c
// give "abc". Null gives an empty view whose data pointer is null. The view is valid only as long
// as the text it points into.
std::string_view PText(const unsigned char* text) {
    if (!text) return {};
    return std::string_view(reinterpret_cast<const char*>(text + 1), text[0]);
}

int32_t Length(std::string_view text) { return static_cast<int32_t>(text.size()); }

// One value query; true when the module answered. `moduleStatus` gets its
// status, `value` its text when the status is 0.
bool RunQuery(const ModuleSourceSettings& settings, const ModuleConnection& connection, std::string_view fragment1,
              std::string_view fragment2, const ModuleParamEntry* parameters, int32_t count, std::string* value,
              int16_t* moduleStatus) {
    const std::string_view name = PText(settings.account.name);
    char* text = nullptr;
    int32_t textLength = 0;
    // An empty second fragment, whether it came as null or as a zero-length text, reaches the
    // module as a null pointer with length 0.
    const bool answered = DataModuleQueryValue(
        *settings.module, connection.handleA, connection.handleB, name.data(), Length(name), fragment1.data(),
        Length(fragment1), fragment2.empty() ? nullptr : fragment2.data(), Length(fragment2), parameters, count,
        &text, &textLength, moduleStatus);
    // The text is taken over even when the module did not answer or the caller wants no value, so
    // no path leaves it with nobody to free it.
    std::string copy = TakeModuleText(text, textLength);
    if (value) *value = std::move(copy);
    return answered;
}

// Prologue and epilogue: a failure is shown with the statement's text.
void RunStatement(const ModuleSourceSettings& settings, const ModuleConnection& connection,
                  const ModuleStatement& statement, const char* failedKey) {
    if (!RunModuleStatement(settings, connection, statement.text)) {
        PMString shown;
        MakePMStringFromPStr(shown, statement.text, false);
        ShowErrorAlertKeyParams(failedKey, &shown);
    }
}

// Module statuses are matched as distances below the module's base: with a base of -1000, offset
// 12 matches -1012.
bool IsOneOf(int16_t status, int16_t base, std::initializer_list<int16_t> offsets) {
    for (int16_t offset : offsets) {
        if (status == base - offset) return true;
    }
    return false;
}

// The field-value code of a module status, or 1 for one the engine does
// not tell apart.
int16_t ClassifyValueStatus(const DataSourceModule& module, int16_t status) {
    if (status == 0) return kFieldValueOk;
    const int16_t base = module.statusBase;
    if (IsOneOf(status, base, {12})) return kFieldNoMatch;
    if (IsOneOf(status, base, {41, 42, 9})) return kFieldBadTag;
    if (IsOneOf(status, base, {43})) return kFieldModuleError;
    // Offsets 44 and 47 count as module errors for the HTTP source only; from another module they
    // fall through to 1 and the query is reported as failed.
    if (module.code == kCodeHttpSource && IsOneOf(status, base, {44, 47})) return kFieldModuleError;
    // The field-value codes are zero or negative, so 1 cannot be mistaken for one of them.
    return 1;
}

}  // namespace

// The definition is taken non-const because ChooseModuleSourceAccount writes the chosen texts back
// through these pointers. A module that is not the HTTP source gets the ODBC fields.
DataSourceAccount DataSourceAccountOf(RecordDefinition& definition, const DataSourceModule& module) {
    if (module.code == kCodeHttpSource) {
        return {definition.httpDataSourceName, definition.httpUserId, definition.httpPassword};
    }
    return {definition.odbcDataSourceName, definition.odbcUserId, definition.odbcPassword};
}

ModuleSourceSettings ModuleSourceSettingsOf(RecordDefinition& definition, const DataSourceModule& module) {
    const bool http = module.code == kCodeHttpSource;
    // Takes the text by reference, since the statement keeps a pointer to its bytes; a by-value
    // copy would be gone when the lambda returns. The settings must therefore not outlive the
    // definition.
    auto statement = [](const FlaggedText256& text) { return ModuleStatement{text.on != 0, text.text}; };
    ModuleSourceSettings settings;
    settings.module = &module;
    settings.account = DataSourceAccountOf(definition, module);
    settings.prologue = statement(http ? definition.reqPrologue : definition.sqlPrologue);
    settings.epilogue = statement(http ? definition.reqEpilogue : definition.sqlEpilogue);
    settings.rowCount = statement(http ? definition.reqRowCount : definition.sqlRowCount);
    return settings;
}

int16_t OpenModuleConnection(const ModuleSourceSettings& settings, ModuleConnection* connection, int16_t status) {
    if (status != 0) return status;
    // Without a module there is no status of its own to return, so the SQL module's open failure
    // stands in.
    if (!settings.module || !connection) return kSqlDataModule.openFailedStatus;
    const DataSourceModule& module = *settings.module;
    // Built up locally so that the caller's connection changes only once opening and connecting
    // have both succeeded.
    ModuleConnection opened;
    int16_t moduleStatus = 0;
    if (!DataModuleOpenConnection(module, &opened.handleA, &opened.handleB, &moduleStatus) || moduleStatus != 0) {
        return module.openFailedStatus;
    }
    const std::string_view name = PText(settings.account.name);
    const std::string_view user = PText(settings.account.user);
    const std::string_view password = PText(settings.account.password);
    if (!DataModuleConnect(module, opened.handleA, opened.handleB, name.data(), Length(name), user.data(),
                           Length(user), password.data(), Length(password), &moduleStatus) ||
        moduleStatus != 0) {
        // Opened but never connected, so the handles are released without a disconnect.
        DataModuleReleaseConnection(module, &opened.handleA, &opened.handleB, nullptr);
        return module.connectFailedStatus;
    }
    opened.open = true;
    if (settings.prologue.on) {
        RunStatement(settings, opened, settings.prologue, module.prologueFailedKey);
        // Records that the prologue was attempted, not that it succeeded: RunStatement shows a
        // failure but returns nothing.
        opened.prologueRun = true;
    }
    *connection = opened;
    return 0;
}

bool RunModuleStatement(const ModuleSourceSettings& settings, const ModuleConnection& connection,
                        const unsigned char* statement) {
    if (!settings.module) return false;
    int16_t moduleStatus = 0;
    return RunQuery(settings, connection, PText(statement), {}, nullptr, 0, nullptr, &moduleStatus) &&
           moduleStatus == 0;
}

int16_t QueryModuleField(const ModuleSourceSettings& settings, const ModuleConnection& connection,
                         const unsigned char* fragment1, const unsigned char* fragment2,
                         const ModuleParamEntry* parameters, int32_t count, std::string* value, int16_t* result,
                         int16_t status) {
    if (status != 0) return status;
    // Set before the first failure exit, so a query that fails below leaves a module error here. A
    // non-zero incoming status returns earlier and leaves the result untouched.
    if (result) *result = kFieldModuleError;
    if (!settings.module) return kSqlDataModule.queryFailedStatus;
    int16_t moduleStatus = 0;
    std::string text;
    if (!RunQuery(settings, connection, PText(fragment1), PText(fragment2), parameters, count, &text,
                  &moduleStatus)) {
        return settings.module->queryFailedStatus;
    }
    const int16_t code = ClassifyValueStatus(*settings.module, moduleStatus);
    // An unclassified status fails the call itself and leaves the value as it was. A bad tag or a
    // missing match, by contrast, returns 0 and is told only through the result code.
    if (code == 1) return settings.module->queryFailedStatus;
    if (result) *result = code;
    if (value) *value = code == kFieldValueOk ? std::move(text) : std::string();
    return 0;
}

// Does not look at the statement's enabled flag, so the caller decides whether to count at all.
// The count is 0 from the start and stays so on every failure after the status check.
int16_t QueryModuleRowCount(const ModuleSourceSettings& settings, const ModuleConnection& connection,
                            int32_t* count, int16_t status) {
    if (status != 0) return status;
    if (count) *count = 0;
    if (!settings.module) return kSqlDataModule.queryFailedStatus;
    int16_t moduleStatus = 0;
    std::string text;
    if (!RunQuery(settings, connection, PText(settings.rowCount.text), {}, nullptr, 0, &text, &moduleStatus) ||
        moduleStatus != 0) {
        return settings.module->queryFailedStatus;
    }
    // Leading blanks are removed because from_chars does not skip them. "  42 rows" gives 42,
    // since reading stops at the first non-digit; "abc" leaves 0 with status 0; "99999999999"
    // exceeds 32 bits and fails the query.
    std::string_view digits(text);
    while (!digits.empty() && (digits.front() == ' ' || digits.front() == '\t')) digits.remove_prefix(1);
    int32_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error == std::errc::result_out_of_range) return settings.module->queryFailedStatus;
    if (count && error == std::errc() && end != digits.data()) *count = number;
    return 0;
}

// Does nothing on a connection that is not open, and the reset at the end makes a second call
// harmless. The epilogue has to come before the disconnect because it is itself a query on this
// connection.
void CloseModuleConnection(const ModuleSourceSettings& settings, ModuleConnection* connection, bool runEpilogue) {
    if (!settings.module || !connection || !connection->open) return;
    const DataSourceModule& module = *settings.module;
    if (runEpilogue && settings.epilogue.on) RunStatement(settings, *connection, settings.epilogue, module.epilogueFailedKey);
    DataModuleDisconnect(module, connection->handleA, connection->handleB, nullptr);
    DataModuleReleaseConnection(module, &connection->handleA, &connection->handleB, nullptr);
    *connection = ModuleConnection{};
}

ModuleSourceCheck CheckModuleSourceReachable(const DataSourceModule& module, const DataSourceAccount& account) {
    if (PText(account.name).empty()) return ModuleSourceCheck::kNoSourceSet;
    // Only module and account are filled in; prologue and epilogue stay off by default, so the
    // test runs no statement on the source.
    ModuleSourceSettings settings;
    settings.module = &module;
    settings.account = account;
    ModuleConnection connection;
    const int16_t status = OpenModuleConnection(settings, &connection, 0);
    if (status == module.openFailedStatus) {
        // An open failure looks the same whether the module is absent or merely refused, so a
        // separate probe tells the two apart.
        return ProbeDataModule(module) ? ModuleSourceCheck::kNotReachable : ModuleSourceCheck::kModuleAbsent;
    }
    if (status != 0) return ModuleSourceCheck::kNotReachable;
    CloseModuleConnection(settings, &connection, false);
    return ModuleSourceCheck::kReachable;
}

bool ChooseModuleSourceAccount(const DataSourceModule& module, const DataSourceAccount& account, uint8_t* flag,
                               bool* opened) {
    uint64_t handleA = 0;
    uint64_t handleB = 0;
    int16_t moduleStatus = 0;
    if (opened) *opened = false;
    if (!DataModuleOpenConnection(module, &handleA, &handleB, &moduleStatus) || moduleStatus != 0) return false;
    if (opened) *opened = true;

    unsigned char* const fields[3] = {account.name, account.user, account.password};
    char* texts[3];
    int32_t lengths[3];
    for (int i = 0; i < 3; ++i) {
        const std::string_view start = PText(fields[i]);
        // The module receives pointers to the account's own bytes as starting texts and may
        // replace pointer and length with a text of its own.
        texts[i] = const_cast<char*>(start.data());
        lengths[i] = Length(start);
    }
    uint8_t chosenFlag = 0;
    const bool chosen = DataModuleConnectWithPrompt(module, handleA, handleB, &texts[0], &lengths[0], &texts[1],
                                                    &lengths[1], &texts[2], &lengths[2], &chosenFlag,
                                                    &moduleStatus) &&
                        moduleStatus == 0;
    for (int i = 0; i < 3; ++i) {
        // A pointer that still points into the account is the caller's own.
        const bool ours = fields[i] && texts[i] == reinterpret_cast<char*>(fields[i] + 1);
        // Taking over a pointer that still leads into the account would free memory the module
        // never handed out.
        if (ours || !texts[i]) continue;
        // Taken even when the user did not choose, so a returned text is freed; it is copied into
        // the account only after a successful choice.
        const std::string text = TakeModuleText(texts[i], lengths[i]);
        if (chosen && fields[i]) {
            // The length must fit in the prefix byte, so 300 bytes are cut to 255; each account
            // field therefore needs room for 256.
            const std::size_t length = text.size() < 255 ? text.size() : 255;
            fields[i][0] = static_cast<unsigned char>(length);
            text.copy(reinterpret_cast<char*>(fields[i] + 1), length);
        }
    }
    if (flag) *flag = chosenFlag;
    DataModuleDisconnect(module, handleA, handleB, nullptr);
    DataModuleReleaseConnection(module, &handleA, &handleB, nullptr);
    return chosen;
}

std::vector<std::string> ListModuleStatements(const DataSourceModule& module, const unsigned char* sourceName) {
    std::vector<std::string> entries;
    const std::string_view name = PText(sourceName);
    for (int32_t next = 0; next < kMaxListedStatements; ++next) {
        // The module gets a copy of the index because it may overwrite it. A negative value ends
        // the list, and another value does not disturb the counting.
        int32_t index = next;
        char* entry = nullptr;
        int32_t entryLength = 0;
        int16_t moduleStatus = 0;
        const bool answered = DataModuleListStatements(module, name.data(), Length(name), &index, &entry,
                                                       &entryLength, &moduleStatus);
        // Taken before the end test, so a text that came with the final, rejected answer is
        // released too.
        std::string text = TakeModuleText(entry, entryLength);
        if (!answered || moduleStatus != 0 || index < 0) break;
        entries.push_back(std::move(text));
    }
    return entries;
}
