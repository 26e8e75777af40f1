/*
 * Collects the problems a merge finds in separate lists of the shared merge state and gives them
 * back as entries, counts or words. Missing pictures, overset boxes and job warnings are also
 * logged as (kind, index) pairs: the kind picks the list, the index is the position in it.
 * DescribeRecordProblems walks that log to tell the problems in the order found. As the log holds
 * positions and not entries, emptying one of these lists without the log leaves pairs that point
 * at nothing or, later, at a different entry.
 */
#include "engine/state/ProblemLists.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "HostConstants.h"
#include "IDataBase.h"
#include "docops/items/FramesAndStories.h"
#include "engine/bus/out/OutsideModuleCalls.h"
#include "engine/state/VNCVMergeState.h"
#include "engine/state/records/RecordLookups.h"
#include "memory/Pointers.h"
#include "strings/PMStringConversions.h"

namespace {

constexpr std::size_t kMaxText = 255;

// The view borrows the caller's bytes, so they must outlive it; null gives an empty view whatever
// the length.
std::string_view Bounded(const void* bytes, std::size_t length) {
    if (!bytes) return {};
    return std::string_view(static_cast<const char*>(bytes), std::min(length, kMaxText));
}

PMString FromPStrUTF8(const unsigned char* text) {
    PMString result;
    if (text) SetPMStringFromUTF8(result, Bounded(text + 1, text[0]));
    // The text is data, not a string key, so it must not be looked up for translation.
    result.SetTranslatable(false);
    return result;
}

PMString FromPlatform(std::string_view bytes) {
    PMString result;
    result.SetPlatformString(bytes);
    result.SetTranslatable(false);
    return result;
}

PMString FromPStrPlatform(const unsigned char* text) {
    return FromPlatform(text ? Bounded(text + 1, text[0]) : std::string_view{});
}

// The name the script module keeps for the item; empty when it is absent.
PMString ScriptItemName(const UIDRef& item) {
    PStr255 name{};
    void* data = nullptr;
    uint8_t flag = 0;
    int32_t first = 0, second = 0, third = 0;
    UIDRef ref = item;
    const int16_t status = ReadScriptItemEntry(&ref, name, &data, &flag, &first, &second, &third);
    // Freed before the status is looked at, so a block handed out by a failing call is released
    // too.
    if (data) DisposePtr(data);
    if (status != 0) return PMString();
    return FromPStrUTF8(name);
}

// A story without a valid first frame keeps its own reference, as does an item that is no text
// story.
UIDRef FrameOfItem(const UIDRef& item) {
    IDataBase* db = item.GetDataBase();
    if (db && item.GetUID().IsValid() && db->GetClass(item.GetUID()) == kTextStoryBoss) {
        const UIDRef frame = GetFirstFrameOfStory(item);
        if (frame.GetUID().IsValid()) return frame;
    }
    return item;
}

// The shared builder of both item lists.
int32_t AddItemProblem(std::vector<VNCVItemProblem>& list, const UIDRef& item, int32_t code, const void* text,
                       int32_t textLength) {
    VNCVItemProblem entry;
    entry.item = FrameOfItem(item);
    // Asked for the frame found above, not for the story the caller may have passed.
    entry.name = ScriptItemName(entry.item);
    entry.code = code;
    entry.detail = FromPlatform(textLength > 0 ? Bounded(text, static_cast<std::size_t>(textLength)) : "");
    list.push_back(std::move(entry));
    // The index, from 0, is what the callers enter in the log.
    return static_cast<int32_t>(list.size()) - 1;
}

// Cuts at 255 bytes because the first byte of `out` holds the length.
void CopyOut(const PMString& text, bool utf8, PStr255 out) {
    if (!out) return;
    const std::string bytes = utf8 ? text.GetUTF8String() : text.GetPlatformString();
    const std::size_t n = std::min(bytes.size(), kMaxText);
    out[0] = static_cast<unsigned char>(n);
    std::memcpy(out + 1, bytes.data(), n);
}

// The return value is a status, 1 in every case; the size goes out through `count`.
int16_t Count(const std::vector<VNCVTextProblem>& list, int32_t* count) {
    if (count) *count = static_cast<int32_t>(list.size());
    return 1;
}

}  // namespace

int16_t ClearMissingFonts() { return MergeState.missingFonts.clear(), 1; }
int16_t ClearLinkedFileProblems() { return MergeState.linkedFileProblems.clear(), 1; }
int16_t ClearOversetTextFrames() { return MergeState.oversetTextFrames.clear(), 1; }
int16_t ClearMissingGraphicFonts() { return MergeState.missingGraphicFonts.clear(), 1; }

void ResetItemCheckCounts() { MergeState.checkedItemCount = MergeState.linkedItemCount = 0; }

void GetItemCheckCounts(int32_t* total, int32_t* linked) {
    if (total) *total = MergeState.checkedItemCount;
    if (linked) *linked = MergeState.linkedItemCount;
}

int16_t AddLinkedFileProblem(const unsigned char* name, const unsigned char* detail, int32_t valueA, int32_t valueB) {
    MergeState.linkedFileProblems.push_back({FromPStrUTF8(name), FromPStrPlatform(detail), valueA, valueB});
    return 1;
}

int16_t AddMissingGraphicFont(const unsigned char* name, const unsigned char* detail, int32_t valueA, int32_t valueB) {
    MergeState.missingGraphicFonts.push_back({FromPStrUTF8(name), FromPStrPlatform(detail), valueA, valueB});
    return 1;
}

int16_t AddOversetTextFrame(const unsigned char* detail) {
    // The key is translated here, during construction. Turning translation off afterwards keeps
    // the finished message from being taken for a key again.
    PMString name("0x1B9B00kVNCVCheckRsrcsTextFrameMessageStringKey", PMString::kTranslateDuringCall);
    name.SetTranslatable(false);
    MergeState.oversetTextFrames.push_back({name, FromPStrPlatform(detail), 0, 0});
    return 1;
}

int16_t AddMissingPicture(const UIDRef& item, int32_t code, const void* text, int32_t textLength) {
    // The entry is in the list before it is logged, as its index is needed; an answer of 0 means
    // the log could not grow.
    return LogProblem(3, AddItemProblem(MergeState.missingPictures, item, code, text, textLength));
}

int16_t AddOversetBox(const UIDRef& item, int32_t code) {
    // The database is checked first because it is what tells whether the UID still exists.
    if (!item.GetDataBase() || !item.GetUID().IsValid() || !item.GetDataBase()->IsValidUID(item.GetUID())) return 0;
    return LogProblem(2, AddItemProblem(MergeState.oversetBoxes, item, code, nullptr, 0));
}

std::string DescribeRecordProblems(int32_t first, int32_t last) {
    const VNCVMergeState& s = MergeState;
    // In the order found; those without a name are counted together at the
    // place of the first ("2 overset text boxes").
    struct Problem {
        const char* one;
        const char* many;
        std::string name;
        int32_t count;
    };
    std::vector<Problem> found;
    // An unnamed problem raises the count of the unnamed entry of its kind, if there is one. Named
    // ones are not merged, so the same picture missing twice is listed twice. Kinds are matched by
    // the address of `one`, not by its characters.
    const auto add = [&](const char* one, const char* many, const std::string& name) {
        if (name.empty())
            for (Problem& p : found)
                if (p.one == one && p.name.empty()) return void(++p.count);
        found.push_back({one, many, name, 1});
    };
    // A problem whose record is 0 or less is left out even when `first` is 0 or below.
    const auto inRange = [&](const VNCVItemProblem& p) { return p.record > 0 && p.record >= first && p.record <= last; };
    // The log pointer is null until the first LogProblem or ClearProblemLog, and then nothing is
    // found.
    for (int32_t i = 0; s.problemLog && i < s.problemLogCount; ++i) {
        const ProblemLogPair& pair = s.problemLog[i];
        if (pair.index < 0) continue;
        const auto at = static_cast<std::size_t>(pair.index);
        // Other kinds, such as the job warnings of kind 4, match neither branch. The index is
        // checked against the list, which may have been emptied since the pair was logged.
        if (pair.kind == 2 && at < s.oversetBoxes.size() && inRange(s.oversetBoxes[at])) {
            add("overset text box", "overset text boxes", s.oversetBoxes[at].name.GetUTF8String());
        } else if (pair.kind == 3 && at < s.missingPictures.size() && inRange(s.missingPictures[at])) {
            const VNCVItemProblem& p = s.missingPictures[at];
            const std::string path = p.detail.GetUTF8String();
            // Takes what follows the last slash, backslash or colon, so "art/2/none.png" gives
            // "none.png". A path that ends in a separator gives an empty name and is counted with
            // the unnamed ones.
            const std::size_t slash = path.find_last_of("/\\:");
            const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
            if (p.code == kPictureDamaged)
                add("damaged picture", "damaged pictures", file);
            else
                add("missing picture", "missing pictures", file);
        }
    }
    // One named picture followed by two unnamed boxes reads "missing picture none.png, 2 overset
    // text boxes".
    std::string text;
    for (const Problem& p : found) {
        if (!text.empty()) text += ", ";
        if (!p.name.empty())
            text += std::string(p.one) + " " + p.name;
        else
            text += p.count == 1 ? std::string(p.one) : std::to_string(p.count) + " " + p.many;
    }
    return text;
}

int16_t LogProblem(int32_t kind, int32_t index) {
    VNCVMergeState& s = MergeState;
    // The first pairs go into the room inside the merge state; a block is allocated when a fifth
    // pair comes.
    if (!s.problemLog) {
        s.problemLog = s.problemLogRoom;
        s.problemLogCapacity = 4;
        s.problemLogCount = 0;
    }
    while (s.problemLogCount >= s.problemLogCapacity) {
        // From 4 the room grows to 6, 9, 13, 19. Below 4 it jumps to 8, because whole-number
        // division would keep a room of 1 at 1 and the loop would not end.
        const int32_t capacity = s.problemLogCapacity < 4 ? 8 : s.problemLogCapacity * 3 / 2;
        auto* grown = static_cast<ProblemLogPair*>(NewPtr(static_cast<uint32_t>(capacity) * sizeof(ProblemLogPair)));
        // The old log and its count are still whole here; just the new pair is lost.
        if (!grown) return 0;
        std::memcpy(grown, s.problemLog, static_cast<std::size_t>(s.problemLogCount) * sizeof(ProblemLogPair));
        // The built-in room did not come from NewPtr, so it must not go to DisposePtr.
        if (s.problemLog != s.problemLogRoom) DisposePtr(s.problemLog);
        s.problemLog = grown;
        s.problemLogCapacity = capacity;
    }
    s.problemLog[s.problemLogCount++] = {kind, index};
    return 1;
}

int16_t AddJobWarning(const std::string& text) {
    std::vector<std::string>& warnings = MergeState.jobWarnings;
    if (text.empty() || std::find(warnings.begin(), warnings.end(), text) != warnings.end()) return 0;
    warnings.push_back(text);
    // The log's answer is not passed on: 1 means the warning is in the list, logged or not.
    LogProblem(4, static_cast<int32_t>(warnings.size()) - 1);
    return 1;
}

// Goes back to the built-in room, so logging can go on at once. The problem lists keep their
// entries.
void ClearProblemLog() {
    VNCVMergeState& s = MergeState;
    if (s.problemLog && s.problemLog != s.problemLogRoom) DisposePtr(s.problemLog);
    s.problemLog = s.problemLogRoom;
    s.problemLogCapacity = 4;
    s.problemLogCount = 0;
}

int16_t CountLinkedFileProblems(int32_t* count) { return Count(MergeState.linkedFileProblems, count); }
int16_t CountOversetTextFrames(int32_t* count) { return Count(MergeState.oversetTextFrames, count); }
int16_t CountMissingGraphicFonts(int32_t* count) { return Count(MergeState.missingGraphicFonts, count); }

int16_t GetLinkedFileProblem(int32_t index, PStr255 name, PStr255 detail, int32_t* valueA, int32_t* valueB) {
    const std::vector<VNCVTextProblem>& list = MergeState.linkedFileProblems;
    // An index out of range leaves the outputs untouched.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return 0;
    const VNCVTextProblem& entry = list[static_cast<std::size_t>(index)];
    // The name goes out as UTF-8 and the detail in the platform encoding, the same as
    // AddLinkedFileProblem took them in.
    CopyOut(entry.name, true, name);
    CopyOut(entry.detail, false, detail);
    if (valueA) *valueA = entry.valueA;
    if (valueB) *valueB = entry.valueB;
    return 1;
}
