// Record ranges: which records of the current data source a merge, preview
// or output job covers, typed as text ("5", "1-20", "3,7,12-15"); the ten
// recently used ranges and their one-line descriptions; and the current
// range as text and as a record count.
//
// Parse errors are shown with the toolkit's error alert, so during a job
// that came over the module bus they go to the job log (shown only when the
// requester asked for alerts). Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "K2Vector.h"
#include "PMString.h"

struct DataSource;

// One entry of the recently used ranges, as the preferences file keeps it.
#pragma pack(push, 1)
struct RecentRecordRange {
    int32_t inUse;      // 1 when the entry holds a range
    int32_t first;
    int32_t last;
    int32_t step;
    int32_t skipFirst;  // 0 or 1
    int32_t mode;       // layout mode 0..6
};
#pragma pack(pop)
static_assert(sizeof(RecentRecordRange) == 24);
static_assert(offsetof(RecentRecordRange, mode) == 20);

inline constexpr int kRecentRecordRanges = 10;

// Layout modes as stored in a recent entry.
enum RecordRangeMode : int32_t {
    kRangeStepBy = 0,
    kRangeStepByNormal = 1,
    kRangeCutAndStack = 3,
    kRangeStackRange = 4,
    kRangeStackSubset = 5,
    kRangeLabelSort = 6,
};

// The persisted parts of the range, held here until the plug-in's
// preferences block carries them.
struct RecordRangePreferences {
    int32_t mode = 0;
    int16_t labelSort = 0;
    uint8_t skipFirstRecord = 0;
    int32_t step = 1;
    uint8_t savedRange = 0;         // the user typed a range instead of all records
    char savedRangeText[257] = {};  // that range as typed (C string)
    RecentRecordRange recent[kRecentRecordRanges] = {};
};
RecordRangePreferences& RecordRangePrefs();

// The merge state's current range: first..last (0..0 all records), or, when
// the list is not empty, positions first..last of the list of 0-based
// record indexes.
struct CurrentRecordRangeState {
    int32_t first = 0;
    int32_t last = 0;
    int32_t step = 1;
    K2Vector<int32_t> list;
};
CurrentRecordRangeState& CurrentRecordRange();

// Result codes of ParseRecordRangeText.
enum RecordRangeResult : int16_t {
    kRangeParsed = 0,
    kRangeEmpty = 1,
    kRangeInvalidCharacters = 2,
    kRangeIncompleteSequence = 3,
    kRangeOrder = 4,
    kRangeInvalidNumber = 5,
    kRangeDuplicateRecords = 6,
    kRangeNoRecordNumbers = 7,
    kRangeRecordZero = 8,
};

// The most records a range list may hold when no record count bounds it: a
// text from the bus or a stored record cannot make the parser allocate more.
inline constexpr int32_t kMaxRecordRangeListEntries = 16 * 1024 * 1024;

// Parses `text`. Outputs may be null; `forceList` non-zero keeps a list even
// without a comma. On success (0) first and last are set: for a list 1 and
// the number of listed records, else the smallest and largest numbers; the
// list holds the 0-based indexes in ascending order (empty when not a list).
// On failure the outputs are left alone (the list may hold what was appended
// before the error) and the code's message is shown. A list would grow
// beyond `maxListEntries` (<= 0: kMaxRecordRangeListEntries) gives 5 before
// anything is allocated for it.
int16_t ParseRecordRangeText(const PMString& text, int32_t* first, int32_t* last, K2Vector<int32_t>* list,
                             const int16_t* forceList, int32_t maxListEntries = 0);

// Moves the entry to the front of the recent ranges (an equal entry found
// there moves up; otherwise entry 9 drops out). Returns 0.
int16_t ValidateRecordRangeList(const RecentRecordRange& entry, RecordRangePreferences& prefs);
// The same for a range given by its parts (the bus and the driver's way in).
void AddRecentRecordRange(int32_t first, int32_t last, int32_t step, int32_t skipFirst, int32_t mode,
                          RecordRangePreferences& prefs);
// The entry's one-line description: its records, its layout mode, and
// whether the first record is skipped.
void DescribeRecordRange(const RecentRecordRange& entry, PMString& text);
// DescribeRecordRange of recent entry `index`; false (empty text) above 9 or
// for an entry not in use, else true when the text is not empty.
bool GetRecordRangeModeText(int16_t index, PMString& text, const RecordRangePreferences& prefs);
// The saved range text when the saved-range flag is set, else "first-last"
// of the current range.
void FormatRecordRangeText(PMString& text);
// The data source's record count (trailing empty records not counted) minus
// skipFirst as `dataCount`, and the records the current range covers as
// `mergeCount` (the list's length when it has one). A non-zero status comes
// back unchanged; null outs do nothing and give 0.
int16_t GetRecordCountForRange(DataSource* source, int16_t skipFirst, int32_t* mergeCount, int32_t* dataCount,
                               int16_t status);
