/*
 * Reorders record indices for sheets that are cut into piles: CutAndStackTable works on a plain
 * vector, and CutAndStackOrder feeds it the order in force or one made from the bus range, then
 * stores the result as the run's order. The padded table is seen as one pile column (or row) after
 * another, each running through all sheets; reading it sheet by sheet gives the printing order.
 */
#include "engine/run/prepare/CutAndStack.h"

#include <algorithm>
#include <cstring>

#include "core/prefs/AppPrefs.h"
#include "engine/state/records/RecordOrder.h"
#include "engine/state/job/BusJobState.h"
#include "engine/state/VNCVMergeState.h"

namespace {

// Record indices count from 0, so a negative value cannot be mistaken for a record.
constexpr int32_t kBlank = -2;

// The positions of the padded table that stay blank, ascending.
std::vector<int64_t> BlankPositions(int64_t blanks, int64_t A, int64_t D, int64_t d, const CutAndStackSettings& s) {
    std::vector<int64_t> positions;
    positions.reserve(static_cast<std::size_t>(blanks));
    const int64_t L = d - 1;
    auto add = [&](int64_t position) {
        if (static_cast<int64_t>(positions.size()) < blanks) positions.push_back(position);
    };
    // With the flag set, the blanks lie on the last sheet, spread over the piles from the last one
    // back; otherwise they fill the last column or row from the last sheet upwards. For 7 records,
    // 3 across and 1 down (3 sheets, 2 blanks, order 0), that is positions 5 and 8 against 7 and
    // 8.
    if (s.fillLastPileFirst) {
        if (s.order == 0) {
            for (int64_t k = D - 1; k >= 0; --k)
                for (int64_t j = A - 1; j >= 0; --j) add(k + D * (L + d * j));
        } else {
            for (int64_t k = A - 1; k >= 0; --k)
                for (int64_t j = D - 1; j >= 0; --j) add(k + A * (L + d * j));
        }
    } else {
        if (s.order == 0) {
            for (int64_t sheet = L; sheet >= 0; --sheet)
                for (int64_t k = D - 1; k >= 0; --k) add(k + D * (sheet + d * (A - 1)));
        } else {
            for (int64_t sheet = L; sheet >= 0; --sheet)
                for (int64_t k = A - 1; k >= 0; --k) add(k + A * (sheet + d * (D - 1)));
        }
    }
    std::sort(positions.begin(), positions.end());
    return positions;
}

constexpr int16_t kLayoutUnusable = -6082;

}  // namespace

bool IsUsableSheetLayout(const CutAndStackSettings& settings) {
    // Sides below 1 count as 1. The 64-bit product of two 32-bit sides cannot overflow.
    const int64_t A = std::max<int32_t>(settings.across, 1);
    const int64_t D = std::max<int32_t>(settings.down, 1);
    return A * D <= kMaxLabelsPerSheet;
}

std::vector<int32_t> CutAndStackTable(std::vector<int32_t> table, const CutAndStackSettings& settings) {
    if (!IsUsableSheetLayout(settings)) return table;
    const int64_t N = static_cast<int64_t>(table.size());
    const int64_t A = std::max<int32_t>(settings.across, 1);
    const int64_t D = std::max<int32_t>(settings.down, 1);
    const int64_t S = A * D;
    // Sheets are rounded up: 5 records at 2 a sheet need (5 + 2 - 1) / 2 = 3.
    const int64_t d = (N + S - 1) / S;
    const int64_t E = d * S;
    if (N == 0) return table;

    for (int64_t position : BlankPositions(E - N, A, D, d, settings)) {
        // Blanks are placed in ascending order, so each lands on its position.
        const int64_t at = std::min<int64_t>(position, static_cast<int64_t>(table.size()));
        table.insert(table.begin() + at, kBlank);
    }

    std::vector<int32_t> out;
    out.reserve(static_cast<std::size_t>(E));
    auto take = [&](int64_t index) { out.push_back(index >= 0 && index < E ? table[index] : kBlank); };
    // Here i is the sheet, j the column and k the place in it. Records 0 to 4 with 2 across and 1
    // down are padded to 0 1 2 3 4 -2 and come out as 0 3, 1 4, 2 -2: the left pile reads 0 1 2,
    // the right one 3 4.
    if (settings.order == 0) {
        if (!settings.reverseSheets) {
            for (int64_t i = 0; i < d; ++i)
                for (int64_t j = 0; j < A; ++j)
                    for (int64_t k = 0; k < D; ++k) take(D * (i + j * d) + k);
        } else {
            // Besides the sheets, the places within each column run backwards; the columns keep
            // their order.
            for (int64_t i = d - 1; i >= 0; --i)
                for (int64_t j = 0; j < A; ++j)
                    for (int64_t k = D - 1; k >= 0; --k) take(k + D * (i + d * j));
        }
    } else {
        if (!settings.reverseSheets) {
            for (int64_t i = 0; i < d; ++i)
                for (int64_t j = 0; j < D; ++j)
                    for (int64_t k = 0; k < A; ++k) take(A * (i + j * d) + k);
        } else {
            for (int64_t i = d - 1; i >= 0; --i)
                for (int64_t j = 0; j < D; ++j)
                    for (int64_t k = A - 1; k >= 0; --k) take(k + A * (i + d * j));
        }
    }
    return out;
}

int16_t CutAndStackOrder(const CutAndStackSettings* settings) {
    CutAndStackSettings layout{};
    if (settings) layout = *settings;
    else std::memcpy(&layout, AppPrefs().labelSort, sizeof layout);
    if (!IsUsableSheetLayout(layout)) return kLayoutUnusable;

    BusJobState& job = BusJob();
    std::vector<int32_t> table = RecordOrderTable();
    if (table.empty()) {
        // Record numbers count from 1, table entries from 0: a range of 4 to 6 gives 3, 4, 5. The
        // bus range then counts positions in this order, hence its new start at 1.
        for (int32_t number = job.busFirstRecord; number >= 1 && number <= job.busLastRecord; ++number)
            table.push_back(number - 1);
        job.busFirstRecord = 1;
    }
    table = CutAndStackTable(std::move(table), layout);
    const int32_t length = static_cast<int32_t>(table.size());
    SetRunRecordOrder(std::move(table));
    job.busLastRecord = MergeState.recordCount = length;
    return 0;
}
