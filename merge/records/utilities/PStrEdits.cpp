/*
 * Edits length-prefixed strings in place and manages lists of them packed end to end in one
 * handle. The edits cut a result that would exceed the maximum length instead of failing. The list
 * functions keep no index: each call walks the block again to find where the entries start, so
 * offsets are valid only until the handle is resized.
 */
#include "records/utilities/PStrEdits.h"

#include <cstring>
#include <vector>

#include "memory/Handles.h"

namespace {

void Set(uint8_t* target, const uint8_t* bytes, int32_t length) {
    if (length > kPStrMaxLength) length = kPStrMaxLength;
    // The bytes may come from inside the target itself, as when a prefix is removed, so the copy
    // must allow overlap.
    std::memmove(target + 1, bytes, static_cast<std::size_t>(length));
    target[0] = static_cast<uint8_t>(length);
}

bool StartsWith(const uint8_t* target, const uint8_t* operand) {
    // The length test comes first and keeps the comparison within the target; an empty operand
    // matches any target.
    return operand[0] <= target[0] && std::memcmp(target + 1, operand + 1, operand[0]) == 0;
}

bool EndsWith(const uint8_t* target, const uint8_t* operand) {
    return operand[0] <= target[0] &&
           std::memcmp(target + 1 + target[0] - operand[0], operand + 1, operand[0]) == 0;
}

// The strings of a list's block: offsets of their length bytes.
std::vector<int32_t> Entries(PStrList list) {
    std::vector<int32_t> offsets;
    if (!list || !*list) return offsets;
    const int32_t size = GetHandleSize(list);
    const auto* bytes = reinterpret_cast<const uint8_t*>(*list);
    // Each step skips a length byte and its text: the bytes 2 a b 0 1 c give offsets 0, 3 and 4,
    // the middle one an empty entry. The walk stops at an entry that would run past the block.
    for (int32_t at = 0; at < size && at + 1 + bytes[at] <= size; at += 1 + bytes[at]) offsets.push_back(at);
    return offsets;
}

}  // namespace

// The operand must not be null even for the two case changes, which do not use it. An operation
// without a case of its own replaces the target by the operand.
void EditPStrByRule(int16_t operation, const uint8_t* operand, uint8_t* target) {
    if (!operand || !target) return;
    uint8_t result[256];
    switch (operation) {
        // Puts the operand in front. It is kept whole and the target's tail is cut; the result is
        // built aside because the target's bytes have to move right.
        case 2: {
            std::memcpy(result + 1, operand + 1, operand[0]);
            int32_t length = operand[0];
            const int32_t room = kPStrMaxLength - length;
            const int32_t kept = target[0] < room ? target[0] : room;
            std::memcpy(result + 1 + length, target + 1, static_cast<std::size_t>(kept));
            Set(target, result + 1, length + kept);
            break;
        }
        case 3:
            if (StartsWith(target, operand)) Set(target, target + 1 + operand[0], target[0] - operand[0]);
            break;
        // Adds the operand at the end. Here the target is kept whole and the operand is cut to the
        // room left.
        case 4: {
            const int32_t room = kPStrMaxLength - target[0];
            const int32_t added = operand[0] < room ? operand[0] : room;
            std::memcpy(target + 1 + target[0], operand + 1, static_cast<std::size_t>(added));
            target[0] = static_cast<uint8_t>(target[0] + added);
            break;
        }
        case 5:
            if (EndsWith(target, operand)) target[0] = static_cast<uint8_t>(target[0] - operand[0]);
            break;
        // The operand is a set of bytes, not a substring: "banana" with "an" leaves "b".
        case 6: {
            int32_t kept = 0;
            for (int32_t i = 1; i <= target[0]; ++i)
                if (!std::memchr(operand + 1, target[i], operand[0])) result[1 + kept++] = target[i];
            Set(target, result + 1, kept);
            break;
        }
        // Only the ASCII letters change, here and in the next case; accented platform bytes stay
        // as they are.
        case 7:
            for (int32_t i = 1; i <= target[0]; ++i)
                if (target[i] >= 'A' && target[i] <= 'Z') target[i] = static_cast<uint8_t>(target[i] + 32);
            break;
        case 8:
            for (int32_t i = 1; i <= target[0]; ++i)
                if (target[i] >= 'a' && target[i] <= 'z') target[i] = static_cast<uint8_t>(target[i] - 32);
            break;
        default:
            Set(target, operand + 1, operand[0]);
            break;
    }
}

void EditPStrByAction(int16_t action, const uint8_t* text, uint8_t* target) { EditPStrByRule(action, text, target); }

int32_t CountPStrListEntries(PStrList list) { return static_cast<int32_t>(Entries(list).size()); }

bool GetPStrListEntry(PStrList list, int32_t index, PStr255 text) {
    const std::vector<int32_t> offsets = Entries(list);
    if (!text || index < 0 || static_cast<std::size_t>(index) >= offsets.size()) return false;
    const auto* at = reinterpret_cast<const uint8_t*>(*list) + offsets[static_cast<std::size_t>(index)];
    // The length byte is copied along with the text. When the answer is false the caller's buffer
    // is not written.
    std::memcpy(text, at, static_cast<std::size_t>(at[0]) + 1);
    return true;
}

int32_t ReplacePStrListEntry(PStrList list, int32_t index, const uint8_t* text) {
    if (!list || !text || index < 0) return -1;
    const std::vector<int32_t> offsets = Entries(list);
    // The whole list is assembled aside before the handle is resized, because resizing may move
    // the block and would leave bytes and the offsets pointing at old memory.
    std::vector<uint8_t> rebuilt;
    const auto* bytes = *list ? reinterpret_cast<const uint8_t*>(*list) : nullptr;
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const uint8_t* entry = static_cast<int32_t>(i) == index ? text : bytes + offsets[i];
        rebuilt.insert(rebuilt.end(), entry, entry + 1 + entry[0]);
    }
    // An index past the end adds one entry, however far past it is: with 2 entries, index 9 stores
    // the text as entry 2 and the answer is 3.
    if (static_cast<std::size_t>(index) >= offsets.size()) rebuilt.insert(rebuilt.end(), text, text + 1 + text[0]);
    SetHandleSize(list, static_cast<int32_t>(rebuilt.size()));
    // The resize is judged by the size the handle really has afterwards, before anything is copied
    // into it.
    if (!rebuilt.empty() && (!*list || GetHandleSize(list) != static_cast<int32_t>(rebuilt.size()))) return -1;
    if (!rebuilt.empty()) std::memcpy(*list, rebuilt.data(), rebuilt.size());
    return static_cast<int32_t>(index < static_cast<int32_t>(offsets.size()) ? offsets.size() : offsets.size() + 1);
}
