// CutAndStackOrder: puts the record order into the order that labels or
// cards printed several to a sheet must be printed in, so that cutting the
// printed stack and stacking the piles gives the records in sequence.
//
// Without an order in force, one is made of the bus record range first
// (the range then becomes 1 to the order's length). The last sheet is
// padded with blank positions (-2) so that every sheet is full; the order,
// the bus range's last record and the record count all become the padded
// length. Main thread only.
//
// A layout read from a document or the preferences is outside input: one
// of more than kMaxLabelsPerSheet labels a sheet is refused, and nothing
// changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The layout of the labels on a sheet (16 bytes, as stored in the
// preferences and in a document's notes block).
#pragma pack(push, 1)
struct CutAndStackSettings {
    int32_t across;            // labels per row, at least 1
    int32_t down;              // rows per sheet, at least 1
    int32_t order;             // 0: a sheet is filled down each column; else along each row
    int16_t fillLastPileFirst; // blanks go to the end of the last pile, else the end of every pile's last sheet
    int16_t reverseSheets;     // the sheets come last to first
};
#pragma pack(pop)
static_assert(sizeof(CutAndStackSettings) == 16);
static_assert(offsetof(CutAndStackSettings, order) == 8);
static_assert(offsetof(CutAndStackSettings, fillLastPileFirst) == 12);

inline constexpr int64_t kMaxLabelsPerSheet = 10000;

// True when the layout's sheet (across x down, each at least 1) holds no
// more than kMaxLabelsPerSheet labels.
bool IsUsableSheetLayout(const CutAndStackSettings& settings);

// Null takes the preferences' layout. 0, or -6082 for a layout that is not
// usable.
int16_t CutAndStackOrder(const CutAndStackSettings* settings);

// The reordering itself over a table of record indices (-2 blank); the
// result has a whole number of sheets. An unusable layout leaves the table
// as it is. Exposed for the tests.
std::vector<int32_t> CutAndStackTable(std::vector<int32_t> table, const CutAndStackSettings& settings);
