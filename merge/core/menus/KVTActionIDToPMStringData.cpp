// The Options menu's action table (implementation 0x1B9B25).
#include <vector>

#include "CPMUnknown.h"
#include "InterfacePtr.h"
#include "PlugInRegistration.h"
#include "core/menus/IKVTActionIDToPMStringData.h"

namespace {

// Keeps the entries in one vector searched from the front. An action occurs at most once, because
// AddEntry alone inserts and looks the action up first.
class KVTActionIDToPMStringData : public CPMUnknown<IKVTActionIDToPMStringData> {
public:
    using CPMUnknown::CPMUnknown;

    int32_t GetCount() const override { return static_cast<int32_t>(entries_.size()); }

    int16_t GetEntry(ActionID action, PMString* first, PMString* second) const override {
        const int32_t index = FindEntry(action);
        if (index < 0) return 0;
        const Entry& entry = entries_[static_cast<std::size_t>(index)];
        // Either text pointer may be null when the caller wants only the other text or only the
        // answer.
        if (first) *first = entry.first;
        if (second) *second = entry.second;
        return 1;
    }

    void RemoveEntry(ActionID action) override {
        const int32_t index = FindEntry(action);
        // Erasing moves the later entries down by one, so an index taken earlier from FindEntry
        // goes stale. A walk that removes through GetNthID has to run from the last index down to
        // 0, or it skips entries.
        if (index >= 0) entries_.erase(entries_.begin() + index);
    }

    void AddEntry(ActionID action, const PMString& first, const PMString& second) override {
        // New texts for an action need RemoveEntry first, and the entry then goes to the end of
        // the table.
        if (FindEntry(action) >= 0) return;
        // The table grows by half, starting at eight entries: a rebuild adds
        // a few dozen at most.
        if (entries_.size() == entries_.capacity())
            entries_.reserve(entries_.empty() ? 8 : entries_.capacity() + entries_.capacity() / 2);
        entries_.push_back(Entry{action, first, second});
    }

    // The answer runs opposite to GetEntry's: 0 is success here.
    int16_t GetLastID(ActionID* action) const override {
        if (entries_.empty()) return 1;
        if (action) *action = entries_.back().action;
        return 0;
    }

    // Gives the entry's position, or -1, which GetEntry, RemoveEntry and AddEntry test for by
    // sign.
    int32_t FindEntry(ActionID action) const override {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].action == action) return static_cast<int32_t>(i);
        return -1;
    }

    ActionID GetNthID(int32_t index) const override {
        if (index < 0 || index >= GetCount()) return ActionID{0};
        return entries_[static_cast<std::size_t>(index)].action;
    }

private:
    struct Entry {
        ActionID action;
        PMString first;
        PMString second;
    };
    std::vector<Entry> entries_;
};

REGISTER_IMPLEMENTATION(KVTActionIDToPMStringData, 0x1B9B25);

}  // namespace

int16_t GetOptionsMenuEntry(IPMUnknown* component, ActionID action, PMString* script, PMString* name) {
    InterfacePtr<IKVTActionIDToPMStringData> table(component, IID_IKVTACTIONIDTOPMSTRINGDATA);
    return table ? table->GetEntry(action, script, name) : 0;
}
