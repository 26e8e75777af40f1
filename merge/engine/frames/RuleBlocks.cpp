#include "engine/frames/RuleBlocks.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// The pair the leases share; freed with the process.
struct KeptRuleBlocks {
    RuleBlockLease::Pair pair;
    std::unique_ptr<uint8_t[]> results, actions;
};

KeptRuleBlocks& Kept() {
    static KeptRuleBlocks kept;
    return kept;
}

int32_t rulePairsMade = 0;

// The bytes a box rule's answer wrote: its count and that many entries.
int32_t WrittenExtent(const uint8_t* results) {
    int16_t count = 0;
    std::memcpy(&count, results, sizeof count);
    return 2 + std::clamp<int32_t>(count, 0, 33) * 2054;
}

}  // namespace

int32_t RuleBlocksMade() { return rulePairsMade; }

bool RuleBlockLease::Take() {
    if (pair_) return pair_->results != nullptr;
    KeptRuleBlocks& kept = Kept();
    Pair* pair = kept.pair.leased ? &own_ : &kept.pair;
    if (!pair->results) {
        auto* results = new (std::nothrow) uint8_t[kRuleBlockSize]();
        auto* actions = new (std::nothrow) uint8_t[kRuleBlockSize]();
        if (!results || !actions) {
            delete[] results;
            delete[] actions;
            return false;
        }
        pair->results = results;
        pair->actions = actions;
        if (pair == &kept.pair) {
            kept.results.reset(results);
            kept.actions.reset(actions);
        }
        ++rulePairsMade;
    }
    pair->leased = true;
    pair_ = pair;
    return true;
}

RuleBlockLease::~RuleBlockLease() {
    if (!pair_) return;
    pair_->leased = false;
    if (pair_ == &own_) {
        delete[] own_.results;
        delete[] own_.actions;
    }
}

uint8_t* RuleBlockLease::Results() {
    if (!Take()) return nullptr;
    // An answer writes its count and that many entries: those bytes are
    // all there is to clear for the block to be as a fresh one.
    std::memset(pair_->results, 0, static_cast<std::size_t>(WrittenExtent(pair_->results)));
    return pair_->results;
}

uint8_t* RuleBlockLease::Actions() { return Take() ? pair_->actions : nullptr; }
