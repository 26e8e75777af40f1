// The framework of the stand-in modules and fake receivers: a module
// interface that records and answers, its control, and a start-up service
// that clears both per session.
//
// A stand-in describes itself once (ThisStandIn, defined in its own source)
// and ends with DEFINE_STANDIN_PLUGIN("<file name>"), which registers the
// module (STANDIN_PREFIX + 1), its control (+ 0x20) and the start-up service
// (+ 0x21). Its resources (written by corvane_standin) put the module and the
// control on the session under the module's ID and ControlIID of it.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "CPMUnknown.h"
#include "IStartupShutdownService.h"
#include "PlugInRegistration.h"
#include "StandInControl.h"
#include "bus/IModuleInterface.h"
#include "bus/ModuleRequest.h"

namespace standin {

struct PointerSpec {
    uint32_t offset;  // where the record holds the pointer
    uint32_t width;   // how many bytes the module reads or writes behind it
};

// What one selector carries, as the module reads it.
struct SelectorSpec {
    int32_t selector = 0;
    uint32_t recordSize = 0;  // 0: no first record is read
    bool usesArgs = false;
    std::array<uint32_t, kModuleArgCount> argWidths{};  // bytes behind ak
    std::vector<PointerSpec> recordPointers;
    uint32_t int32ListArg = 0;  // ak is a list of int32 the module fills (0: none)
    std::optional<ScriptedAnswer> defaultAnswer;  // none: result 0

    SelectorSpec() = default;
    explicit SelectorSpec(int32_t sel) : selector(sel) {}
    SelectorSpec& Record(uint32_t size) { return recordSize = size, *this; }
    // Uses the argument record; ak read `width` bytes deep, in order from a1.
    SelectorSpec& Args(std::initializer_list<uint32_t> widths = {});
    SelectorSpec& Behind(uint32_t offset, uint32_t width) { return recordPointers.push_back({offset, width}), *this; }
    SelectorSpec& Int32List(uint32_t k) { return int32ListArg = k, *this; }
    SelectorSpec& Answer(int32_t result);
    SelectorSpec& Answer(ScriptedAnswer answer) { return defaultAnswer = std::move(answer), *this; }
};

struct StandInDefinition {
    ModuleCode code = 0;
    std::vector<SelectorSpec> selectors;
    // What a selector the module does not know answers; none leaves the
    // block untouched.
    std::optional<int32_t> unlistedResult;
    // A module of its own: answers a known selector that has no scripted
    // answer; false falls back to the selector's default.
    bool (*handle)(const SelectorSpec& spec, const ModuleRequest& request) = nullptr;
    // Drops the module's own state (connections, ...); start and end of a session.
    void (*reset)() = nullptr;
    // Adds what the module reads beside the call to its recording (before
    // it answers).
    void (*annotate)(const SelectorSpec& spec, const ModuleRequest& request, RecordedCall* call) = nullptr;
};

// Defined by each stand-in.
const StandInDefinition& ThisStandIn();

// Adds a line to what the control's Notes() answers.
void AddNote(std::string note);
// A block for a text the module hands back, from the session memory service
// (or malloc), holding the bytes; null when out of memory.
char* AllocateModuleText(const std::string& text, bool cHeap = false);

class StandInModule : public CPMUnknown<IModuleInterface> {
public:
    using CPMUnknown::CPMUnknown;
    int32_t ModuleProcess(ModuleCallBlock* block) override;
};

class StandInControl : public CPMUnknown<IStandInControl> {
public:
    using CPMUnknown::CPMUnknown;
    ModuleCode Code() const override;
    std::vector<RecordedCall> Calls() const override;
    std::vector<std::string> Notes() const override;
    void ClearCalls() override;
    bool SetAnswer(int32_t selector, const ScriptedAnswer& answer) override;
    void ClearAnswers() override;
};

class StandInStartupShutdown : public CPMUnknown<IStartupShutdownService> {
public:
    using CPMUnknown::CPMUnknown;
    void Startup() override;
    void Shutdown() override;
};

}  // namespace standin

#define STANDIN_REGISTER(Class, implID, flag)                                                              \
    [[maybe_unused]] static const bool flag = ::plugin_registration::AddNode(                              \
        {ImplementationID{implID}, #Class, &::plugin_registration::Create<Class>,                          \
         &::plugin_registration::Destroy<Class>, &::plugin_registration::Size<Class>, nullptr})

#define DEFINE_STANDIN_PLUGIN(nameText)                                                                    \
    STANDIN_REGISTER(::standin::StandInModule, STANDIN_PREFIX + 0x01, kStandInModuleRegistered);           \
    STANDIN_REGISTER(::standin::StandInControl, STANDIN_PREFIX + 0x20, kStandInControlRegistered);         \
    STANDIN_REGISTER(::standin::StandInStartupShutdown, STANDIN_PREFIX + 0x21, kStandInStartupRegistered); \
    DEFINE_PLUGIN(nameText, STANDIN_PREFIX)
