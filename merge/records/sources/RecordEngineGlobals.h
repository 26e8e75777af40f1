// The record engine's globals for the whole time the merge plug-in is
// loaded: the status word, the current definition, the error text, the
// merge engine's work buffer and lists, the month names; their start-up and
// shutdown; and making a definition current with its rule data handed to
// the outside rules module ('ZVQw').
//
// Main thread only.
#pragma once

#include <cstdint>

#include "PMString.h"
#include "memory/Handles.h"

// The message keys of the month names, January first.
inline constexpr const char* kMonthNameKeys[12] = {
    "0x1B9E00kVNCVMonthJanuary", "0x1B9E00kVNCVMonthFebruary", "0x1B9E00kVNCVMonthMarch",
    "0x1B9E00kVNCVMonthApril",   "0x1B9E00kVNCVMonthMay",      "0x1B9E00kVNCVMonthJune",
    "0x1B9E00kVNCVMonthJuly",    "0x1B9E00kVNCVMonthAugust",   "0x1B9E00kVNCVMonthSeptember",
    "0x1B9E00kVNCVMonthOctober", "0x1B9E00kVNCVMonthNovember", "0x1B9E00kVNCVMonthDecember"};

// The merge engine's work buffer (its own, freed at shutdown when there is
// one) and its three lists, empty handles from start-up to shutdown.
struct MergeWorkBufferBlock {
    void* buffer;
    MemHandle lists[3];
};
extern MergeWorkBufferBlock MergeWorkBuffer;

// The months, January first, in the user's language; the date keywords use
// them.
extern PMString EngineMonthNames[12];

// Start-up, before the preferences are read: the status word 0, no current
// definition, the document settings copy cleared, an empty error text, the
// three empty lists, the bus-job flags cleared, no current data file, the
// month names translated.
void InitRecordEngineGlobals();
// Shutdown, after the data sources are closed: frees the work buffer and the
// lists, clears the document settings copy, the error text and the current
// name, and the status word.
void FreeRecordEngineGlobals();
// Closes every data source, forgets the pending index-file removals (the
// files stay), then frees the globals as FreeRecordEngineGlobals.
void CloseAllDataSources();

// Makes the definition of `name` (length-prefixed; empty: the loaded set's
// first) current and hands its second rule-data block to the rules module.
// Look-up statuses go into EngineStatus, which is returned. The rules
// module's refusals are shown as alerts (-1024 version, -108 memory, any
// other value with its number); an absent module (-1018) shows nothing. The
// definition is current even when the module refuses its data.
int16_t LoadRecordDefinitionAndRules(const uint8_t* name);
