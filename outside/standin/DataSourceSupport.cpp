/*
 * Answers data-source calls by reading numbered slots of the caller's record, running a backend
 * function and writing results back through pointers found in those slots. ServeDataSourceCall
 * checks the record version, turns the selector into an operation number and hands over to Server,
 * which reads its arguments through ParamRecordReader. Failures travel in the record's status word
 * and, where the operation has one, an error report; the call result is 0 either way. Open
 * connections live in one shared handle table, so Open has to come before Connect, QueryValue,
 * Disconnect and Release, and the table outlasts each call.
 */
#include "DataSourceSupport.h"

#include <cctype>
#include <cstring>
#include <tuple>

#include "StandIn.h"

namespace standin {

// The result counts both brackets: in "<AB>" at 0 the scan stops at index 3, giving 3 - 0 + 1 = 4.
// An empty "<>", a missing ">" or a foreign character such as a space gives 0.
std::size_t ParameterTagLength(std::string_view text, std::size_t at) {
    // The cast matters because isalnum is undefined for negative char values, which bytes above
    // 127 can be.
    auto tagCharacter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    if (at >= text.size() || text[at] != '<') return 0;
    std::size_t end = at + 1;
    while (end < text.size() && tagCharacter(text[end])) ++end;
    if (end == at + 1 || end >= text.size() || text[end] != '>') return 0;
    return end - at + 1;
}

// Names must match exactly, case included, and the first of two equal names wins. The result
// points into the caller's vector, so it is valid only while that vector is unchanged.
const ModuleParam* FindParameter(const std::vector<ModuleParam>& parameters, std::string_view tag) {
    for (const ModuleParam& parameter : parameters) {
        if (parameter.name == tag) return &parameter;
    }
    return nullptr;
}

bool ParamRecordReader::Versioned() const {
    int16_t version = 0;
    return request_.Get(0, &version) && version == kModuleParamRecordVersion;
}

// Slots count from 1 because the version sits at offset 0. The Get result can be ignored: the
// preset null stays when the slot lies beyond the record.
void* ParamRecordReader::Pointer(int k) const {
    void* pointer = nullptr;
    if (k >= 1) request_.Get(ParamSlotOffset(k), &pointer);
    return pointer;
}

uint64_t ParamRecordReader::Value(int k) const {
    uint64_t value = 0;
    if (k >= 1) request_.Get(ParamSlotOffset(k), &value);
    return value;
}

int32_t ParamRecordReader::Number(int k) const {
    int32_t number = 0;
    if (k >= 1) request_.Get(ParamSlotOffset(k), &number);
    return number;
}

std::optional<std::string> ParamRecordReader::Text(int k) const {
    const char* text = PointerTo<const char>(k);
    const int32_t length = Number(k + 1);
    // The length is judged before the pointer is used, and kMaxSlotText itself is still accepted.
    // Because the length rules, NUL bytes inside the text are kept.
    if (length < 0 || length > kMaxSlotText || (length > 0 && !text)) return std::nullopt;
    return std::string(text ? text : "", static_cast<std::size_t>(length));
}

std::optional<std::vector<ModuleParam>> ParamRecordReader::Parameters(int k) const {
    const auto* table = PointerTo<const ModuleParamEntry>(k);
    const int32_t count = Number(k + 1);
    if (count < 0 || count > kMaxModuleParams || (count > 0 && !table)) return std::nullopt;
    std::vector<ModuleParam> parameters;
    for (int32_t i = 0; i < count; ++i) {
        const ModuleParamEntry& entry = table[i];
        auto readable = [](const char* text, int32_t length) {
            return length >= 0 && length <= kMaxSlotText && (length == 0 || text);
        };
        // One unreadable entry refuses the whole table: with three entries and a third name length
        // of -1 the caller gets nothing, not the first two.
        if (!readable(entry.name, entry.nameLength) || !readable(entry.value, entry.valueLength)) return std::nullopt;
        parameters.push_back({std::string(entry.name ? entry.name : "", static_cast<std::size_t>(entry.nameLength)),
                              std::string(entry.value ? entry.value : "", static_cast<std::size_t>(entry.valueLength))});
    }
    return parameters;
}

void ParamRecordReader::SetStatus(int16_t status) const { request_.Put(kParamRecordStatusOffset, status); }

// With k = 13 the code goes through slot 13, the short text through 14, the zeros through 15 and
// 16, and the message with its length through 17 and 18. The short text has no length slot, so its
// reader depends on the closing NUL.
void ParamRecordReader::Report(int k, int16_t code, std::string_view text, std::string_view message) const {
    if (auto* where = PointerTo<int16_t>(k)) *where = code;
    HandBackText(PointerTo<char*>(k + 1), nullptr, text);
    if (auto* where = PointerTo<int32_t>(k + 2)) *where = 0;
    if (auto* where = PointerTo<int32_t>(k + 3)) *where = 0;
    HandBackText(PointerTo<char*>(k + 4), PointerTo<int32_t>(k + 5), message);
}

// The length is zeroed first, so a failed allocation leaves a null pointer with length 0. Without
// a place for the pointer nothing is allocated, since no one could own the block. A pointer
// already in the place is overwritten, not freed.
bool HandBackText(char** where, int32_t* length, std::string_view text) {
    if (length) *length = 0;
    if (!where) return true;
    *where = AllocateModuleText(std::string(text));
    if (!*where) return false;
    if (length) *length = static_cast<int32_t>(text.size());
    return true;
}

namespace {

HandleTable<DataSourceConnection>& Connections() {
    static HandleTable<DataSourceConnection> table;
    return table;
}

// Slots of the report pointers, per operation: after the last argument.
constexpr int kOpenReport = 3;
// Two handles and three pointer-length pairs fill slots 1 to 8.
constexpr int kConnectReport = 9;
// One slot later than in Connect, because slot 9 points to the cancelled flag.
constexpr int kPromptReport = 10;
constexpr int kCloseReport = 3;
// Slots 9 and 10 hold the parameter table and 11 and 12 the places for the value, so the report
// starts at 13.
constexpr int kQueryReport = 13;

// Lives for one call and holds references to the backend and the request, so both must outlive it.
// Its methods write status 0 last, after the outputs are in place.
class Server {
public:
    Server(const DataSourceBackend& backend, const ModuleRequest& request) : backend_(backend), record_(request) {}

    void Fail(int reportSlot, int16_t status, std::string_view message) const {
        record_.SetStatus(status);
        if (reportSlot) record_.Report(reportSlot, status, backend_.reportText, message);
    }
    // Here slots 1 and 2 hold the handles themselves; in Open and Release they hold the addresses
    // of the caller's handle variables.
    DataSourceConnection* Find() const { return Connections().Find(record_.Value(1), record_.Value(2)); }

    void Open() const {
        auto* a = record_.PointerTo<uint64_t>(1);
        auto* b = record_.PointerTo<uint64_t>(2);
        // Checked before create runs, so that no connection enters the table without a caller who
        // knows its handles.
        if (!a || !b) return Fail(kOpenReport, backend_.moduleError, "no place for the connection handles");
        std::tie(*a, *b) = Connections().Add(backend_.create());
        record_.SetStatus(0);
    }

    void Connect() const {
        DataSourceConnection* connection = Find();
        const auto name = record_.Text(3);
        const auto user = record_.Text(5);
        const auto password = record_.Text(7);
        if (!connection) return Fail(kConnectReport, backend_.moduleError, "unknown connection");
        if (!name || !user || !password) return Fail(kConnectReport, backend_.moduleError, "unreadable account");
        std::string message;
        const int16_t status = backend_.connect(*connection, *name, *user, *password, &message);
        // A refused connect leaves the entry in the table, so the same handles can be used for
        // another attempt and still need Release.
        if (status != 0) return Fail(kConnectReport, status, message);
        record_.SetStatus(0);
    }

    // Without a dialog the account offered is the account chosen.
    void ConnectWithPrompt() const {
        if (!Find()) return Fail(kPromptReport, backend_.moduleError, "unknown connection");
        // Slots 3, 5 and 7 point to the caller's own text pointers, and the slot after each points
        // to the length variable, so both can be replaced.
        for (int slot = 3; slot <= 7; slot += 2) {
            auto** text = record_.PointerTo<char*>(slot);
            auto* length = record_.PointerTo<int32_t>(slot + 1);
            if (!text || !length || *length < 0 || *length > kMaxSlotText || (*length && !*text)) {
                return Fail(kPromptReport, backend_.moduleError, "unreadable account");
            }
            // Copied first because HandBackText overwrites the pointer and the length it was read
            // from.
            const std::string offered(*text ? *text : "", static_cast<std::size_t>(*length));
            if (!HandBackText(text, length, offered)) return Fail(kPromptReport, backend_.moduleError, "out of memory");
        }
        if (auto* cancelled = record_.PointerTo<uint8_t>(9)) *cancelled = 0;
        record_.SetStatus(0);
    }

    void Disconnect() const {
        DataSourceConnection* connection = Find();
        if (!connection) return Fail(kCloseReport, backend_.moduleError, "unknown connection");
        // The entry stays in the table, so a second Disconnect reaches Close again; Close has to
        // cope with that.
        connection->Close();
        record_.SetStatus(0);
    }

    void Release() const {
        auto* a = record_.PointerTo<uint64_t>(1);
        auto* b = record_.PointerTo<uint64_t>(2);
        // Remove destroys the connection along with its entry. The caller's handles are then
        // zeroed; numbering starts at 1, so a zero pair matches no entry.
        if (!a || !b || !Connections().Remove(*a, *b)) return Fail(kCloseReport, backend_.moduleError, "unknown connection");
        *a = 0;
        *b = 0;
        record_.SetStatus(0);
    }

    // Needs no connection and has no report slots, so bad arguments show only in the status. The
    // end of the list is a success with index -1 and the entry left untouched. The index is not
    // advanced here; the caller steps it.
    void ListStatements() const {
        const auto name = record_.Text(1);
        auto* index = record_.PointerTo<int32_t>(3);
        auto** entry = record_.PointerTo<char*>(4);
        auto* entryLength = record_.PointerTo<int32_t>(5);
        if (!name || !index || !entry || !entryLength) return record_.SetStatus(backend_.moduleError);
        std::string text;
        if (*index < 0 || !backend_.list(*name, *index, &text)) {
            *index = -1;
        } else if (!HandBackText(entry, entryLength, text)) {
            return record_.SetStatus(backend_.moduleError);
        }
        record_.SetStatus(0);
    }

    void QueryValue() const {
        DataSourceConnection* connection = Find();
        DataSourceQuery query;
        const auto name = record_.Text(3);
        const auto fragment1 = record_.Text(5);
        const auto fragment2 = record_.Text(7);
        const auto parameters = record_.Parameters(9);
        auto** value = record_.PointerTo<char*>(11);
        auto* valueLength = record_.PointerTo<int32_t>(12);
        if (!connection) return Fail(kQueryReport, backend_.moduleError, "unknown connection");
        if (!name || !fragment1 || !fragment2 || !parameters || !value || !valueLength) {
            return Fail(kQueryReport, backend_.moduleError, "unreadable request");
        }
        // The optionals may be dereferenced only after the check above has passed.
        query = DataSourceQuery{*name, *fragment1, *fragment2, *parameters};
        std::string text;
        std::string message;
        const int16_t status = backend_.query(*connection, query, &text, &message);
        if (status != 0) return Fail(kQueryReport, status, message);
        // An empty value still comes back as a non-null block with length 0.
        if (!HandBackText(value, valueLength, text)) return Fail(kQueryReport, backend_.moduleError, "out of memory");
        record_.SetStatus(0);
    }

private:
    const DataSourceBackend& backend_;
    ParamRecordReader record_;
};

}  // namespace

bool ServeDataSourceCall(const DataSourceBackend& backend, const ModuleRequest& request) {
    const Server server(backend, request);
    const int32_t operation = request.Selector() - backend.firstSelector;
    // Returning true without setting a result leaves the block as it came and keeps the framework
    // from applying a default answer.
    if (operation != 12 && !ParamRecordReader(request).Versioned()) return true;
    // The number is relative to the backend's first selector: with 800 as the first, selector 810
    // gives 10 and runs QueryValue.
    switch (operation) {
        case 0: break;
        case 2: server.Open(); break;
        case 4: server.Connect(); break;
        case 5: server.ConnectWithPrompt(); break;
        case 7: server.Disconnect(); break;
        case 8: server.Release(); break;
        case 9: server.ListStatements(); break;
        case 10: server.QueryValue(); break;
        case 12: break;  // no set-up dialog without a window system
        default: return false;
    }
    request.SetResult(0);
    return true;
}

// Slots lie 8 bytes apart, so offset 24 is slot 3 and offset 88 is slot 11. The widths must match
// what the Server methods read and write there: 8 for a text pointer, 4 for a length or index, 1
// for the cancelled flag.
std::vector<SelectorSpec> DataSourceSelectors(int32_t first, uint32_t recordSize) {
    return {
        SelectorSpec(first).Record(recordSize),
        SelectorSpec(first + 2).Record(recordSize),
        SelectorSpec(first + 4).Record(recordSize),
        SelectorSpec(first + 5).Record(recordSize).Behind(24, 8).Behind(32, 4).Behind(40, 8).Behind(48, 4)
            .Behind(56, 8).Behind(64, 4).Behind(72, 1),
        SelectorSpec(first + 7).Record(recordSize),
        SelectorSpec(first + 8).Record(recordSize),
        SelectorSpec(first + 9).Record(recordSize).Behind(24, 4).Behind(32, 8).Behind(40, 4),
        SelectorSpec(first + 10).Record(recordSize).Behind(88, 8).Behind(96, 4),
        SelectorSpec(first + 12).Record(recordSize),
    };
}

// Clear does not restart the numbering, so handles kept from before the reset cannot match a later
// connection.
void ResetDataSourceConnections() { Connections().Clear(); }

}  // namespace standin
