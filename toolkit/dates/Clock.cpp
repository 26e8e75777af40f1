/*
 * Turns the host's clock into calendar records, a 12-hour text, a seconds and microseconds pair,
 * and ticks. Each function asks toolkit::Host() afresh and no state is kept here. The two calendar
 * functions go through LocalTime and stop when it fails.
 */
#include "dates/Clock.h"

#include <ctime>

#include "strings/Numbers.h"
#include "strings/PStrCopy.h"
#include "system/HostServices.h"

void SecondsToDateRec(int32_t seconds, DateRec* date) {
    if (!date || seconds < 0) return;
    std::tm local{};
    if (!toolkit::Host().LocalTime(seconds, local)) return;
    // std::tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 becomes 2024
    // and 1. On the early returns above the caller's record is left untouched.
    date->year = static_cast<int16_t>(1900 + local.tm_year);
    date->month = static_cast<int16_t>(local.tm_mon + 1);
    date->day = static_cast<int16_t>(local.tm_mday);
    date->hour = static_cast<int16_t>(local.tm_hour);
    date->minute = static_cast<int16_t>(local.tm_min);
    date->second = static_cast<int16_t>(local.tm_sec);
    date->weekday = static_cast<int16_t>(local.tm_wday);
}

void GetTimeString12(PStr255 destination) {
    if (!destination) return;
    destination[0] = 0;
    auto& host = toolkit::Host();
    std::tm local{};
    if (!host.LocalTime(host.UtcMilliseconds() / 1000, local)) return;
    const int hour = local.tm_hour;
    // Hours 0 and 12 both show as 12, and 13 shows as 1; AM or PM is chosen further down from the
    // unreduced hour.
    const int shown = hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour);
    PStr255 number;
    NumToPStr(shown, number);
    AppendPStr(destination, number);
    AppendCStrToPStr(destination, ":");
    const char minute[3] = {static_cast<char>('0' + local.tm_min / 10), static_cast<char>('0' + local.tm_min % 10),
                            '\0'};
    AppendCStrToPStr(destination, minute);
    AppendCStrToPStr(destination, hour < 12 ? " AM" : " PM");
}

int16_t GetTimeOfDay(int32_t* values) {
    if (!values) return 0;
    const int64_t ms = toolkit::Host().UtcMilliseconds();
    values[0] = static_cast<int32_t>(ms / 1000);
    values[1] = static_cast<int32_t>(ms % 1000 * 1000);
    return 0;
}

uint32_t TickCount() {
    const int64_t ms = toolkit::Host().UtcMilliseconds();
    // Whole seconds and the remainder are scaled apart: 1999 ms gives 60 + 59 = 119. The sum is
    // made in 64 bits and the cast keeps the low 32, which is the wrap.
    return static_cast<uint32_t>(static_cast<uint64_t>(ms / 1000) * 60 + static_cast<uint64_t>(ms % 1000 * 60 / 1000));
}

uint32_t DelayTicks(uint32_t count, uint32_t* finalTicks) { return toolkit::Host().DelayTicks(count, finalTicks); }
