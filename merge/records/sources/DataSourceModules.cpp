/*
 * Talks to the SQL and HTTP data modules over the module bus with one set of functions, the module
 * being chosen by a DataSourceModule table. Each call fills a ParamRecord slot by slot, sends it
 * with the selector of its operation and, through Ask, reads the status back out of the same
 * record. Results come back through pointers placed in the slots, so the order of the Slot calls
 * is the record layout the module sees. The Sql and Http functions at the end only bind a table to
 * the shared function.
 */
#include "records/sources/DataSourceModules.h"

#include <string_view>

#include "alerts/Alerts.h"
#include "bus/ModuleCallBlock.h"
#include "bus/ModuleCodes.h"
#include "bus/ModuleRouter.h"
#include "bus/RecordFields.h"
#include "engine/bus/in/MergeResultCode.h"
#include "memory/Pointers.h"

const DataSourceModule kSqlDataModule{kCodeSqlSource,
                                      800,
                                      kSqlParamRecordSize,
                                      280,
                                      281,
                                      285,
                                      -9000,
                                      "0x1B9E00kVNCVErrorSQLPrologueFailed",
                                      "0x1B9E00kVNCVErrorSQLEpilogueFailed",
                                      "0x1B9E00kVNCVErrorODBCModuleNotPresent"};
const DataSourceModule kHttpDataModule{kCodeHttpSource,
                                       850,
                                       kHttpParamRecordSize,
                                       363,
                                       364,
                                       368,
                                       -10000,
                                       "0x1B9E00kVNCVErrorREQPrologueFailed",
                                       "0x1B9E00kVNCVErrorREQEpilogueFailed",
                                       "0x1B9E00kVNCVErrorHTTPModuleNotPresent"};

namespace {

// These values are added to a module's firstSelector, so one number stands for the same operation
// in both modules. Renumbering an entry changes the selector that is sent.
enum Operation : int32_t {
    kProbe = 0,
    kOpen = 2,
    kConnect = 4,
    kConnectWithPrompt = 5,
    kDisconnect = 7,
    kRelease = 8,
    kListStatements = 9,
    kQueryValue = 10,
    kSetup = 12,
};

// The error report a "report" operation may fill; its texts are the
// module's and are freed when the report goes.
struct ModuleReport {
    int16_t code = 0;
    char* text = nullptr;
    int32_t number1 = 0;
    int32_t number2 = 0;
    char* message = nullptr;
    int32_t messageLength = 0;

    ModuleReport() = default;
    // Copying is barred because two reports holding the same text pointers would each dispose of
    // them.
    ModuleReport(const ModuleReport&) = delete;
    ModuleReport& operator=(const ModuleReport&) = delete;
    ~ModuleReport() {
        DisposePtr(text);
        DisposePtr(message);
    }
};

// A zero-filled record of the module's size, filled slot by slot.
class ParamRecord {
public:
    // The version goes to offset 0, apart from the numbered slots; without it those bytes stay
    // zero. Only a reference to the module is kept, so the table must outlive the record.
    ParamRecord(const DataSourceModule& module, bool versioned) : module_(module) {
        if (versioned) PutRecordField(bytes_, module_.recordSize, 0, kModuleParamRecordVersion);
    }
    // The type is deduced from the argument and may be at most 8 bytes wide, so callers pass exact
    // types such as int32_t{0}. Returning the record itself lets a chain be split over several
    // statements without losing its place.
    template <class T>
    ParamRecord& Slot(T value) {
        static_assert(sizeof(T) <= 8);
        PutRecordField(bytes_, module_.recordSize, ParamSlotOffset(next_++), value);
        return *this;
    }
    // The slot passed over keeps the zero it was initialised with.
    ParamRecord& Skip() {
        ++next_;
        return *this;
    }
    // Takes six slots holding the addresses of the report's fields, so the report has to live
    // until the call is over. After two handles in slots 1 and 2 it fills slots 3 to 8.
    ParamRecord& Report(ModuleReport& report) {
        return Slot(&report.code)
            .Slot(&report.text)
            .Slot(&report.number1)
            .Slot(&report.number2)
            .Slot(&report.message)
            .Slot(&report.messageLength);
    }
    // The block's result.
    int32_t Send(Operation operation, int32_t preset) {
        // The preset is the result the block starts with; it is what Send returns when nothing on
        // the bus writes another one.
        ModuleCallBlock block{preset, module_.firstSelector + operation, bytes_, nullptr};
        CallModule(module_.code, 0, &block);
        return block.result;
    }
    // True when the module answered; then its status goes to `status`.
    bool Ask(Operation operation, int16_t* status) {
        // Cleared first, so a call without an answer leaves 0 and no stale status. True therefore
        // says only that the module answered; whether the operation worked has to be read from the
        // status.
        if (status) *status = 0;
        if (Send(operation, kModulePresetNoAnswer) != 0) return false;
        if (status) GetRecordField(bytes_, module_.recordSize, kParamRecordStatusOffset, status);
        return true;
    }

private:
    const DataSourceModule& module_;
    // Both modules share this buffer size, so the SQL record size must not grow beyond the HTTP
    // one.
    alignas(8) uint8_t bytes_[kHttpParamRecordSize]{};
    // Starts at 1, so the first Slot or Skip uses slot 1.
    int next_ = 1;
};

// A module's text within the block it was allocated in.
std::string_view ModuleText(const char* text, int32_t length) {
    if (!text || length <= 0) return {};
    // The length reported by the module is capped at the size of the block: 50 for a block of 20
    // bytes yields 20. No terminating NUL is needed.
    const int32_t room = GetPtrSize(const_cast<char*>(text));
    return std::string_view(text, static_cast<std::size_t>(length < room ? length : room));
}

}  // namespace

// The bytes are copied before the block is disposed of, since the view points into it. The
// caller's pointer is then cleared so that the freed block cannot be reached through it.
std::string TakeModuleText(char*& text, int32_t length) {
    std::string copy(ModuleText(text, length));
    DisposePtr(text);
    text = nullptr;
    return copy;
}

namespace {

// The first byte holds the length and the text follows, so the bytes 3, 'a', 'b', 'c' give "abc"
// and 255 bytes is the limit. Null gives an empty view whose data pointer is null.
std::string_view AccountText(const unsigned char* text) {
    if (!text) return {};
    return std::string_view(reinterpret_cast<const char*>(text + 1), text[0]);
}

}  // namespace

// Only the block's result counts here; the status in the record is not read.
bool ProbeDataModule(const DataSourceModule& module) {
    ParamRecord record(module, true);
    return record.Slot(int32_t{0}).Slot(int32_t{0}).Send(kProbe, kModulePresetNoAnswer) == 0;
}

// Falls back to the data file when the wanted module does not answer, and does not try the other
// module instead. The probe is sent anew on each call that asks for a module.
int16_t ResolveDataAccessMode(int16_t mode) {
    if (mode == kAccessSqlModule && ProbeDataModule(kSqlDataModule)) return kAccessSqlModule;
    if (mode == kAccessHttpModule && ProbeDataModule(kHttpDataModule)) return kAccessHttpModule;
    return kAccessDataFile;
}

// The handles go by address so that the module can fill them in; connecting and disconnecting
// later pass them by value. The report's texts are freed on return, so the caller learns of a
// failure through the status alone.
bool DataModuleOpenConnection(const DataSourceModule& module, uint64_t* handleA, uint64_t* handleB,
                              int16_t* status) {
    ModuleReport report;
    ParamRecord record(module, true);
    return record.Slot(handleA).Slot(handleB).Report(report).Ask(kOpen, status);
}

// Handles, name, user and password with their lengths take slots 1 to 8, and the report takes 9 to
// 14.
bool DataModuleConnect(const DataSourceModule& module, uint64_t handleA, uint64_t handleB, const char* name,
                       int32_t nameLength, const char* user, int32_t userLength, const char* password,
                       int32_t passwordLength, int16_t* status) {
    ModuleReport report;
    ParamRecord record(module, true);
    record.Slot(handleA).Slot(handleB).Slot(name).Slot(nameLength).Slot(user).Slot(userLength);
    return record.Slot(password).Slot(passwordLength).Report(report).Ask(kConnect, status);
}

// Unlike in DataModuleConnect, the texts and lengths go by address, so the module can write to the
// caller's variables. The flag takes slot 9 and moves the report to slots 10 to 15.
bool DataModuleConnectWithPrompt(const DataSourceModule& module, uint64_t handleA, uint64_t handleB, char** name,
                                 int32_t* nameLength, char** user, int32_t* userLength, char** password,
                                 int32_t* passwordLength, uint8_t* flag, int16_t* status) {
    ModuleReport report;
    ParamRecord record(module, true);
    record.Slot(handleA).Slot(handleB).Slot(name).Slot(nameLength).Slot(user).Slot(userLength);
    return record.Slot(password).Slot(passwordLength).Slot(flag).Report(report).Ask(kConnectWithPrompt, status);
}

bool DataModuleDisconnect(const DataSourceModule& module, uint64_t handleA, uint64_t handleB, int16_t* status) {
    ModuleReport report;
    ParamRecord record(module, true);
    return record.Slot(handleA).Slot(handleB).Report(report).Ask(kDisconnect, status);
}

// Passes the handles by address again, as opening does, where DataModuleDisconnect passes their
// values.
bool DataModuleReleaseConnection(const DataSourceModule& module, uint64_t* handleA, uint64_t* handleB,
                                 int16_t* status) {
    ModuleReport report;
    ParamRecord record(module, true);
    return record.Slot(handleA).Slot(handleB).Report(report).Ask(kRelease, status);
}

// This record has no report slots, so a failure shows in the status only.
bool DataModuleListStatements(const DataSourceModule& module, const char* name, int32_t nameLength,
                              int32_t* index, char** entry, int32_t* entryLength, int16_t* status) {
    ParamRecord record(module, true);
    record.Slot(name).Slot(nameLength).Slot(index).Slot(entry).Slot(entryLength);
    return record.Ask(kListStatements, status);
}

bool DataModuleQueryValue(const DataSourceModule& module, uint64_t handleA, uint64_t handleB, const char* name,
                          int32_t nameLength, const char* fragment1, int32_t fragment1Length,
                          const char* fragment2, int32_t fragment2Length, const ModuleParamEntry* parameters,
                          int32_t count, char** value, int32_t* valueLength, int16_t* status) {
    // Cleared here as well because the check below can return before Ask gets to do it. A count of
    // 0 may come with null parameters; a positive count may not.
    if (status) *status = 0;
    if (count < 0 || count > kMaxModuleParams || (count > 0 && !parameters)) return false;
    ModuleReport report;
    ParamRecord record(module, true);
    // The twelve arguments fill slots 1 to 12 in this order, and the report follows in 13 to 18.
    record.Slot(handleA).Slot(handleB).Slot(name).Slot(nameLength).Slot(fragment1).Slot(fragment1Length);
    record.Slot(fragment2).Slot(fragment2Length).Slot(parameters).Slot(count).Slot(value).Slot(valueLength);
    // A local status is used because the caller's pointer may be null, while the code below needs
    // the value in any case.
    int16_t answered = 0;
    if (!record.Report(report).Ask(kQueryValue, &answered)) return false;
    if (status) *status = answered;
    // For these two HTTP statuses the module's own message is shown and the status becomes the
    // merge result. This must happen while the report is alive, as its destructor frees the
    // message. A message of length 0 skips the alert but still sets the result code; a null one
    // skips both. The function returns true either way.
    if (module.code == kCodeHttpSource && report.message && (answered == -10044 || answered == -10047)) {
        const std::string_view message = ModuleText(report.message, report.messageLength);
        if (!message.empty())
            ShowErrorAlertPM(PMString::FromUTF8(message, nullptr, PMString::kNoTranslate));
        SetMergeResultCode(answered);
    }
    return true;
}

// Sends an unversioned record and returns the block's result, not a status from the record. When
// nothing handles the call, that is kModulePresetNotHandled.
int16_t CallDataModuleSetup(const DataSourceModule& module, const DataSourceAccount& account) {
    ParamRecord record(module, false);
    // Skipping slots 1 and 2, where connecting puts the handles, brings name, user and password to
    // the same slots 3 to 8 as in DataModuleConnect.
    record.Skip().Skip();
    for (const unsigned char* text : {account.name, account.user, account.password}) {
        const std::string_view bytes = AccountText(text);
        record.Slot(bytes.data()).Slot(static_cast<int32_t>(bytes.size()));
    }
    return static_cast<int16_t>(record.Send(kSetup, kModulePresetNotHandled));
}

// The functions from here on pass their arguments through unchanged, so a new rule or slot belongs
// in the shared function, where it reaches both modules.
bool ProbeSqlDataModule() { return ProbeDataModule(kSqlDataModule); }
bool ProbeHttpDataModule() { return ProbeDataModule(kHttpDataModule); }

bool SqlOpenConnection(uint64_t* handleA, uint64_t* handleB, int16_t* status) {
    return DataModuleOpenConnection(kSqlDataModule, handleA, handleB, status);
}
bool HttpOpenConnection(uint64_t* handleA, uint64_t* handleB, int16_t* status) {
    return DataModuleOpenConnection(kHttpDataModule, handleA, handleB, status);
}

bool SqlConnect(uint64_t handleA, uint64_t handleB, const char* name, int32_t nameLength, const char* user,
                int32_t userLength, const char* password, int32_t passwordLength, int16_t* status) {
    return DataModuleConnect(kSqlDataModule, handleA, handleB, name, nameLength, user, userLength, password,
                             passwordLength, status);
}
bool HttpConnect(uint64_t handleA, uint64_t handleB, const char* name, int32_t nameLength, const char* user,
                 int32_t userLength, const char* password, int32_t passwordLength, int16_t* status) {
    return DataModuleConnect(kHttpDataModule, handleA, handleB, name, nameLength, user, userLength, password,
                             passwordLength, status);
}

bool SqlConnectWithPrompt(uint64_t handleA, uint64_t handleB, char** name, int32_t* nameLength, char** user,
                          int32_t* userLength, char** password, int32_t* passwordLength, uint8_t* flag,
                          int16_t* status) {
    return DataModuleConnectWithPrompt(kSqlDataModule, handleA, handleB, name, nameLength, user, userLength,
                                       password, passwordLength, flag, status);
}
bool HttpConnectWithPrompt(uint64_t handleA, uint64_t handleB, char** name, int32_t* nameLength, char** user,
                           int32_t* userLength, char** password, int32_t* passwordLength, uint8_t* flag,
                           int16_t* status) {
    return DataModuleConnectWithPrompt(kHttpDataModule, handleA, handleB, name, nameLength, user, userLength,
                                       password, passwordLength, flag, status);
}

bool SqlDisconnect(uint64_t handleA, uint64_t handleB, int16_t* status) {
    return DataModuleDisconnect(kSqlDataModule, handleA, handleB, status);
}
bool HttpDisconnect(uint64_t handleA, uint64_t handleB, int16_t* status) {
    return DataModuleDisconnect(kHttpDataModule, handleA, handleB, status);
}

bool SqlReleaseConnection(uint64_t* handleA, uint64_t* handleB, int16_t* status) {
    return DataModuleReleaseConnection(kSqlDataModule, handleA, handleB, status);
}
bool HttpReleaseConnection(uint64_t* handleA, uint64_t* handleB, int16_t* status) {
    return DataModuleReleaseConnection(kHttpDataModule, handleA, handleB, status);
}

bool SqlListStatements(const char* name, int32_t nameLength, int32_t* index, char** entry, int32_t* entryLength,
                       int16_t* status) {
    return DataModuleListStatements(kSqlDataModule, name, nameLength, index, entry, entryLength, status);
}
bool HttpListStatements(const char* name, int32_t nameLength, int32_t* index, char** entry, int32_t* entryLength,
                        int16_t* status) {
    return DataModuleListStatements(kHttpDataModule, name, nameLength, index, entry, entryLength, status);
}

bool SqlQueryValue(uint64_t handleA, uint64_t handleB, const char* name, int32_t nameLength, const char* fragment1,
                   int32_t fragment1Length, const char* fragment2, int32_t fragment2Length,
                   const ModuleParamEntry* parameters, int32_t count, char** value, int32_t* valueLength,
                   int16_t* status) {
    return DataModuleQueryValue(kSqlDataModule, handleA, handleB, name, nameLength, fragment1, fragment1Length,
                                fragment2, fragment2Length, parameters, count, value, valueLength, status);
}
// Unlike the SQL variant, this one can show an error alert and set the merge result code before it
// returns.
bool HttpQueryValue(uint64_t handleA, uint64_t handleB, const char* name, int32_t nameLength, const char* fragment1,
                    int32_t fragment1Length, const char* fragment2, int32_t fragment2Length,
                    const ModuleParamEntry* parameters, int32_t count, char** value, int32_t* valueLength,
                    int16_t* status) {
    return DataModuleQueryValue(kHttpDataModule, handleA, handleB, name, nameLength, fragment1, fragment1Length,
                                fragment2, fragment2Length, parameters, count, value, valueLength, status);
}

// Returns a result code where the other wrappers return whether the module answered, so it must
// not be tested as if it were a bool.
int16_t SetUpSqlDataModule(const DataSourceAccount& account) {
    return CallDataModuleSetup(kSqlDataModule, account);
}
int16_t SetUpHttpDataModule(const DataSourceAccount& account) {
    return CallDataModuleSetup(kHttpDataModule, account);
}
