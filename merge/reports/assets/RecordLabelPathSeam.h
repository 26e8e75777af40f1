// Temporary seam: the label buffer belongs to [definitions with documents],
// whose record fetch (GetRecord) copies the current record's label path
// into it, emptied first. Until that owner builds it, this buffer stands
// in; the owner moves it and removes this header.
#pragma once

inline constexpr int kRecordLabelPathSize = 1024;

// The current record's label path, a UTF-8 C text of 1,024 bytes.
char* RecordLabelPath();
