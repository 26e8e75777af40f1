// The clock and the calendar: local dates, the time of day, ticks.
//
// A tick is a sixtieth of a second; tick counts are 32-bit (seconds since
// 1970 times 60 plus the sixtieths of the current second) and wrap around
// silently.
#pragma once

#include <cstdint>

#include "dates/DateRec.h"
#include "strings/PStr255.h"

// Fills `date` with the local calendar time of `seconds` since 1970 (UTC);
// nothing for a null pointer, a negative value or one the calendar cannot
// convert.
void SecondsToDateRec(int32_t seconds, DateRec* date);
// The current local time as "9:05 AM", "12:30 PM", "12:10 AM", "11:59 PM".
void GetTimeString12(PStr255 destination);
// Stores the current UTC time as seconds since 1970 in values[0] and the
// fraction of the second in microseconds (to the millisecond) in values[1];
// returns 0.
int16_t GetTimeOfDay(int32_t* values);
// The current tick count.
uint32_t TickCount();
// Waits, polling the clock without sleeping, until at least `count` ticks
// have passed; returns the ticks that passed and stores the final tick count
// when `finalTicks` is not null.
uint32_t DelayTicks(uint32_t count, uint32_t* finalTicks);
