// The two blocks the rules module answers a frame pull's rules into: the
// box rule's result entries and the link rule's actions, each a count and
// up to 33 entries of 2,054 bytes. A pull holds them through a lease: the
// first lease of the process makes them, later leases take the same pair
// back, so a merge makes them once rather than twice a record, and a job
// whose items and links ask no rule of a module makes none. A lease taken
// while another holds the pair (a pull inside a pull) makes a pair of its
// own. Main thread only.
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
    // cleared), taken when first asked; null when memory is short.
    uint8_t* Results();
    // The action block, taken when first asked; its user clears its count
    // before each link rule. Null when memory is short.
    uint8_t* Actions();

    struct Pair {
        uint8_t* results = nullptr;
        uint8_t* actions = nullptr;
        bool leased = false;
    };

private:
    bool Take();

    Pair* pair_ = nullptr;
    Pair own_;
};

// Pairs of rule blocks made so far in this process (each pair counts once).
int32_t RuleBlocksMade();
