// DateRec: a calendar date and time as seven signed 16-bit fields.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct DateRec {
    int16_t year;     // the full year, such as 2024
    int16_t month;    // 1 to 12
    int16_t day;      // 1 to 31
    int16_t hour;     // 0 to 23
    int16_t minute;   // 0 to 59
    int16_t second;   // 0 to 59
    int16_t weekday;  // 0 Sunday to 6 Saturday
};
#pragma pack(pop)
static_assert(sizeof(DateRec) == 14 && offsetof(DateRec, hour) == 6 && offsetof(DateRec, weekday) == 12);
