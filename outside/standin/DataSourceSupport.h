// The module side of the data-source contract, shared by the SQL and HTTP
// stand-ins: reading the argument slots of a ModuleParamRecord within the
// record's size, the status word, the error report, module texts, and the
// table of connection handles.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bus/ModuleParamRecord.h"
#include "bus/ModuleRequest.h"

namespace standin {

struct SelectorSpec;

// Longest text a module reads from a slot; a longer length is refused.
inline constexpr int32_t kMaxSlotText = 1 << 20;

struct ModuleParam {
    std::string name;
    std::string value;
};

// The length of a replaceable-parameter tag ("<" letters, digits or "_"
// ">") that starts at `at`, or 0.
std::size_t ParameterTagLength(std::string_view text, std::size_t at);
// The parameter named `tag`, or null.
const ModuleParam* FindParameter(const std::vector<ModuleParam>& parameters, std::string_view tag);

class ParamRecordReader {
public:
    explicit ParamRecordReader(const ModuleRequest& request) : request_(request) {}

    bool Versioned() const;
    // Slot k as a pointer / a 32-bit number; null or 0 beyond the record.
    void* Pointer(int k) const;
    uint64_t Value(int k) const;
    int32_t Number(int k) const;
    template <class T>
    T* PointerTo(int k) const {
        return static_cast<T*>(Pointer(k));
    }
    // The text whose pointer is slot k and whose length is slot k + 1; none
    // when the length is negative or too long (a null pointer with length 0
    // is the empty text).
    std::optional<std::string> Text(int k) const;
    // The parameter table (slot k) with its count (slot k + 1): at most 16
    // entries, each name and value read within its length; none when the
    // table is unreadable.
    std::optional<std::vector<ModuleParam>> Parameters(int k) const;

    void SetStatus(int16_t status) const;
    // Fills the six report pointers that start at slot k (null ones are
    // skipped): the code, a short text, two numbers (0) and the message.
    void Report(int k, int16_t code, std::string_view text, std::string_view message) const;

private:
    const ModuleRequest& request_;
};

// One connection of a module; Close drops what it holds, the handles stay
// until release.
class DataSourceConnection {
public:
    virtual ~DataSourceConnection() = default;
    virtual void Close() = 0;
};

struct DataSourceQuery {
    std::string sourceName;
    std::string fragment1;
    std::string fragment2;
    std::vector<ModuleParam> parameters;
};

// What a module does behind the contract; the shared server reads and
// answers the records. Each returns a status (0 = success) and may set
// `message` for the error report.
struct DataSourceBackend {
    int32_t firstSelector;   // 800 / 850
    int16_t moduleError;     // the status of an unreadable request
    const char* reportText;  // the short text of error reports
    std::unique_ptr<DataSourceConnection> (*create)();
    int16_t (*connect)(DataSourceConnection& connection, const std::string& name, const std::string& user,
                       const std::string& password, std::string* message);
    int16_t (*query)(DataSourceConnection& connection, const DataSourceQuery& query, std::string* value,
                     std::string* message);
    // The entry at `index`; false when there is none.
    bool (*list)(const std::string& sourceName, int32_t index, std::string* entry);
};

// Answers one call of the data-source contract. A record that is not of
// version 1 (the set-up call aside) is not answered.
bool ServeDataSourceCall(const DataSourceBackend& backend, const ModuleRequest& request);
// The selectors of the contract, as the module reads them: every call is
// the ModuleParamRecord of `recordSize` bytes; the variables behind the
// account pointers of connect-with-prompt and behind the value pointers of a
// query are recorded too.
std::vector<SelectorSpec> DataSourceSelectors(int32_t firstSelector, uint32_t recordSize);
// Drops every connection.
void ResetDataSourceConnections();

// Writes a module-allocated copy of `text` through `where` and its length
// through `length` (either may be null); false when out of memory.
bool HandBackText(char** where, int32_t* length, std::string_view text);

// Connection handles: A is the connection's number, B a check value, so that
// a stale or forged pair finds nothing.
template <class Connection>
class HandleTable {
public:
    // A new entry; its two handles.
    std::pair<uint64_t, uint64_t> Add(std::unique_ptr<Connection> connection) {
        const uint64_t a = ++last_;
        entries_[a] = Entry{Check(a), std::move(connection)};
        return {a, Check(a)};
    }
    Connection* Find(uint64_t a, uint64_t b) const {
        auto it = entries_.find(a);
        if (it == entries_.end() || it->second.check != b) return nullptr;
        return it->second.connection.get();
    }
    bool Remove(uint64_t a, uint64_t b) {
        if (!Find(a, b)) return false;
        entries_.erase(a);
        return true;
    }
    void Clear() { entries_.clear(); }

private:
    struct Entry {
        uint64_t check;
        std::unique_ptr<Connection> connection;
    };
    static uint64_t Check(uint64_t a) { return (a * 0x9E3779B97F4A7C15ull) ^ 0x5A17C0DEull; }
    uint64_t last_ = 0;
    std::map<uint64_t, Entry> entries_;
};

}  // namespace standin
