#include "engine/walk/RuleBlocks.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

using Blocks = std::vector<std::unique_ptr<uint8_t[]>>;

// Blocks given back, for the next lease, result blocks and action blocks
// apart (a result block must come back as a fresh one would be, which its
// count alone tells); freed with the process.
enum BlockKind { kResultBlocks, kActionBlocks };
Blocks& Kept(BlockKind kind) {
    static Blocks kept[2];
    return kept[kind];
}

int32_t ruleBlocksMade = 0;

uint8_t* TakeBlock(Blocks& kept) {
    if (!kept.empty()) {
        uint8_t* block = kept.back().release();
        kept.pop_back();
        return block;
    }
    auto* block = new (std::nothrow) uint8_t[kRuleBlockSize]();
    if (block) ++ruleBlocksMade;
    return block;
}

void GiveBack(Blocks& kept, uint8_t* block) {
    if (block) kept.emplace_back(block);
}

// The bytes an answer wrote: its count and that many entries.
std::size_t WrittenExtent(const uint8_t* block) {
    int16_t count = 0;
    std::memcpy(&count, block, sizeof count);
    return static_cast<std::size_t>(2 + std::clamp<int32_t>(count, 0, 33) * 2054);
}

}  // namespace

int32_t RuleBlocksMade() { return ruleBlocksMade; }

RuleBlockLease::~RuleBlockLease() {
    GiveBack(Kept(kResultBlocks), results_);
    GiveBack(Kept(kActionBlocks), actions_);
}

uint8_t* RuleBlockLease::Results() {
    if (!results_) results_ = TakeBlock(Kept(kResultBlocks));
    // An answer writes its count and that many entries: those bytes are all
    // there is to clear for the block to be as a fresh one.
    if (results_) std::memset(results_, 0, WrittenExtent(results_));
    return results_;
}

uint8_t* RuleBlockLease::Actions() {
    if (actions_) return actions_;
    actions_ = TakeBlock(Kept(kActionBlocks));
    if (actions_) std::memset(actions_, 0, 2);
    return actions_;
}
