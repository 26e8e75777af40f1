/*
 * Searches and rewrites keyed, length-prefixed records packed into one byte vector.
 * FindTagStoreRecord lets IsSoundTagStore check the block before WalkRecords steps through it,
 * because the walk trusts the stored lengths. UpdateTagStore edits a copy and swaps it in last, so
 * a failure leaves the caller's block as it was.
 */
#include "tagstore/TagStore.h"

#include <algorithm>
#include <limits>
#include <new>

#include "memory/Bytes.h"

namespace {

constexpr std::size_t kHeaderSize = sizeof(PageItemTagStoreHeader);
constexpr std::size_t kRecordHeaderSize = sizeof(PageItemTagRecordHeader);

// Calls `visit(offset, key, length)` for each record of a sound block until
// it answers true; false when the walk ended without that.
template <class Visit>
bool WalkRecords(const std::vector<uint8_t>& block, Visit visit) {
    // Run this only on a block that passed IsSoundTagStore. Each step moves at least 8 bytes, so
    // records without data cannot stall it; one with 3 data bytes at offset 8 puts the next at 19.
    std::size_t at = kHeaderSize;
    while (at < block.size()) {
        const uint32_t length = ReadBig32(&block[at]);
        if (visit(at, ReadBig32(&block[at + 4]), length)) return true;
        at += kRecordHeaderSize + length;
    }
    return false;
}

}  // namespace

bool IsSoundTagStore(const std::vector<uint8_t>& block) {
    if (block.size() < kHeaderSize) return false;
    // Added in 64 bits, so a stored length near the 32-bit limit cannot wrap round and match a
    // short block.
    if (uint64_t(ReadBig32(block.data())) + kHeaderSize != block.size()) return false;
    std::size_t at = kHeaderSize;
    while (at < block.size()) {
        if (block.size() - at < kRecordHeaderSize) return false;
        const uint64_t length = ReadBig32(&block[at]);
        // The line above guarantees that this subtraction cannot go below zero, and comparing with
        // what is left avoids an overflowing sum.
        if (length > block.size() - at - kRecordHeaderSize) return false;
        at += kRecordHeaderSize + static_cast<std::size_t>(length);
    }
    // Here `at` is exactly the block's size. The version field takes no part in the check.
    return true;
}

bool FindTagStoreRecord(const std::vector<uint8_t>& block, uint32_t key, std::size_t* dataOffset,
                        uint32_t* length) {
    if (!IsSoundTagStore(block)) return false;
    return WalkRecords(block, [&](std::size_t at, uint32_t recordKey, uint32_t recordLength) {
        if (recordKey != key) return false;
        // Both outputs are optional and are written only on a match.
        if (dataOffset) *dataOffset = at + kRecordHeaderSize;
        if (length) *length = recordLength;
        return true;
    });
}

bool UpdateTagStore(std::vector<uint8_t>* block, bool present, uint32_t key, const uint8_t* data, uint32_t length,
                    bool* rebuilt) {
    if (rebuilt) *rebuilt = false;
    if (!block) return false;
    try {
        std::vector<uint8_t> updated;
        if (present && IsSoundTagStore(*block)) {
            updated = *block;
        } else {
            if (rebuilt) *rebuilt = present;
            updated.assign(kHeaderSize, 0);
            WriteBig32(&updated[4], kTagStoreVersion);
        }
        std::size_t offset = 0;
        uint32_t old = 0;
        // `updated` is sound on either path above, so false here means only that the key is
        // missing.
        const bool found = FindTagStoreRecord(updated, key, &offset, &old);
        // The same bytes again change nothing: the store, and the object
        // holding it, stay as they are.
        if (found && data && old == length && std::equal(data, data + length, updated.begin() + std::ptrdiff_t(offset)))
            return true;
        if (found) {
            // `offset` points at the data, so the erased range starts 8 bytes earlier; a record
            // with 5 data bytes loses 13.
            const auto start = updated.begin() + static_cast<std::ptrdiff_t>(offset - kRecordHeaderSize);
            updated.erase(start, start + static_cast<std::ptrdiff_t>(kRecordHeaderSize + old));
        }
        // Null `data` makes the call a plain removal.
        if (data) {
            if (uint64_t(updated.size()) + kRecordHeaderSize + length > std::numeric_limits<uint32_t>::max())
                return false;
            uint8_t header[kRecordHeaderSize];
            WriteBig32(header, length);
            WriteBig32(header + 4, key);
            updated.insert(updated.end(), header, header + kRecordHeaderSize);
            // `data` may point into the caller's block, which is not touched before the swap.
            updated.insert(updated.end(), data, data + length);
        }
        // Set last, since both the erase and the inserts change the payload's size.
        WriteBig32(updated.data(), static_cast<uint32_t>(updated.size() - kHeaderSize));
        // Whatever may throw for lack of memory has already run; the swap allocates nothing.
        block->swap(updated);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
