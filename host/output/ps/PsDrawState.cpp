#include "PsDrawState.h"

namespace host::ps {

void PsDrawState::Reset() {
    current_ = Selections{};
    levels_.clear();
}

void PsDrawState::Forget() {
    // A written grestore still brings back what its gsave saved.
    current_ = Selections{};
}

void PsDrawState::Save() { levels_.push_back(Level{}); }

void PsDrawState::Flush(std::string* out) {
    // Only the innermost level: its grestore undoes the change, and a level
    // around it that was never written restores nothing else (what it holds
    // besides is selections, which are tracked).
    if (levels_.empty() || levels_.back().written) return;
    levels_.back().written = true;
    levels_.back().saved = current_;
    *out += "q\n";
}

bool PsDrawState::Restore() {
    // An unbalanced grestore is written as it comes (the page's restore
    // ends it all the same), and nothing is known after it.
    if (levels_.empty()) {
        current_ = Selections{};
        return true;
    }
    const Level level = std::move(levels_.back());
    levels_.pop_back();
    if (!level.written) return false;
    current_ = level.saved;
    return true;
}

bool PsDrawState::Select(std::string Selections::*which, std::string_view selection) {
    std::string& current = current_.*which;
    if (!current.empty() && current == selection) return false;
    current.assign(selection);
    return true;
}

}  // namespace host::ps
