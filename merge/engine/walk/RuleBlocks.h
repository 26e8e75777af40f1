// The blocks the rules module answers a pull's rules into: a box rule's
// result entries and a link rule's actions, each a count and up to 33
// entries of 2,054 bytes. A pull holds them through a lease that takes a
// block the first time it is asked for one and gives it back at its end;
// given-back blocks are kept for the next lease. So a merge makes as many
// as its pulls hold at once (the frame and the text pull of a pass), not
// one or two a record, and a job whose items and links ask no rule of a
// rules module makes none. Main thread only.
#pragma once

#include <cstdint>

inline constexpr int32_t kRuleBlockSize = 2 + 33 * 2054;

class RuleBlockLease {
public:
    RuleBlockLease() = default;
    ~RuleBlockLease();
    RuleBlockLease(const RuleBlockLease&) = delete;
    RuleBlockLease& operator=(const RuleBlockLease&) = delete;

    // The result block as a fresh one would be (what the last answer wrote
    // cleared); null when memory is short.
    uint8_t* Results();
    // The action block, its count cleared when it is taken (its user clears
    // it again before each link rule); null when memory is short.
    uint8_t* Actions();

private:
    uint8_t* results_ = nullptr;
    uint8_t* actions_ = nullptr;
};

// Rule blocks made so far in this process.
int32_t RuleBlocksMade();
