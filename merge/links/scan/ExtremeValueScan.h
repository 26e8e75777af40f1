// The longest- and shortest-value scan: for every extraction record of a
// record definition, the record of a range whose link value is widest (or
// narrowest), measured as set text (TextWidth.h) or as a byte count. The
// scan fills the scan list (TagScanList.h), one entry per extraction record
// in definition order, which a pull in record mode 3 reads. Main thread only.
//
// The first non-empty value of an extraction record becomes its best; a
// later one replaces it only when strictly greater (longest) or strictly
// smaller (shortest), so ties keep the earlier record. Empty values are
// skipped: an extraction record without any keeps measure 0 and the first
// record. A "no data" value counts as empty unless the record's no-data
// setting (0 or 3) produces a text, which is then measured.
#pragma once

#include <cstdint>

class IFontManager;
struct DataSource;
struct RecordDefinition;

// Records are counted from 0: first .. first + count - 1 of `source`.
// `done` (may be null) is 1 at the start, 0 once the list is being filled,
// and has bit 1 set again when the scan ends early or fails. A non-zero
// `status` is returned at once; 262 when the definition's import
// translation table cannot be loaded; a value that cannot be had shows the
// engine's error alert and answers its code; a value of a bad reference,
// without a match or from a module that reported an error shows
// "0x1B9E00kVNCVErrorGettingData" and answers 1.
int16_t FindExtremeValueRecords(DataSource* source, RecordDefinition* definition, uint8_t utf8, int32_t first,
                                int32_t count, int16_t measureAsText, int16_t longest, int16_t* done,
                                int16_t status);
// The same, measuring with the fonts of `fonts` (null: no fonts).
int16_t FindExtremeValueRecordsWith(const IFontManager* fonts, DataSource* source, RecordDefinition* definition,
                                    uint8_t utf8, int32_t first, int32_t count, int16_t measureAsText,
                                    int16_t longest, int16_t* done, int16_t status);
