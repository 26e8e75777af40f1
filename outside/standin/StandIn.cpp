#include "StandIn.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>

#include "K2Vector.h"
#include "memory/Pointers.h"

namespace standin {

namespace {

struct State {
    std::vector<RecordedCall> calls;
    std::vector<std::string> notes;
    std::map<int32_t, ScriptedAnswer> answers;
};

// The module, control and start-up objects hold no link to one another; this single instance is
// how they share data.
State& TheState() {
    static State state;
    return state;
}

// Runs at start-up and at shutdown, so a reset hook must cope with having nothing to drop. The
// state is cleared first, so a note added by the hook survives.
void ResetAll() {
    TheState() = State{};
    if (ThisStandIn().reset) ThisStandIn().reset();
}

// The first spec wins if a selector is listed twice. The result points into the definition's
// vector, which must not change while it is in use.
const SelectorSpec* FindSpec(int32_t selector) {
    for (const SelectorSpec& spec : ThisStandIn().selectors) {
        if (spec.selector == selector) return &spec;
    }
    return nullptr;
}

// Width 0 also means that no pointer is declared at this offset, which makes Fits refuse any bytes
// aimed there.
uint32_t BehindRecordWidth(const SelectorSpec& spec, uint32_t offset) {
    for (const PointerSpec& pointer : spec.recordPointers) {
        if (pointer.offset == offset) return pointer.width;
    }
    return 0;
}

// The pointer the record holds at `offset`, when the record reaches that far.
void* RecordPointer(const ModuleRequest& request, uint32_t offset) {
    void* pointer = nullptr;
    request.Get(offset, &pointer);
    return pointer;
}

std::vector<uint8_t> Bytes(const void* from, std::size_t count) {
    const auto* bytes = static_cast<const uint8_t*>(from);
    return std::vector<uint8_t>(bytes, bytes + count);
}

// Must run before the answer is applied, because the answer may overwrite the same memory. Without
// a spec the sizes are unknown, so only the selector, the preset result and the two presence flags
// are kept.
RecordedCall Record(const ModuleCallBlock& block, const SelectorSpec* spec, const ModuleRequest& request) {
    RecordedCall call;
    call.selector = block.selector;
    call.preset = block.result;
    call.recordGiven = block.record != nullptr;
    call.argsGiven = block.args != nullptr;
    if (!spec) return call;
    if (request.Record()) call.record = Bytes(request.Record(), request.RecordSize());
    for (const PointerSpec& pointer : spec->recordPointers) {
        const void* behind = RecordPointer(request, pointer.offset);
        if (behind && pointer.width) call.behindRecord[pointer.offset] = Bytes(behind, pointer.width);
    }
    if (spec->usesArgs && request.Args()) {
        call.args = Bytes(request.Args(), sizeof(ModuleArgsRecord));
        for (int k = 1; k <= kModuleArgCount; ++k) {
            const void* behind = request.Arg(k);
            // Arguments count from 1 and the arrays from 0: a3 uses argWidths[2] and lands in
            // behindArg[2].
            const uint32_t width = spec->argWidths[k - 1];
            if (behind && width) call.behindArg[k - 1] = Bytes(behind, width);
        }
    }
    // Called last, so the hook sees the recording already filled.
    if (ThisStandIn().annotate) ThisStandIn().annotate(*spec, request, &call);
    return call;
}

// The room a target offers for this selector (0: none).
uint32_t Room(const SelectorSpec& spec, Target target, uint32_t index) {
    switch (target) {
        case Target::kRecord: return spec.recordSize;
        case Target::kArgs: return spec.usesArgs ? uint32_t(sizeof(ModuleArgsRecord)) : 0;
        case Target::kBehindArg:
            return spec.usesArgs && index >= 1 && index <= kModuleArgCount ? spec.argWidths[index - 1] : 0;
        case Target::kBehindRecord: return BehindRecordWidth(spec, index);
    }
    return 0;
}

bool Fits(const SelectorSpec& spec, Target target, uint32_t index, uint32_t offset, std::size_t count) {
    const uint32_t room = Room(spec, target, index);
    // Comparing with the remaining room avoids a sum that could wrap. With room 16 and offset 12,
    // 4 bytes fit and 5 do not.
    return offset <= room && count <= room - offset;
}

// Checks the whole answer before anything is written, so one bad item cannot leave a half-applied
// answer.
bool Valid(const SelectorSpec& spec, const ScriptedAnswer& answer) {
    for (const ScriptedWrite& write : answer.writes) {
        if (!Fits(spec, write.target, write.index, write.offset, write.bytes.size())) return false;
    }
    for (const ScriptedText& text : answer.texts) {
        if (!Fits(spec, text.pointerTarget, text.pointerIndex, 0, sizeof(char*))) return false;
        if (text.lengthTarget && !Fits(spec, *text.lengthTarget, text.lengthIndex, 0, sizeof(int32_t))) return false;
        // A text's pointer may only go into a variable behind an argument or record pointer, never
        // over the record or the argument block itself.
        if (text.pointerTarget == Target::kRecord || text.pointerTarget == Target::kArgs) return false;
    }
    for (const ScriptedList& list : answer.lists) {
        // Index 0 is refused explicitly because it would otherwise equal the int32ListArg of a
        // selector that has no list.
        if (!spec.usesArgs || list.argIndex == 0 || list.argIndex != spec.int32ListArg) return false;
    }
    return true;
}

// Where a target lives in this call; null when the sender gave nothing there.
uint8_t* Place(const ModuleRequest& request, Target target, uint32_t index) {
    // The index means different things: an argument number for kBehindArg, but a byte offset in
    // the record for kBehindRecord.
    switch (target) {
        case Target::kRecord: return static_cast<uint8_t*>(request.Record());
        case Target::kArgs: return reinterpret_cast<uint8_t*>(request.Args());
        case Target::kBehindArg: return static_cast<uint8_t*>(request.Arg(static_cast<int>(index)));
        case Target::kBehindRecord: return static_cast<uint8_t*>(RecordPointer(request, index));
    }
    return nullptr;
}

void Apply(const SelectorSpec& spec, const ScriptedAnswer& answer, const ModuleRequest& request) {
    // Checked again here because default answers come straight from the definition and do not pass
    // through SetAnswer. An invalid one writes nothing, not even a result.
    if (!Valid(spec, answer)) return;
    for (const ScriptedWrite& write : answer.writes) {
        uint8_t* place = Place(request, write.target, write.index);
        if (place && !write.bytes.empty()) std::memcpy(place + write.offset, write.bytes.data(), write.bytes.size());
    }
    for (const ScriptedText& text : answer.texts) {
        uint8_t* pointerPlace = Place(request, text.pointerTarget, text.pointerIndex);
        if (!pointerPlace) continue;
        // Allocated only once the place is known, so no block is left without an owner. If
        // allocation fails, the sender gets a null pointer and length 0.
        char* block = AllocateModuleText(text.text, text.cHeap);
        std::memcpy(pointerPlace, &block, sizeof block);
        if (text.lengthTarget) {
            if (uint8_t* lengthPlace = Place(request, *text.lengthTarget, text.lengthIndex)) {
                const int32_t length = block ? static_cast<int32_t>(text.text.size()) : 0;
                std::memcpy(lengthPlace, &length, sizeof length);
            }
        }
    }
    for (const ScriptedList& list : answer.lists) {
        // The cast relies on Valid having matched this argument to the spec's declared list.
        // Values are appended; what the sender put in stays.
        if (auto* values = static_cast<K2Vector<int32_t>*>(request.Arg(static_cast<int>(list.argIndex))))
            values->insert(values->end(), list.values.begin(), list.values.end());
    }
    // An answer without a result leaves the sender's preset in the block.
    if (answer.result) request.SetResult(*answer.result);
}

}  // namespace

// Args({4, 8}) sets a1 to 4 bytes and a2 to 8; the rest stay 0, so nothing behind them is recorded
// or scripted. Surplus widths are ignored.
SelectorSpec& SelectorSpec::Args(std::initializer_list<uint32_t> widths) {
    usesArgs = true;
    std::size_t k = 0;
    for (uint32_t width : widths) {
        if (k < argWidths.size()) argWidths[k++] = width;
    }
    return *this;
}

SelectorSpec& SelectorSpec::Answer(int32_t result) {
    ScriptedAnswer answer;
    answer.result = result;
    defaultAnswer = std::move(answer);
    return *this;
}

void AddNote(std::string note) { TheState().notes.push_back(std::move(note)); }

// Even an empty text gets a one-byte block, so null can only mean a failed allocation. Whoever
// releases the block must match the allocator chosen by cHeap.
char* AllocateModuleText(const std::string& text, bool cHeap) {
    // One byte more, so that a caller that wants a C string finds a NUL.
    const std::size_t size = text.size() + 1;
    char* block = static_cast<char*>(cHeap ? std::malloc(size) : NewPtr(static_cast<uint32_t>(size)));
    if (!block) return nullptr;
    std::memcpy(block, text.data(), text.size());
    block[text.size()] = '\0';
    return block;
}

// The return value is 0 on all paths; the real answer is in block->result and the memory the block
// points to.
int32_t StandInModule::ModuleProcess(ModuleCallBlock* block) {
    if (!block) return 0;
    const StandInDefinition& definition = ThisStandIn();
    const SelectorSpec* spec = FindSpec(block->selector);
    const ModuleRequest request(block, spec ? spec->recordSize : 0);
    TheState().calls.push_back(Record(*block, spec, request));
    if (!spec) {
        if (definition.unlistedResult) block->result = *definition.unlistedResult;
        return 0;
    }
    // A script takes precedence over the module's own handler, so a test can override a single
    // selector.
    auto scripted = TheState().answers.find(block->selector);
    if (scripted != TheState().answers.end()) {
        const ScriptedAnswer answer = scripted->second;  // the answer may be replaced from inside a call
        Apply(*spec, answer, request);
    } else if (definition.handle && definition.handle(*spec, request)) {
        // the module answered itself
    } else if (spec->defaultAnswer) {
        Apply(*spec, *spec->defaultAnswer, request);
    } else {
        block->result = 0;
    }
    return 0;
}

ModuleCode StandInControl::Code() const { return ThisStandIn().code; }

// Returns a copy, which stays usable after ClearCalls.
std::vector<RecordedCall> StandInControl::Calls() const { return TheState().calls; }

std::vector<std::string> StandInControl::Notes() const { return TheState().notes; }

// Scripted answers are kept, so a test can clear the log between steps without scripting again.
void StandInControl::ClearCalls() {
    TheState().calls.clear();
    TheState().notes.clear();
}

bool StandInControl::SetAnswer(int32_t selector, const ScriptedAnswer& answer) {
    const SelectorSpec* spec = FindSpec(selector);
    // A refused answer leaves the earlier one for this selector in force.
    if (!spec || !Valid(*spec, answer)) return false;
    TheState().answers[selector] = answer;
    return true;
}

// Selectors fall back to the module's handler or their defaults.
void StandInControl::ClearAnswers() { TheState().answers.clear(); }

void StandInStartupShutdown::Startup() { ResetAll(); }

void StandInStartupShutdown::Shutdown() { ResetAll(); }

}  // namespace standin
