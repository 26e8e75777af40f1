/*
 * Converts between comma-separated text and a handle of packed, length-prefixed names. Splitting
 * builds the packed form in a scratch block and resizes the caller's handle only after the whole
 * text has passed, so a refused name leaves the old list alone. Joining walks the packed bytes and
 * writes a single text, and the widget functions add reading or setting that text.
 */
#include "dialogs/NameLists.h"

#include <cstring>
#include <string>

#include "dialogs/WidgetValues.h"
#include "memory/MemErrorWord.h"
#include "memory/Pointers.h"
#include "strings/PStrClean.h"

namespace {

// For example, start 3 and end 70 give (70 << 16) | 3 = 4587523. Each position keeps only its low
// 16 bits.
int32_t NamePosition(uint32_t start, uint32_t end) {
    return static_cast<int32_t>(((end & 0xFFFFu) << 16) | (start & 0xFFFFu));
}

// Frees the work block however the split ends.
class WorkBlock {
public:
    explicit WorkBlock(uint32_t size) : data_(static_cast<unsigned char*>(NewPtr(size))) {}
    ~WorkBlock() { DisposePtr(data_); }
    // Not copyable: two owners would free the same block twice.
    WorkBlock(const WorkBlock&) = delete;
    WorkBlock& operator=(const WorkBlock&) = delete;
    unsigned char* data() const { return data_; }

private:
    unsigned char* data_;
};

}  // namespace

int32_t SplitPMStringToPStrList(const PMString& text, PStrList list) {
    if (!list) return -1;
    const std::string bytes = text.GetPlatformString();
    // At this bound length * 2 + 1 is 0x7FFFFFFF, so neither the block size nor the int32_t casts
    // below can overflow.
    if (bytes.size() > 0x3FFFFFFF) return -1;
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    // A name takes its bytes plus a length byte, so twice the text is always enough; the extra 1
    // keeps the size above zero for empty text.
    WorkBlock work(length * 2 + 1);
    if (!work.data()) return -1;
    uint32_t used = 0;
    uint32_t start = 0;
    PStr255 name = {0};
    // Goes one step past the text, so the last name is finished by the same code as one ended by a
    // comma.
    for (uint32_t i = 0; i <= length; ++i) {
        const bool atEnd = i == length;
        if (!atEnd && bytes[i] != ',') {
            // Tested before the append, because the one-byte length would wrap to 0 at the next
            // character.
            if (name[0] == kPStrMaxLength) return NamePosition(start, i);
            name[++name[0]] = static_cast<unsigned char>(bytes[i]);
            continue;
        }
        TrimPStr(name);
        // Measured after trimming, so blanks around a name do not count towards the 64.
        if (name[0] > kPStrListMaxName) return NamePosition(start, i);
        if (name[0] > 0) {
            // The length byte goes along with the name: " ab, ,c" packs as 2 a b 1 c, and used
            // ends at 5.
            std::memcpy(work.data() + used, name, name[0] + 1u);
            used += name[0] + 1u;
        }
        name[0] = 0;
        start = i + 1;
    }
    SetHandleSize(list, static_cast<int32_t>(used));
    if (MemError() != 0 || GetHandleSize(list) != static_cast<int32_t>(used)) return -1;
    // The handle is dereferenced only after the resize, which may have moved its block.
    if (used > 0) std::memcpy(*list, work.data(), used);
    return 0;
}

int32_t GetPStrListFromWidgetText(const IPanelControlData* panel, WidgetID id, PStrList list) {
    if (!list) return -1;
    return SplitPMStringToPStrList(GetWidgetText(panel, id), list);
}

int32_t SplitWidgetTextToPStrList(const IPanelControlData* panel, WidgetID id, PStrList list) {
    return GetPStrListFromWidgetText(panel, id, list);
}

int32_t SetWidgetTextFromPStrList(const IPanelControlData* panel, WidgetID id, PStrList list) {
    if (!list) return -1;
    const int32_t size = GetHandleSize(list);
    const unsigned char* data = reinterpret_cast<const unsigned char*>(*list);
    std::string joined;
    for (int32_t position = 0; data && position < size;) {
        const int32_t entry = data[position];
        // In a 4-byte block holding 2 a b 5, the second entry would end at 9, so the walk stops
        // with "ab".
        if (position + 1 + entry > size) break;
        // The blank after the comma is trimmed off again when the text is split.
        if (position > 0) joined += ", ";
        joined.append(reinterpret_cast<const char*>(data + position + 1), static_cast<size_t>(entry));
        position += 1 + entry;
    }
    PMString text;
    text.SetPlatformString(joined);
    text.SetTranslatable(false);
    SetWidgetText(panel, id, text);
    return 0;
}
