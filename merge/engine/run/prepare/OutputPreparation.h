// The checks that make an output run pending: the menu's output actions
// call SelectOutputFormat with the output and driver type, the actions that
// rerun a prepared output call RunPreflightCheck directly. Both run inside
// the action's call.
//
// The preparation is the menu's job start: it creates the output job
// (nothing at all happens while one lives), which every refusal ends again.
// When every check passes the output state becomes 1 (start pending) and the
// idle task starts the run. Every refusal is reported and leaves the output
// state as it was: a check that has a message key shows it (or asks, and
// stops on No) and answers 0; the numbered errors are answered as the
// status (191 first record beyond the data, 262 translation table, 331 no
// links, 332 no text links, 333 no frame links), for the caller to report.
// Warnings (absent bar-code formats or item-group module, 2-D bar-code
// reading functions on other frames) are shown and the run goes on.
#pragma once

#include <cstdint>

#include "engine/run/OutputJob.h"
#include "engine/run/OutputTypes.h"

// The engine's preparation flags.
struct OutputPreparationFlags {
    uint8_t entry = 0;            // set when the preparation is entered from an output choice
    uint8_t exportText = 0;       // the export text's flag byte
    uint8_t batchA = 0, batchB = 0;
    uint8_t reloadRequested = 0;  // the record definition is loaded again before the checks
    uint8_t prepared = 0;         // a rerun of a prepared output asks no questions
    uint8_t fieldDuplication = 0; // the driver duplicates the records by the field
};
OutputPreparationFlags& PreparationFlags();

// The run range the running job's preparation settled (record numbers
// from 1).
const PreparedRunRange& GetPreparedRunRange();

int16_t SelectOutputFormat(int32_t outputType, int32_t driverType);
// Returns at once with a non-zero incoming status.
int16_t RunPreflightCheck(int16_t status, bool fromAction);
