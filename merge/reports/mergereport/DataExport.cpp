/*
 * Turns merge report entries back into data file records: entries that share a key or labels are
 * gathered into one row and written as delimited columns. RunDataExport resets the key states,
 * then WriteDataExport loops. StartRow opens a row on an open slot, FindMember and AddMember
 * collect entries until none joins, and WriteRow writes the row and closes the slots it used. The
 * DataExport object carries the open row and an output buffer, which needs a last Flush. One run
 * covers the record definition of the first open entry.
 */
#include "reports/mergereport/DataExport.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>
#include <set>
#include <unordered_map>
#include <vector>

#include "core/prefs/AppPrefs.h"
#include "dates/Clock.h"
#include "links/TransTable.h"
#include "records/datafiles/DataFileParser.h"
#include "records/definitions/RecordDefinition.h"
#include "records/definitions/RecordDefinitionSet.h"
#include "records/sources/FieldValues.h"
#include "reports/mergereport/MergeReportFile.h"
#include "reports/mergereport/MergeReportLists.h"
#include "reports/mergereport/ReportBytes.h"

namespace {

constexpr std::size_t kExportBufferSize = 8192;
// Larger than kMaxExportField, so members without a usable field sort behind the real columns and
// WriteRow can stop at the first of them.
constexpr int32_t kNoField = 32766;
constexpr int32_t kMaxExportField = 1500;
// Indexed by StatusBit, so both lists must keep the same order and length; the names arrays and
// loops in RowStatuses count on six as well.
constexpr const char* kStatusTexts[6] = {"Bad text ER reference", "Bad picture ER reference", "Bad SC reference",
                                         "Multiple references to exclusive field", "Bad label ER reference",
                                         "Data merged to shared field"};
enum StatusBit { kBadTextER = 0, kBadPictureER, kBadSC, kExclusiveTwice, kBadLabelER, kSharedMerged };

// The export settings in the export preferences block.
bool RequireSameLabels() { return AppPrefs().exportFlags[5] != 0; }
bool ExportLockedValues() { return AppPrefs().exportFlags[6] != 0; }
bool ExportAdditionalKeys() { return AppPrefs().exportFlags[7] != 0; }
int16_t SharedMode() {
    int16_t mode;
    // The mode is a 16-bit value inside a byte array; copying it avoids an unaligned read through
    // a cast pointer.
    std::memcpy(&mode, AppPrefs().exportFlags + 8, sizeof mode);
    return mode;
}
bool NumberEmptyColumns() { return AppPrefs().exportFlags[11] != 0; }
// Pins the flags to their place in the preferences block: the three offsets all put exportFlags at
// byte 19746. A member added before it stops the build instead of shifting the settings unnoticed.
static_assert(offsetof(VNCVAppPrefsRec, exportFlags) + 5 == 19751 && offsetof(VNCVAppPrefsRec, exportFlags) + 8 == 19754 &&
              offsetof(VNCVAppPrefsRec, exportFlags) + 11 == 19757);


// The statuses a row collects: a bit each, with the names that caused it.
struct RowStatuses {
    uint32_t bits = 0;
    std::vector<std::string> names[6];

    void Add(int bit, const std::string& name) {
        bits |= 1u << bit;
        // A dotted name adds each of its parts once.
        std::size_t start = 0;
        // A name "A.B.A" adds A and B. An empty name sets the bit and adds no name, and the last
        // part ends the loop because start then passes the size.
        while (start <= name.size()) {
            std::size_t dot = name.find('.', start);
            if (dot == std::string::npos) dot = name.size();
            const std::string part = name.substr(start, dot - start);
            if (!part.empty() && std::find(names[bit].begin(), names[bit].end(), part) == names[bit].end())
                names[bit].push_back(part);
            start = dot + 1;
        }
    }
    // Names in `other` were already split by Add, so they are compared whole.
    void Merge(const RowStatuses& other) {
        for (int bit = 0; bit < 6; ++bit) {
            if (!(other.bits & (1u << bit))) continue;
            bits |= 1u << bit;
            for (const std::string& name : other.names[bit])
                if (std::find(names[bit].begin(), names[bit].end(), name) == names[bit].end())
                    names[bit].push_back(name);
        }
    }
    // Statuses come out in bit order, not in the order they were found, for example "Bad text ER
    // reference (A.B)/Data merged to shared field (C)".
    std::string Text() const {
        std::string text;
        for (int bit = 0; bit < 6; ++bit) {
            if (!(bits & (1u << bit))) continue;
            if (!text.empty()) text += '/';
            text += kStatusTexts[bit];
            if (names[bit].empty()) continue;
            text += " (";
            for (std::size_t i = 0; i < names[bit].size(); ++i) text += (i ? "." : "") + names[bit][i];
            text += ')';
        }
        return text;
    }
};

// The entry and record pointers are borrowed from the report and the definition. `slot` is the key
// state the entry joined through, the last one standing for its labels; `record` is null when the
// link name was not found.
struct ExportMember {
    MergeReportEntry* entry;
    int32_t slot;
    int32_t field;
    const ExtractionRecord* record;
};

struct DataExport {
    std::vector<uint8_t> buffer;
    RecordDefinition* definition = nullptr;
    uint8_t definitionName[32] = {};
    bool headerNeeded = false;
    bool anyWritten = false;
    int32_t scanEntry = 0, scanSlot = 0;
    // The open row.
    bool rowOpen = false;
    std::string rowKey;
    // Null can mean that no criteria were named or that the named ones do not exist;
    // rowCriteriaNamed tells the two apart.
    const SearchCriteria* rowCriteria = nullptr;
    bool rowCriteriaNamed = false;
    std::string rowCriteriaName;
    std::string rowPairs;
    uint8_t rowAssociate = 0;
    // Joins gathers into `pending`, and AddMember moves that into `statuses` once the entry is
    // taken.
    RowStatuses pending, statuses;
    // Kept sorted by field number, which WriteRow needs to find the members of a column side by
    // side.
    std::vector<ExportMember> members;
    int32_t exportedKeys = 0;
    // Which entries can join a row: by the upper-cased keys of their slots,
    // and those that join through their labels; entry indexes ascending.
    std::unordered_map<std::string, std::vector<int32_t>> byKey;
    std::vector<int32_t> pairJoiners;
};

int16_t Flush(DataExport& x) {
    if (x.buffer.empty()) return 0;
    const int16_t status = WriteMergeReportBytes(x.buffer.data(), x.buffer.size(), kExportWriteFailed);
    // Emptied even after a failed write, so the same bytes are not sent again.
    x.buffer.clear();
    return status;
}

int16_t BufferExportBytes(DataExport& x, const std::string& bytes, bool flush) {
    int16_t status = 0;
    // The buffer is flushed first, which keeps the bytes in order: with 8,000 held, another 300
    // would pass 8,192, so the 8,000 go out and the 300 are stored. A single text above the limit
    // is then written directly. The buffer thus stays within the space reserved for it.
    if (x.buffer.size() + bytes.size() > kExportBufferSize) status = Flush(x);
    if (status == 0 && bytes.size() > kExportBufferSize)
        status = WriteMergeReportBytes(bytes.data(), bytes.size(), kExportWriteFailed);
    else if (status == 0)
        x.buffer.insert(x.buffer.end(), bytes.begin(), bytes.end());
    if (status == 0 && flush) status = Flush(x);
    if (status == 0 && !bytes.empty()) x.anyWritten = true;
    return status;
}

bool SameDefinition(const DataExport& x, const MergeReportEntry* entry) {
    // The length byte is compared along with the text, so names of different length differ at once
    // and bytes behind the text play no part.
    return std::memcmp(entry->report->recordDefinitionName, x.definitionName, x.definitionName[0] + 1u) == 0;
}

// The key of a slot: the main key, or the n-th of the additional keys.
std::string SlotKey(const MergeReportEntry* entry, int32_t slot) {
    if (slot == 0) return ReportPStrBytes(entry->key);
    // The run holds length-prefixed keys, slot 1 first. In the bytes 2 A B 1 C, slot 2 starts at
    // offset 3 and gives "C". A key that would run past the end stops the search, and a slot not
    // found gives an empty key.
    const uint8_t* run = entry->Run(kRunAdditionalKeys);
    const int32_t length = entry->runLengths[kRunAdditionalKeys];
    int32_t at = 0;
    for (int32_t n = 1; at < length && at + 1 + run[at] <= length; at += 1 + run[at], ++n)
        if (n == slot) return std::string(reinterpret_cast<const char*>(run + at + 1), run[at]);
    return std::string();
}

std::string Pairs(const MergeReportEntry* entry) {
    return std::string(reinterpret_cast<const char*>(entry->Run(kRunPairs)),
                       static_cast<std::size_t>(entry->runLengths[kRunPairs]));
}

bool EqualOverShorter(const std::string& a, const std::string& b) {
    // An empty text equals anything here, so callers that need real labels must test for empty
    // first.
    const std::size_t n = std::min(a.size(), b.size());
    return a.compare(0, n, b, 0, n) == 0;
}

bool PassedOverAsStart(const MergeReportEntry* entry, int32_t slot) {
    const VNCVAppPrefsRec& prefs = AppPrefs();
    // Being passed over as a start does not bar an associated entry from a row: it can still join
    // one that another entry opened, through its labels.
    return (entry->associate && prefs.exportAssociatedJoinOnly) || (slot > 0 && !ExportAdditionalKeys());
}

// Opens a row on the next slot not yet exported; false when none is left.
bool StartRow(DataExport& x) {
    const int32_t total = CountReportEntries();
    // The scan position stays in `x` and rests on the slot returned, so the scan moves on when
    // that slot's state is no longer open. The slot count restarts with the next entry.
    for (; x.scanEntry < total; ++x.scanEntry, x.scanSlot = 0) {
        MergeReportEntry* entry = FindReportEntryAt(x.scanEntry);
        if (!SameDefinition(x, entry)) continue;
        // The last key state stands for the labels and has no key, so it cannot open a row.
        for (; x.scanSlot < entry->keyStateCount - 1; ++x.scanSlot) {
            if (!(entry->keyStates[x.scanSlot] & kKeyStateOpen) || PassedOverAsStart(entry, x.scanSlot)) continue;
            x.rowOpen = true;
            x.rowKey = SlotKey(entry, x.scanSlot);
            x.rowPairs = Pairs(entry);
            x.rowAssociate = entry->associate;
            x.rowCriteria = nullptr;
            x.rowCriteriaNamed = false;
            x.rowCriteriaName.clear();
            x.pending = RowStatuses();
            return true;
        }
    }
    return false;
}

bool KeysEqual(const std::string& a, const std::string& b, bool caseSensitive) {
    return caseSensitive ? a == b : ReportUpperAscii(a) == ReportUpperAscii(b);
}

// Whether `entry` joins the open row through `slot`; fills the member.
bool Joins(DataExport& x, MergeReportEntry* entry, int32_t slot, ExportMember* member) {
    const VNCVAppPrefsRec& prefs = AppPrefs();
    const std::string pairs = Pairs(entry);
    const bool pairsSlot = slot == entry->keyStateCount - 1;
    bool throughPairs = false;
    bool adoptPairs = false;
    // Joining through labels needs an associated entry and labels on both sides, since
    // EqualOverShorter would accept an empty text.
    if (pairsSlot || (entry->associate && prefs.exportAssociatedJoinOnly)) {
        if (!entry->associate || pairs.empty() || x.rowPairs.empty() || !EqualOverShorter(pairs, x.rowPairs))
            return false;
        throughPairs = true;
    } else {
        if (slot > 0 && !ExportAdditionalKeys()) return false;
        if (!KeysEqual(SlotKey(entry, slot), x.rowKey, entry->keyCaseSensitive != 0)) return false;
        // Labels missing on either side count as equal. Differing ones keep the entry out only
        // when the settings require the same labels. An entry with more label bytes that agree
        // passes them on, so a row opened without labels takes over the first ones it meets.
        bool same = true;
        if (!pairs.empty() && !x.rowPairs.empty())
            same = x.rowAssociate ? EqualOverShorter(pairs, x.rowPairs) : pairs == x.rowPairs;
        if (!same && RequireSameLabels()) return false;
        adoptPairs = same && pairs.size() > x.rowPairs.size();
    }
    RowStatuses found;
    // The first entry that names search criteria fixes them for the row; later ones must name the
    // same, and those without any may join. Nothing below this block refuses the entry, so
    // changing the row here is final.
    if (!throughPairs && entry->searchCriteriaName[0]) {
        const std::string name = ReportPStrBytes(entry->searchCriteriaName);
        if (!x.rowCriteriaNamed) {
            SearchCriteria* criteria = nullptr;
            FindSearchCriteriaByName(x.definition, entry->searchCriteriaName, &criteria, nullptr, 0);
            x.rowCriteriaNamed = true;
            x.rowCriteriaName = name;
            x.rowCriteria = criteria;
            if (!criteria) found.Add(kBadSC, name);
        } else if (name != x.rowCriteriaName) {
            return false;
        }
    }
    ExtractionRecord* record = nullptr;
    FindExtractionRecordByName(x.definition, entry->linkName, &record, 0);
    int32_t field = record ? GetFieldNumberByName(x.definition, record->field) : -1;
    // An entry whose field cannot be resolved still joins. It fills no column, but its page,
    // document, notes and status reach the row.
    if (field < 1) {
        found.Add(entry->kind == 1 ? kBadPictureER : kBadTextER, ReportPStrBytes(entry->linkName));
        field = kNoField;
    }
    if (adoptPairs) {
        x.rowPairs = pairs;
        x.rowAssociate = entry->associate;
    }
    x.pending.Merge(found);
    *member = ExportMember{entry, slot, field, record};
    return true;
}

void IndexEntries(DataExport& x) {
    const int32_t total = CountReportEntries();
    for (int32_t i = 0; i < total; ++i) {
        const MergeReportEntry* entry = FindReportEntryAt(i);
        if (!SameDefinition(x, entry)) continue;
        for (int32_t slot = 0; slot < entry->keyStateCount - 1; ++slot) {
            // Keys are upper-cased even for case-sensitive entries, so the index may offer too
            // many candidates but misses none; Joins makes the exact comparison.
            std::vector<int32_t>& list = x.byKey[ReportUpperAscii(SlotKey(entry, slot))];
            // Two slots of one entry may share a key; comparing with the last index keeps the
            // entry in once and the list ascending.
            if (list.empty() || list.back() != i) list.push_back(i);
        }
        if (entry->associate && entry->runLengths[kRunPairs] > 0) x.pairJoiners.push_back(i);
    }
}

// The first entry in reading order, not yet in the row, with a slot still
// open that joins the row. Only entries with the row's key or labels to
// join through can, so only those are looked at.
bool FindMember(DataExport& x, ExportMember* member) {
    static const std::vector<int32_t> none;
    // The search starts over for each member, because the one just added may have given the row
    // labels that let an earlier entry join.
    const auto found = x.byKey.find(ReportUpperAscii(x.rowKey));
    const std::vector<int32_t>& keyed = found == x.byKey.end() ? none : found->second;
    std::size_t k = 0, p = 0;
    while (k < keyed.size() || p < x.pairJoiners.size()) {
        int32_t i;
        // Merges two ascending lists and takes an index found in both once: {2, 5} and {3, 5} are
        // visited as 2, 3, 5. This keeps the reading order.
        if (p >= x.pairJoiners.size() || (k < keyed.size() && keyed[k] <= x.pairJoiners[p])) {
            i = keyed[k++];
            if (p < x.pairJoiners.size() && x.pairJoiners[p] == i) ++p;
        } else {
            i = x.pairJoiners[p++];
        }
        MergeReportEntry* entry = FindReportEntryAt(i);
        // Keeps an entry from joining the same row twice through another slot.
        if (entry->inRow) continue;
        // Unlike StartRow this includes the label slot, and it accepts search-only slots, which
        // can join a row but not open one.
        for (int32_t slot = 0; slot < entry->keyStateCount; ++slot)
            if ((entry->keyStates[slot] & (kKeyStateOpen | kKeyStateSearchOnly)) && Joins(x, entry, slot, member))
                return true;
    }
    return false;
}

void AddMember(DataExport& x, const ExportMember& member) {
    member.entry->inRow = 1;
    // upper_bound places a member behind those with the same field, so equal fields keep the order
    // in which they were found.
    auto at = std::upper_bound(x.members.begin(), x.members.end(), member.field,
                               [](int32_t field, const ExportMember& m) { return field < m.field; });
    x.members.insert(at, member);
    x.statuses.Merge(x.pending);
    x.pending = RowStatuses();
}

int32_t LastFieldNumber(const RecordDefinition& d) {
    int32_t last = 0;
    for (int i = 0; i < kMaxRecordFields && d.fieldName[i].name[0]; ++i) {
        int16_t number;
        std::memcpy(&number, &d.fieldName[i].number, sizeof number);
        // The highest number decides, not the count of fields: numbers 3, 7 and 5 give seven
        // columns, and 2000 is cut to 1500.
        last = std::max<int32_t>(last, std::min<int32_t>(number, kMaxExportField));
    }
    return last;
}

std::string FieldName(const RecordDefinition& d, int32_t number) {
    for (int i = 0; i < kMaxRecordFields && d.fieldName[i].name[0]; ++i) {
        int16_t n;
        std::memcpy(&n, &d.fieldName[i].number, sizeof n);
        if (n == number) return ReportPStrBytes(d.fieldName[i].name);
    }
    // A number that no field uses gives an empty title, so the header keeps its column and stays
    // in line with the rows.
    return std::string();
}

// The column number decides whether a delimiter goes in front, so the values of a line must pass
// through one writer from left to right.
struct ColumnWriter {
    DataExport& x;
    int32_t column = 1;
    int16_t Put(const std::string& value) {
        return BufferExportBytes(x, WriteDelimitedReportRecord(*x.definition, column++, value), false);
    }
};

int16_t WriteHeader(DataExport& x) {
    const VNCVAppPrefsRec& prefs = AppPrefs();
    ColumnWriter w{x};
    int16_t status = 0;
    const int32_t last = LastFieldNumber(*x.definition);
    for (int32_t n = 1; n <= last && status == 0; ++n) status = w.Put(FieldName(*x.definition, n));
    // The optional columns must come in the same order and under the same settings as in WriteRow,
    // or titles and values drift apart.
    if (status == 0 && prefs.reportColumns[7]) status = w.Put("Page(s)");
    if (status == 0 && prefs.reportColumns[8]) status = w.Put("Document(s)");
    if (status == 0 && prefs.reportColumns[10]) status = w.Put("Record Status");
    if (prefs.reportColumns[11]) {
        const char* titles[3] = {"Notes", "Notes 1", "Notes 2"};
        // The mode is clamped to 1 to 3, which keeps the index inside the three titles.
        for (int i = 0; i < std::clamp<int16_t>(prefs.reportColumnMode, 1, 3) && status == 0; ++i)
            status = w.Put(titles[i]);
    }
    const std::string delimiter = ExportRecordDelimiter(*x.definition);
    // The first delimiter ends the header and the second leaves an empty line below it.
    if (status == 0) status = BufferExportBytes(x, delimiter + delimiter, true);
    x.headerNeeded = false;
    return status;
}

// The value of a column no member fills.
std::string FillValue(DataExport& x, int32_t column) {
    const VNCVAppPrefsRec& prefs = AppPrefs();
    const RecordDefinition& d = *x.definition;
    const SearchCriteria* criteria = x.rowCriteria;
    std::string value;
    // The key column is rebuilt with the parts the criteria add: prefix "A-" switched on and key
    // "12" give "A-12". Other columns take the first criteria slot that names their field.
    if (column == FindKeyFieldNumber(&d, d.keyField)) {
        if (criteria && criteria->prefixOn) value += ReportPStrBytes(criteria->prefix);
        value += x.rowKey;
        if (criteria && criteria->suffixOn) value += ReportPStrBytes(criteria->suffix);
    } else if (criteria && criteria->name[0]) {
        for (const FieldSearchSlot& slot : criteria->slots) {
            if (slot.field[0] && GetFieldNumberByName(&d, slot.field) == column) {
                value = ReportPStrBytes(slot.string);
                break;
            }
        }
    }
    bool blank = false;
    const std::string& pairs = x.rowPairs;
    // Labels are stored as value length, value, name length, name, so the bytes 2 1 0 1 P, with
    // "10" as text, give "10" for record P. A pair cut short ends the loop.
    for (std::size_t at = 0; at < pairs.size();) {
        const std::size_t valueLength = static_cast<uint8_t>(pairs[at]);
        if (at + 1 + valueLength >= pairs.size()) break;
        const std::string pairValue = pairs.substr(at + 1, valueLength);
        at += 1 + valueLength;
        const std::size_t nameLength = static_cast<uint8_t>(pairs[at]);
        if (at + 1 + nameLength > pairs.size()) break;
        uint8_t name[256];
        // The name is put back into length-prefixed form for the lookup; 256 bytes hold the
        // longest one.
        name[0] = static_cast<uint8_t>(nameLength);
        std::memcpy(name + 1, pairs.data() + at + 1, nameLength);
        at += 1 + nameLength;
        ExtractionRecord* record = nullptr;
        FindExtractionRecordByName(&d, name, &record, 0);
        if (!record) {
            // Goes straight into `statuses`, as `pending` was merged before. Repeats from other
            // columns are dropped by Add, and the status column is written after the value columns
            // so that it includes these.
            x.statuses.Add(kBadLabelER, ReportPStrBytes(name));
            continue;
        }
        if (GetFieldNumberByName(&d, record->field) != column) continue;
        // One locked record empties the whole column, including text from the key or criteria, and
        // such a column is not numbered either.
        if (record->locked && !ExportLockedValues()) blank = true;
        value += pairValue;
    }
    if (blank) return std::string();
    // With numbering on, an empty column 4 holds "4".
    if (value.empty() && NumberEmptyColumns()) value = std::to_string(column);
    return prefs.reportUpperCaseKeys ? ReportUpperAscii(value) : value;
}

// The set removes repeats and sorts by bytes, so pages "3", "10" and "3" become "10, 3". Empty
// texts are left out.
std::string JoinDistinct(std::set<std::string> texts) {
    texts.erase(std::string());
    std::string joined;
    for (const std::string& text : texts) joined += (joined.empty() ? "" : ", ") + text;
    return joined;
}

int16_t WriteRow(DataExport& x) {
    const VNCVAppPrefsRec& prefs = AppPrefs();
    const std::string separator(prefs.exportValueSeparatorText,
                                std::min<std::size_t>(prefs.exportValueSeparatorLength, 255));
    ColumnWriter w{x};
    int16_t status = 0;
    // Fills the columns up to, but not including, `before`; the writer's own column number is the
    // progress mark.
    auto fillTo = [&](int32_t before) {
        while (w.column < before && status == 0) status = w.Put(FillValue(x, w.column));
    };
    std::vector<std::string> columns;
    for (std::size_t g = 0; g < x.members.size() && status == 0;) {
        std::size_t end = g;
        while (end < x.members.size() && x.members[end].field == x.members[g].field) ++end;
        const int32_t field = x.members[g].field;
        // Members without a field sort last, so none behind this one has a column.
        if (field == kNoField) break;
        std::vector<ExportMember> group(x.members.begin() + static_cast<std::ptrdiff_t>(g),
                                        x.members.begin() + static_cast<std::ptrdiff_t>(end));
        // Document name and then text order decide which member comes first; its value stands when
        // the field may not be shared. Members equal in both keep their order.
        std::stable_sort(group.begin(), group.end(), [](const ExportMember& a, const ExportMember& b) {
            const int c = ReportPStrBytes(a.entry->report->documentName).compare(ReportPStrBytes(b.entry->report->documentName));
            if (c != 0) return c < 0;
            return a.entry->textOrder[1] < b.entry->textOrder[1];
        });
        fillTo(field);
        std::string value;
        bool firstTaken = false;
        for (std::size_t i = 0; i < group.size(); ++i) {
            const ExportMember& m = group[i];
            const std::string name = m.record ? ReportPStrBytes(m.record->field) : std::string();
            if (i > 0) {
                const bool sameDocument = m.entry->report == group[0].entry->report;
                // Mode 1 merges nothing, mode 3 merges across documents, and other modes merge
                // within the report of the group's first member. A member refused here adds a
                // status but no value.
                const bool shared = m.record && m.record->shared && SharedMode() != 1 &&
                                    (SharedMode() == 3 || sameDocument);
                if (!shared) {
                    x.statuses.Add(kExclusiveTwice, name);
                    continue;
                }
                x.statuses.Add(kSharedMerged, name);
            }
            // Locked values are left out after the status is noted. Tracking firstTaken instead of
            // testing the index avoids a leading separator when the first member is locked.
            if (m.entry->locked && !ExportLockedValues()) continue;
            if (firstTaken) value += separator;
            value.append(reinterpret_cast<const char*>(m.entry->Run(kRunDataText)),
                         static_cast<std::size_t>(m.entry->runLengths[kRunDataText]));
            firstTaken = true;
        }
        if (status == 0) status = w.Put(value);
        g = end;
    }
    // The columns behind the last member must be filled too, or the optional columns would land
    // under the wrong titles.
    fillTo(LastFieldNumber(*x.definition) + 1);
    std::set<std::string> pages, documents, notes[3];
    for (const ExportMember& m : x.members) {
        pages.insert(ReportPStrBytes(m.entry->pageName));
        documents.insert(ReportPStrBytes(m.entry->report->documentName));
        for (int i = 0; i < 3; ++i)
            notes[i].insert(std::string(reinterpret_cast<const char*>(m.entry->Run(kRunNote1 + i)),
                                        static_cast<std::size_t>(m.entry->runLengths[kRunNote1 + i])));
    }
    if (status == 0 && prefs.reportColumns[7]) status = w.Put(JoinDistinct(pages));
    if (status == 0 && prefs.reportColumns[8]) status = w.Put(JoinDistinct(documents));
    if (status == 0 && prefs.reportColumns[10]) status = w.Put(x.statuses.Text());
    if (prefs.reportColumns[11])
        for (int i = 0; i < std::clamp<int16_t>(prefs.reportColumnMode, 1, 3) && status == 0; ++i)
            status = w.Put(JoinDistinct(notes[i]));
    if (status == 0) status = BufferExportBytes(x, ExportRecordDelimiter(*x.definition), true);
    for (const ExportMember& m : x.members) {
        m.entry->inRow = 0;
        // The label slot is not closed, so an associated entry can join later rows through its
        // labels as well.
        if (m.slot < m.entry->keyStateCount - 1) {
            // An entry without criteria in a row that has some stays available to rows with other
            // criteria, but it can no longer open a row itself.
            const bool searchOnly = x.rowCriteriaNamed && m.entry->searchCriteriaName[0] == 0;
            m.entry->keyStates[m.slot] = searchOnly ? kKeyStateSearchOnly : kKeyStateExported;
            // Only the main key counts, so the progress is measured against the number of entries.
            if (m.slot == 0) ++x.exportedKeys;
        }
    }
    x.members.clear();
    x.statuses = RowStatuses();
    x.rowOpen = false;
    return status;
}

int16_t WriteDataExport(DataExport& x) {
    int32_t start = 0;
    int16_t status = FindNextReportEntryWithKeyState(kKeyStateOpen, &start, 0);
    // A negative start means that no slot is open and there is nothing to export.
    if (start < 0) return status;
    const MergeReportEntry* first = FindReportEntryAt(start);
    std::memcpy(x.definitionName, first->report->recordDefinitionName, sizeof x.definitionName);
    FindRecordDefinition(x.definitionName, &x.definition, 0);
    if (!x.definition) return 0;
    x.headerNeeded = true;
    x.scanEntry = start;
    // Must come after the definition name is set, because the index takes in only entries of that
    // definition.
    IndexEntries(x);
    const int32_t total = CountReportEntries();
    while (status == 0) {
        if (!x.rowOpen && !StartRow(x)) break;
        ExportMember member{};
        if (FindMember(x, &member)) {
            AddMember(x, member);
            continue;
        }
        if (x.members.empty()) {
            // The slot that opened the row cannot join it: leave it behind.
            MergeReportEntry* opener = FindReportEntryAt(x.scanEntry);
            // Without this StartRow would return the same slot again and the loop would not end.
            opener->keyStates[x.scanSlot] = kKeyStateExported;
            x.rowOpen = false;
            continue;
        }
        // The header waits for the first finished row, so an export that yields no row writes no
        // header.
        if (x.headerNeeded) status = WriteHeader(x);
        if (status == 0) status = WriteRow(x);
        UpdateReportProgress("0x1B9E00kVNCVReportStatusExportingData", x.exportedKeys, total);
    }
    if (status == 0 && x.anyWritten) {
        // The last row already ended its line, so these two delimiters leave two empty lines
        // behind the data.
        const std::string delimiter = ExportRecordDelimiter(*x.definition);
        status = BufferExportBytes(x, delimiter + delimiter, true);
    }
    return status;
}

}  // namespace

std::string ExportRecordDelimiter(const RecordDefinition& definition) {
    switch (definition.osType) {
        case 0: return "\r";
        case 1:
        case 3: return "\r\n";
        case 2: return "\n";
        default: return std::string();
    }
}

std::string WriteDelimitedReportRecord(const RecordDefinition& d, int32_t column, const std::string& value) {
    std::string delimiter;
    switch (d.fileType) {
        case 0: delimiter = "\t"; break;
        case 1: delimiter = ","; break;
        case 2: delimiter = " "; break;
        case 3: delimiter = ";"; break;
        case 4: delimiter = "^"; break;
        case 5: delimiter = ReportPStrBytes(d.fDelimiter); break;
        default: break;
    }
    const std::string qualifier = d.textQualifierOn ? ReportPStrBytes(d.textQualifier) : std::string();
    std::string bytes;
    bytes.reserve(value.size() + 2);
    for (char raw : value) {
        uint8_t pair[2] = {static_cast<uint8_t>(raw), 0};
        // A carriage return inside a value would end the record for a reader, so it becomes a
        // vertical tab when the definition asks for that.
        if (d.vtTranslationOn && (pair[0] == 13 || pair[0] == 7)) pair[0] = 11;
        int32_t length = 1;
        // A qualifier inside the value is doubled, which is why `pair` has two bytes. The test
        // runs before the translation table is applied.
        if (!qualifier.empty() && pair[0] == static_cast<uint8_t>(qualifier[0])) pair[length++] = pair[0];
        ApplyExportTransTable(pair, &length);
        bytes.append(reinterpret_cast<const char*>(pair), static_cast<std::size_t>(length));
    }
    // The delimiter stands before a value, so the first column has none and a line does not end
    // with one.
    std::string out = column > 1 ? delimiter : std::string();
    if (!qualifier.empty()) return out + qualifier + bytes + qualifier;
    // Without a qualifier, quotes are added only where a delimiter or line break needs them: a"b
    // stays as it is, while a,"b in a comma file becomes "a,""b". The test for an empty delimiter
    // matters because a search for an empty text succeeds in any value.
    const bool breaks = (!delimiter.empty() && bytes.find(delimiter) != std::string::npos) ||
                        bytes.find_first_of("\r\n") != std::string::npos;
    if (!breaks) return out + bytes;
    out += '"';
    for (char c : bytes) {
        out += c;
        if (c == '"') out += '"';
    }
    return out + '"';
}

int16_t RunDataExport() {
    DataExport x;
    try {
        // The buffer is reserved before the key states are touched, so running out of memory here
        // leaves them unchanged and gets its own result.
        x.buffer.reserve(kExportBufferSize);
    } catch (const std::bad_alloc&) {
        return kExportBufferNoMemory;
    }
    // Opens the slots that an earlier export may have closed; without it a second run could find
    // nothing to write.
    int16_t status = ResetReportEntryKeyStates(0);
    try {
        if (status == 0) status = WriteDataExport(x);
    } catch (const std::bad_alloc&) {
        status = kExportValueNoMemory;
    }
    // Rows are flushed as they end, but this also catches what is still held; after an error the
    // remainder is not written.
    if (status == 0) status = Flush(x);
    UpdateReportProgress("0x1B9E00kVNCVReportStatusExportingData", 1, 1);
    // Half a second for the user to see the export finish.
    if (AppPrefs().showProgress) DelayTicks(30, nullptr);
    return status;
}
