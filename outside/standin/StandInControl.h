// IStandInControl: the test side of a stand-in outside module or a fake
// receiver, on the host session beside its module interface.
//
// A stand-in records every call it receives: the selector, the preset it
// found, the bytes of the first record (as many as the selector defines, no
// more), the argument record, and the bytes behind the pointers the
// selector reads (each as wide as its variable). It answers with scripted
// answers, or with its own defaults. Its recordings and scripts are cleared
// at every start-up and shutdown of the host, so one session never sees
// another's.
//
// The control's interface ID is the module's interface ID plus 0x7D000000
// (ControlIID). The interface is for tests and demo scripts only; nothing of
// the product queries it.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "IPMUnknown.h"
#include "bus/ModuleArgsRecord.h"
#include "bus/ModuleCode.h"

namespace standin {

constexpr PMIID ControlIID(PMIID moduleIID) noexcept { return PMIID{0x7D000000u | moduleIID.Get()}; }

struct RecordedCall {
    int32_t selector = 0;
    int32_t preset = 0;
    bool recordGiven = false;     // the first record pointer was not null
    std::vector<uint8_t> record;  // its bytes, as many as the selector defines
    bool argsGiven = false;       // the argument record pointer was not null
    std::vector<uint8_t> args;    // its 2,440 bytes, when the selector uses one
    // Bytes behind pointers the first record holds, by the pointer's offset.
    std::map<uint32_t, std::vector<uint8_t>> behindRecord;
    // Bytes behind a1..a26 (index k - 1), as wide as the selector reads them.
    std::array<std::vector<uint8_t>, kModuleArgCount> behindArg;
    // What the module read beside the call (the script module: the script
    // arguments it found in the host's store), in order.
    std::vector<std::pair<std::string, std::string>> namedValues;

    // A field of the first record; a zero value when it lies beyond it.
    template <class T>
    T RecordField(std::size_t offset) const {
        T value{};
        if (offset <= record.size() && sizeof(T) <= record.size() - offset)
            std::memcpy(&value, record.data() + offset, sizeof(T));
        return value;
    }
    // The pointer value of ak, null without an argument record.
    const void* Arg(int k) const {
        const void* pointer = nullptr;
        const std::size_t offset = ModuleArgOffset(k);
        if (k >= 1 && k <= kModuleArgCount && args.size() >= offset + sizeof pointer)
            std::memcpy(&pointer, args.data() + offset, sizeof pointer);
        return pointer;
    }
    template <class T>
    T BehindArg(int k) const {
        T value{};
        if (k >= 1 && k <= kModuleArgCount && behindArg[k - 1].size() >= sizeof(T))
            std::memcpy(&value, behindArg[k - 1].data(), sizeof(T));
        return value;
    }
    template <class T>
    T BehindRecord(uint32_t offset) const {
        T value{};
        auto it = behindRecord.find(offset);
        if (it != behindRecord.end() && it->second.size() >= sizeof(T)) std::memcpy(&value, it->second.data(), sizeof(T));
        return value;
    }
};

// Where a scripted write goes.
enum class Target : uint8_t {
    kRecord,        // the first record, at an offset
    kArgs,          // the argument record, at an offset
    kBehindArg,     // the variable behind ak (index = k)
    kBehindRecord,  // the variable behind the pointer at record offset `index`
};

struct ScriptedWrite {
    Target target = Target::kRecord;
    uint32_t index = 0;
    uint32_t offset = 0;
    std::vector<uint8_t> bytes;
};

template <class T>
ScriptedWrite Write(Target target, uint32_t index, uint32_t offset, const T& value) {
    ScriptedWrite write{target, index, offset, std::vector<uint8_t>(sizeof(T))};
    std::memcpy(write.bytes.data(), &value, sizeof(T));
    return write;
}

// A text the module allocates and hands back: its pointer is written behind
// ak or behind a record pointer, its 32-bit length likewise when asked.
struct ScriptedText {
    Target pointerTarget = Target::kBehindArg;
    uint32_t pointerIndex = 0;
    std::optional<Target> lengthTarget;
    uint32_t lengthIndex = 0;
    bool cHeap = false;  // allocated with malloc (the caller frees with free)
    std::string text;
};

// Values the module appends to the sender's list of int32 (a K2Vector)
// behind ak; only where the selector takes such a list there.
struct ScriptedList {
    uint32_t argIndex = 0;
    std::vector<int32_t> values;
};

struct ScriptedAnswer {
    std::optional<int32_t> result;  // none: leave the result as found
    std::vector<ScriptedWrite> writes;
    std::vector<ScriptedText> texts;
    std::vector<ScriptedList> lists;
};

// Result `result` with the int16 `status` at byte 0 of the first record.
inline ScriptedAnswer AnswerStatus(int32_t result, int16_t status) {
    ScriptedAnswer answer;
    answer.result = result;
    answer.writes.push_back(Write(Target::kRecord, 0, 0, status));
    return answer;
}

class IStandInControl : public IPMUnknown {
public:
    virtual ModuleCode Code() const = 0;
    virtual std::vector<RecordedCall> Calls() const = 0;
    // What the module noted beyond the wire (statements it ran, URLs it asked).
    virtual std::vector<std::string> Notes() const = 0;
    virtual void ClearCalls() = 0;
    // Replaces the answer to `selector`; false (and nothing kept) when the
    // selector is unknown to the module or a write would reach beyond what
    // the selector defines.
    virtual bool SetAnswer(int32_t selector, const ScriptedAnswer& answer) = 0;
    virtual void ClearAnswers() = 0;
};

}  // namespace standin
