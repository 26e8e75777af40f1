/*
 * Lets a driver step through the job's problem log by position, optionally for one kind only. Log
 * entries hold just a kind and an index; the details are fetched from the merge state's list for
 * that kind. The reading place is kept in the merge state between calls, so asking for positions
 * 0, 1, 2 and so on reads the log once, while going back or changing the filter starts again from
 * the top.
 */
#include "engine/bus/in/queries/status/JobProblemReader.h"

#include <cstring>
#include <string>

#include "PMString.h"
#include "UIDRef.h"
#include "engine/state/VNCVMergeState.h"
#include "memory/Pointers.h"
#include "strings/PStr255.h"

namespace {

constexpr int16_t kOutOfMemory = -6007;

void PutName(unsigned char* out, const PMString& text) {
    if (!out) return;
    const std::string bytes = text.GetPlatformString();
    const std::size_t n = bytes.size() < 255 ? bytes.size() : 255;
    out[0] = static_cast<unsigned char>(n);
    std::memcpy(out + 1, bytes.data(), n);
}

// A C string copy in pointer memory; false when memory fails.
bool PutCopy(char** out, const PMString& text) {
    if (!out) return true;
    const std::string bytes = text.GetPlatformString();
    char* block = static_cast<char*>(NewPtr(static_cast<uint32_t>(bytes.size() + 1)));
    *out = block;
    if (!block) return false;
    std::memcpy(block, bytes.data(), bytes.size());
    block[bytes.size()] = '\0';
    return true;
}

// The sign is tested before the cast, since -1 as std::size_t would be a huge number.
template <class List>
bool Valid(const List& list, int32_t index) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

// Expects the outputs to be emptied already, since it writes only those its kind has. An index
// outside its list is answered like the end of the log.
int16_t Answer(const MergeBusCall& call, const ProblemLogPair& pair) {
    const VNCVMergeState& s = MergeState;
    auto* value = call.ArgAs<int32_t>(4);
    auto* name = call.ArgAs<unsigned char>(5);
    auto* item = call.ArgAs<UIDRef>(6);
    auto* text = call.ArgAs<char*>(7);
    switch (pair.kind) {
        case 1: {
            if (!Valid(s.missingFonts, pair.index)) return kNoMoreJobProblems;
            const VNCVTextProblem& font = s.missingFonts[static_cast<std::size_t>(pair.index)];
            PutName(name, font.name);
            if (!PutCopy(text, font.name)) return kOutOfMemory;
            break;
        }
        case 2:
        case 3: {
            const auto& list = pair.kind == 2 ? s.oversetBoxes : s.missingPictures;
            if (!Valid(list, pair.index)) return kNoMoreJobProblems;
            const VNCVItemProblem& problem = list[static_cast<std::size_t>(pair.index)];
            if (value) *value = problem.code;
            PutName(name, problem.name);
            if (item) *item = problem.item;
            // Only kind 3 has a detail text; for kind 2 the text output stays null.
            if (pair.kind == 3 && !PutCopy(text, problem.detail)) return kOutOfMemory;
            break;
        }
        case 4: {
            // A warning's text is the whole message, in UTF-8: a7 gets it
            // as it stands, a5 its first 255 bytes.
            if (!Valid(s.jobWarnings, pair.index)) return kNoMoreJobProblems;
            const std::string& warning = s.jobWarnings[static_cast<std::size_t>(pair.index)];
            if (name) {
                const std::size_t n = warning.size() < 255 ? warning.size() : 255;
                name[0] = static_cast<unsigned char>(n);
                std::memcpy(name + 1, warning.data(), n);
            }
            if (text) {
                *text = static_cast<char*>(NewPtr(static_cast<uint32_t>(warning.size() + 1)));
                if (!*text) return kOutOfMemory;
                std::memcpy(*text, warning.c_str(), warning.size() + 1);
            }
            break;
        }
        default:
            return kNoMoreJobProblems;
    }
    // Written last, so the kind stays 0 when the index is bad or a text copy fails.
    if (auto* kind = call.ArgAs<int32_t>(3)) *kind = pair.kind;
    return 0;
}

}  // namespace

int16_t GetNextJobProblem(const MergeBusCall& call) {
    const int32_t* position = call.ArgAs<const int32_t>(1);
    const int32_t* filter = call.ArgAs<const int32_t>(2);
    if (!position || !filter) return 1;
    // The outputs are emptied before the search, so they hold no values of an earlier problem when
    // the log has run out.
    if (auto* kind = call.ArgAs<int32_t>(3)) *kind = 0;
    if (auto* value = call.ArgAs<int32_t>(4)) *value = -1;
    if (auto* name = call.ArgAs<unsigned char>(5)) name[0] = 0;
    if (auto* item = call.ArgAs<UIDRef>(6)) *item = UIDRef();
    if (auto* text = call.ArgAs<char*>(7)) *text = nullptr;

    VNCVMergeState& s = MergeState;
    int32_t& read = s.problemLogReadA;
    int32_t& matches = s.problemLogReadB;
    // problemLogCursor holds the filter of the last call, and matches is the position that comes
    // next. A smaller position lies behind the reading place and can only be found from the start.
    if (*filter != s.problemLogCursor || *position < matches) {
        s.problemLogCursor = *filter;
        read = 0;
        matches = 0;
    }
    while (s.problemLog && read >= 0 && read < s.problemLogCount) {
        // The reading place moves on before the filter is tested, so skipped entries are not read
        // again.
        const ProblemLogPair pair = s.problemLog[read++];
        if (*filter != 0 && *filter != pair.kind) continue;
        // With filter 2 and logged kinds 1, 2, 3, 2, position 0 stops at the second entry and
        // leaves read at 2 and matches at 1. Position 1 then goes on from the third entry and
        // stops at the fourth. Asking for position 1 once more restarts, as matches is now 2.
        if (matches++ == *position) return Answer(call, pair);
    }
    return kNoMoreJobProblems;
}
