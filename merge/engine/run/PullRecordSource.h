// The record source a pass hands its pull callbacks: an output run's
// definition and open source with their status, label text and encoding.
// A merge pass hands none, and the callbacks then use the current record
// definition and its source.
#pragma once

#include <cstdint>

struct RecordDefinition;

struct PullRecordSource {
    RecordDefinition* definition = nullptr;
    void* source = nullptr;
    int16_t sourceStatus = -1;
    const uint8_t* label = nullptr;  // length-prefixed, may be null
    int16_t valuesUtf8 = 0;
};
