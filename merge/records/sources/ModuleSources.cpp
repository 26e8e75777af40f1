/*
 * Keeps at most one open connection per module in a data source and decides at each open whether
 * it can serve again. An open compares the stored state with the account and the definition's
 * statements; a match returns at once, otherwise the old state runs its epilogue and is dropped
 * before a new one is connected, filled and given its prologue. Row counts and value queries then
 * work from the statements and handles copied into that state, not from the definition. The
 * settings handed to the connection calls point into the state, so it must outlive them.
 */
#include "records/sources/ModuleSources.h"

#include <cstring>

#include "CAlert.h"
#include "alerts/Alerts.h"
#include "alerts/CaretParams.h"
#include "bus/ModuleCodes.h"
#include "core/AlertSeam.h"
#include "strings/PMStringConversions.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "strings/PStrCopy.h"
#include "strings/PStrCompare.h"

namespace {

// The name is compared as a length-prefixed string, the user and password as whole 256-byte
// fields, so for these two the bytes behind the text count as well.
bool SameAccount(const SourceAccount& a, const SourceAccount& b) {
    return SamePStrBytes(a.dataSourceName, b.dataSourceName) && std::memcmp(a.userId, b.userId, 256) == 0 &&
           std::memcmp(a.password, b.password, 256) == 0;
}

// A switched-off statement still has to match in its text: changing the words of an epilogue that
// is off makes the two differ.
bool SameStatement(uint8_t on, const uint8_t* text, const ModuleStatement& statement) {
    return (on != 0) == statement.on && SamePStrBytes(text, statement.text);
}

// A statement that is switched off, or has no text, never runs.
bool Runs(uint8_t on, const uint8_t* text) { return on && text[0]; }

int16_t MemoryStatus(const DataSourceModule& module) {
    return module.code == kCodeHttpSource ? kEngineHttpMemory : kEngineSqlMemory;
}

// Pointers into `account`, not copies: what a callee writes through the view lands in the account
// itself, which the log-in relies on.
DataSourceAccount AccountView(SourceAccount& account) {
    return {account.dataSourceName, account.userId, account.password};
}

// What the connection calls need of a source state: its account and the
// statements copied into it.
ModuleSourceSettings StateSettings(SqlDataSource* state, const DataSourceModule& module) {
    ModuleSourceSettings settings;
    settings.module = &module;
    settings.account = AccountView(state->account);
    settings.prologue = {state->prologueOn != 0, state->prologue};
    settings.epilogue = {state->epilogueOn != 0, state->epilogue};
    settings.rowCount = {state->rowCountOn != 0, state->rowCount};
    return settings;
}

ModuleConnection StateConnection(const SqlDataSource* state) {
    return {state->connection[0], state->connection[1], state->connected != 0, state->prologueDone != 0};
}

// A prologue or epilogue that failed: the Abort/Continue question with the
// statement as "^1"; true for Continue. `shown` (may be null) receives the
// question's text. A job that came over the bus without alerts takes
// Continue unasked.
bool AskStatementFailed(const char* key, const uint8_t* statement, uint8_t* shown) {
    PStr255 text;
    CopyCStrToPStrEncoded(key, text);
    ReplaceCaretParams(text, statement, nullptr, nullptr);
    // Copied out before the question is asked or skipped, so a job that takes Continue unasked
    // still gets the text.
    if (shown) CopyPStr(shown, text);
    return MergeQuestionsSkipped() || AskAbortOrContinue(text, false, CAlert::kNoteIcon);
}

void CopyStatement(uint8_t* on, uint8_t* text, const ModuleStatement& statement) {
    *on = statement.on ? 1 : 0;
    // Copies the full 256 bytes whatever the text's length, so `statement.text` must have that
    // many to read.
    std::memcpy(text, statement.text, 256);
}

// Opens and connects with the account, then keeps the handles and the
// definition's statements in a new state from the node's pool.
int16_t OpenState(DataSourceNode* node, SourceAccount* account, RecordDefinition* definition,
                  const DataSourceModule& module, SqlDataSource** state) {
    // Only the module and the account are filled in here; the statements are read from the
    // definition once the connection stands.
    ModuleSourceSettings open;
    open.module = &module;
    open.account = AccountView(*account);
    ModuleConnection connection;
    if (int16_t opened = OpenModuleConnection(open, &connection, 0)) return opened;
    auto* created = static_cast<SqlDataSource*>(NewPoolPtr(sizeof(SqlDataSource), &node->pool));
    // Until a state exists the handles are held only by the local `connection`, so they must be
    // released here or nothing could close them later.
    if (!created) {
        CloseModuleConnection(open, &connection, false);
        return MemoryStatus(module);
    }
    // Zeroing leaves prologueDone and epilogueDone at 0, which is what lets StartState and
    // FinishState run those statements on the new connection.
    std::memset(created, 0, sizeof *created);
    std::memcpy(&created->account, account, sizeof created->account);
    created->connection[0] = connection.handleA;
    created->connection[1] = connection.handleB;
    created->connected = 1;
    const ModuleSourceSettings wanted = ModuleSourceSettingsOf(*definition, module);
    CopyStatement(&created->prologueOn, created->prologue, wanted.prologue);
    CopyStatement(&created->epilogueOn, created->epilogue, wanted.epilogue);
    CopyStatement(&created->rowCountOn, created->rowCount, wanted.rowCount);
    *state = created;
    return 0;
}

// A prologue that failed leaves prologueDone at 0, so after Continue the next open does not reuse
// the connection but replaces it and tries the prologue again. A definition without a prologue
// passes that test because Runs is false for it.
bool Reusable(const SqlDataSource* state, const SourceAccount& account, const ModuleSourceSettings& wanted) {
    return SameAccount(state->account, account) && state->connection[0] && state->connection[1] &&
           state->connected && SameStatement(state->prologueOn, state->prologue, wanted.prologue) &&
           (!Runs(state->prologueOn, state->prologue) || state->prologueDone) &&
           SameStatement(state->epilogueOn, state->epilogue, wanted.epilogue) &&
           SameStatement(state->rowCountOn, state->rowCount, wanted.rowCount);
}

// Disconnects, releases and frees a state (no epilogue).
void DropState(MemPoolPage** pool, SqlDataSource** slot, const DataSourceModule& module) {
    SqlDataSource* state = *slot;
    if (!state) return;
    ModuleConnection connection = StateConnection(state);
    // The settings point into `state`, so this call has to come before the block goes back to the
    // pool.
    CloseModuleConnection(StateSettings(state, module), &connection, false);
    DisposePoolPtr(state, pool);
    *slot = nullptr;
}

// The end of a connection the engine replaces: its epilogue once (a failure
// is shown; the answer changes nothing), then disconnect and release.
void FinishState(MemPoolPage** pool, SqlDataSource** slot, const DataSourceModule& module) {
    // The slot must be filled: unlike DropState, this reads the state without a null test.
    SqlDataSource* state = *slot;
    if (Runs(state->epilogueOn, state->epilogue) && !state->epilogueDone) {
        if (RunModuleStatement(StateSettings(state, module), StateConnection(state), state->epilogue))
            state->epilogueDone = 1;
        else
            AskStatementFailed(module.epilogueFailedKey, state->epilogue, nullptr);
    }
    DropState(pool, slot, module);
}

// The start of a new connection: its prologue once.
void StartState(SqlDataSource* state, const DataSourceModule& module, int16_t* sourceStatus, uint8_t* message) {
    *sourceStatus = kSourceReady;
    if (message) message[0] = 0;
    // Both outputs already say ready and empty at this point, so a source without a prologue needs
    // nothing more.
    if (!Runs(state->prologueOn, state->prologue) || state->prologueDone) return;
    if (RunModuleStatement(StateSettings(state, module), StateConnection(state), state->prologue)) {
        state->prologueDone = 1;
        return;
    }
    // On failure prologueDone stays 0 and the connection stays open in its slot, whichever answer
    // the user gives.
    PStr255 shown{};
    *sourceStatus = AskStatementFailed(module.prologueFailedKey, state->prologue, shown) ? kSourceContinued
                                                                                           : kSourceAborted;
    if (message) AppendPStr(message, shown);
}

}  // namespace

// Any mode other than 1 or 2 gives null, so the result has to be tested before it is used as a
// module.
const DataSourceModule* DataModuleOfMode(int16_t mode) {
    if (mode == kAccessSqlModule) return &kSqlDataModule;
    if (mode == kAccessHttpModule) return &kHttpDataModule;
    return nullptr;
}

SourceAccount* ModuleAccountOf(DataSource* source, const DataSourceModule& module) {
    return module.code == kCodeHttpSource ? &source->httpAccount : &source->sqlAccount;
}

// Returns the address of the slot so that opening and dropping can replace or clear the pointer in
// place. The HTTP slot fits the return type because HttpDataSource is an alias of SqlDataSource.
SqlDataSource** ModuleStateOf(DataSource* source, const DataSourceModule& module) {
    return module.code == kCodeHttpSource ? &source->http : &source->sql;
}

int16_t OpenModuleDataSource(DataSourceNode* node, RecordDefinition* definition, const DataSourceModule& module,
                             uint8_t force, int16_t* sourceStatus, uint8_t* message, int16_t status) {
    if (status != 0) return status;
    if (!node || !node->source || !definition || !sourceStatus) return 0;
    SourceAccount* account = ModuleAccountOf(node->source, module);
    SqlDataSource** slot = ModuleStateOf(node->source, module);
    if (*slot) {
        // A reused connection returns before StartState, so `sourceStatus` and `message` keep
        // whatever the caller put in them.
        if (!force && Reusable(*slot, *account, ModuleSourceSettingsOf(*definition, module))) return 0;
        // The old connection ends before the new one is tried. If the new one fails, the slot
        // stays null, since OpenState fills it only on success.
        FinishState(&node->pool, slot, module);
    }
    if (int16_t opened = OpenState(node, account, definition, module, slot)) return opened;
    // A failed prologue does not change the returned code: the result is still 0, and the caller
    // has to look at `sourceStatus` to learn of an Abort.
    StartState(*slot, module, sourceStatus, message);
    return 0;
}

int16_t LogInToModuleSource(RecordDefinition* definition, const DataSourceModule& module, SourceAccount* account,
                            uint8_t* cancelled, int16_t status) {
    if (status != 0) return status;
    if (cancelled) *cancelled = 0;
    if (!definition || !account) return 0;
    SourceAccount offered{};
    RecordDefinition* known = nullptr;
    // The definition passed in lends only its name; the defaults come from the loaded set. The
    // lookup's status goes to EngineStatus and is not returned, so when nothing is found the
    // log-in starts with empty fields.
    EngineStatus = FindRecordDefinition(definition->name, &known, 0);
    if (known) {
        const DataSourceAccount defaults = DataSourceAccountOf(*known, module);
        // Without a data source name the stored user and password are not offered either.
        if (defaults.name[0]) {
            CopyPStr(offered.dataSourceName, defaults.name);
            CopyPStr(offered.userId, defaults.user);
            CopyPStr(offered.password, defaults.password);
        }
    }
    uint8_t gaveUp = 0;
    bool opened = false;
    // The choice is written into `offered`, so `account` stays untouched unless the log-in
    // succeeds.
    const bool chosen = ChooseModuleSourceAccount(module, AccountView(offered), &gaveUp, &opened);
    // The order of the tests matters: missing handles come first, then a cancel, which keeps the
    // status at 0, and only what is left without a chosen account counts as a failed log-in.
    if (!opened) status = module.openFailedStatus;
    else if (gaveUp) {
        if (cancelled) *cancelled = 1;
    }
    else if (chosen) std::memcpy(account, &offered, sizeof offered);
    else status = module.connectFailedStatus;
    std::memset(&offered, 0, sizeof offered);  // the password goes no further
    return status;
}

int16_t CountModuleSourceRecords(DataSource* source, int32_t* count, int16_t status) {
    if (status != 0) return status;
    if (count) *count = 0;
    if (!source || !count) return 0;
    // The HTTP state is looked at first. With neither open, `state` is null and the count stays 0
    // with status 0.
    const DataSourceModule& module = source->http ? kHttpDataModule : kSqlDataModule;
    SqlDataSource* state = source->http ? source->http : source->sql;
    if (!state || !Runs(state->rowCountOn, state->rowCount)) return 0;
    return QueryModuleRowCount(StateSettings(state, module), StateConnection(state), count, 0);
}

int16_t QueryModuleSourceValue(SqlDataSource* source, const DataSourceModule& module, const uint8_t* fragment1,
                               const uint8_t* fragment2, const ModuleParamEntry* parameters, int32_t count,
                               std::string* value, int16_t* result, int16_t status) {
    if (status != 0) return status;
    // A missing state is a failure here, while the count returns 0 for it, so the caller cannot
    // take the result for an empty value.
    if (!source) return module.queryFailedStatus;
    return QueryModuleField(StateSettings(source, module), StateConnection(source), fragment1, fragment2, parameters,
                            count, value, result, 0);
}

// Both slots are tried because DropState skips an empty one. The states go back to `pool`, so this
// must run while that pool still exists.
void CloseModuleDataSources(MemPoolPage** pool, DataSource* source) {
    if (!source) return;
    DropState(pool, &source->sql, kSqlDataModule);
    DropState(pool, &source->http, kHttpDataModule);
}
